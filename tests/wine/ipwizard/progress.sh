#!/usr/bin/env bash
# Four addresses with a netsh that takes 300 ms each: while they run the page answers every
# window message within 250 ms (answer_probe), names the address at work and its progress
# bar advances; a screenshot is taken mid-run.
#   progress.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup progress 280 "$@"
answer_netsh 0.3
expected=()
for i in 1 2 3 4; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
done
ipwizard_start

steps_to_run
cp "${SUITE_ANSWER_PROBE:?}" "$(unix_path 'C:\answer_probe.exe')"
scenario_wine 120 'C:\answer_probe.exe' "$caption" 1031 250 60 >"$SCENARIO_DIR/answers.txt" 2>&1 &
probe_pid=$!
cat >>"$script" <<STEPS
expect IDC_RUN_STATUS Adding 10.0.0.3 (3 of 4)
shot 4-running
$(completion_closed 4)
STEPS
ipwizard_finish "${expected[@]}"
probe=0
wait "$probe_pid" || probe=$?
answers=$(tr -d '\r' <"$SCENARIO_DIR/answers.txt")
echo "while the run went on: $answers"
[ "$probe" -eq 0 ] || fail "the page did not answer within 250 ms: $answers"
[[ $answers == *"positions 0 1 2 3"* ]] || fail "the progress bar did not advance address by address: $answers"
echo "ipwizard.$scenario passed; screenshots in $shots"
