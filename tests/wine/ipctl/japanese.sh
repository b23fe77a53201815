#!/usr/bin/env bash
# ipctl under a Japanese user locale, its output redirected: the lines come in Japanese, in
# the console's output code page, which without a console is the OEM code page (932). A run
# of four addresses is done; a longer run meets netsh's refusal of one address, written in
# netsh's own Japanese words in the ANSI code page (932), and tells it in the same words; an
# unknown adapter is told in Japanese on standard error, and in the JSON document, whose
# Japanese is written as \u escapes, on standard output.
#   japanese.sh IPCTL_EXE EXIT_CODE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
ipctl_setup japanese 200 "$@"
output_code_page=CP932
export DOUBLE_SAY='C:\netsh.say'
printf '\r\nオブジェクトは既に存在します。\r\n' | iconv -f UTF-8 -t CP932 >"$(unix_path "$DOUBLE_SAY")"
refuse_address=10.0.0.5
answer_netsh 0

run_ipctl four add --adapter lan0 --start 10.0.0.1 --count 4 --mask 255.255.255.0
expect_run four 0
expect_text "the run's lines" '10.0.0.1 を追加しました
10.0.0.2 を追加しました
10.0.0.3 を追加しました
10.0.0.4 を追加しました
完了: "lan0" に 4 個のアドレスを追加しました。0 個はすでにありました。' "$out"

run_ipctl refused add --adapter lan0 --start 10.0.0.1 --count 6 --mask 255.255.255.0
expect_run refused 2
expect_text "the refusal's lines" '10.0.0.6 を追加しました
未完了: "lan0" の 6 個のアドレスのうち 1 個が指定の状態ではありません。' "$out"
expect_text "the refusal's standard error" '10.0.0.5: netsh が拒否しました: オブジェクトは既に存在します。' "$err"
expect_text "netsh's command lines" "$(address_run 10.0.0.1 6 |
  sed 's/.*/netsh interface ip add address name="lan0" addr=& mask=255.255.255.0/')" "$(netsh_commands)"
netsh_counted

run_ipctl_whole unknown add --adapter ネット9 --start 10.0.0.1 --count 4 --mask 24
expect_run unknown 1168
expect_text "an unknown adapter: standard error" '"ネット9" という名前の IPv4 アダプターはありません。' "$err"
run_ipctl_whole unknown-json add --adapter ネット9 --start 10.0.0.1 --count 4 --mask 24 --json
expect_run unknown-json 1168
json_check unknown-json '
assert doc == {"operation": "add", "exitCode": 1168,
               "error": "\"ネット9\" という名前の IPv4 アダプターはありません。"}, doc
'
expect_no_netsh unknown
echo "ipctl.$scenario passed"
