#!/usr/bin/env bash
# Stopping the wizard, on the welcome, adapter and address pages: Esc does nothing; Cancel,
# Alt+F4 and the close box ask whether to stop, No (by the keyboard) keeps the page and what
# was typed, Yes (Return) ends the wizard. No netsh command runs.
#   stop.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup stop 280 "$@"
answer_netsh 0
expected=()
ipwizard_start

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
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
