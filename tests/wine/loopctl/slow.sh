#!/usr/bin/env bash
# A device tool that takes two seconds a run (the recording double in its place): during
# Install the dialog answers every window message within 250 ms (answer_probe) and shows its
# marquee bar, with Close grey; the completion box and the installed state follow.
#   slow.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup slow en "$@"
# The double stands in for the tool; this side answers each run after two seconds: get
# finds no adapter until install has run.
loopctl_slow_tool

{
  loopctl_to_install
  cat <<SCRIPT
keys space
page IDC_WORKING
enabled IDC_INSTALL 0
enabled IDC_REMOVE 0
enabled IDCANCEL 0
shot 2-working
boxcaption Message ID : 1105
seebox $completed
keys Return
expect IDC_STATE $installed
page IDC_STATE -IDC_WORKING
keys Escape
gone
SCRIPT
} >"$script"
cp "${SUITE_ANSWER_PROBE:?}" "$(unix_path 'C:\answer_probe.exe')"
scenario_wine 120 'C:\answer_probe.exe' "$caption" 1006 250 60 >"$SCENARIO_DIR/answers.txt" 2>&1 &
probe_pid=$!
loopctl_drive
loopctl_end
probe=0
wait "$probe_pid" || probe=$?
answers=$(tr -d '\r' <"$SCENARIO_DIR/answers.txt")
echo "while the tool ran: $answers"
[ "$probe" -eq 0 ] || fail "the dialog did not answer within 250 ms: $answers"
loopctl_tool_ran get install get
echo "loopctl $scenario: passed"
