#!/usr/bin/env bash
# loopctl under Wine, started as an administrator would, beside the real loopctl64.exe, in a
# prefix with the test INF and the Net class, on a virtual desktop under Xvfb, worked with
# real key presses and mouse clicks through the X server:
#   loopctl.sh SCENARIO LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
#   english   not installed; Tab to Install and Space: the completion box (Message ID : 1105),
#             answered with Return, and the installed state; Tab to Remove and Space: it
#             fails under Wine (its removal is incomplete): no box, the state stays
#             installed; Esc ends the program with 0
#   japanese  the same texts in Japanese under a Japanese user locale (captions stay
#             English); Alt+F4 ends the program with 0
#   missing   without the tool beside it: the 1102 box, answered with Return, then the
#             dialog with nothing enabled; Esc ends the program with 0
#   second    a second start while the dialog is open ends at once with 0; then Close
#             clicked
#   slow      a device tool that takes two seconds a run (the recording double in its
#             place): during Install the dialog answers every window message within 250 ms
#             (answer_probe) and shows its marquee bar; the completion box and the installed
#             state follow
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
scenario=${1:?usage: loopctl.sh SCENARIO LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE}
front=$(realpath "${2:?}")
tool=$(realpath "${3:?}")
inf=$(realpath "${4:?}")
driver=$(realpath "${5:?}")

if [ "$scenario" = japanese ]; then
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
else
  export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
fi
scenario_begin "loopctl-$scenario"
# The windows go to a display of our own, inside one virtual desktop.
scenario_desktop
scenario_wine 60 reg add 'HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}' \
  /v Class /d Net /f >/dev/null 2>&1
if [ "$scenario" = japanese ]; then
  # Under a Japanese locale Wine looks for "MS UI Gothic", the Japanese interface font, for
  # the Japanese glyphs of message boxes and captions; here that name stands for IPA P Gothic,
  # so that the boxes' texts are drawn and not left as empty squares.
  scenario_wine 60 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
    /d IPAPGothic /f >/dev/null 2>&1
fi
folder='C:\Program Files\Loopback Tools'
mkdir -p "$(unix_path "$folder")" "$(unix_path 'C:\windows\inf')" "$(unix_path 'C:\shots')"
cp "$front" "$(unix_path "$folder\\loopctl.exe")"
if [ "$scenario" = slow ]; then
  # The double stands in for the tool; this side answers each run after two seconds: get
  # finds no adapter until install has run.
  cp "${SUITE_DOUBLE_GUI:?}" "$(unix_path "$folder\\loopctl64.exe")"
  export DOUBLE_LOG='C:\tool.log' DOUBLE_ANSWER='C:\tool.answer'
  toollog=$(unix_path "$DOUBLE_LOG")
  toolanswers=$(unix_path "$DOUBLE_ANSWER")
  : >"$toolanswers"
  (
    answered=0 installed=0
    while true; do
      while [ "$(cat "$toollog" 2>/dev/null | wc -l)" -gt "$answered" ]; do
        answered=$((answered + 1))
        line=$(sed -n "${answered}p" "$toollog" | tr -d '\r')
        sleep 2
        case $line in
          *install) installed=1; echo 0 ;;
          *get) [ "$installed" -eq 1 ] && echo 10 || echo 0 ;;
          *) echo 3 ;;
        esac >>"$toolanswers"
      done
      sleep 0.1
    done
  ) &
  scenario_helper $!
elif [ "$scenario" != missing ]; then
  cp "$tool" "$(unix_path "$folder\\loopctl64.exe")"
fi
cp "$inf" "$(unix_path 'C:\windows\inf\netloop.inf')"
cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"

# Answers the driver's screenshot requests.
shots=$(unix_path 'C:\shots')
scenario_requests "$shots"

caption='Install/remove loopback network adapter'
if [ "$scenario" = japanese ]; then
  intro='このプログラムはループバック・ネットワークアダプタをインストールまたは削除します。ネットワークの設定を変更したくない場合は Close ボタンをクリックしてください。'
  not_installed='ループバックアダプタはインストールされていません。'
  installed='ループバックアダプタは既にインストールされています。'
  completed='操作は完了しました。'
else
  intro='This program will install (or remove) the loopback network adapter to/from your computer. If you do not want to change the network configuration, click Close.'
  not_installed='The loopback adapter is not installed.'
  installed='The loopback adapter is already installed.'
  completed='The operation has completed.'
fi
missing='Failed to execute command.\r\nCheck whether the command file [loopctl32.exe or loopctl64.exe] is located in the same folder as this program [loopctl.dll].'

script=$(unix_path 'C:\driver.txt')
# The scripts name controls as the program's resource.h does; Close is IDCANCEL.
ids="ids $(winepath -w "$here/../../src/loopctl/resource.h" 2>/dev/null)"
# English: Esc after the failed removal (the focus must have stayed usable); Japanese:
# Alt+F4; the second start's dialog: Close clicked.
close='keys Escape'
[ "$scenario" = japanese ] && close='keys alt+F4'
case $scenario in
  english | japanese)
    cat >"$script" <<SCRIPT
$ids
window $caption
expect IDC_INTRO $intro
expect IDC_STATE $not_installed
enabled IDC_INSTALL 1
enabled IDC_REMOVE 0
expect IDC_INSTALL Install
expect IDC_REMOVE Remove
expect IDCANCEL Close
focus IDCANCEL
shot 1-not-installed
keys Tab
focus IDC_INSTALL
keys space
boxcaption Message ID : 1105
seebox $completed
shot 2-completed
keys Return
page IDC_STATE
expect IDC_STATE $installed
enabled IDC_INSTALL 0
enabled IDC_REMOVE 1
focus IDCANCEL
shot 3-installed
keys Tab
focus IDC_REMOVE
keys space
settle
nobox
expect IDC_STATE $installed
enabled IDC_REMOVE 1
focus IDCANCEL
$close
gone
SCRIPT
    ;;
  slow)
    cat >"$script" <<SCRIPT
$ids
window $caption
expect IDC_STATE $not_installed
focus IDCANCEL
keys Tab
focus IDC_INSTALL
keys space
page IDC_WORKING
enabled IDC_INSTALL 0
enabled IDC_REMOVE 0
enabled IDCANCEL 1
shot 2-working
boxcaption Message ID : 1105
seebox $completed
keys Return
expect IDC_STATE $installed
page IDC_STATE -IDC_WORKING
keys Escape
gone
SCRIPT
    ;;
  missing)
    cat >"$script" <<SCRIPT
$ids
boxcaption Message ID : 1102
seebox $missing
shot 1-tool-missing
keys Return
window $caption
expect IDC_STATE
enabled IDC_INSTALL 0
enabled IDC_REMOVE 0
page IDC_STATE
focus IDCANCEL
shot 2-unavailable
keys Escape
gone
SCRIPT
    ;;
  second)
    cat >"$script" <<SCRIPT
$ids
window $caption
expect IDC_STATE $not_installed
SCRIPT
    ;;
  *) fail "no scenario $scenario" ;;
esac

if [ "$scenario" = slow ]; then
  cp "${SUITE_ANSWER_PROBE:?}" "$(unix_path 'C:\answer_probe.exe')"
  scenario_wine 120 'C:\answer_probe.exe' "$caption" 1006 250 60 >"$SCENARIO_DIR/answers.txt" 2>&1 &
  probe_pid=$!
fi
code=0
scenario_wine 120 "$folder\\loopctl.exe" >"$SCENARIO_DIR/loopctl.out" 2>&1 &
run=$!
drive=0
scenario_wine 120 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >"$SCENARIO_DIR/driver.log" 2>"$SCENARIO_DIR/driver.err" || drive=$?
if [ "$scenario" = second ] && [ "$drive" -eq 0 ]; then
  # The first copy shows its dialog: a second start must end at once, with 0 and no window.
  second=0
  scenario_wine 30 "$folder\\loopctl.exe" || second=$?
  [ "$second" -eq 0 ] || fail "the second start ended with $second"
  printf '%s\nwindow %s\nmouse IDCANCEL\ngone\n' "$ids" "$caption" >"$script"
  scenario_wine 60 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >>"$SCENARIO_DIR/driver.log" 2>>"$SCENARIO_DIR/driver.err" || drive=$?
fi
[ "$drive" -eq 0 ] || { kill "$run" 2>/dev/null || true; fail "driver: $(cat "$SCENARIO_DIR/driver.err")"; }
wait "$run" || code=$?
mkdir -p "$SCENARIO_DIR/shots"
cp "$shots"/*.png "$SCENARIO_DIR/shots/" 2>/dev/null || true
cp "$script" "$SCENARIO_DIR/" 2>/dev/null || true
[ "$code" -eq 0 ] || fail "loopctl ended with $code"
if [ "$scenario" = slow ]; then
  probe=0
  wait "$probe_pid" || probe=$?
  answers=$(tr -d '\r' <"$SCENARIO_DIR/answers.txt")
  echo "while the tool ran: $answers"
  [ "$probe" -eq 0 ] || fail "the dialog did not answer within 250 ms: $answers"
  [ "$(tr -d '\r' <"$toollog" | tr '\n' ' ')" = "loopctl64.exe get loopctl64.exe install loopctl64.exe get " ] ||
    fail "the tool ran as: $(cat "$toollog")"
fi
echo "loopctl $scenario: passed"
