#!/usr/bin/env bash
# Return, and later space, held down on Install for 1.2 s with the X server repeating it, as
# a keyboard does, while each run of the tool takes two seconds (the recording double in its
# place): the dialog stays, one held key is one install, and its completion box shows.
#   held.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup held en "$@"
loopctl_slow_tool

# One install, its box; then Remove pressed once, to have Install offered again.
{
  loopctl_to_install
  cat <<SCRIPT
hold Return 1200
boxcaption Message ID : 1105
seebox $completed
shot 1-return-held
keys Return
page IDC_STATE -IDC_WORKING
expect IDC_STATE $installed
focus IDCANCEL
keys Tab
focus IDC_REMOVE
keys space
seebox $completed
keys Return
page IDC_STATE -IDC_WORKING
expect IDC_STATE $not_installed
focus IDCANCEL
keys Tab
focus IDC_INSTALL
hold space 1200
seebox $completed
shot 2-space-held
keys Return
page IDC_STATE -IDC_WORKING
expect IDC_STATE $installed
keys Escape
gone
SCRIPT
} >"$script"
loopctl_drive
loopctl_end
loopctl_tool_ran get install get remove get install get
echo "loopctl $scenario: passed"
