#!/usr/bin/env bash
# Esc during a run asks whether to stop after the current address; Yes (a click: No is the
# box's default button) lets that netsh end, runs no further address, says how far the run
# got and goes on to the completion page. The first netsh lasts until the stop question has been photographed, so
# that the question comes mid-run.
#   stoprun.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup stoprun 280 "$@"
answer_netsh 0 "$shots/4-stop-question.png"
expected=('netsh interface ip add address name="lan0" addr=10.0.0.1 mask=255.0.0.0')
ipwizard_start

steps_to_run
cat >>"$script" <<STEPS
focus IDC_CANCEL
keys Escape
seebox Stop after the current address?
shot 4-stop-question
boxmouse IDYES
seebox The change was stopped after 1 of 4 IP addresses.\r\n\r\nThe next screen lists the adapter's IP addresses as they are now.
shot 4-stopped
keys Return
$(completion_closed 1)
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
