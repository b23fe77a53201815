#!/usr/bin/env bash
# Copied into a folder with spaces, fwclean makes the recording netsh receive exactly the
# command for naxfw.exe in that folder, shows no window (checked while netsh still runs, so
# while fwclean waits for it), hides netsh's console and ends with 0 although netsh reports
# a failure.
#   netsh.sh FWCLEAN_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/fwclean/common.sh
source "$here/common.sh"
fwclean_setup netsh "$@"

scenario_install_double 'C:\windows\system32\netsh.exe'
export DOUBLE_ANSWER='C:\netsh-answers.txt'
status=0
scenario_wine 120 "$folder\\fwclean.exe" >"$SCENARIO_DIR/fwclean.out" 2>&1 &
run=$!
wait_for_lines "$log" 1 60 || fail "netsh was not started"
# fwclean is now blocked in its wait for netsh: no window of any program may be shown.
scenario_wine 60 "$SUITE_VISIBLE_WINDOWS" >"$SCENARIO_DIR/windows.txt" || status=$?
echo 1 >"$(unix_path "$DOUBLE_ANSWER")"  # netsh fails: no such entry
code=0
wait "$run" || code=$?
cp "$log" "$(unix_path "$DOUBLE_INFO")" "$SCENARIO_DIR/"
[ "$status" -eq 0 ] || fail "visible windows while fwclean ran (probe $status): $(cat "$SCENARIO_DIR/windows.txt")"
[ "$code" -eq 0 ] || fail "fwclean ended with $code"
expected='netsh firewall delete allowedprogram "C:\Program Files\Firewall Tool\naxfw.exe"'
[ "$(cat "$log")" = "$expected" ] || fail "netsh received: $(cat "$log")"
[ "$(cat "$(unix_path "$DOUBLE_INFO")")" = console=0 ] || fail "netsh had a console window"
echo "fwclean $scenario: passed"
