#!/usr/bin/env bash
# A second start while the dialog is open ends at once with 0; then Close clicked.
#   second.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup second en "$@"
loopctl_beside_tool
cat >"$script" <<SCRIPT
$ids
window $caption
expect IDC_STATE $not_installed
SCRIPT
loopctl_drive
if [ "$drive" -eq 0 ]; then
  # The first copy shows its dialog: a second start must end at once, with 0 and no window.
  second=0
  scenario_wine 30 "$folder\\loopctl.exe" || second=$?
  [ "$second" -eq 0 ] || fail "the second start ended with $second"
  printf '%s\nwindow %s\nmouse IDCANCEL\ngone\n' "$ids" "$caption" >"$script"
  loopctl_script_again
fi
loopctl_end
echo "loopctl $scenario: passed"
