#!/usr/bin/env bash
# A device tool that takes two seconds a run (the recording double in its place): during
# Install the dialog answers every window message within 250 ms (answer_probe) and shows its
# marquee bar; the completion box and the installed state follow.
#   slow.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup slow en "$@"
# The double stands in for the tool; this side answers each run after two seconds: get
# finds no adapter until install has run.
cp "${SUITE_DOUBLE_GUI:?}" "$(unix_path "$folder\\loopctl64.exe")"
export DOUBLE_LOG='C:\tool.log' DOUBLE_ANSWER='C:\tool.answer'
toollog=$(unix_path "$DOUBLE_LOG")
toolanswers=$(unix_path "$DOUBLE_ANSWER")
: >"$toolanswers"
(
  answered=0 adapter=0
  while true; do
    while [ "$(line_count "$toollog")" -gt "$answered" ]; do
      answered=$((answered + 1))
      line=$(sed -n "${answered}p" "$toollog" | tr -d '\r')
      sleep 2
      case $line in
        *install) adapter=1; echo 0 ;;
        *get) [ "$adapter" -eq 1 ] && echo 10 || echo 0 ;;
        *) echo 3 ;;
      esac >>"$toolanswers"
    done
    sleep 0.1
  done
) &
scenario_helper $!

cat >"$script" <<SCRIPT
$ids
window $caption
expect IDC_STATE $not_installed
focus IDCANCEL
keys Tab
focus IDC_INSTALL
keys space
page IDC_WORKING
enabled IDC_INSTALL 0
enabled IDC_REMOVE 0
enabled IDCANCEL 1
shot 2-working
boxcaption Message ID : 1105
seebox $completed
keys Return
expect IDC_STATE $installed
page IDC_STATE -IDC_WORKING
keys Escape
gone
SCRIPT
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
[ "$(tr -d '\r' <"$toollog" | tr '\n' ' ')" = "loopctl64.exe get loopctl64.exe install loopctl64.exe get " ] ||
  fail "the tool ran as: $(cat "$toollog")"
echo "loopctl $scenario: passed"
