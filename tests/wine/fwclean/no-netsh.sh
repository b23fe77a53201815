#!/usr/bin/env bash
# With no netsh.exe to start at all, fwclean ends with 0 at once.
#   no-netsh.sh FWCLEAN_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/fwclean/common.sh
source "$here/common.sh"
fwclean_setup no-netsh "$@"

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
echo "fwclean $scenario: passed"
