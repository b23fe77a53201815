#!/usr/bin/env bash
# Windows asks loopctl's dialog whether the session may end, as at log-off (session_probe):
# idle it agrees; while the tool installs (the recording double in its place, its answer held
# until this side lets it go) it refuses, and a log-off through wineboot -e is refused with
# it while loopctl goes on; once the install is shown done it agrees again.
#   sessionend.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE SESSION_PROBE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup sessionend en "$@"
cp "$(realpath "${5:?session_probe.exe}")" "$(unix_path 'C:\session_probe.exe')"
tool_release=$SCENARIO_DIR/release
loopctl_slow_tool
intro_id=$(sed -nE 's/^#define IDC_INTRO ([0-9]+).*/\1/p' "$here/../../../src/loopctl/resource.h")

# The dialog's answer: agreed or refused.
ask() {
  local answer
  answer=$(scenario_wine 30 'C:\session_probe.exe' "$caption" "$intro_id" | tr -d '\r') ||
    fail "no answer from loopctl's dialog"
  echo "$answer"
}

loopctl_to_install >"$script"
loopctl_drive
[ "$drive" -ne 0 ] || [ "$(ask)" = agreed ] || fail "the idle dialog refused the session end"

printf '%s\n' "$ids" "window $caption" "keys space" "page IDC_WORKING" "shot 1-installing" >"$script"
loopctl_script_again
if [ "$drive" -eq 0 ]; then
  [ "$(ask)" = refused ] || fail "the dialog agreed to the session end during the install"
  # A log-off as Wine carries it out: refused, loopctl goes on.
  ended=0
  scenario_wine 60 wineboot -e >"$SCENARIO_DIR/wineboot.log" 2>&1 || ended=$?
  [ "$ended" -ne 0 ] || fail "wineboot -e ended the session during the install"
  kill -0 "$run" 2>/dev/null || fail "loopctl was ended during the install"
fi
touch "$tool_release"

cat >"$script" <<SCRIPT
$ids
window $caption
boxcaption Message ID : 1105
seebox $completed
keys Return
page IDC_STATE -IDC_WORKING
expect IDC_STATE $installed
SCRIPT
loopctl_script_again
[ "$drive" -ne 0 ] || [ "$(ask)" = agreed ] || fail "the dialog refused the session end after the install"

printf '%s\n' "$ids" "window $caption" "keys Escape" "gone" >"$script"
loopctl_script_again
loopctl_end
loopctl_tool_ran get install get
echo "loopctl $scenario: passed"
