#!/usr/bin/env bash
# Not a test (tools/bench wine runs it): ipctl's run of 256 addresses under Wine, on lan0 of
# the network namespace of ../lan.sh, with a netsh that only logs its command line; whole
# processes timed by process_timer from their start to their end, ROUNDS rounds taken in turn
# after an untimed one:
# - the first run (it finds none of the addresses; as this netsh applies nothing, its read of
#   the adapter after the run finds none either, and it ends with 2) against address_floor,
#   the same operating-system work per address alone, and against Wine's cmd running the same
#   256 netsh commands in a for /L loop;
# - once the 256 addresses are on lan0 (put there by this side), the same command again,
#   which starts no netsh, against the first run, beside adapter_read, one read of the
#   adapters alone in a process of its own;
# - the cost of one read of the adapters inside a process (the mean of 256 in a row), with
#   lan0's one address and with its 257.
# Prints the medians and their ratios. Needs root, for the namespace.
#   ipctl.sh ROUNDS IPCTL_EXE TOOL_DIR
# TOOL_DIR holds process_timer.exe, address_floor.exe and adapter_read.exe (built from this
# folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/../lib.sh"
# shellcheck source=tests/wine/lan.sh
source "$here/../lan.sh"
usage='usage: ipctl.sh ROUNDS IPCTL_EXE TOOL_DIR'
rounds=${1:?$usage}
ipctl=$(realpath "${2:?$usage}")
tools=$(realpath "${3:?$usage}")
lan_namespace bench-ipctl 3000 "$@"
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
scenario_begin bench-ipctl
lan_netsh
# The double ends at once, without waiting for an answer.
unset DOUBLE_ANSWER
mkdir -p "$(unix_path 'C:\bench')"
for exe in "$ipctl" "$tools"/{process_timer,address_floor,adapter_read}.exe; do
  cp "$exe" "$(unix_path 'C:\bench')/"
done
# shellcheck source=tests/wine/bench/timer.sh
source "$here/timer.sh"

floor='C:\bench\address_floor.exe lan0 10.1.0.0 256 255.255.0.0'
run='C:\bench\ipctl.exe add --adapter lan0 --start 10.1.0.0 --count 256 --mask 255.255.0.0'
loop='C:\windows\system32\cmd.exe /c for /L %i in (0,1,255) do netsh interface ip add address name="lan0" addr=10.1.0.%i mask=255.255.0.0'
line() { printf '  %-22s %8s ms (%s-%s)' "$1" "$(field "$2" 2)" "$(field "$2" 3)" "$(field "$2" 4)"; }

echo "ipctl under Wine: $(wine --version), $rounds rounds, whole processes from start to end, medians in ms (fastest-slowest)"
# Wine fails to start a process about once in several thousand starts (its new process ends
# before it begins, "failed to map the shared user data"), and this part starts some 8,000
# netsh: a run that met it did one netsh fewer (address_floor, which then ends with 1, as
# well as ipctl and cmd go on to the next address). Their number is told with the figures.
time_processes exit "$rounds" "$floor" "$run" "$loop"
outcomes="$(field 1 5) $(field 2 5) $(field 3 5)"
[[ $outcomes =~ ^(0|varies)\ 2\ (0|varies)$ ]] || fail "the runs ended with $outcomes, not 0 2 0"
expected=$(((rounds + 1) * 3 * 256))
missed=$((expected - $(line_count "$log")))
[[ $missed -ge 0 && $missed -le 10 ]] || fail "netsh ran $(line_count "$log") times, not $expected"
others=$(tr -d '\r' <"$log" | grep -cvE ' addr=10\.1\.0\.([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]) mask=255\.255\.0\.0$') ||
  true
[ "$others" -eq 0 ] || fail "netsh received $others command lines for other addresses"
first=$(field 2 2)
echo "256 addresses on lan0, netsh only logging (ipctl ends with 2: the read after its run finds none):"
[ "$missed" -eq 0 ] || echo "  (Wine failed to start $missed of the $expected netsh; outcomes $outcomes)"
echo "$(line address_floor 1)  ratio 1.00"
echo "$(line 'ipctl add' 2)  ratio $(ratio "$first" "$(field 1 2)"), paired $(paired_ratio 2 1)"
echo "$(line 'cmd for /L loop' 3)  ipctl's ratio to it $(ratio "$first" "$(field 3 2)"), paired $(paired_ratio 2 3)"

# reads ADDRESSES: 256 reads of the adapters inside one process while lan0 has ADDRESSES; the
# milliseconds of one read.
reads() {
  local said
  said=$(scenario_wine 120 'C:\bench\adapter_read.exe' lan0 256 | tr -d '\r') || fail "adapter_read: $said"
  [[ $said =~ ^lan0:\ $1\ IPv4\ addresses,\ 256\ reads\ in\ ([0-9.]+)\ ms$ ]] || fail "adapter_read: $said"
  awk "BEGIN { printf \"%.2f\", ${BASH_REMATCH[1]} / 256 }"
}
read_ms=$(reads 1)
echo "  one read of the adapters inside a process (ipctl makes one before its first netsh, then asks the interface alone): $read_ms ms"

# The addresses put on lan0 by this side: the same command finds them all.
for i in $(seq 0 255); do echo "address add 10.1.0.$i/16 dev lan0"; done | ip -batch -
started=$(line_count "$log")
time_processes exit "$rounds" "$run" 'C:\bench\adapter_read.exe lan0'
[ "$(field 1 5) $(field 2 5)" = "0 0" ] || fail "the runs ended with $(field 1 5) and $(field 2 5), not 0"
[ "$(line_count "$log")" -eq "$started" ] || fail "the second run started netsh"
echo "the same command again, the 256 addresses on lan0 (no netsh; both end with 0):"
read_ms=$(reads 257)
line adapter_read 2
echo ", of which one read inside the process $read_ms ms"
echo "$(line 'ipctl add, again' 1)  ratio to adapter_read $(ratio "$(field 1 2)" "$(field 2 2)"), to the first run $(awk "BEGIN { printf \"%.3f\", $(field 1 2) / $first }")"
