#!/usr/bin/env bash
# The wizard under a Japanese user locale, as a Japanese administrator takes it, every step
# by real keys and clicks: Japanese pages and boxes throughout (the stop question answered
# No, a count over 256 refused, the preview, netsh's refusal of one address in its own
# Japanese words, written in the ANSI code page 932), and the very command lines an English
# run sends.
#   japanese.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup japanese 280 "$@"
export DOUBLE_SAY='C:\netsh.say'
printf '\r\nオブジェクトは既に存在します。\r\n' | iconv -f UTF-8 -t CP932 >"$(unix_path "$DOUBLE_SAY")"
refuse_address=192.168.0.11
answer_netsh 0
expected=(
  'netsh interface ip add address name="lan0" addr=192.168.0.10 mask=255.255.255.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.11 mask=255.255.255.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.12 mask=255.255.255.0')
caption='IP アドレスの追加と削除ウィザード'
stop='ウィザードを中止しますか?'
rejected='パラメーターの指定が正しくありません。\r\n- IP アドレスの各ボックスには 0 から 255 までの値を入力してください。\r\n- [IP アドレスの数] の最大値は 256 です。\r\n- IP アドレスを追加する場合は、サブネット マスクを入力してください。'
preview_ja='「lan0」に IP アドレスを 3 個追加します: 192.168.0.10 から 192.168.0.12 まで (サブネット マスク 255.255.255.0)。\r\n\r\nこの操作が完了するまで、しばらく時間がかかります。\r\n次の画面が表示されるまでお待ちください。'
summary='3 個中 1 個の IP アドレスについて、netsh がエラーを報告しました:\r\n192.168.0.11: オブジェクトは既に存在します。\r\n\r\n次の画面に、このアダプターの現在の IP アドレスが表示されます。'
ipwizard_start

steps <<STEPS
mouse IDC_CANCEL
seebox $stop
shot 1-stop-question
boxmouse IDNO
$welcome
mouse IDC_NEXT
$adapter
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan1
keys Down
expect IDC_ADAPTER_LIST lan0
shot 2-adapter
keys Tab
focus IDC_NEXT
keys space
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n
focus IDC_START1
type 192.168.0.10
keys Tab
focus IDC_COUNT
type 300
focus IDC_MASK1
type 255.255.255.0
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 10
expect IDC_COUNT 300
expect IDC_MASK1 255
expect IDC_MASK2 255
expect IDC_MASK3 255
expect IDC_MASK4 0
keys Tab
focus IDC_ADD
keys Tab
focus IDC_SKIP_AS_SOURCE
checked IDC_SKIP_AS_SOURCE 0
keys Tab
focus IDC_NEXT
keys space
seebox $rejected
shot 3-rejected
keys Return
$address
mouse IDC_COUNT
keys End BackSpace BackSpace BackSpace
type 3
expect IDC_COUNT 3
shot 3-address
mouse IDC_NEXT
seebox $preview_ja
shot 4-preview
keys Return
seebox $summary
shot 5-refusal
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n192.168.0.10\r\n192.168.0.12\r\n
shot 6-completion
keys space
gone
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
