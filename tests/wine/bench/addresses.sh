#!/usr/bin/env bash
# Not a test (tools/bench wine runs it): 256 addresses through the wizard with a netsh that
# only logs, against address_floor (SUITE_ADDRESS_FLOOR), a program of ours that does only
# the same operating-system work per address; prints both times and their ratio. Needs root,
# as the ipwizard scenarios do, whose set-up it shares.
#   addresses.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/../ipwizard/common.sh"
ipwizard_setup bench 1500 "$@"
# The double ends at once, without waiting for an answer.
unset DOUBLE_ANSWER
driver_seconds=1200
expected=()
for i in $(seq 0 255); do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.1.0.$i mask=255.255.0.0")
done
ipwizard_start

steps <<STEPS
click IDC_NEXT
$adapter
choose-text IDC_ADAPTER_LIST lan0
click IDC_NEXT
$address
set IDC_START1 10
set IDC_START2 1
set IDC_START3 0
set IDC_START4 0
set IDC_COUNT 256
set IDC_MASK1 255
set IDC_MASK2 255
set IDC_MASK3 0
set IDC_MASK4 0
STEPS
run_driver fill
steps <<STEPS
patience 1100
click IDC_NEXT
box IDOK $(preview add 256 lan0 10.1.0.0 10.1.0.255 255.255.0.0)
$completion
STEPS
started_ms=$(date +%s%3N)
run_driver pages
wizard_ms=$(($(date +%s%3N) - started_ms))
printf 'click IDC_NEXT\ngone\n' | steps
run_driver close

ipwizard_end
ipwizard_check_commands "${expected[@]}"
cp "${SUITE_ADDRESS_FLOOR:?}" "$(unix_path 'C:\address_floor.exe')"
floor=$(scenario_wine 1200 'C:\address_floor.exe' lan0 10.1.0.0 256 255.255.0.0 | tr -d '\r') ||
  fail "address_floor: $floor"
[ "$(wc -l <"$log")" -eq 512 ] || fail "address_floor ran $(($(wc -l <"$log") - 256)) commands, not 256"
[ "$(tr -d '\r' <"$log" | tail -256)" = "$(printf '%s\n' "${expected[@]}")" ] ||
  fail "address_floor ran other command lines than the wizard"
floor_ms=$(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$floor")
echo "256 addresses: wizard ${wizard_ms} ms (from Change to the completion page), the same operating-system work alone ${floor_ms} ms, ratio $(awk "BEGIN { printf \"%.2f\", $wizard_ms / $floor_ms }")"
