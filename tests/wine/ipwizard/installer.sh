#!/usr/bin/env bash
# An installer that replaces the wizard's files asks it to close, as the Restart Manager does
# (WM_QUERYENDSESSION and WM_ENDSESSION with ENDSESSION_CLOSEAPP, then WM_CLOSE): idle on the
# address page the wizard agrees and ends at WM_ENDSESSION with 0, asking nothing. Started
# again and mid-run (the first netsh held), it refuses the installer and a log-off, agrees to
# a critical end, and when that end comes lets the netsh at work finish, starts no other
# address and ends with 0.
#   installer.sh WIZARD_EXE DRIVER_EXE SESSION_PROBE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup installer 280 "$@"
ipwizard_session_probe "${3:-}"
release=$SCENARIO_DIR/release
answer_netsh 0 "$release"

# Idle on the address page.
ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
shot 3-address
STEPS
run_driver idle
answer=$(session_answer IDC_START1 installer)
[ "$answer" = "agreed, ended at WM_ENDSESSION" ] || fail "the idle wizard answered the installer: $answer"
ipwizard_end
[ ! -s "$log" ] || fail "netsh ran for an idle wizard"

# Mid-run.
ipwizard_start
steps_to_run
cat >>"$script" <<STEPS
shot 4-running
STEPS
run_driver running
[ "$(session_answer IDC_START1 installer)" = refused ] || fail "the wizard agreed to close for an installer mid-run"
[ "$(session_answer IDC_START1 logoff)" = refused ] || fail "the wizard agreed to a log-off mid-run"
kill -0 "$wizard_pid" 2>/dev/null || fail "the wizard ended mid-run"
# The netsh at work is let go a second into the critical end's WM_ENDSESSION, which waits
# for it.
(sleep 1 && touch "$release") &
[ "$(session_answer IDC_START1 endcritical)" = agreed ] || fail "the wizard refused a critical end"
ipwizard_end
ipwizard_check_commands 'netsh interface ip add address name="lan0" addr=10.0.0.1 mask=255.0.0.0'
echo "ipwizard.$scenario passed; screenshots in $shots"
