# Shared helpers of the Wine scenarios; sourced by a scenario script (set -euo pipefail).
#
# A scenario runs in a copy of the suite's booted prefix under $SUITE_SCENARIOS/<name>/,
# with its own wineserver, and leaves only its artifacts (logs) behind:
#   scenario_begin NAME            copy the prefix, set the Wine environment, clean up on exit
#   scenario_wine SECONDS ARGS...  wine ARGS with a time limit; its exit code is wine's
#   scenario_install_double C:\PATH\PROG.EXE
#                                  put the recording double in place of that program and make
#                                  Wine prefer it to its own built-in one
#   unix_path 'C:\x\y'             the Linux path of a C: path in the scenario's prefix
#   wait_for_lines FILE N SECONDS  wait until FILE has N lines; false after the time limit
#   fail MESSAGE                   print and end the scenario with exit code 1
# The environment comes from tests/wine/CMakeLists.txt: SUITE_WINEPREFIX (booted prefix),
# SUITE_SCENARIOS, SUITE_DOUBLE, SUITE_VISIBLE_WINDOWS, SUITE_TRY_START.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scenario_begin() {
  local name=$1
  : "${SUITE_WINEPREFIX:?}" "${SUITE_SCENARIOS:?}"
  SCENARIO_DIR=$SUITE_SCENARIOS/$name
  rm -rf "$SCENARIO_DIR"
  mkdir -p "$SCENARIO_DIR"
  cp -a "$SUITE_WINEPREFIX" "$SCENARIO_DIR/prefix"
  # The copy must not share the original's socket folder: without this file Debian's Wine
  # makes a new one and names it here.
  rm -f "$SCENARIO_DIR/prefix/wineserver"
  export WINEPREFIX=$SCENARIO_DIR/prefix WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  trap scenario_end EXIT
  # One server for the whole scenario, so that concurrent programs share it and start fast.
  timeout 30 wineserver -p
}

scenario_end() {
  local status=$? socket
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    socket=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
    if [[ $socket =~ ^wine-[A-Za-z0-9]+$ ]]; then rm -rf "/tmp/$socket"; fi
    rm -rf "$WINEPREFIX"
  fi
  exit "$status"
}

scenario_wine() {
  local seconds=$1
  shift
  timeout -k 5 "$seconds" wine "$@"
}

unix_path() {
  local path=${1#[Cc]:\\}
  echo "$WINEPREFIX/drive_c/${path//\\//}"
}

scenario_install_double() {
  local target
  target=$(unix_path "$1")
  mkdir -p "$(dirname "$target")"
  cp "${SUITE_DOUBLE:?}" "$target"
  # Wine would run its own built-in program of that name from the system directory.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(basename "${target,,}")=n"
}

wait_for_lines() {
  local file=$1 lines=$2 seconds=$3 waited=0
  while [ "$(cat "$file" 2>/dev/null | wc -l)" -lt "$lines" ]; do
    [ "$waited" -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}
