#!/usr/bin/env bash
# dialog_driver's handling of its script, with no program to drive: a script with a mistake is
# refused with exit code 2, its line and the reason on standard error, before its first
# command runs (nothing is echoed); a command that fails ends the script with 1. Names of
# control ids come from a resource header, and a number that has a name is refused. Real
# input asked of the Linux side fails the command when it is not sent, with the reason.
#   dialog_driver.sh DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
driver=$(realpath "${1:?usage: dialog_driver.sh DRIVER_EXE}")

scenario_begin dialog_driver
cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"
script=$(unix_path 'C:\script.txt')
# A resource header as the programs have them, and one that gives a button's name another
# number.
cat >"$(unix_path 'C:\ids.h')" <<'IDS'
// Resource and control ids.
#pragma once
#define IDC_STATIC (-1)
#define IDD_PAGE 129

// Page
#define IDC_NEXT 1000
#define	IDC_HEX	0x10
#ifndef IDC_NONE
#define IDC_NONE
#endif
IDS
printf '#define IDOK 5\r\n' >"$(unix_path 'C:\clash.h')"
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

# Each case: the script (its backslash escapes expanded as printf's %b does), the exit code,
# and what standard error says.
cases=(
  ''                                      2 'the script has no commands'
  '# only a comment\n\n'                  2 'the script has no commands'
  'clik 1000\n'                           2 'line 1: unknown command "clik"'
  'click 1000\n'                          2 "line 1: click comes before any 'window CAPTION'"
  'seebox\n'                              2 "line 1: seebox comes before any 'window CAPTION' or 'boxcaption CAPTION'"
  'boxcaption B\nboxcaption\nnobox\n'     2 "line 3: nobox comes before any 'window CAPTION' or 'boxcaption CAPTION'"
  'window\n'                              2 'line 1: window takes a CAPTION'
  '# steps\nwindow W\r\nclick x1\r\n'     2 'line 3: unknown ID "x1"'
  'window W\nclick 1x\n'                 2 'line 2: "1x" is not a number (ID)'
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
  'ids\n'                                 2 'line 1: ids takes a PATH'
  'ids C:\\no-such.h\n'                    2 'line 1: cannot read the ids C:\no-such.h'
  'ids C:\\clash.h\n'                      2 'line 1: IDOK is 1 and 5 in C:\clash.h'
  'ids C:\\script.txt\n'                   2 'line 1: the ids C:\script.txt define no number'
  'window W\nclick IDC_NEXT\n'            2 'line 2: unknown ID "IDC_NEXT"'
  'window W\npage IDC_NEXT\nids C:\\ids.h\n' 2 'line 2: unknown ID "IDC_NEXT"'
  'ids C:\\ids.h\nwindow W\nclick 1000\n'  2 'line 3: ID 1000 has a name: IDC_NEXT'
  'ids C:\\ids.h\nwindow W\npage -1000\n'  2 'line 3: ID 1000 has a name: IDC_NEXT'
  'ids C:\\ids.h\nwindow W\nmouse 16\n'    2 'line 3: ID 16 has a name: IDC_HEX'
  'ids C:\\ids.h\nwindow W\nfocus IDC_STATIC\n' 2 'line 3: IDC_STATIC is -1, not a control ID'
  'ids C:\\ids.h\nwindow W\nclick IDC_NONE\n' 2 'line 3: unknown ID "IDC_NONE"'
  'window W\nbox 1 Sure?\n'              2 'line 2: ID 1 has a name: IDOK'
  'boxcaption B\nboxmouse 6\n'           2 'line 2: ID 6 has a name: IDYES'
  'mouse IDOK\n'                          2 "line 1: mouse comes before any 'window CAPTION'"
  'window W\nclosebox now\n'             2 'line 2: closebox takes nothing'
  'keys\n'                                2 'line 1: keys takes one KEY or more'
  'keys Tab alt++F4\n'                    2 'line 1: "alt++F4" is not a KEY'
  'keys Tab;reboot\n'                     2 'line 1: "Tab;reboot" is not a KEY'
  'keys  Tab\n'                           2 'line 1: "" is not a KEY'
  'hold Return\n'                         2 'line 1: hold takes KEY MS'
  'hold shift+Return 500\n'               2 'line 1: "shift+Return" is not a KEY without modifiers'
  'hold Return 50\n'                      2 'line 1: MS 50 is not within 100 to 10000'
  'type\n'                                2 'line 1: type takes a TEXT'
  'type 1\xc3\xa92\n'                      2 'line 1: type takes printable ASCII, not "1'
  'patience 1\nwindow Nothing here\n'     1 'line 2: no dialog "Nothing here" is shown'
  'patience 1\nkeys Tab\n'               1 'line 2: the real input was not sent: no answer from the Linux side'
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  printf '%b' "${cases[i]}" >"$script"
  check "${cases[i + 1]}" "${cases[i + 2]}" 'C:\script.txt' 'C:\windows\temp'
  if [ "${cases[i + 1]}" -eq 2 ]; then
    [ ! -s "$out" ] || fail "a refused script ran: $(cat "$out")"
  else
    grep -qF "> $(printf '%b' "${cases[i]}" | tail -1)" "$out" || fail "the failing command was not echoed: $(cat "$out")"
  fi
done

check 2 'usage: dialog_driver SCRIPT SHOTDIR' 'C:\script.txt'

# Real input through the Linux side, which here has no display: the reason comes back.
unset DISPLAY
requests=$(unix_path 'C:\requests')
mkdir -p "$requests"
scenario_requests "$requests"
printf 'keys Tab\ntype 192\n' >"$script"
check 1 "line 1: the real input was not sent: no Wine desktop window on display" 'C:\script.txt' 'C:\requests'
[ -z "$(ls -A "$requests")" ] || fail "the request was left behind: $(ls "$requests")"
check 2 'cannot open the script C:\no-such-script.txt' 'C:\no-such-script.txt' 'C:\windows\temp'
echo "dialog_driver: passed"
