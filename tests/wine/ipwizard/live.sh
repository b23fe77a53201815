#!/usr/bin/env bash
# A live server, by real keys and clicks. A remote desktop session on an address of lan0
# (a listener on 192.168.0.5:3389 and a client connected to it from 192.168.0.1): the removal
# of 192.168.0.5 is told to cut it, Cancel is the box's default and Enter runs nothing. Then,
# with the session gone and a default route through 192.168.0.254 on lan0, an addition of
# 192.168.0.253, the address next to the gateway, is told to become the outgoing address
# (Wine answers GetBestRoute2 with ERROR_NOT_SUPPORTED: the wizard uses the rule); Enter
# runs it, and the box after the run tells that the outgoing address moved. In English, or in
# Japanese under a Japanese user locale (LIVE_LANGUAGE=ja).
#   live.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
language=${LIVE_LANGUAGE:-en}
[ "$language" = en ] || export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup "live-$language" 280 "$@"
answer_netsh 0
ip addr add 192.168.0.5/24 dev lan0

# The session: a listener on 192.168.0.5:3389 and a client whose own end is 192.168.0.1,
# connected to it.
lan_session 192.168.0.5 3389 192.168.0.1

# Wine's adapter records leave the DNS-registration flag off: no line about DNS.
if [ "$language" = en ]; then
  remove_preview="Remove 1 IP address from \"lan0\": 192.168.0.5.\r\n\r\nWarning: the removal will cut the open connections on these IP addresses.\r\n192.168.0.5 carries 1 open connection, a remote desktop session.\r\n\r\n$notice"
  add_preview="Add 1 IP address to \"lan0\": 192.168.0.253, subnet mask 255.255.255.0.\r\n\r\nThis computer's outgoing connections through gateway 192.168.0.254 will use 192.168.0.253 instead of 192.168.0.1.\r\nTo prevent this, choose Cancel and check \"Do not use the added IP addresses for this computer's outgoing connections or register them in DNS\".\r\n\r\n$notice"
  summary="This computer's outgoing connections through gateway 192.168.0.254 now use 192.168.0.253 instead of 192.168.0.1.\r\n\r\nThe next screen lists the adapter's IP addresses as they are now."
else
  caption='IP アドレスの追加と削除ウィザード'
  notice_ja='この操作が完了するまで、しばらく時間がかかります。\r\n次の画面が表示されるまでお待ちください。'
  remove_preview="「lan0」から IP アドレス 192.168.0.5 を削除します。\r\n\r\n警告: 削除すると、次の IP アドレスで開いている接続が切断されます。\r\n192.168.0.5 には開いている接続が 1 個あります (リモート デスクトップ セッション)。\r\n\r\n$notice_ja"
  add_preview="「lan0」に IP アドレス 192.168.0.253 を追加します (サブネット マスク 255.255.255.0)。\r\n\r\nゲートウェイ 192.168.0.254 を経由するこのコンピューターからの接続には、192.168.0.1 ではなく 192.168.0.253 が使われるようになります。\r\nこれを避けるには、[キャンセル] をクリックし、[追加する IP アドレスを、このコンピューターからの接続に使わず、DNS にも登録しない] チェック ボックスをオンにしてください。\r\n\r\n$notice_ja"
  summary="ゲートウェイ 192.168.0.254 を経由するこのコンピューターからの接続には、192.168.0.1 ではなく 192.168.0.253 が使われるようになりました。\r\n\r\n次の画面に、このアダプターの現在の IP アドレスが表示されます。"
fi
ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n192.168.0.5\r\n
set IDC_START1 192
set IDC_START2 168
set IDC_START3 0
set IDC_START4 5
set IDC_COUNT 1
mouse IDC_REMOVE
checked IDC_REMOVE 1
mouse IDC_NEXT
seebox $remove_preview
shot 3-preview-remove
keys Return
$address
nobox
settle
enabled IDC_NEXT 1
enabled IDC_START1 1
shot 4-back-on-the-page
STEPS
run_driver remove
[ ! -s "$log" ] || fail "Enter in the removal's notice ran netsh"

# The session ends and the address goes; lan0 gets its gateway.
kill "$lan_session_pid"
wait "$lan_session_pid" 2>/dev/null || true
ip addr del 192.168.0.5/24 dev lan0
ip route add default via 192.168.0.254 dev lan0

steps <<STEPS
$address
set IDC_START4 253
set IDC_MASK1 255
set IDC_MASK2 255
set IDC_MASK3 255
set IDC_MASK4 0
mouse IDC_ADD
checked IDC_ADD 1
checked IDC_SKIP_AS_SOURCE 0
mouse IDC_NEXT
seebox $add_preview
shot 5-preview-add
keys Return
patience 60
seebox $summary
shot 6-moved
patience 30
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n192.168.0.253\r\n
shot 7-completion
keys space
gone
STEPS
run_driver add
ipwizard_end
ipwizard_check_commands 'netsh interface ip add address name="lan0" addr=192.168.0.253 mask=255.255.255.0'
echo "ipwizard.$scenario passed; screenshots in $shots"
