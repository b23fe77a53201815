#!/usr/bin/env bash
# An installer's Restart Manager asks the wizard to close while one of its boxes is open and no
# address is at work: the question and the end go to each of the program's top-level windows
# (the box among them) and no WM_CLOSE follows. The wizard agrees, the box goes, and the wizard
# ends by itself with 0, running no netsh. Once with the notice before a run open (reached by a
# click on Change), once with the stop question open (reached by a click on Cancel).
#   boxopen.sh WIZARD_EXE DRIVER_EXE SESSION_PROBE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup boxopen 240 "$@"
ipwizard_session_probe "${3:-}"
answer_netsh 0

closed_with_box_open() {
  local part=$1 answer
  run_driver "$part"
  answer=$(session_answer IDC_START1 everywindow)
  [ "$answer" = "agreed, ended" ] || fail "with the $part open the wizard answered the installer: $answer"
  ipwizard_end
  [ ! -s "$log" ] || fail "netsh ran after the installer's request with the $part open"
}

ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
$(run_fields 3)
mouse IDC_NEXT
seebox $(preview add 3 lan0 10.0.0.1 10.0.0.3 255.0.0.0)
shot 3-notice
STEPS
closed_with_box_open notice

ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
mouse IDC_CANCEL
seebox $stop_question
shot 3-stop-question
STEPS
closed_with_box_open stop-question
echo "ipwizard.$scenario passed; screenshots in $shots"
