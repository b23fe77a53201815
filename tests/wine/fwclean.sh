#!/usr/bin/env bash
# fwclean under Wine, started as a user would: fwclean.sh SCENARIO FWCLEAN_EXE
#   netsh     copied into a folder with spaces, it makes the recording netsh receive exactly
#             the command for naxfw.exe in that folder, shows no window (checked while
#             netsh still runs, so while fwclean waits for it), hides netsh's console and
#             ends with 0 although netsh reports a failure.
#   no-netsh  with no netsh.exe to start at all, it ends with 0 at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
scenario=${1:?usage: fwclean.sh netsh|no-netsh FWCLEAN_EXE}
fwclean=${2:?usage: fwclean.sh netsh|no-netsh FWCLEAN_EXE}

folder='C:\Program Files\Firewall Tool'
scenario_begin "fwclean-$scenario"
mkdir -p "$(unix_path "$folder")"
cp "$fwclean" "$(unix_path "$folder\\fwclean.exe")"
export DOUBLE_LOG='C:\netsh-calls.log' DOUBLE_INFO='C:\netsh-info.log'
log=$(unix_path "$DOUBLE_LOG")

case $scenario in
  netsh)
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
    ;;
  no-netsh)
    rm -f "$(unix_path 'C:\windows\system32\netsh.exe')"
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=n"
    # Shows that netsh really cannot be started here, as fwclean starts it.
    if scenario_wine 60 "$SUITE_TRY_START" 'C:\windows\system32\netsh.exe'; then
      fail "netsh could still be started"
    fi
    code=0
    scenario_wine 60 "$folder\\fwclean.exe" || code=$?
    [ "$code" -eq 0 ] || fail "fwclean ended with $code"
    [ ! -e "$log" ] || fail "something ran as netsh: $(cat "$log")"
    ;;
  *) fail "no scenario $scenario" ;;
esac
echo "fwclean $scenario: passed"
