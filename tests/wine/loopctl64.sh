#!/usr/bin/env bash
# End-to-end test of loopctl64.exe under Wine: get, install, remove and usage errors
# against Wine's own SetupAPI, in a throwaway copy of the suite's booted prefix with our
# test INF at the Windows INF path and the Net class registered.
#
# usage: loopctl64.sh LOOPCTL64_EXE TEST_INF
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
exe=$(realpath "${1:?usage: loopctl64.sh LOOPCTL64_EXE TEST_INF}")
inf=$(realpath "${2:?usage: loopctl64.sh LOOPCTL64_EXE TEST_INF}")

scenario_begin loopctl64

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected $2, got $3"
    failures=$((failures + 1))
  fi
}
tool() {  # the tool's exit code; a hang counts as 124
  local code=0
  scenario_wine 60 "$exe" "$@" >/dev/null 2>&1 || code=$?
  echo "$code"
}
device_ids() {  # the hardware ids of ROOT\NET\<n>, or nothing
  scenario_wine 60 reg query "HKLM\\SYSTEM\\CurrentControlSet\\Enum\\ROOT\\NET\\$1" /v HardwareID 2>/dev/null |
    tr -d '\r' | awk '$1 == "HardwareID" { print $3 }' || true
}

mkdir -p "$(unix_path 'C:\windows\inf')"
cp "$inf" "$(unix_path 'C:\windows\inf\netloop.inf')"
# Wine finds a class by name only once its key has the Class value.
scenario_wine 60 reg add 'HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}' \
  /v Class /d Net /f >/dev/null 2>&1

check "get without an adapter" 0 "$(tool get)"
check "install" 0 "$(tool install)"
check "the new device has the loopback hardware id" '*MSLOOP' "$(device_ids 0000)"
check "get with one adapter" 10 "$(tool get)"
check "second install" 0 "$(tool /INSTALL)"
check "a second device" '*MSLOOP' "$(device_ids 0001)"
check "get with two adapters" 10 "$(tool -get extra words)"
check "install ignores the target machine" 0 "$(tool '-m:\\NOSUCHHOST' install)"
check "a third device, on this machine" '*MSLOOP' "$(device_ids 0002)"

check "no arguments" 3 "$(tool)"
check "options only" 3 "$(tool -r -m:HOST)"
check "unknown word" 3 "$(tool list)"
check "bare -m" 3 "$(tool -m get)"
# With a file named "get" in the current folder, a run-time that expanded wildcards would
# turn g?t into get.
mkdir "$SCENARIO_DIR/cwd" && touch "$SCENARIO_DIR/cwd/get"
check "no wildcard expansion" 3 "$(cd "$SCENARIO_DIR/cwd" && tool 'g?t')"
check "unreachable machine" 2 "$(tool '-m:\\NOSUCHHOST' get)"
check "remove on an unreachable machine" 2 "$(tool '/M:\\NOSUCHHOST' remove)"

# Wine's SetupDiSetClassInstallParamsW always fails, so no removal can succeed here: remove
# reports the failure and the adapters stay. Successful removal is covered by the host
# tests against simwin.
check "remove under Wine" 2 "$(tool remove)"
check "adapters still there" 10 "$(tool get)"

[ "$failures" -eq 0 ]
