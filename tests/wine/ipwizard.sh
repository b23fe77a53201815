#!/usr/bin/env bash
# ipwizard under Wine, started as a user would in a copy of the suite's prefix, inside a
# network namespace of its own whose interfaces this script creates, on a virtual desktop
# under Xvfb. The wizard is driven through its pages by dialog_driver (real window
# messages); netsh is the recording double, and this side applies each command it logs to
# the namespace's interfaces with ip addr before the double ends, so that the completion
# page lists the new addresses. Screenshots of the pages are kept in the scenario folder.
#
#   ipwizard.sh SCENARIO WIZARD_EXE DRIVER_EXE
# Scenarios:
#   road     welcome (centred, then dragged: the next page opens where it was left),
#            adapter, address (three addresses added), completion; the exact command lines
#            in order; a second wizard started meanwhile ends at once with 0
#   remove   the same run removing two addresses with the mask fields left empty
#   stop     Cancel on the welcome page, answered No, then the close box answered Yes
#   bench    not a test: 256 addresses through the wizard with a netsh that only logs,
#            against cmd.exe running the same 256 commands from a batch file; prints both
#            times and their ratio
set -euo pipefail
scenario=${1:?scenario}
wizard=${2:?ipwizard.exe}
driver=${3:?dialog_driver.exe}
here=$(cd "$(dirname "$0")" && pwd)

# Outside the namespace: make it, run this script again inside, and always remove it.
if [ -z "${IPW_NETNS:-}" ]; then
  ns=ipw-$scenario-$$
  ip netns add "$ns"
  status=0
  limit=280
  [ "$scenario" = bench ] && limit=1500
  IPW_NETNS=$ns timeout -k 10 "$limit" ip netns exec "$ns" "$0" "$@" || status=$?
  ip netns del "$ns" 2>/dev/null || true
  exit "$status"
fi

# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"

# Interfaces: lan0 with one address (the adapter the user picks) and lan1 without any.
ip link set lo up
ip link add lan0 type veth peer name lan1
ip link set lan0 up
ip link set lan1 up
ip addr add 192.168.0.1/24 dev lan0

scenario_begin "ipwizard.$scenario"
shots=$SCENARIO_DIR/shots
mkdir -p "$shots"
# A display of our own, and a virtual desktop so that windows get their captions.
scenario_desktop

# netsh: the recording double in the system directory, answered from this side.
scenario_install_double 'C:\windows\system32\netsh.exe'
export DOUBLE_LOG='C:\netsh.log' DOUBLE_ANSWER='C:\netsh.answer' DOUBLE_INFO='C:\netsh.info'
log=$(unix_path "$DOUBLE_LOG")
answers=$(unix_path "$DOUBLE_ANSWER")
: >"$answers"

# The number of leading one bits of a dotted mask.
mask_bits() {
  local bits=0 octet
  IFS=. read -ra octets <<<"$1"
  for octet in "${octets[@]}"; do
    while [ "$octet" -gt 0 ]; do
      bits=$((bits + (octet >> 7)))
      octet=$(((octet << 1) & 255))
    done
  done
  echo "$bits"
}

# Applies each logged command to the namespace's interfaces, then lets the double end.
apply_commands() {
  local done=0 line name addr mask prefix
  while true; do
    while [ "$(cat "$log" 2>/dev/null | wc -l)" -gt "$done" ]; do
      done=$((done + 1))
      line=$(sed -n "${done}p" "$log" | tr -d '\r')
      name=$(sed -E 's/.*name="([^"]*)".*/\1/' <<<"$line")
      addr=$(sed -E 's/.* addr=([0-9.]+).*/\1/' <<<"$line")
      if [[ $line == *" add address "* ]]; then
        mask=$(sed -E 's/.* mask=([0-9.]+).*/\1/' <<<"$line")
        prefix=$(mask_bits "$mask")
        ip addr add "$addr/$prefix" dev "$name" || true
      else
        ip addr del "$addr/32" dev "$name" 2>/dev/null || ip addr del "$addr/24" dev "$name" || true
      fi
      echo 0 >>"$answers"
    done
    sleep 0.1
  done
}
if [ "$scenario" = bench ]; then
  unset DOUBLE_ANSWER
else
  apply_commands &
  scenario_helper $!
fi

# Screenshots on the driver's request.
scenario_screenshots "$shots"

script=$SCENARIO_DIR/steps.txt
shots_win=$(winepath -w "$shots" 2>/dev/null)
script_win=$(winepath -w "$script" 2>/dev/null)
driver_seconds=120
[ "$scenario" = bench ] && driver_seconds=1200
# The driver's script: the line naming the wizard's dialog, then standard input.
caption='Add/Remove IP Address Wizard'
steps() { { echo "window $caption"; cat; } >"$script"; }
run_driver() {
  scenario_wine "$driver_seconds" "$driver" "$script_win" "$shots_win" >"$SCENARIO_DIR/driver-$1.log" 2>&1 ||
    { cat "$SCENARIO_DIR/driver-$1.log" >&2; fail "the driver stopped in part $1"; }
}

case $scenario in
  road)
    expected=(
      'netsh interface ip add address name="lan0" addr=192.168.0.10 mask=255.255.255.0'
      'netsh interface ip add address name="lan0" addr=192.168.0.11 mask=255.255.255.0'
      'netsh interface ip add address name="lan0" addr=192.168.0.12 mask=255.255.255.0')
    ;;
  remove)
    ip addr add 192.168.0.20/24 dev lan0
    ip addr add 192.168.0.21/24 dev lan0
    expected=(
      'netsh interface ip delete address name="lan0" addr=192.168.0.20'
      'netsh interface ip delete address name="lan0" addr=192.168.0.21')
    ;;
  stop) expected=() ;;
  bench)
    expected=()
    for i in $(seq 0 255); do
      expected+=("netsh interface ip add address name=\"lan0\" addr=10.1.0.$i mask=255.255.0.0")
    done
    ;;
  *) fail "unknown scenario $scenario" ;;
esac

# The pages, each known by its controls: every one has Next (1000); the welcome page alone has
# Cancel (1013) without Back (1001); the others have the adapter list (1026), the first
# start address field (1004) or the result listing (1028).
welcome='page 1000 1013 -1001'
adapter='page 1000 1026'
address='page 1000 1004'
completion='page 1000 1028'
# From the welcome page to the address page, with lan0 chosen.
to_address_page=$(printf '%s\n' 'click 1000' "$adapter" 'choose-text 1026 lan0' 'click 1000' "$address")
# The box that Change on the address page shows before the commands run, answered OK.
wait_box='box 1 This operation will take a while to finish.\r\nPlease wait for the next screen to appear.'
stop_question='Are you sure you want to stop the wizard?'

scenario_wine $((driver_seconds + 80)) "$wizard" >"$SCENARIO_DIR/wizard.log" 2>&1 &
wizard_pid=$!

steps <<STEPS
$welcome
centred
shot 1-welcome
STEPS
run_driver welcome

# A second wizard while the first runs: it ends at once, with 0 and without a window.
started=$(date +%s)
second=0
scenario_wine 30 "$wizard" || second=$?
[ "$second" -eq 0 ] || fail "the second wizard ended with $second"
[ $(($(date +%s) - started)) -lt 15 ] || fail "the second wizard did not end at once"

case $scenario in
  road)
    steps <<STEPS
drag 100 80
click 1000
$adapter
at 100 80
choose-text 1026 lan0
shot 2-adapter
click 1000
$address
expect 1024 192.168.0.1\r\n
focus 1004
set 1004 192
focus 1005
set 1005 168
set 1006 0
set 1007 010
expect 1007 10
set 1008 3
set 1009 255
set 1010 255
set 1011 255
set 1012 0
checked 1015 1
shot 3-address
click 1000
$wait_box
$completion
expect 1028 192.168.0.1\r\n192.168.0.10\r\n192.168.0.11\r\n192.168.0.12\r\n
shot 4-completion
click 1000
gone
STEPS
    ;;
  remove)
    steps <<STEPS
$to_address_page
expect 1024 192.168.0.1\r\n192.168.0.20\r\n192.168.0.21\r\n
set 1004 192
set 1005 168
set 1006 0
set 1007 20
set 1008 2
click 1016
checked 1016 1
click 1000
$wait_box
$completion
expect 1028 192.168.0.1\r\n
click 1000
gone
STEPS
    ;;
  stop)
    steps <<STEPS
click 1013
box 7 $stop_question
$welcome
escape
close
box 6 $stop_question
gone
STEPS
    ;;
  bench)
    steps <<STEPS
$to_address_page
set 1004 10
set 1005 1
set 1006 0
set 1007 0
set 1008 256
set 1009 255
set 1010 255
set 1011 0
set 1012 0
STEPS
    run_driver fill
    steps <<STEPS
patience 1100
click 1000
$wait_box
$completion
STEPS
    ;;
esac
started_ms=$(date +%s%3N)
run_driver pages
wizard_ms=$(($(date +%s%3N) - started_ms))
if [ "$scenario" = bench ]; then
  printf 'click 1000\ngone\n' | steps
  run_driver close
fi

status=0
wait "$wizard_pid" || status=$?
[ "$status" -eq 0 ] || fail "the wizard ended with $status"

received=()
[ -f "$log" ] && mapfile -t received < <(tr -d '\r' <"$log")
if [ "${received[*]-}" != "${expected[*]-}" ] || [ "${#received[@]}" -ne "${#expected[@]}" ]; then
  printf 'received: %s\n' "${received[@]-}" >&2
  fail "netsh received other command lines than expected"
fi
if [ "${#expected[@]}" -gt 0 ] && grep -q 'console=1' "$(unix_path "$DOUBLE_INFO")"; then
  fail "netsh ran with a console window"
fi
if [ "$scenario" = bench ]; then
  batch=$(unix_path 'C:\bench.cmd')
  { echo '@echo off'; for line in "${expected[@]}"; do echo "$line"; done; } | sed 's/$/\r/' >"$batch"
  started_ms=$(date +%s%3N)
  scenario_wine 1200 cmd /c 'C:\bench.cmd' >/dev/null 2>&1 || true
  batch_ms=$(($(date +%s%3N) - started_ms))
  [ "$(wc -l <"$log")" -eq 512 ] || fail "the batch file ran $(( $(wc -l <"$log") - 256 )) commands, not 256"
  echo "256 addresses: wizard ${wizard_ms} ms (from Change to the completion page), cmd.exe batch ${batch_ms} ms, ratio $(awk "BEGIN { printf \"%.2f\", $wizard_ms / $batch_ms }")"
  exit 0
fi
echo "ipwizard.$scenario passed; screenshots in $shots"
