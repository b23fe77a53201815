#!/usr/bin/env bash
# dialog_driver's handling of its script, with no program to drive: a script with a mistake is
# refused with exit code 2, its line and the reason on standard error, before its first
# command runs (nothing is echoed); a command that fails ends the script with 1.
#   dialog_driver.sh DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
driver=$(realpath "${1:?usage: dialog_driver.sh DRIVER_EXE}")

scenario_begin dialog_driver
cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"
script=$(unix_path 'C:\script.txt')
out=$SCENARIO_DIR/out
err=$SCENARIO_DIR/err

# Runs the driver with ARGS; checks its exit code and that standard error holds WANT.
check() {
  local code=$1 want=$2 got=0
  shift 2
  scenario_wine 30 'C:\dialog_driver.exe' "$@" >"$out" 2>"$err" || got=$?
  [ "$got" -eq "$code" ] || fail "exit code $got, not $code, for: $(cat "$script")"$'\n'"$(cat "$err")"
  grep -qF -- "$want" "$err" || fail "standard error lacks '$want': $(cat "$err")"
}

# Each case: the script (a printf format), the exit code, and what standard error says.
cases=(
  ''                                      2 'the script has no commands'
  '# only a comment\n\n'                  2 'the script has no commands'
  'clik 1000\n'                           2 'line 1: unknown command "clik"'
  'click 1000\n'                          2 "line 1: click comes before any 'window CAPTION'"
  'seebox\n'                              2 "line 1: seebox comes before any 'window CAPTION' or 'boxcaption CAPTION'"
  'boxcaption B\nboxcaption\nnobox\n'     2 "line 3: nobox comes before any 'window CAPTION' or 'boxcaption CAPTION'"
  'window\n'                              2 'line 1: window takes a CAPTION'
  '# steps\nwindow W\r\nclick x1\r\n'     2 'line 3: "x1" is not a number (ID)'
  'window W\nclick \n'                    2 'line 2: "" is not a number (ID)'
  'window W\nclick 1 2\n'                 2 'line 2: click takes an ID'
  'window W\nexpect\n'                    2 'line 2: expect takes an ID and a TEXT'
  'window W\nclick 65536\n'               2 'line 2: ID 65536 is not within 0 to 65535'
  'window W\nclick 99999999999999\n'      2 'line 2: ID 99999999999999 is not within 0 to 65535'
  'window W\nenabled 1003 2\n'            2 'line 2: "2" is not 0 or 1'
  'window W\nchecked 1003\n'              2 'line 2: checked takes an ID and 0 or 1'
  'window W\nchoose 1026 -1\n'            2 'line 2: POS -1 is not within 0 to 32767'
  'window W\ndrag 10\n'                   2 'line 2: drag takes X and Y'
  'window W\nat 10 -\n'                   2 'line 2: "-" is not a number (Y)'
  'window W\nrect now\n'                  2 'line 2: rect takes nothing'
  'window W\npage\n'                      2 'line 2: page takes one ID or more'
  'window W\npage 1000 --1001\n'          2 'line 2: ID -1001 is not within 0 to 65535'
  'patience 0\n'                          2 'line 1: SECONDS 0 is not within 1 to 86400'
  'shot ..\\up\n'                         2 'line 1: shot takes a NAME without a folder'
  'shot\n'                                2 'line 1: shot takes a NAME without a folder'
  'window W\nclick 1000\nbogus\n'         2 'line 3: unknown command "bogus"'
  'window W\n\xc3\x28\n'                  2 'the script is not UTF-8'
  'patience 1\nwindow Nothing here\n'     1 'line 2: no dialog "Nothing here" is shown'
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  # shellcheck disable=SC2059
  printf -- "${cases[i]}" >"$script"
  check "${cases[i + 1]}" "${cases[i + 2]}" 'C:\script.txt' 'C:\windows\temp'
  if [ "${cases[i + 1]}" -eq 2 ]; then
    [ ! -s "$out" ] || fail "a refused script ran: $(cat "$out")"
  else
    grep -qF '> window Nothing here' "$out" || fail "the failing command was not echoed: $(cat "$out")"
  fi
done

check 2 'usage: dialog_driver SCRIPT SHOTDIR' 'C:\script.txt'
check 2 'cannot open the script C:\no-such-script.txt' 'C:\no-such-script.txt' 'C:\windows\temp'
echo "dialog_driver: passed"
