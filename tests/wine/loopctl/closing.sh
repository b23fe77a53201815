#!/usr/bin/env bash
# Close clicked with the mouse while the tool installs (the recording double in its place,
# two seconds a run), then Esc, Alt+F4 and the close box: Close and the close box are grey
# and the dialog stays until the tool has ended; then its completion box, the installed
# state, and Close ends the program with 0.
#   closing.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup closing en "$@"
loopctl_slow_tool

{
  loopctl_to_install
  cat <<SCRIPT
keys space
page IDC_WORKING
enabled IDCANCEL 0
mouse IDCANCEL
keys Escape
keys alt+F4
closebox
shot 1-closing-refused
expect IDC_INTRO $intro
boxcaption Message ID : 1105
seebox $completed
shot 2-completed
keys Return
page IDC_STATE -IDC_WORKING
expect IDC_STATE $installed
enabled IDCANCEL 1
mouse IDCANCEL
gone
SCRIPT
} >"$script"
loopctl_drive
loopctl_end
loopctl_tool_ran get install get
echo "loopctl $scenario: passed"
