#!/usr/bin/env bash
# loopctl under Wine, started as an administrator would, beside the real loopctl64.exe, in a
# prefix with the test INF and the Net class, on a virtual desktop under Xvfb:
#   loopctl.sh SCENARIO LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
#   english   not installed; Install leads to the completion box (Message ID : 1105) and the
#             installed state; Remove fails under Wine (its removal is incomplete): no box,
#             the state stays installed; Close ends the program with 0
#   japanese  the same texts in Japanese under a Japanese user locale; captions stay English
#   missing   without the tool beside it: the 1102 box, then the dialog with nothing enabled
#   second    a second start while the dialog is open ends at once with 0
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
[ "$scenario" = missing ] || cp "$tool" "$(unix_path "$folder\\loopctl64.exe")"
cp "$inf" "$(unix_path 'C:\windows\inf\netloop.inf')"
cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"

# Answers the driver's screenshot requests.
shots=$(unix_path 'C:\shots')
scenario_screenshots "$shots"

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
case $scenario in
  english | japanese)
    cat >"$script" <<SCRIPT
window $caption
expect 1005 $intro
expect 1002 $not_installed
enabled 1003 1
enabled 1004 0
expect 1003 Install
expect 1004 Remove
expect 2 Close
shot 1-not-installed
click 1003
boxcaption Message ID : 1105
seebox
shot 2-completed
box 1 $completed
expect 1002 $installed
enabled 1003 0
enabled 1004 1
shot 3-installed
click 1004
settle
nobox
expect 1002 $installed
enabled 1004 1
click 2
gone
SCRIPT
    ;;
  missing)
    cat >"$script" <<SCRIPT
boxcaption Message ID : 1102
seebox
shot 1-tool-missing
box 1 $missing
window $caption
expect 1002
enabled 1003 0
enabled 1004 0
shot 2-unavailable
escape
gone
SCRIPT
    ;;
  second)
    cat >"$script" <<SCRIPT
window $caption
expect 1002 $not_installed
SCRIPT
    ;;
  *) fail "no scenario $scenario" ;;
esac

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
  printf 'window %s\nclick 2\ngone\n' "$caption" >"$script"
  scenario_wine 60 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >>"$SCENARIO_DIR/driver.log" 2>>"$SCENARIO_DIR/driver.err" || drive=$?
fi
[ "$drive" -eq 0 ] || { kill "$run" 2>/dev/null || true; fail "driver: $(cat "$SCENARIO_DIR/driver.err")"; }
wait "$run" || code=$?
mkdir -p "$SCENARIO_DIR/shots"
cp "$shots"/*.png "$SCENARIO_DIR/shots/" 2>/dev/null || true
cp "$script" "$SCENARIO_DIR/" 2>/dev/null || true
[ "$code" -eq 0 ] || fail "loopctl ended with $code"
echo "loopctl $scenario: passed"
