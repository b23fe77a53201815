#!/usr/bin/env bash
# The suite's events as Event Viewer shows them, from the real ipctl.exe, the message file of
# the event source "Network Setup Suite": probes/event_messages loads it as resources only
# and formats each event with FormatMessageW and twelve insertion strings, as Event Viewer
# does, in English (0x0409) and Japanese (0x0411). Every event reads as the sentence it should
# with the strings of a run (%12 "-") or of an undo, in both languages, each without a line
# break; a language the file lacks is not found (1815) and an id beside the four is no message
# (317); the language FormatMessage picks by its rule (0) is English under an English user
# locale and Japanese under a Japanese one.
#   events.sh IPCTL_EXE EVENT_MESSAGES_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/../lib.sh"
usage='usage: events.sh IPCTL_EXE EVENT_MESSAGES_EXE'
ipctl=$(realpath "${1:?$usage}")
probe=$(realpath "${2:?$usage}")

scenario_begin ipctl.events
mkdir -p "$(unix_path 'C:\tools')"
cp "$ipctl" "$(unix_path 'C:\tools\ipctl.exe')"
cp "$probe" "$(unix_path 'C:\tools\event_messages.exe')"

# formatted LOCALE: the probe's lines under that user locale.
formatted() {
  LANG=$1 LC_ALL=$1 scenario_wine 60 'C:\tools\event_messages.exe' 'C:\tools\ipctl.exe' \
    >"$SCENARIO_DIR/formatted-$1.txt"
  cat "$SCENARIO_DIR/formatted-$1.txt"
}
expect_lines() {  # expect_lines WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    diff <(echo "$2") <(echo "$3") >&2 || true
    fail "$1: the lines differ from those expected (above: < expected, > formatted)"
  fi
}

adapter='"Ethernet 2" {6B29FC40-CA47-1067-B31D-00DD010662DA}'
english="1000 0409 run: EXAMPLE\\admin used ipctl 1.4.0 to add 16 IPv4 addresses from 10.0.0.1 on the adapter $adapter: 13 changed, 3 already as asked, 0 not as asked. Record: 20260104-101500-0042.
1001 0409 run: EXAMPLE\\admin used ipctl 1.4.0 for \"add\" of 16 IPv4 addresses from 10.0.0.1 on the adapter $adapter, and it was only partly done: 12 changed, 3 already as asked, 1 not as asked (refused, missing, or not run after a stop). Record: 20260104-101500-0042. Record it takes back: -.
1001 0409 undo: EXAMPLE\\admin used ipwizard 1.4.0 for \"undo of add\" of 16 IPv4 addresses from 10.0.0.1 on the adapter $adapter, and it was only partly done: 10 changed, 2 already as asked, 4 not as asked (refused, missing, or not run after a stop). Record: 20260104-111500-0043. Record it takes back: 20260104-101500-0042.
1002 0409 run: EXAMPLE\\admin used ipctl 1.4.0 for \"remove\" of 16 IPv4 addresses from 10.0.0.1 on the adapter $adapter, and it failed: no address was changed as asked (0 changed, 0 already as asked, 16 not as asked). Record: 20260104-101500-0042. Record it takes back: -.
1002 0409 undo: EXAMPLE\\admin used ipwizard 1.4.0 for \"undo of remove\" of 16 IPv4 addresses from 10.0.0.1 on the adapter $adapter, and it failed: no address was changed as asked (0 changed, 2 already as asked, 14 not as asked). Record: 20260104-111500-0043. Record it takes back: 20260104-101500-0042.
1003 0409 undo: EXAMPLE\\admin used ipwizard 1.4.0 to undo the run of record 20260104-101500-0042 on the adapter $adapter: every change of that run still there was taken back (\"undo of remove\" of 16 IPv4 addresses from 10.0.0.1: 14 changed, 2 already as asked, 0 not as asked). Record of this undo: 20260104-111500-0043."
adapter_ja='「Ethernet 2」{6B29FC40-CA47-1067-B31D-00DD010662DA}'
japanese="1000 0411 run: EXAMPLE\\admin が ipctl 1.4.0 で、アダプター$adapter_ja の 10.0.0.1 から始まる 16 個の IPv4 アドレスに「add」を行いました。変更 13 個、既に要求どおり 3 個、要求どおりでない 0 個。記録: 20260104-101500-0042。
1001 0411 run: EXAMPLE\\admin が ipctl 1.4.0 で、アダプター$adapter_ja の 10.0.0.1 から始まる 16 個の IPv4 アドレスに「add」を行いましたが、一部しか完了しませんでした。変更 12 個、既に要求どおり 3 個、要求どおりでない 1 個（拒否、見つからない、または中止後に未実行）。記録: 20260104-101500-0042。取り消す記録: -。
1001 0411 undo: EXAMPLE\\admin が ipwizard 1.4.0 で、アダプター$adapter_ja の 10.0.0.1 から始まる 16 個の IPv4 アドレスに「undo of add」を行いましたが、一部しか完了しませんでした。変更 10 個、既に要求どおり 2 個、要求どおりでない 4 個（拒否、見つからない、または中止後に未実行）。記録: 20260104-111500-0043。取り消す記録: 20260104-101500-0042。
1002 0411 run: EXAMPLE\\admin が ipctl 1.4.0 で、アダプター$adapter_ja の 10.0.0.1 から始まる 16 個の IPv4 アドレスに「remove」を行いましたが、失敗しました。要求どおりに変更されたアドレスはありません（変更 0 個、既に要求どおり 0 個、要求どおりでない 16 個）。記録: 20260104-101500-0042。取り消す記録: -。
1002 0411 undo: EXAMPLE\\admin が ipwizard 1.4.0 で、アダプター$adapter_ja の 10.0.0.1 から始まる 16 個の IPv4 アドレスに「undo of remove」を行いましたが、失敗しました。要求どおりに変更されたアドレスはありません（変更 0 個、既に要求どおり 2 個、要求どおりでない 14 個）。記録: 20260104-111500-0043。取り消す記録: 20260104-101500-0042。
1003 0411 undo: EXAMPLE\\admin が ipwizard 1.4.0 で、アダプター$adapter_ja での記録 20260104-101500-0042 の実行を取り消しました。その実行による変更のうち残っていたものはすべて元に戻りました（10.0.0.1 から始まる 16 個の IPv4 アドレスに「undo of remove」: 変更 14 個、既に要求どおり 2 個、要求どおりでない 0 個）。この取り消しの記録: 20260104-111500-0043。"
first_english=$(head -1 <<<"$english")
first_japanese=$(head -1 <<<"$japanese")

lines=$(formatted en_US.UTF-8)
expect_lines "English, Japanese, then the edges, under an English locale" "$english
$japanese
1000 0407 run: error 1815
${first_english/ 0409 / 0000 }
999 0409 run: error 317
1004 0409 run: error 317" "$lines"

lines=$(formatted ja_JP.UTF-8)
expect_lines "the language of the rule under a Japanese locale" "${first_japanese/ 0411 / 0000 }" \
  "$(grep '^1000 0000 ' <<<"$lines")"
echo "ipctl events: passed"
