#!/usr/bin/env bash
# Windows asks the wizard's window whether the session may end, as at log-off: idle on the
# address page it agrees; while a run of four addresses is under way it refuses (the first
# netsh is held until the answer is in), and a log-off through wineboot -e is refused with
# it; on the completion page it agrees again. The run itself goes on to its end.
#   sessionend.sh WIZARD_EXE DRIVER_EXE SESSION_PROBE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup sessionend 280 "$@"
ipwizard_session_probe "${3:-}"
release=$SCENARIO_DIR/release
answer_netsh 0 "$release"
expected=()
for i in 1 2 3 4; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
done
ipwizard_start

steps <<STEPS
$to_lan0
keys Tab space
$address
STEPS
run_driver idle
[ "$(session_answer IDC_START1)" = agreed ] || fail "the idle address page refused the session end"

steps <<STEPS
$(run_begun)
shot 4-running
STEPS
run_driver running
[ "$(session_answer IDC_START1)" = refused ] || fail "the page agreed to the session end mid-run"
[ "$(line_count "$log")" -eq 1 ] || fail "the run did not wait at its first address"
# A log-off as Wine carries it out: refused, the wizard goes on.
ended=0
scenario_wine 60 wineboot -e >"$SCENARIO_DIR/wineboot.log" 2>&1 || ended=$?
[ "$ended" -ne 0 ] || fail "wineboot -e ended the session during the run"
kill -0 "$wizard_pid" 2>/dev/null || fail "the wizard was ended during the run"
touch "$release"

steps <<STEPS
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n10.0.0.4\r\n
STEPS
run_driver completion
[ "$(session_answer IDC_RESULT_LISTING)" = agreed ] || fail "the completion page refused the session end"

steps <<STEPS
$(completion_closed 4)
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
