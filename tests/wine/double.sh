#!/usr/bin/env bash
# The recording double itself: each run logs its command line and, when asked to, waits for
# its own line of the answer file and ends with the number there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
scenario_begin double
scenario_install_double 'C:\tools\recorder.exe'
export DOUBLE_LOG='C:\calls.log' DOUBLE_ANSWER='C:\answers.txt'
log=$(unix_path "$DOUBLE_LOG")
answers=$(unix_path "$DOUBLE_ANSWER")

code=0
scenario_wine 60 'C:\tools\recorder.exe' first >/dev/null 2>&1 &
run=$!
wait_for_lines "$log" 1 30 || fail "first run logged nothing"
sleep 0.5
kill -0 "$run" 2>/dev/null || fail "first run did not wait for its answer"
echo 0 >"$answers"
wait "$run" || code=$?
[ "$code" -eq 0 ] || fail "first run ended with $code"

echo 7 >>"$answers"  # answered before the second run asks
code=0
scenario_wine 60 'C:\tools\recorder.exe' second || code=$?
[ "$code" -eq 7 ] || fail "second run ended with $code, not its answer 7"
cp "$log" "$SCENARIO_DIR/"
[ "$(cat "$log")" = $'"C:\\tools\\recorder.exe" first\n"C:\\tools\\recorder.exe" second' ] ||
  fail "log: $(cat "$log")"
echo "double: passed"
