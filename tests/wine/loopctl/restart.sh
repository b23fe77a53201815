#!/usr/bin/env bash
# An install that needs a restart (the tool ends with 1): once the state has been read again,
# a box says that the operation completes when the computer is restarted (Message ID : 1109),
# and the dialog shows the adapter installed.
#   restart.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup restart en "$@"
tool_install_code=1
loopctl_slow_tool

{
  loopctl_to_install
  cat <<SCRIPT
keys space
boxcaption Message ID : 1109
seebox $restart
expect IDC_STATE $installed
shot 2-restart
keys Return
page IDC_STATE -IDC_WORKING
enabled IDC_REMOVE 1
keys Escape
gone
SCRIPT
} >"$script"
loopctl_drive
loopctl_end
loopctl_tool_ran get install get
echo "loopctl.$scenario passed; screenshots in $SCENARIO_DIR/shots"
