# shellcheck shell=bash
# The shared part of the loopctl scenarios (tests/wine/loopctl/<scenario>.sh); sourced by
# each, which runs with set -euo pipefail as
#   SCRIPT LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE SESSION_PROBE_EXE
# (the probe for the scenarios that ask the dialog whether the session may end)
#
# loopctl under Wine, started as an administrator would, beside the real loopctl64.exe (or
# without it, or with a double in its place), in a prefix with the test INF and the Net
# class, on a virtual desktop under Xvfb, worked with real key presses and mouse clicks
# through the X server. A scenario calls, in turn:
#   loopctl_setup NAME LANGUAGE "$@"
#                       LANGUAGE en or ja: the user locale, and the dialog's texts in it
#                       ($intro, $not_installed, $installed, $completed, $restart,
#                       $failed for the tool's exit code 2); the scenario's
#                       prefix and display, loopctl.exe in $folder, the test INF, the driver,
#                       screenshots and real input on request
#   loopctl_beside_tool the real loopctl64.exe beside loopctl.exe
#   loopctl_slow_tool   or the recording double in its place, each run answered after two
#                       seconds as the tool would answer it (an install only once the file
#                       $tool_release exists, when that is set; with $tool_install_code,
#                       0 when unset); its command lines in $toollog
#   loopctl_tool_ran WORD...
#                       the double ran exactly with these command words, in this order
#   (the driver's script, written to $script: $ids first, then the dialog's $caption)
#   loopctl_to_install  the first lines of a script that presses Install: the dialog shown,
#                       nothing installed, Tab from Close to Install
#   loopctl_drive       starts loopctl ($run) and runs the driver on the script; its exit
#                       code in $drive
#   loopctl_end         the driver passed; loopctl ended with 0; keeps the screenshots and
#                       the script in the scenario folder
#   loopctl_script_again
#                       runs the driver on a new $script while loopctl goes on (after
#                       loopctl_drive); a failure in $drive

LOOPCTL_WINE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$LOOPCTL_WINE_DIR/lib.sh"

folder='C:\Program Files\Loopback Tools'
caption='Install/remove loopback network adapter'

loopctl_setup() {
  scenario=$1
  local language=$2
  shift 2
  local usage="usage: $scenario.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE"
  front=$(realpath "${1:?$usage}")
  tool=$(realpath "${2:?$usage}")
  local inf driver
  inf=$(realpath "${3:?$usage}")
  driver=$(realpath "${4:?$usage}")

  if [ "$language" = ja ]; then
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  else
    export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
  fi
  scenario_begin "loopctl-$scenario"
  # The windows go to a display of our own, inside one virtual desktop.
  scenario_desktop
  scenario_wine 60 reg add 'HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}' \
    /v Class /d Net /f >/dev/null 2>&1
  if [ "$language" = ja ]; then
    # Under a Japanese locale Wine looks for "MS UI Gothic", the Japanese interface font, for
    # the Japanese glyphs of message boxes and captions; here that name stands for IPA P Gothic,
    # so that the boxes' texts are drawn and not left as empty squares.
    scenario_wine 60 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
      /d IPAPGothic /f >/dev/null 2>&1
  fi
  mkdir -p "$(unix_path "$folder")" "$(unix_path 'C:\windows\inf')" "$(unix_path 'C:\shots')"
  cp "$front" "$(unix_path "$folder\\loopctl.exe")"
  cp "$inf" "$(unix_path 'C:\windows\inf\netloop.inf')"
  cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"

  # Answers the driver's screenshot requests.
  shots=$(unix_path 'C:\shots')
  scenario_requests "$shots"

  if [ "$language" = ja ]; then
    intro='このプログラムはループバック・ネットワークアダプタをインストールまたは削除します。ネットワークの設定を変更したくない場合は Close ボタンをクリックしてください。'
    not_installed='ループバックアダプタはインストールされていません。'
    installed='ループバックアダプタは既にインストールされています。'
    completed='操作は完了しました。'
    # shellcheck disable=SC2034 # for the restart scenario
    restart='操作を完了するには、コンピューターを再起動してください。'
    failed='操作に失敗しました (終了コード 2)。'
  else
    intro='This program will install (or remove) the loopback network adapter to/from your computer. If you do not want to change the network configuration, click Close.'
    not_installed='The loopback adapter is not installed.'
    installed='The loopback adapter is already installed.'
    completed='The operation has completed.'
    # shellcheck disable=SC2034 # for the restart scenario
    restart='The operation will be completed when the computer is restarted.'
    failed='The operation failed (exit code 2).'
  fi

  script=$(unix_path 'C:\driver.txt')
  # The scripts name controls as the program's resource.h does; Close is IDCANCEL.
  ids="ids $(winepath -w "$LOOPCTL_WINE_DIR/../../src/loopctl/resource.h" 2>/dev/null)"
}

loopctl_beside_tool() {
  cp "$tool" "$(unix_path "$folder\\loopctl64.exe")"
}

# The road of the english and japanese scenarios, closed with the keys CLOSE: not installed;
# Tab to Install and Space: the completion box (Message ID : 1105), answered with Return,
# and the installed state; Tab to Remove and Space: it fails under Wine (its removal is
# incomplete, exit code 2): the failure box (Message ID : 1110) with the code, the state
# stays installed and the focus usable for CLOSE, which ends the program.
loopctl_road() {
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
boxcaption Message ID : 1110
seebox $failed
shot 4-remove-failed
keys Return
page IDC_STATE
expect IDC_STATE $installed
enabled IDC_REMOVE 1
focus IDCANCEL
$1
gone
SCRIPT
}

loopctl_slow_tool() {
  local release=${tool_release:-} install_code=${tool_install_code:-0}
  cp "${SUITE_DOUBLE_GUI:?}" "$(unix_path "$folder\\loopctl64.exe")"
  export DOUBLE_LOG='C:\tool.log' DOUBLE_ANSWER='C:\tool.answer'
  toollog=$(unix_path "$DOUBLE_LOG")
  local toolanswers
  toolanswers=$(unix_path "$DOUBLE_ANSWER")
  : >"$toolanswers"
  (
    answered=0 adapter=0
    while true; do
      while [ "$(line_count "$toollog")" -gt "$answered" ]; do
        answered=$((answered + 1))
        line=$(sed -n "${answered}p" "$toollog" | tr -d '\r')
        sleep 2
        case $line in
          *install)
            [ -z "$release" ] || wait_for_file "$release" 60 || true
            adapter=1
            echo "$install_code"
            ;;
          *remove) adapter=0; echo 0 ;;
          *get) [ "$adapter" -eq 1 ] && echo 10 || echo 0 ;;
          *) echo 3 ;;
        esac >>"$toolanswers"
      done
      sleep 0.1
    done
  ) &
  scenario_helper $!
}

loopctl_to_install() {
  printf '%s\n' "$ids" "window $caption" "expect IDC_STATE $not_installed" focus\ IDCANCEL keys\ Tab \
    focus\ IDC_INSTALL
}

# The tool ran exactly with these command words, in this order.
loopctl_tool_ran() {
  local expected="" word runs
  for word in "$@"; do expected+="loopctl64.exe $word "; done
  runs=$(tr -d '\r' <"$toollog" | tr '\n' ' ')
  [ "$runs" = "$expected" ] || fail "the tool ran as: $runs"
}

loopctl_drive() {
  scenario_wine 120 "$folder\\loopctl.exe" >"$SCENARIO_DIR/loopctl.out" 2>&1 &
  run=$!
  drive=0
  scenario_wine 120 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >"$SCENARIO_DIR/driver.log" 2>"$SCENARIO_DIR/driver.err" || drive=$?
}

loopctl_end() {
  local code=0
  [ "$drive" -eq 0 ] || { kill "$run" 2>/dev/null || true; fail "driver: $(cat "$SCENARIO_DIR/driver.err")"; }
  wait "$run" || code=$?
  mkdir -p "$SCENARIO_DIR/shots"
  cp "$shots"/*.png "$SCENARIO_DIR/shots/" 2>/dev/null || true
  cp "$script" "$SCENARIO_DIR/" 2>/dev/null || true
  [ "$code" -eq 0 ] || fail "loopctl ended with $code"
}

loopctl_script_again() {
  [ "$drive" -eq 0 ] || return 0
  scenario_wine 120 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >>"$SCENARIO_DIR/driver.log" \
    2>>"$SCENARIO_DIR/driver.err" || drive=$?
}

