#!/usr/bin/env bash
# Not installed; Tab to Install and Space: the completion box (Message ID : 1105), answered
# with Return, and the installed state; Tab to Remove and Space: it fails under Wine (its
# removal is incomplete): no box, the state stays installed; Esc ends the program with 0 (the
# focus must have stayed usable after the failed removal).
#   english.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup english en "$@"
loopctl_beside_tool
loopctl_road 'keys Escape'
loopctl_drive
loopctl_end
echo "loopctl $scenario: passed"
