#!/usr/bin/env bash
# ipwizard under Wine, started as a user would in a copy of the suite's prefix, inside a
# network namespace of its own whose interfaces this script creates, on a virtual desktop
# under Xvfb. The wizard is driven through its pages by dialog_driver with real key presses
# and mouse clicks through the X server, as a person works it; netsh is the recording
# double, and this side applies each command it logs to the namespace's interfaces with
# ip addr before the double ends, so that the completion page lists the new addresses.
# Screenshots of the pages are kept in the scenario folder.
#
#   ipwizard.sh SCENARIO WIZARD_EXE DRIVER_EXE
# Scenarios:
#   road     welcome (centred, then dragged by its caption: the next page opens where it
#            was left; Next clicked), adapter (chosen with the arrow keys, Tab, Space),
#            address (octets typed padded with zeros, Tab between fields, ADD and REMOVE
#            by the arrow keys, Space on Change, the notice answered with Return: three
#            addresses added), completion (Esc does nothing; Space on Close); the exact
#            command lines in order; a second wizard started meanwhile ends at once with 0
#   remove   two addresses removed with the mask fields left empty: a slip mended with
#            BackSpace, REMOVE by the arrow keys, Back and Next, the kept texts typed over
#            (the first field and each one entered by the automatic move have their text
#            selected); Alt+F4 on the
#            completion page ends the wizard as Close does
#   stop     on the welcome, adapter and address pages: Esc does nothing; Cancel, Alt+F4
#            and the close box ask whether to stop, No (by the keyboard) keeps the page and
#            what was typed, Yes (Return) ends the wizard
#   progress four addresses with a netsh that takes 300 ms each: while they run the page
#            answers every window message within 250 ms (answer_probe), names the address
#            at work and its progress bar advances; a screenshot is taken mid-run
#   stoprun  Esc during a run asks whether to stop after the current address; Yes (Return)
#            lets that netsh end, runs no further address and goes on to the completion page
#   bench    not a test: 256 addresses through the wizard with a netsh that only logs,
#            against address_floor (SUITE_ADDRESS_FLOOR), a program of ours that does only
#            the same operating-system work per address; prints both times and their ratio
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

# Interfaces: lan0 with one address (the adapter the user picks) and lan1 without any. The
# adapter list is in interface order, so lan1 comes first and lan0 is one Down away.
ip link set lo up
ip link add lan0 index 11 type veth peer name lan1 index 10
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

# Applies each logged command to the namespace's interfaces, then lets the double end. A
# netsh of the progress scenario takes 300 ms; in the stoprun scenario the first one lasts
# until the stop question has been photographed, so that the question comes mid-run.
apply_commands() {
  local done=0 line name addr mask prefix
  while true; do
    while [ "$(cat "$log" 2>/dev/null | wc -l)" -gt "$done" ]; do
      done=$((done + 1))
      [ "$scenario" = progress ] && sleep 0.3
      if [ "$scenario" = stoprun ] && [ "$done" -eq 1 ]; then
        wait_for_file "$shots/4-stop-question.png" 60 || true
      fi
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

# Screenshots and real input on the driver's request.
scenario_requests "$shots"

script=$SCENARIO_DIR/steps.txt
shots_win=$(winepath -w "$shots" 2>/dev/null)
script_win=$(winepath -w "$script" 2>/dev/null)
# The scripts name controls as the program's resource.h does.
ids_win=$(winepath -w "$here/../../src/ipwizard/resource.h" 2>/dev/null)
driver_seconds=120
[ "$scenario" = bench ] && driver_seconds=1200
# The driver's script: the ids, the line naming the wizard's dialog, then standard input.
caption='Add/Remove IP Address Wizard'
steps() { { echo "ids $ids_win"; echo "window $caption"; cat; } >"$script"; }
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
  progress)
    expected=()
    for i in 1 2 3 4; do
      expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
    done
    ;;
  stoprun)
    expected=('netsh interface ip add address name="lan0" addr=10.0.0.1 mask=255.0.0.0')
    ;;
  bench)
    expected=()
    for i in $(seq 0 255); do
      expected+=("netsh interface ip add address name=\"lan0\" addr=10.1.0.$i mask=255.255.0.0")
    done
    ;;
  *) fail "unknown scenario $scenario" ;;
esac

# The pages, each known by its controls: every one has Next (Change, Close); the welcome page
# alone has Cancel without Back; the others have the adapter list, the first start address
# field or the result listing.
welcome='page IDC_NEXT IDC_CANCEL -IDC_BACK'
adapter='page IDC_NEXT IDC_ADAPTER_LIST'
address='page IDC_NEXT IDC_START1'
completion='page IDC_NEXT IDC_RESULT_LISTING'
# The box that Change on the address page shows before the commands run.
notice='This operation will take a while to finish.\r\nPlease wait for the next screen to appear.'
stop_question='Are you sure you want to stop the wizard?'
# Checks that a key pressed just before did nothing: Tab, pressed after it, moves the focus to
# control $1, so the key before has been handled too; no box came of it.
did_nothing() { printf 'keys Tab\nfocus %s\nnobox\n' "$1"; }

scenario_wine $((driver_seconds + 80)) "$wizard" >"$SCENARIO_DIR/wizard.log" 2>&1 &
wizard_pid=$!

steps <<STEPS
$welcome
centred
focus IDC_NEXT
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
mouse IDC_NEXT
$adapter
at 100 80
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan1
keys Down
expect IDC_ADAPTER_LIST lan0
shot 2-adapter
keys Tab
focus IDC_NEXT
keys space
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n
focus IDC_START1
# 192.168.0.10, three addresses, mask 255.255.255.0, typed by someone who pads octets with
# zeros: three digits move on to the next field by themselves, fewer need Tab.
type 192168000
keys Tab
type 010
keys Tab
type 003
keys Tab
type 255255255000
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 10
expect IDC_COUNT 3
expect IDC_MASK1 255
expect IDC_MASK2 255
expect IDC_MASK3 255
expect IDC_MASK4 0
focus IDC_MASK4
shot 3-address
# The operation: Tab into the radio group on ADD, REMOVE with Down, ADD again with Up.
keys Tab
focus IDC_ADD
checked IDC_ADD 1
keys Down
checked IDC_REMOVE 1
checked IDC_ADD 0
keys Up
checked IDC_ADD 1
checked IDC_REMOVE 0
keys Tab
focus IDC_NEXT
keys space
seebox $notice
shot 4-notice
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n192.168.0.10\r\n192.168.0.11\r\n192.168.0.12\r\n
shot 5-completion
# No Cancel here: Esc does nothing, and the page stays until Close.
focus IDC_NEXT
keys Escape
$(did_nothing IDC_RESULT_LISTING)
$completion
keys Tab
focus IDC_NEXT
keys space
gone
STEPS
    ;;
  remove)
    steps <<STEPS
keys space
$adapter
focus IDC_ADAPTER_LIST
keys Down
expect IDC_ADAPTER_LIST lan0
mouse IDC_NEXT
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n192.168.0.20\r\n192.168.0.21\r\n
focus IDC_START1
# A first try: 10.0.0.20 with a slip (21) mended by BackSpace, two addresses, REMOVE chosen
# with Down from ADD after Tab through the empty mask fields.
type 10
keys Tab
type 0
keys Tab
type 0
keys Tab
type 21
keys BackSpace
type 0
keys Tab
type 2
keys Tab Tab Tab Tab Tab
focus IDC_ADD
keys Down
checked IDC_REMOVE 1
expect IDC_START1 10
expect IDC_START2 0
expect IDC_START3 0
expect IDC_START4 20
expect IDC_COUNT 2
shot 3-first-try
# Back and on again: the texts and REMOVE are kept.
mouse IDC_BACK
$adapter
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan0
keys Tab space
$address
focus IDC_START1
expect IDC_START1 10
expect IDC_START4 20
expect IDC_COUNT 2
checked IDC_REMOVE 1
# Typed over: the page is entered with the first field's text selected, and each field after
# it by the automatic move with its text selected, so typing replaces what they hold.
type 192168
focus IDC_START3
type 0
keys Tab
type 020
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 20
expect IDC_COUNT 2
expect IDC_MASK1
shot 4-address
mouse IDC_NEXT
seebox $notice
boxmouse IDOK
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n
shot 5-completion
# Alt+F4 here ends the wizard as Close does.
keys alt+F4
gone
STEPS
    ;;
  stop)
    steps <<STEPS
# Welcome page: Cancel clicked, answered No with Tab and Return.
mouse IDC_CANCEL
seebox $stop_question
keys Tab Return
$welcome
focus IDC_CANCEL
keys Escape
$(did_nothing IDC_NEXT)
keys alt+F4
seebox $stop_question
shot 2-stop-question
keys n
$welcome
focus IDC_NEXT
keys space
# Adapter page
$adapter
focus IDC_ADAPTER_LIST
keys Escape
$(did_nothing IDC_NEXT)
keys alt+F4
seebox $stop_question
keys Tab space
$adapter
focus IDC_NEXT
keys space
# Address page: what was typed stays after No.
$address
focus IDC_START1
type 192
focus IDC_START2
keys Escape
$(did_nothing IDC_START3)
keys alt+F4
seebox $stop_question
keys n
$address
expect IDC_START1 192
focus IDC_START3
# The close box clicked, answered Yes with Return.
closebox
seebox $stop_question
keys Return
gone
STEPS
    ;;
  progress | stoprun)
    # Set-up by messages (the typed roads are the road and remove scenarios); the run is
    # what these scenarios are about.
    steps <<STEPS
keys space
$adapter
focus IDC_ADAPTER_LIST
keys Down
expect IDC_ADAPTER_LIST lan0
keys Tab space
$address
set IDC_START1 10
set IDC_START2 0
set IDC_START3 0
set IDC_START4 1
set IDC_COUNT 4
set IDC_MASK1 255
set IDC_MASK2 0
set IDC_MASK3 0
set IDC_MASK4 0
mouse IDC_NEXT
seebox $notice
keys Return
expect IDC_RUN_STATUS Adding 10.0.0.1 (1 of 4)
STEPS
    if [ "$scenario" = progress ]; then
      cp "${SUITE_ANSWER_PROBE:?}" "$(unix_path 'C:\answer_probe.exe')"
      scenario_wine 120 'C:\answer_probe.exe' "$caption" 1031 250 60 >"$SCENARIO_DIR/answers.txt" 2>&1 &
      probe_pid=$!
      cat >>"$script" <<STEPS
expect IDC_RUN_STATUS Adding 10.0.0.3 (3 of 4)
shot 4-running
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n10.0.0.4\r\n
shot 5-completion
keys space
gone
STEPS
    else
      cat >>"$script" <<STEPS
focus IDC_CANCEL
keys Escape
seebox Stop after the current address?
shot 4-stop-question
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n10.0.0.1\r\n
shot 5-completion
keys space
gone
STEPS
    fi
    ;;
  bench)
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
box IDOK $notice
$completion
STEPS
    ;;
esac
started_ms=$(date +%s%3N)
run_driver pages
wizard_ms=$(($(date +%s%3N) - started_ms))
if [ "$scenario" = bench ]; then
  printf 'click IDC_NEXT\ngone\n' | steps
  run_driver close
fi

status=0
wait "$wizard_pid" || status=$?
[ "$status" -eq 0 ] || fail "the wizard ended with $status"
if [ "$scenario" = progress ]; then
  probe=0
  wait "$probe_pid" || probe=$?
  answers=$(tr -d '\r' <"$SCENARIO_DIR/answers.txt")
  echo "while the run went on: $answers"
  [ "$probe" -eq 0 ] || fail "the page did not answer within 250 ms: $answers"
  [[ $answers == *"positions 0 1 2 3"* ]] || fail "the progress bar did not advance address by address: $answers"
fi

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
  cp "${SUITE_ADDRESS_FLOOR:?}" "$(unix_path 'C:\address_floor.exe')"
  floor=$(scenario_wine 1200 'C:\address_floor.exe' lan0 10.1.0.0 256 255.255.0.0 | tr -d '\r') ||
    fail "address_floor: $floor"
  [ "$(wc -l <"$log")" -eq 512 ] || fail "address_floor ran $(($(wc -l <"$log") - 256)) commands, not 256"
  [ "$(tr -d '\r' <"$log" | tail -256)" = "$(printf '%s\n' "${expected[@]}")" ] ||
    fail "address_floor ran other command lines than the wizard"
  floor_ms=$(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$floor")
  echo "256 addresses: wizard ${wizard_ms} ms (from Change to the completion page), the same operating-system work alone ${floor_ms} ms, ratio $(awk "BEGIN { printf \"%.2f\", $wizard_ms / $floor_ms }")"
  exit 0
fi
echo "ipwizard.$scenario passed; screenshots in $shots"
