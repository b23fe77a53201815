# shellcheck shell=bash
# The shared part of the ipwizard scenarios (tests/wine/ipwizard/<scenario>.sh) and of the
# 256-address benchmark (tests/wine/bench/addresses.sh); sourced by each, which runs with
# set -euo pipefail as
#   SCRIPT WIZARD_EXE DRIVER_EXE
#
# ipwizard under Wine, started as a user would in a copy of the suite's prefix, inside the
# network namespace of ../lan.sh, on a virtual desktop under Xvfb. The wizard is driven
# through its pages by dialog_driver with real key presses and mouse clicks through the X
# server, as a person works it; netsh is the recording double, and this side applies each
# command it logs to the namespace's interfaces (answer_netsh of ../lan.sh, with its
# refuse_address, hang_address and ignore_address) before the double ends, so that the
# completion page lists the new addresses. Screenshots of the pages are kept in the scenario
# folder ($shots).
#
# A scenario calls, in turn:
#   ipwizard_setup NAME SECONDS "$@"
#                       outside the namespace: makes it, runs the script again inside it for
#                       at most SECONDS, always removes it and ends with the script's status;
#                       inside: the interfaces, the scenario's prefix, netsh as the recording
#                       double, and ipwizard_prepare
#   ipwizard_prepare WIZARD_EXE DRIVER_EXE
#                       (for a scenario of another program that begins on its own) the
#                       display, screenshots and real input on request, the driver's script
#   answer_netsh SECONDS [HOLD_FILE]
#                       netsh's answers (../lan.sh)
#   ipwizard_session_probe PROBE_EXE, then session_answer CONTROL [REQUEST]
#                       asks the page with CONTROL whether the session may end, as at
#                       log-off or as session_probe's REQUEST says
#   ipwizard_start      starts the wizard, checks its welcome page, and that a second wizard
#                       started meanwhile ends at once with 0
#   steps <<STEPS       writes the driver's script: the ids, the wizard's window, then the
#                       lines given (the page descriptions below help)
#   run_fields N        the address page's fields for a run of N addresses from 10.0.0.1
#   run_begun           from the address page to a run of four addresses that has begun
#   steps_to_run        writes the script up to a run of four addresses that has begun
#   ipwizard_finish LINE...
#                       runs the driver on that script (run_driver pages), waits for the
#                       wizard, which must end with 0 (ipwizard_end), and checks that netsh
#                       received exactly these command lines, without a console
#                       (ipwizard_check_commands)
# $driver_seconds (120) is the driver's time limit; the wizard gets 80 s more.

IPW_WINE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$IPW_WINE_DIR/lib.sh"
# shellcheck source=tests/wine/lan.sh
source "$IPW_WINE_DIR/lan.sh"

ipwizard_setup() {
  scenario=$1
  local limit=$2
  shift 2
  : "${1:?ipwizard.exe}" "${2:?dialog_driver.exe}"
  lan_namespace "ipw-$scenario" "$limit" "$@"
  scenario_begin "ipwizard.$scenario"
  lan_netsh
  ipwizard_prepare "$@"
}

# ipwizard_prepare WIZARD_EXE DRIVER_EXE: in a scenario begun inside the namespace, the
# wizard's display and what its driver needs: a display of our own with a virtual desktop so
# that windows get their captions, screenshots and real input on the driver's request, the
# paths of its script.
ipwizard_prepare() {
  wizard=${1:?ipwizard.exe}
  driver=${2:?dialog_driver.exe}
  shots=$SCENARIO_DIR/shots
  mkdir -p "$shots"
  scenario_desktop
  scenario_requests "$shots"
  script=$SCENARIO_DIR/steps.txt
  shots_win=$(winepath -w "$shots" 2>/dev/null)
  script_win=$(winepath -w "$script" 2>/dev/null)
  # The scripts name controls as the program's resource.h does.
  ids_win=$(winepath -w "$IPW_WINE_DIR/../../src/ipwizard/resource.h" 2>/dev/null)
  driver_seconds=120
}

# The driver's script: the ids, the line naming the wizard's dialog, then standard input.
caption='Add/Remove IP Address Wizard'
steps() { { echo "ids $ids_win"; echo "window $caption"; cat; } >"$script"; }
run_driver() {
  local log=$SCENARIO_DIR/driver-$1.log unstarted
  scenario_wine "$driver_seconds" "$driver" "$script_win" "$shots_win" >"$log" 2>&1 && return 0
  cat "$log" >&2
  # The double is always there to be started: a box that says netsh could not be started
  # tells a fault of Wine's own, and the scenario runs once more (../lan.sh).
  if unstarted=$(grep -E '^dialog_driver: .*(netsh could not be started|netsh を起動できませんでした)' "$log"); then
    lan_wine_fault "part $1: Wine did not start netsh: $unstarted"
  fi
  fail "the driver stopped in part $1"
}

# The pages, each known by its controls: every one has Next (Change, Close); the welcome page
# alone has Cancel without Back; the others have the adapter list, the first start address
# field or the result listing.
welcome='page IDC_NEXT IDC_CANCEL -IDC_BACK'
# shellcheck disable=SC2034 # the page descriptions and texts are for the scenario scripts
{
  adapter='page IDC_NEXT IDC_ADAPTER_LIST'
  address='page IDC_NEXT IDC_START1'
  completion='page IDC_NEXT IDC_RESULT_LISTING'
  # The notice that ends the preview Change shows before the commands run.
  notice='This operation will take a while to finish.\r\nPlease wait for the next screen to appear.'
  stop_question='Are you sure you want to stop the wizard?'
  # From the welcome page (Space on its focused Next) to lan0 chosen with Down on the adapter
  # page, whose list starts at lan1.
  to_lan0="keys space
$adapter
focus IDC_ADAPTER_LIST
keys Down
expect IDC_ADAPTER_LIST lan0"
}
# The completion page after a run of addresses from 10.0.0.1 (the last $1): its listing,
# a screenshot, and Close pressed with the keyboard; the wizard's window is gone then.
completion_closed() {
  local listing='192.168.0.1\r\n' i
  for ((i = 1; i <= $1; i++)); do listing+="10.0.0.$i\\r\\n"; done
  printf '%s\n' "$completion" "expect IDC_RESULT_LISTING $listing" 'shot 5-completion' 'keys space' 'gone'
}
# Checks that a key pressed just before did nothing: Tab, pressed after it, moves the focus to
# control $1, so the key before has been handled too; no box came of it.
did_nothing() { printf 'keys Tab\nfocus %s\nnobox\n' "$1"; }

# The preview that Change shows before a run, as the driver's seebox reads it:
# preview add|remove COUNT ADAPTER FIRST LAST [MASK]
preview() {
  local line
  case $1/$2 in
    add/1) line="Add 1 IP address to \"$3\": $4, subnet mask $6." ;;
    add/*) line="Add $2 IP addresses to \"$3\": $4 to $5, subnet mask $6." ;;
    remove/1) line="Remove 1 IP address from \"$3\": $4." ;;
    remove/*) line="Remove $2 IP addresses from \"$3\": $4 to $5." ;;
  esac
  printf '%s\\r\\n\\r\\n%s' "$line" "$notice"
}

# The address page's fields set (by messages) for a run of $1 addresses from 10.0.0.1, mask
# 255.0.0.0: lines of the driver's script.
run_fields() {
  printf 'set IDC_START%s\n' '1 10' '2 0' '3 0' '4 1'
  printf 'set IDC_COUNT %s\n' "$1"
  printf 'set IDC_MASK%s\n' '1 255' '2 0' '3 0' '4 0'
}

# From the address page to a run of four addresses that has just begun: lines of the
# driver's script.
run_begun() {
  printf '%s\n' "$address" "$(run_fields 4)" 'mouse IDC_NEXT' \
    "seebox $(preview add 4 lan0 10.0.0.1 10.0.0.4 255.0.0.0)" 'keys Return' \
    'expect IDC_RUN_STATUS Adding 10.0.0.1 (1 of 4)'
}

# The driver's script up to a run of four addresses from 10.0.0.1 (mask 255.0.0.0) on lan0
# that has just begun: for the scenarios about the run, which append to it. Set-up by
# messages (the typed roads are the road and remove scenarios); the run is what they are
# about.
steps_to_run() {
  steps <<STEPS
$to_lan0
keys Tab space
$(run_begun)
STEPS
}

ipwizard_start() {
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
  local started second=0
  started=$(date +%s)
  scenario_wine 30 "$wizard" || second=$?
  [ "$second" -eq 0 ] || fail "the second wizard ended with $second"
  [ $(($(date +%s) - started)) -lt 15 ] || fail "the second wizard did not end at once"
}

# The session probe in the prefix, for session_answer: ipwizard_session_probe PROBE_EXE.
ipwizard_session_probe() { cp "${1:?session_probe.exe}" "$(unix_path 'C:\session_probe.exe')"; }
# What the wizard's page that has control $1 (by its name in resource.h) answers request $2
# (session_probe's: logoff when not given).
session_answer() {
  local id answer
  id=$(sed -nE "s/^#define $1 ([0-9]+).*/\1/p" "$IPW_WINE_DIR/../../src/ipwizard/resource.h")
  answer=$(scenario_wine 60 'C:\session_probe.exe' "$caption" "$id" "${2:-logoff}" | tr -d '\r') ||
    fail "no answer from the page with $1 to ${2:-logoff}"
  echo "$answer"
}

ipwizard_end() {
  local status=0
  wait "$wizard_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the wizard ended with $status"
}

ipwizard_check_commands() {
  local expected=("$@") received=()
  [ -f "$log" ] && mapfile -t received < <(tr -d '\r' <"$log")
  if [ "${received[*]-}" != "${expected[*]-}" ] || [ "${#received[@]}" -ne "${#expected[@]}" ]; then
    printf 'received: %s\n' "${received[@]-}" >&2
    fail "netsh received other command lines than expected"
  fi
  if [ "${#expected[@]}" -gt 0 ] && grep -q 'console=1' "$(unix_path "$DOUBLE_INFO")"; then
    fail "netsh ran with a console window"
  fi
}

ipwizard_finish() {
  run_driver pages
  ipwizard_end
  ipwizard_check_commands "$@"
}
