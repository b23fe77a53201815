#!/usr/bin/env bash
# Without the tool beside it: the 1102 box, answered with Return, then the dialog with
# nothing enabled; Esc ends the program with 0.
#   missing.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup missing en "$@"
missing='Failed to execute command.\r\nCheck whether the command file [loopctl32.exe or loopctl64.exe] is located in the same folder as this program [loopctl.dll].'
cat >"$script" <<SCRIPT
$ids
boxcaption Message ID : 1102
seebox $missing
shot 1-tool-missing
keys Return
window $caption
expect IDC_STATE
enabled IDC_INSTALL 0
enabled IDC_REMOVE 0
page IDC_STATE
focus IDCANCEL
shot 2-unavailable
keys Escape
gone
SCRIPT
loopctl_drive
loopctl_end
echo "loopctl $scenario: passed"
