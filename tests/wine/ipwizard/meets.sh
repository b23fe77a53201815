#!/usr/bin/env bash
# The wizard reads lan0 before and after a run, by real keys and clicks. An addition of four
# addresses over 10.0.0.2, which lan0 already has, with the option for added addresses
# checked by a click: the preview says what the option does and counts 10.0.0.2, and every
# add command ends with skipassource=true; netsh refuses 10.0.0.2 (exit 1, its message) and
# accepts 10.0.0.3 with 0 without adding it: the box after the run names both, and the
# completion page follows. Then a removal of lan0's first address, the option checked before
# REMOVE is clicked: the option is unavailable and the preview does not name it; without a
# connection on the address it warns of nothing, its Cancel runs nothing, and the wizard is
# left with Cancel and Yes. In English, or in Japanese under a Japanese user locale
# (MEETS_LANGUAGE=ja).
#   meets.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
language=${MEETS_LANGUAGE:-en}
[ "$language" = en ] || export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup "meets-$language" 280 "$@"
export DOUBLE_SAY='C:\netsh.say'
printf '\r\nThe object already exists.\r\n' >"$(unix_path "$DOUBLE_SAY")"
refuse_address=10.0.0.2
ignore_address=10.0.0.3
ip addr add 10.0.0.2/8 dev lan0
answer_netsh 0
expected=()
for i in 1 2 3 4; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0 skipassource=true")
done
notice_en="This operation will take a while to finish.\r\nPlease wait for the next screen to appear."
if [ "$language" = en ]; then
  add_preview="Add 4 IP addresses to \"lan0\": 10.0.0.1 to 10.0.0.4, subnet mask 255.0.0.0.\r\n\r\nThe new IP addresses will not be used for this computer's outgoing connections and will not be registered in DNS.\r\n\r\nIP addresses already on the adapter, which netsh will refuse: 1 (10.0.0.2)\r\n\r\n$notice_en"
  summary="netsh reported a failure for 1 of 4 IP addresses:\r\n10.0.0.2: The object already exists.\r\n\r\nIP addresses that netsh accepted but that are not on the adapter: 1 (10.0.0.3)\r\n\r\nThe next screen lists the adapter's IP addresses as they are now."
  remove_preview="Remove 1 IP address from \"lan0\": 192.168.0.1.\r\n\r\n$notice_en"
  stop='Are you sure you want to stop the wizard?'
else
  caption='IP アドレスの追加と削除ウィザード'
  notice_ja='この操作が完了するまで、しばらく時間がかかります。\r\n次の画面が表示されるまでお待ちください。'
  add_preview="「lan0」に IP アドレスを 4 個追加します: 10.0.0.1 から 10.0.0.4 まで (サブネット マスク 255.0.0.0)。\r\n\r\n追加する IP アドレスは、このコンピューターからの接続には使われず、DNS にも登録されません。\r\n\r\n既にアダプターにあり、netsh によって拒否される IP アドレス: 1 個 (10.0.0.2)\r\n\r\n$notice_ja"
  summary='4 個中 1 個の IP アドレスについて、netsh がエラーを報告しました:\r\n10.0.0.2: The object already exists.\r\n\r\nnetsh が受け付けたが、アダプターにない IP アドレス: 1 個 (10.0.0.3)\r\n\r\n次の画面に、このアダプターの現在の IP アドレスが表示されます。'
  remove_preview="「lan0」から IP アドレス 192.168.0.1 を削除します。\r\n\r\n$notice_ja"
  stop='ウィザードを中止しますか?'
fi
ipwizard_start

steps <<STEPS
$to_lan0
keys Tab space
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n10.0.0.2\r\n
$(run_fields 4)
checked IDC_SKIP_AS_SOURCE 0
mouse IDC_SKIP_AS_SOURCE
checked IDC_SKIP_AS_SOURCE 1
mouse IDC_NEXT
seebox $add_preview
shot 3-preview-add
keys Return
patience 60
seebox $summary
shot 4-read-back
patience 30
keys Return
$completion
shot 5-completion
keys space
gone
STEPS
ipwizard_finish "${expected[@]}"

# The removal of the adapter's first address, from a new start, cancelled.
ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
set IDC_START1 192
set IDC_START2 168
set IDC_START3 0
set IDC_START4 1
set IDC_COUNT 1
mouse IDC_SKIP_AS_SOURCE
checked IDC_SKIP_AS_SOURCE 1
mouse IDC_REMOVE
checked IDC_REMOVE 1
enabled IDC_SKIP_AS_SOURCE 0
mouse IDC_NEXT
seebox $remove_preview
shot 6-preview-remove
boxmouse IDCANCEL
$address
nobox
shot 7-back-on-the-page
mouse IDC_CANCEL
seebox $stop
boxmouse IDYES
gone
STEPS
run_driver remove
ipwizard_end
ipwizard_check_commands "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
