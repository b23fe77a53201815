#!/usr/bin/env bash
# Whole-process timings of the shipped programs under Wine against yardsticks of ours, all in
# one prefix with one server, on a virtual desktop under Xvfb (not a test; tools/bench runs it,
# and the test wine.bench.smoke runs one round of it):
#   processes.sh [--part start-up|device] ROUNDS IPWIZARD_EXE LOOPCTL_EXE LOOPCTL64_EXE TOOL_DIR TEST_INF
# --part runs only that comparison (both when not given). TOOL_DIR holds process_timer.exe, minimal_dialog.exe and device_enum.exe (built from this
# folder).
#   start-up   from the start of ipwizard and of loopctl until their first dialog shows,
#              against minimal_dialog (one dialog from its resources); loopctl also against
#              minimal_dialog running one "loopctl64 get" before its dialog shows
#   device     loopctl64 get against device_enum (the Net class walked with SetupAPI, each
#              device's ids compared), before and after the loopback adapter is installed;
#              both must answer alike (0, then 10)
# Each figure is the median of ROUNDS runs taken in turn after one untimed round; the lines
# printed are the figures and their ratios to the yardstick. The device comparison also pairs
# the runs: each round runs device_enum and then loopctl64 get back to back, and the median of
# the rounds' ratios is printed beside the ratio of the medians; a change of the machine's load
# between rounds touches both runs of a pair alike.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/../lib.sh"
usage='usage: processes.sh [--part start-up|device] ROUNDS IPWIZARD_EXE LOOPCTL_EXE LOOPCTL64_EXE TOOL_DIR TEST_INF'
part=all
if [ "${1:-}" = --part ]; then
  part=${2:?$usage}
  shift 2
  case $part in
    start-up | device) ;;
    *) fail "--part is start-up or device ($usage)" ;;
  esac
fi
rounds=${1:?$usage}
programs=("$(realpath "${2:?$usage}")" "$(realpath "${3:?$usage}")" "$(realpath "${4:?$usage}")")
tools=$(realpath "${5:?$usage}")
inf=$(realpath "${6:?$usage}")

export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
scenario_begin bench
scenario_desktop
scenario_wine 60 reg add 'HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}' \
  /v Class /d Net /f >/dev/null 2>&1
mkdir -p "$(unix_path 'C:\bench')" "$(unix_path 'C:\windows\inf')"
for exe in "${programs[@]}" "$tools"/{process_timer,minimal_dialog,device_enum}.exe; do
  cp "$exe" "$(unix_path 'C:\bench')/"
done
cp "$inf" "$(unix_path 'C:\windows\inf\netloop.inf')"

# shellcheck source=tests/wine/bench/timer.sh
source "$here/timer.sh"

echo "Wine: $(wine --version), $rounds rounds, medians in ms (fastest-slowest)"

start_up() {
  local base name i
  time_processes window "$rounds" 'C:\bench\minimal_dialog.exe' 'C:\bench\ipwizard.exe' 'C:\bench\loopctl.exe' \
    'C:\bench\minimal_dialog.exe C:\bench\loopctl64.exe get'
  local expected=('Minimal dialog' 'Add/Remove IP Address Wizard' 'Install/remove loopback network adapter' 'Minimal dialog')
  for i in 1 2 3 4; do
    [ "$(field "$i" 5)" = "${expected[i - 1]}" ] || fail "line $i showed \"$(field "$i" 5)\", not \"${expected[i - 1]}\""
  done
  base=$(field 1 2)
  echo "start-up to the first dialog:"
  for i in 1 2 3; do
    name=$(field "$i" 1)
    name=${name##*\\}
    printf '  %-20s %8s ms (%s-%s)  ratio %s\n' "${name%.exe}" "$(field "$i" 2)" "$(field "$i" 3)" \
      "$(field "$i" 4)" "$(ratio "$(field "$i" 2)" "$base")"
  done
  echo "loopctl against the minimal dialog that first runs one \"loopctl64 get\":"
  printf '  %-20s %8s ms (%s-%s)\n' "minimal + get" "$(field 4 2)" "$(field 4 3)" "$(field 4 4)"
  printf '  %-20s %8s ms            ratio %s\n' loopctl "$(field 3 2)" "$(ratio "$(field 3 2)" "$(field 4 2)")"
}

device_round() {
  local state=$1 answer=$2 i
  time_processes exit "$rounds" 'C:\bench\device_enum.exe' 'C:\bench\loopctl64.exe get'
  for i in 1 2; do
    [ "$(field "$i" 5)" = "$answer" ] || fail "$(field "$i" 1) ended with $(field "$i" 5), not $answer"
  done
  echo "device query, adapter $state (both end with $answer):"
  printf '  %-20s %8s ms (%s-%s)\n' device_enum "$(field 1 2)" "$(field 1 3)" "$(field 1 4)"
  printf '  %-20s %8s ms (%s-%s)  ratio %s, paired %s\n' "loopctl64 get" "$(field 2 2)" "$(field 2 3)" \
    "$(field 2 4)" "$(ratio "$(field 2 2)" "$(field 1 2)")" "$(paired_ratio 2 1)"
}

devices() {
  device_round "not installed" 0
  local installed=0
  scenario_wine 120 'C:\bench\loopctl64.exe' install || installed=$?
  [ "$installed" -eq 0 ] || fail "loopctl64 install ended with $installed"
  device_round installed 10
}

[ "$part" = device ] || start_up
[ "$part" = start-up ] || devices
