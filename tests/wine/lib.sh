# shellcheck shell=bash
# Shared helpers of the Wine scenarios and of tools/run; sourced by a script that runs with
# set -euo pipefail.
#
# A scenario runs in a copy of the suite's booted prefix under $SUITE_SCENARIOS/<name>/,
# with its own wineserver, and leaves only its artifacts (logs) behind:
#   scenario_begin NAME            copy the prefix, set the Wine environment, clean up on exit;
#                                  a failed command that ends the scenario is named, with its
#                                  calls, in a FAIL line
#   scenario_wine SECONDS ARGS...  wine ARGS with a time limit; its exit code is wine's
#   scenario_install_double C:\PATH\PROG.EXE
#                                  put the recording double in place of that program and make
#                                  Wine prefer it to its own built-in one
#   unix_path 'C:\x\y'             the Linux path of a C: path in the scenario's prefix
#   wait_for_lines FILE N SECONDS  wait until FILE has N lines; false after the time limit
#   wait_for_file FILE SECONDS     wait until FILE exists; false after the time limit
#   line_count FILE                FILE's number of lines, 0 while it does not exist
#   fail MESSAGE                   print and end the scenario with exit code 1
#   scenario_helper PID            a background helper of the scenario, stopped at its end
#   scenario_desktop               a display of its own (Xvfb) with a Wine virtual desktop, so
#                                  that windows get their captions and can be photographed
#   scenario_desktop_of WxH        the same at another size
#   scenario_user_display          Wine's windows on the user's X display ($DISPLAY) instead,
#                                  each an X window of its own (tools/run)
#   scenario_requests DIR [CAPTION]
#                                  answers the dialog driver's requests in DIR: a screenshot
#                                  (NAME.req becomes NAME.png: the whole screen, or with CAPTION
#                                  the X window of that name) or real input (NAME.input is sent
#                                  through the X server with xdotool, then NAME.done says "ok")
# The environment comes from tests/wine/CMakeLists.txt: SUITE_WINEPREFIX (booted prefix),
# SUITE_SCENARIOS, SUITE_DOUBLE, SUITE_VISIBLE_WINDOWS, SUITE_TRY_START, SUITE_ANSWER_PROBE,
# SUITE_DOUBLE_GUI.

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
  # Wine's own messages are off; SUITE_WINEDEBUG turns channels on to look into a failure
  # (err+all, say).
  export WINEPREFIX=$SCENARIO_DIR/prefix WINEARCH=win64 WINEDEBUG=${SUITE_WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
  trap scenario_end EXIT
  # A command whose failure nothing handles ends the scenario (set -e); it is named first.
  SCENARIO_SHELL=$BASHPID
  set -E
  trap 'scenario_stopped_by $? "$BASH_COMMAND"' ERR
  # One server for the whole scenario, so that concurrent programs share it and start fast.
  timeout 30 wineserver -p
}

# The failed command that is about to end the scenario, and the calls it was made in. Only in
# the scenario's own shell: in a subshell (a command substitution, a helper in the
# background) a failure may be the caller's to handle.
scenario_stopped_by() {
  [ "$BASHPID" = "${SCENARIO_SHELL:-}" ] || return 0
  local i calls=""
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    calls+=" ${FUNCNAME[i]} (${BASH_SOURCE[i]##*/}:${BASH_LINENO[i - 1]})"
  done
  echo "FAIL: exit code $1 from: $2; in$calls" >&2
}

scenario_end() {
  # The scenario's own status, taken before anything here can change it.
  local status=$? socket pid
  # Wine's processes first, while the display they draw on is still there.
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
  fi
  for pid in "${SCENARIO_HELPERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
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

wait_for_file() {
  local file=$1 seconds=$2 waited=0
  while [ ! -e "$file" ]; do
    [ "$waited" -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# line_count FILE: its number of lines, 0 while it does not exist.
line_count() {
  if [ -e "$1" ]; then wc -l <"$1"; else echo 0; fi
}

wait_for_lines() {
  local file=$1 lines=$2 seconds=$3 waited=0
  while [ "$(line_count "$file")" -lt "$lines" ]; do
    [ "$waited" -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

scenario_desktop() {
  scenario_desktop_of 1024x768
}

# scenario_desktop_of WIDTHxHEIGHT: the same with a display and desktop of that size.
scenario_desktop_of() {
  local size=$1
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$SCENARIO_DIR/display" >/dev/null 2>&1 &
  scenario_helper $!
  wait_for_lines "$SCENARIO_DIR/display" 1 10 || fail "Xvfb did not start"
  DISPLAY=:$(head -1 "$SCENARIO_DIR/display")
  export DISPLAY
  scenario_x11_driver "$size"
}

scenario_user_display() {
  : "${DISPLAY:?no X display}"
  scenario_x11_driver
}

# scenario_x11_driver [SIZE]: Wine draws on $DISPLAY, inside a virtual desktop of SIZE when
# one is given. The booted prefix has the null display driver; the default one draws on
# $DISPLAY. The server reads the driver settings when it starts.
scenario_x11_driver() {
  timeout 30 wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
  if [ $# -gt 0 ]; then
    timeout 30 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
    timeout 30 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null
  fi
  timeout 30 wineserver -k || true
  timeout 30 wineserver -w || true
  timeout 30 wineserver -p
}

# The X window of Wine's virtual desktop: it takes the keyboard, and Wine's screen
# coordinates start at its origin.
desktop_window() {
  xdotool search --onlyvisible --name ' - Wine desktop$' 2>/dev/null | head -1
}

# xdotool ARGS; prints nothing when it succeeded, and why not otherwise.
xdo() {
  local out status=0
  out=$(xdotool "$@" 2>&1) || status=$?
  [ "$status" -eq 0 ] || echo "xdotool $1 failed (exit code $status): $out"
}

# Delay between two keys, in ms: Wine reads each press and release as an X event of its own.
SCENARIO_KEY_DELAY=60

# Carries out one real-input request of the dialog driver (its words one a line: "key" and
# X key names; "type" and printable ASCII; "hold" an X key name and milliseconds; "click" X Y;
# "drag" X1 Y1 X2 Y2, in Wine's screen coordinates). Prints nothing when the input was sent,
# and why not otherwise. A request is checked whole before anything is sent.
scenario_input() {
  local words=() word desktop key field x0=0 y0=0 said
  mapfile -t words < <(tr -d '\r' <"$1")
  case "${words[0]-}:${#words[@]}" in
    key:1) echo "no keys" && return ;;
    key:* | type:2 | hold:3 | click:3 | drag:5) ;;
    *) echo "not a request: ${words[*]}" && return ;;
  esac
  for word in "${words[@]:1}"; do
    case ${words[0]} in
      key) [[ $word =~ ^[A-Za-z0-9_]+(\+[A-Za-z0-9_]+)*$ ]] || { echo "not a key: $word"; return; } ;;
      click | drag) [[ $word =~ ^-?[0-9]{1,5}$ ]] || { echo "not a number: $word"; return; } ;;
      hold) [[ $word =~ ^[A-Za-z0-9_]+$ ]] || { echo "not a key or a number: $word"; return; } ;;
      # Printable ASCII only: other characters depend on the keyboard map.
      type)
        if [ -z "$word" ] || [ -n "$(printf '%s' "$word" | LC_ALL=C tr -d ' -~')" ]; then
          echo "not printable ASCII: $word"
          return
        fi
        ;;
    esac
  done
  desktop=$(desktop_window)
  [ -n "$desktop" ] || { echo "no Wine desktop window on display '${DISPLAY-}'"; return; }
  while IFS='=' read -r key field; do
    [ "$key" = X ] && x0=$field
    [ "$key" = Y ] && y0=$field
  done < <(xdotool getwindowgeometry --shell "$desktop")
  said=$(xdo windowfocus --sync "$desktop")
  [ -z "$said" ] || { echo "$said"; return; }
  case ${words[0]} in
    key) xdo key --delay "$SCENARIO_KEY_DELAY" "${words[@]:1}" ;;
    type) xdo type --delay "$SCENARIO_KEY_DELAY" -- "${words[1]}" ;;
    hold)
      [[ ${words[2]} =~ ^[0-9]{3,5}$ ]] || { echo "not milliseconds: ${words[2]}"; return; }
      # The X server repeats a key held down once auto-repeat is on: after 400 ms, 30 a second.
      if ! xset r on || ! xset r rate 400 30; then
        echo "xset cannot turn auto-repeat on"
        return
      fi
      said=$(xdo keydown "${words[1]}")
      [ -z "$said" ] || { echo "$said"; return; }
      sleep "$(printf '%d.%03d' $((words[2] / 1000)) $((words[2] % 1000)))"
      xdo keyup "${words[1]}"
      ;;
    click)
      xdo mousemove --sync $((x0 + words[1])) $((y0 + words[2])) click 1
      ;;
    drag)
      # Held down, moved in two steps, released: Wine's move loop follows the motion.
      xdo mousemove --sync $((x0 + words[1])) $((y0 + words[2])) mousedown 1 \
        mousemove --sync $((x0 + (words[1] + words[3]) / 2)) $((y0 + (words[2] + words[4]) / 2)) \
        mousemove --sync $((x0 + words[3])) $((y0 + words[4])) mouseup 1
      ;;
  esac
}

scenario_requests() {
  local dir=$1 caption=${2:-}
  (
    while true; do
      for request in "$dir"/*.req "$dir"/*.input; do
        [ -e "$request" ] || continue
        base=${request%.*}
        if [ "${request##*.}" = req ]; then
          window=root
          if [ -n "$caption" ]; then
            window=$(xwininfo -name "$caption" 2>/dev/null |
              sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') || true
          fi
          import -window "${window:-root}" "png:$base.tmp" 2>/dev/null && mv "$base.tmp" "$base.png"
        else
          said=$(scenario_input "$request")
          echo "${said:-ok}" >"$base.answer"
          mv "$base.answer" "$base.done"
        fi
        rm -f "$request"
      done
      sleep 0.05
    done
  ) &
  scenario_helper $!
}
