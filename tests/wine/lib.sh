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
#   scenario_helper PID            a background helper of the scenario, stopped at its end
#   scenario_desktop               a display of its own (Xvfb) with a Wine virtual desktop, so
#                                  that windows get their captions and can be photographed
#   scenario_screenshots DIR       answers screenshot requests: DIR/NAME.req becomes DIR/NAME.png
# The environment comes from tests/wine/CMakeLists.txt: SUITE_WINEPREFIX (booted prefix),
# SUITE_SCENARIOS, SUITE_DOUBLE, SUITE_VISIBLE_WINDOWS, SUITE_TRY_START.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

SCENARIO_HELPERS=()

scenario_helper() {
  SCENARIO_HELPERS+=("$1")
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
  # The scenario's own status, taken before anything here can change it.
  local status=$? socket pid
  for pid in "${SCENARIO_HELPERS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# scenario_desktop [WIDTHxHEIGHT]: 1024x768 unless a size is given.
scenario_desktop() {
  local size=${1:-1024x768}
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$SCENARIO_DIR/display" >/dev/null 2>&1 &
  scenario_helper $!
  wait_for_lines "$SCENARIO_DIR/display" 1 10 || fail "Xvfb did not start"
  export DISPLAY=:$(head -1 "$SCENARIO_DIR/display")
  # The booted prefix has the null display driver; the default one draws on $DISPLAY. The
  # server reads the driver settings when it starts.
  timeout 30 wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
  timeout 30 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  timeout 30 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null
  timeout 30 wineserver -k || true
  timeout 30 wineserver -w || true
  timeout 30 wineserver -p
}

scenario_screenshots() {
  local dir=$1
  (
    while true; do
      for request in "$dir"/*.req; do
        [ -e "$request" ] || continue
        base=${request%.req}
        import -window root "png:$base.tmp" 2>/dev/null && mv "$base.tmp" "$base.png"
        rm -f "$request"
      done
      sleep 0.1
    done
  ) &
  scenario_helper $!
}
