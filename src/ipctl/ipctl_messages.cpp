/*
 * Holds the words ipctl shows, Japanese first and English second in each entry of one table, and
 * gives them out by id in a single language. RegisterIpctlMessages hands the table to the shared
 * message catalog, ChooseIpctlLanguage stores the catalog's current language in chosenLanguage,
 * and IpctlText then asks the catalog for an id in that stored language. Both set-up calls belong
 * before the first lookup, which otherwise has no registered texts to find or falls back on
 * English. The patterns are returned unfilled, so %1, %2 and %3 must stand for the same values in
 * both languages, while their order in the sentence may differ.
 */
#include "ipctl/ipctl_messages.h"

namespace {

// English holds until ChooseIpctlLanguage has run, so a text asked for earlier comes out in
// English whatever the user's locale is. This is a plain variable without a lock: it has to be set
// before a second thread starts reading it. IpctlLanguage and IpctlText both read it, which keeps
// what they answer in step.
Language chosenLanguage = Language::English;

}  // namespace

// Worded as Windows' own Japanese tools word these things: "ネットワーク アダプター",
// "サブネット マスク", a space between Latin and Japanese words.
const BilingualMessage IpctlMessages[IpctlMessageCount] = {
    {UsageMessage,
     TEXT("1 つのネットワーク アダプターで連続する IPv4 アドレスを追加または削除します (アドレスごとに netsh を\r\n"
          "1 回実行します)。すでに指定の状態にあるアドレスには何もしません。\r\n"
          "\r\n"
          "  ipctl add    (--adapter 名前 | --default-route) --start A.B.C.D[/長さ] --count 数 --mask マスク\r\n"
          "               [--skip-as-source] [--check] [--json] [--wait 秒]\r\n"
          "  ipctl remove (--adapter 名前 | --default-route) --start A.B.C.D[/長さ] --count 数 [--mask マスク]\r\n"
          "               [--allow-disconnect] [--check] [--json] [--wait 秒]\r\n"
          "  ipctl show   (--adapter 名前 | --default-route) [--json]\r\n"
          "  ipctl undo   [--run ID] [--check] [--json] [--allow-disconnect] [--wait 秒]\r\n"
          "  ipctl history [--json]\r\n"
          "\r\n"
          "  undo は記録された最新の実行 (または --run ID の実行) の変更を元に戻します。\r\n"
          "  history は記録された実行を新しい順に一覧表示します。\r\n"
          "\r\n"
          "  --adapter 名前     netsh に渡すアダプター名 (\"イーサネット 2\" など)\r\n"
          "  --default-route    メトリックが最小の IPv4 既定ルートを持つアダプター\r\n"
          "  --start            最初のアドレス。/長さ でマスクをプレフィックス長で指定できます\r\n"
          "  --count 数         アドレスの数 (1 ～ 256)\r\n"
          "  --mask マスク      サブネット マスク (255.255.255.0) またはプレフィックス長 (24)\r\n"
          "  --skip-as-source   追加したアドレスを送信元アドレスに使わず、DNS にも登録しません\r\n"
          "  --allow-disconnect 開いている接続が切断される場合や接続を確認できない場合も削除します\r\n"
          "  --check            何も変更せず、指定の状態なら 0、そうでなければ 1 で終了します\r\n"
          "  --json             標準出力に JSON ドキュメントを 1 つ書き込みます\r\n"
          "  --wait 秒          スイートの別の実行を待つ時間 (既定 300 秒)\r\n"
          "\r\n"
          "終了コード: 0 指定の状態, 1 指定の状態ではない (--check), 2 一部のアドレスが指定の状態ではない,\r\n"
          "3 開いている接続が切断されるか、接続を確認できないため削除しなかった,\r\n"
          "5 記録のフォルダーが安全ではない, 87 コマンド ラインの誤り, 740 管理者の権限が必要,\r\n"
          "1168 アダプターまたは実行の記録がない, 1618 別の実行が使用中\r\n"),
     TEXT("Adds or removes a run of consecutive IPv4 addresses on one network adapter, one netsh\r\n"
          "command per address. Addresses already as asked are left alone.\r\n"
          "\r\n"
          "  ipctl add    (--adapter NAME | --default-route) --start A.B.C.D[/LEN] --count N --mask MASK\r\n"
          "               [--skip-as-source] [--check] [--json] [--wait SECONDS]\r\n"
          "  ipctl remove (--adapter NAME | --default-route) --start A.B.C.D[/LEN] --count N [--mask MASK]\r\n"
          "               [--allow-disconnect] [--check] [--json] [--wait SECONDS]\r\n"
          "  ipctl show   (--adapter NAME | --default-route) [--json]\r\n"
          "  ipctl undo   [--run ID] [--check] [--json] [--allow-disconnect] [--wait SECONDS]\r\n"
          "  ipctl history [--json]\r\n"
          "\r\n"
          "  undo takes back what the newest recorded run not yet undone changed (or run ID);\r\n"
          "  history lists the recorded runs, newest first.\r\n"
          "\r\n"
          "  --adapter NAME     the adapter's name as netsh takes it (\"Ethernet 2\")\r\n"
          "  --default-route    the adapter of the IPv4 default route with the lowest metric\r\n"
          "  --start            the first address; /LEN gives the mask as a prefix length\r\n"
          "  --count N          how many addresses, 1 to 256\r\n"
          "  --mask MASK        a subnet mask (255.255.255.0) or a prefix length (24)\r\n"
          "  --skip-as-source   added addresses are never this computer's source address\r\n"
          "                     and are not registered in DNS\r\n"
          "  --allow-disconnect remove even where open connections would be cut or cannot be checked\r\n"
          "  --check            change nothing: exit 0 when the adapter is as asked, 1 when not\r\n"
          "  --json             write one JSON document on standard output\r\n"
          "  --wait SECONDS     how long to wait for another run of the suite (default 300)\r\n"
          "\r\n"
          "Exit codes: 0 as asked, 1 not as asked (--check), 2 some addresses not as asked,\r\n"
          "3 nothing removed: open connections would be cut, or could not be checked,\r\n"
          "5 the records' folder is not safe, 87 wrong command line, 740 needs administrator rights,\r\n"
          "1168 no such adapter or recorded run, 1618 another run holds the computer.\r\n")},
    {UsageHintMessage, TEXT("使い方は \"ipctl --help\" で表示されます。"), TEXT("Type \"ipctl --help\" for the usage.")},
    {NoVerbMessage, TEXT("コマンドがありません。add、remove、show、undo、history のいずれかを指定してください。"),
     TEXT("No command given: add, remove, show, undo or history.")},
    {UnknownVerbMessage, TEXT("\"%1\" はコマンドではありません。add、remove、show、undo、history のいずれかを指定してください。"),
     TEXT("\"%1\" is not a command: add, remove, show, undo or history.")},
    {UnknownOptionMessage, TEXT("\"%1\" は %2 のオプションではありません。"), TEXT("\"%1\" is not an option of %2.")},
    {MissingValueMessage, TEXT("%1 には値が必要です。"), TEXT("%1 needs a value.")},
    {RepeatedOptionMessage, TEXT("%1 が 2 回指定されています。"), TEXT("%1 is given twice.")},
    {BadAddressMessage,
     TEXT("\"%1\" は IPv4 アドレスではありません (0 ～ 255 の 4 つの数値を、先頭に 0 を付けずに指定します)。"),
     TEXT("\"%1\" is not an IPv4 address (four numbers from 0 to 255, without leading zeros).")},
    {BadCountMessage, TEXT("\"%1\" は 1 ～ 256 の数ではありません。"), TEXT("\"%1\" is not a count from 1 to 256.")},
    {BadMaskMessage,
     TEXT("\"%1\" はサブネット マスクではありません。255.255.255.0 のようなマスクか、1 ～ 32 のプレフィックス長を指定してください。"),
     TEXT("\"%1\" is not a subnet mask: give a mask such as 255.255.255.0 or a prefix length from 1 to 32.")},
    {MaskMismatchMessage, TEXT("--start のプレフィックス長 /%1 と --mask %2 が一致しません。"),
     TEXT("The prefix length /%1 of --start and --mask %2 differ.")},
    {PastEndMessage, TEXT("%1 から %2 個のアドレスは 255.255.255.255 を超えます。"),
     TEXT("A run of %2 addresses from %1 would pass 255.255.255.255.")},
    {AdapterChoiceMessage, TEXT("--adapter 名前 か --default-route のどちらか一方を指定してください。"),
     TEXT("Give either --adapter NAME or --default-route, one of them.")},
    {NeedStartMessage, TEXT("--start で最初のアドレスを指定してください。"), TEXT("Give the first address with --start.")},
    {NeedCountMessage, TEXT("--count でアドレスの数を指定してください。"), TEXT("Give the number of addresses with --count.")},
    {NeedMaskMessage, TEXT("追加するアドレスのマスクを --mask か --start の /長さ で指定してください。"),
     TEXT("Give the mask of the added addresses with --mask or as /LEN after --start.")},
    {UnsafeNameMessage,
     TEXT("アダプター名 \"%1\" は netsh に渡せません (二重引用符を含むか、円記号で終わっています)。"),
     TEXT("The adapter name \"%1\" cannot be given to netsh: it holds a double quote or ends with a backslash.")},
    {BadWaitMessage, TEXT("\"%1\" は 0 ～ 86400 の秒数ではありません。"),
     TEXT("\"%1\" is not a number of seconds from 0 to 86400.")},
    {NotElevatedMessage,
     TEXT("アドレスの追加と削除には管理者の権限が必要です。管理者として実行したコマンド プロンプトか SYSTEM "
          "で実行してください。何も変更されていません。"),
     TEXT("Adding or removing addresses needs administrator rights: run ipctl from an elevated prompt or as "
          "SYSTEM. Nothing was changed.")},
    {NoAdapterNamedMessage, TEXT("\"%1\" という名前の IPv4 アダプターはありません。"),
     TEXT("No IPv4 adapter is named \"%1\".")},
    {NoDefaultRouteMessage, TEXT("IPv4 の既定ルートを持つアダプターはありません。"),
     TEXT("No adapter carries an IPv4 default route.")},
    {AdaptersUnreadableMessage, TEXT("ネットワーク構成を取得できませんでした。何も変更されていません。"),
     TEXT("The network configuration could not be read. Nothing was changed.")},
    {BusyMessage,
     TEXT("このコンピューターでは IP アドレスの別の変更が実行中で、%1 秒待っても終わりませんでした。何も変更されていません。"),
     TEXT("Another change of IP addresses is under way on this computer; it had not ended after a wait of %1 s. "
          "Nothing was changed.")},
    {LockFailedMessage, TEXT("変更の排他制御を取得できませんでした: %1 何も変更されていません。"),
     TEXT("The lock of address changes could not be taken: %1 Nothing was changed.")},
    {AddedLine, TEXT("%1 を追加しました"), TEXT("%1 added")},
    {RemovedLine, TEXT("%1 を削除しました"), TEXT("%1 removed")},
    {RefusedLine, TEXT("%1: netsh が拒否しました: %2"), TEXT("%1: refused by netsh: %2")},
    {RefusedCodeLine, TEXT("%1: netsh が終了コード %2 で拒否しました"), TEXT("%1: refused by netsh with exit code %2")},
    {NotStartedLine, TEXT("%1: netsh を起動できませんでした: %2"), TEXT("%1: netsh could not be started: %2")},
    {EndedLine, TEXT("%1: netsh が %2 分以内に終わらなかったため終了させました"),
     TEXT("%1: netsh did not finish within %2 minutes and was ended")},
    {MissingLine, TEXT("%1: netsh は受け付けましたが、実行後にアダプター上にありません"),
     TEXT("%1: accepted by netsh, but not on the adapter after the run")},
    {DuplicateLine, TEXT("%1: ネットワーク上の別のコンピューターが使用しています (重複)"),
     TEXT("%1: another computer on the network has it (duplicate)")},
    {StillThereLine, TEXT("%1: netsh は受け付けましたが、実行後もアダプター上にあります"),
     TEXT("%1: accepted by netsh, but still on the adapter after the run")},
    {NotRunLine, TEXT("%1: 実行が中止されたため処理されていません"), TEXT("%1: not run, the run stopped")},
    {WouldAddLine, TEXT("%1 は追加されます"), TEXT("%1 would be added")},
    {WouldRemoveLine, TEXT("%1 は削除されます"), TEXT("%1 would be removed")},
    {TentativeLine, TEXT("%1 を追加しました (重複アドレスの検出はまだ終わっていません)"),
     TEXT("%1 added (duplicate address detection has not finished yet)")},
    {AddDoneSummary, TEXT("完了: \"%3\" に %1 個のアドレスを追加しました。%2 個はすでにありました。"),
     TEXT("Done: %1 addresses added to \"%3\", %2 already there.")},
    {RemoveDoneSummary, TEXT("完了: \"%3\" から %1 個のアドレスを削除しました。%2 個はすでにありませんでした。"),
     TEXT("Done: %1 addresses removed from \"%3\", %2 already absent.")},
    {NotDoneSummary, TEXT("未完了: \"%3\" の %2 個のアドレスのうち %1 個が指定の状態ではありません。"),
     TEXT("Not done: %1 of the %2 addresses on \"%3\" are not as asked.")},
    {StoppedSummary, TEXT("%2 個のアドレスのうち %1 個を処理した後で中止しました。"),
     TEXT("Stopped after %1 of %2 addresses.")},
    {AddCheckedSummary, TEXT("\"%2\" は指定の状態です: %1 個のアドレスがすべてあります。"),
     TEXT("\"%2\" is as asked: all %1 addresses are there.")},
    {RemoveCheckedSummary, TEXT("\"%2\" は指定の状態です: %1 個のアドレスはどれもありません。"),
     TEXT("\"%2\" is as asked: none of the %1 addresses is there.")},
    {WouldAddSummary, TEXT("\"%3\" は指定の状態ではありません: %2 個のうち %1 個のアドレスが追加されます。"),
     TEXT("\"%3\" is not as asked: %1 of the %2 addresses would be added.")},
    {WouldRemoveSummary, TEXT("\"%3\" は指定の状態ではありません: %2 個のうち %1 個のアドレスが削除されます。"),
     TEXT("\"%3\" is not as asked: %1 of the %2 addresses would be removed.")},
    {NotConnectedNote, TEXT("アダプターが接続されていないため、アドレスの状態を確認できませんでした。"),
     TEXT("The adapter is not connected: what it holds could not be confirmed.")},
    {ReadBackFailedNote, TEXT("実行後にアダプターを読み取れなかったため、結果を確認できませんでした。"),
     TEXT("The adapter could not be read after the run: the outcome could not be checked.")},
    {AdapterLostMessage,
     TEXT("実行中にアダプターが見つからなくなったか、その名前を netsh に渡せなくなりました。"),
     TEXT("The adapter went during the run, or its name can no longer be given to netsh.")},
    {ProgressLine, TEXT("%1 (%2/%3)"), TEXT("%1 (%2 of %3)")},
    {ShowHeader, TEXT("\"%1\" (%2) の IPv4 アドレス:"), TEXT("IPv4 addresses of \"%1\" (%2):")},
    {ShowNoAddress, TEXT("IPv4 アドレスはありません。"), TEXT("No IPv4 address.")},
    {ShowNotConnected, TEXT("アダプターは接続されていません。"), TEXT("The adapter is not connected.")},
    {OutputFailedMessage, TEXT("標準出力に書き込めませんでした。"), TEXT("Standard output could not be written.")},
    {StoppedWaitingMessage, TEXT("別の変更の終了を待っている間に中止しました。何も変更されていません。"),
     TEXT("Stopped while waiting for another change to end. Nothing was changed.")},
    {AllowDisconnectAddMessage, TEXT("%1 は remove のオプションです。アドレスの追加で接続が切断されることはありません。"),
     TEXT("%1 is an option of remove: adding addresses cuts no connection.")},
    {ConnectionsLine, TEXT("%1 には開いている接続が %2 個あります。"), TEXT("%1 carries %2 open connections.")},
    {ConnectionsKindsLine, TEXT("%1 には開いている接続が %2 個あり、その中に%3があります。"),
     TEXT("%1 carries %2 open connections, among them %3.")},
    {ConnectionLine, TEXT("%1 には開いている接続が 1 個あります。"), TEXT("%1 carries an open connection.")},
    {ConnectionKindLine, TEXT("%1 には開いている接続 (%2) が 1 個あります。"), TEXT("%1 carries an open connection: %2.")},
    {MoreConnectionsLine, TEXT("ほかに %1 個のアドレスに開いている接続が %2 個あります。"),
     TEXT("%1 more addresses carry %2 open connections.")},
    {RemoteDesktopKind, TEXT("リモート デスクトップ セッション"), TEXT("a remote desktop session")},
    {RemoteManagementKind, TEXT("リモート管理 (WinRM) セッション"), TEXT("a remote management (WinRM) session")},
    {SshKind, TEXT("SSH セッション"), TEXT("an SSH session")},
    {FileSharingKind, TEXT("ファイル共有 (SMB)"), TEXT("file sharing (SMB)")},
    {ListSeparator, TEXT("、"), TEXT(", ")},
    {ListLastSeparator, TEXT("、"), TEXT(" and ")},
    {AlternativeSeparator, TEXT(" または "), TEXT(" or ")},
    {WouldDisconnectMessage,
     TEXT("アドレスを削除するとこれらの接続が切断されるため、何も変更されていません。それでも削除する場合は "
          "--allow-disconnect を指定してください。"),
     TEXT("Nothing was changed: removing the addresses would cut these connections. Give --allow-disconnect to "
          "remove them anyway.")},
    {ConnectionsUnknownMessage,
     TEXT("これらのアドレスの開いている接続を確認できませんでした。何も変更されていません。確認せずに削除する場合は "
          "--allow-disconnect を指定してください。"),
     TEXT("The open connections on these addresses could not be checked. Nothing was changed: give "
          "--allow-disconnect to remove them without this check.")},
    {DisconnectAllowedNote,
     TEXT("--allow-disconnect が指定されたため削除を続行しました。削除したアドレスの接続は切断されました。"),
     TEXT("--allow-disconnect: the removal went on, and the connections on the addresses it removed were cut.")},
    {ConnectionsUnknownAllowedNote,
     TEXT("これらのアドレスの開いている接続を確認できませんでしたが、--allow-disconnect が指定されたため削除を続行しました。"),
     TEXT("The open connections on these addresses could not be checked; the removal went on (--allow-disconnect).")},
    {CheckWouldDisconnectNote,
     TEXT("削除するとこれらの接続は切断されます。--allow-disconnect を指定しない削除は拒否されます (終了コード 3)。"),
     TEXT("A removal would cut these connections; without --allow-disconnect it is refused (exit code 3).")},
    {CheckConnectionsUnknownNote,
     TEXT("これらのアドレスの開いている接続を確認できませんでした。--allow-disconnect を指定しない削除は拒否されます "
          "(終了コード 3)。"),
     TEXT("The open connections on these addresses could not be checked; a removal without --allow-disconnect is "
          "refused (exit code 3).")},
    {OutgoingWillLine, TEXT("ゲートウェイ %1 を経由するこのコンピューターの送信接続には、%3 の代わりに %2 が使われます。"),
     TEXT("This computer's outgoing connections through gateway %1 will use %2 instead of %3.")},
    {OutgoingMayLine,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターの送信接続には、%3 の代わりに %2 が使われる可能性があります。"),
     TEXT("This computer's outgoing connections through gateway %1 may use %2 instead of %3.")},
    {OutgoingNewLine, TEXT("ゲートウェイ %1 を経由するこのコンピューターの送信接続には %2 が使われます。"),
     TEXT("This computer's outgoing connections through gateway %1 will use %2.")},
    {DnsRegistrationLine,
     TEXT("追加するアドレスは、アダプターがアドレスを DNS に登録するときに、このコンピューターの名前で登録されます。"),
     TEXT("The new addresses will be registered in DNS under this computer's name when the adapter registers its "
          "addresses.")},
    {SkipAsSourceHint,
     TEXT("--skip-as-source を指定すると、追加するアドレスは送信元アドレスとして使われず、DNS にも登録されません。"),
     TEXT("With --skip-as-source, the added addresses are never used as the source address and are not registered "
          "in DNS.")},
    {OutgoingRemovedLine, TEXT("%1 は、ゲートウェイ %2 を経由するこのコンピューターの送信接続に使われているアドレスです。"),
     TEXT("%1 is the address this computer's outgoing connections through gateway %2 use.")},
    {OutgoingMayRemovedLine,
     TEXT("%1 は、ゲートウェイ %2 を経由するこのコンピューターの送信接続に使われている可能性があるアドレスです。"),
     TEXT("%1 may be the address this computer's outgoing connections through gateway %2 use.")},
    {OutgoingReplacementLine, TEXT("削除後は %1 が代わりに使われます。"), TEXT("%1 will take its place.")},
    {OutgoingNoReplacementLine, TEXT("アダプターに残るアドレスには、代わりに使えるものがありません。"),
     TEXT("No address left on the adapter can take its place.")},
    {OutgoingMovedLine, TEXT("ゲートウェイ %1 を経由する送信接続のアドレスが %2 から %3 に変わりました。"),
     TEXT("The outgoing address through gateway %1 changed from %2 to %3.")},
    {NoAddressWord, TEXT("なし"), TEXT("none")},
    {BadRunIdMessage, TEXT("\"%1\" は実行の記録の ID (20270104-120000-123 など) ではありません。"),
     TEXT("\"%1\" is not the id of a recorded run (such as 20270104-120000-123).")},
    {RecordsUnsafeText,
     TEXT("フォルダー %1 は SYSTEM と Administrators 以外のアカウントが書き込めるか、ジャンクションです。"
          "記録はここに書き込まれず、ここから読み取られません。フォルダーを削除するか (パッケージが作り直します)、"
          "所有者を Administrators にして、ほかのアカウントの書き込みを許可しないでください。"),
     TEXT("The folder %1 can be written to by accounts other than SYSTEM and the Administrators, or is a junction: "
          "no record is written to it or read from it. Remove it (the package makes it again), or make the "
          "Administrators its owner and let nobody else write to it.")},
    {RecordsFailedText, TEXT("フォルダー %1 の記録を使用できません: %2"),
     TEXT("The records in %1 could not be used: %2")},
    {NotRecordedMessage, TEXT("この実行は記録されませんでした。%1"), TEXT("This run was not recorded. %1")},
    {RecordedNote, TEXT("記録 %1 として保存しました。"), TEXT("Recorded as %1.")},
    {EventFailedMessage, TEXT("アプリケーション ログにイベントを書き込めませんでした: %1"),
     TEXT("The event could not be written to the Application log: %1")},
    {NothingToUndoMessage, TEXT("元に戻す実行の記録はありません。"), TEXT("No recorded run is left to undo.")},
    {NoSuchRunMessage, TEXT("実行 %1 の記録はありません。"), TEXT("There is no record of run %1.")},
    {RunIsUndoMessage,
     TEXT("%1 は元に戻す操作の記録です。元に戻す操作は元に戻せません。%2 などの実行の ID を指定してください。"),
     TEXT("%1 is the record of an undo, which is not itself undone: give the id of a run, such as %2.")},
    {UndoAdapterGoneMessage, TEXT("実行 %1 のアダプター \"%2\" %3 はこのコンピューターにありません。"),
     TEXT("The adapter of run %1, \"%2\" %3, is not on this computer.")},
    {UndoHeader, TEXT("実行 %1 (%2) を元に戻します: %3"), TEXT("Undoing run %1 of %2: %3")},
    {UndoCheckHeader, TEXT("undo が元に戻すのは実行 %1 (%2) です: %3"), TEXT("undo would take back run %1 of %2: %3")},
    {UndoWhatAdd, TEXT("アダプター \"%3\" に %2 から %1 個のアドレスを追加しました。"),
     TEXT("it added %1 addresses from %2 on \"%3\".")},
    {UndoWhatRemove, TEXT("アダプター \"%3\" から %2 から %1 個のアドレスを削除しました。"),
     TEXT("it removed %1 addresses from %2 on \"%3\".")},
    {UndoLeftNothing, TEXT("実行 %1 の変更はもう残っていません。元に戻すものはありません。"),
     TEXT("Nothing of run %1 is left to take back.")},
    {HistoryNone, TEXT("記録された実行はありません。"), TEXT("No run has been recorded.")},
    {HistoryUnreadableNote, TEXT("読み取れない記録ファイル %1 個を除きました。"),
     TEXT("%1 record files could not be read and are left out.")},
    {HistoryUndoneNote, TEXT("%1 で元に戻されました"), TEXT("undone by %1")},
    {HistoryUndoOf, TEXT("%1 を元に戻す"), TEXT("undo of %1")},
};

// Passes the table together with its length, so IpctlMessageCount has to match the entries. One
// entry too many does not compile, but one too few does: the language fills the rest of the array
// with zeroed entries, and these would be passed on as well. The count cannot be worked out from
// the first and last id, because 1353 and 1404 are not used: 1301 to 1405 spans 105 numbers for
// 103 texts. A new text therefore needs its id in the enum, an entry with both languages here, and
// a count raised by one.
void RegisterIpctlMessages() { RegisterMessages(IpctlMessages, IpctlMessageCount); }

// Takes the catalog's answer once and keeps it, instead of asking at each lookup. The lines of one
// report are built by many separate IpctlText calls, and the stored value keeps them in one
// language even if the catalog's answer were to change in between. A second call would replace the
// choice for the lookups that follow it, but not for texts already built.
void ChooseIpctlLanguage() { chosenLanguage = MessageProc::CurrentLanguage(); }

// Returns the stored choice and does not look at the locale again, so a caller that words or
// formats something itself can match the language of the messages around it. Before
// ChooseIpctlLanguage it answers English, like the lookups do.
Language IpctlLanguage() { return chosenLanguage; }

// Looks a text up by its message number, not by its place in the table: the entries need not be in
// the order of the ids, and OutputFailedMessage (1355) does stand before StoppedWaitingMessage
// (1354). The language is passed explicitly, so the result depends on chosenLanguage. What comes
// back is the raw pattern with its %1 to %3 still in it; MessageText in the report code fills
// them, while words without places, such as the list separators, are appended as they are.
const WCHAR* IpctlText(int id) {
  const WCHAR* text = MessageProc::TextIn(id, chosenLanguage);
  // The result is never null, and callers count on it: MessageText hands it on as a pattern and
  // the list builders append it to a string, both without a test. An id that has no text, 1353 for
  // instance, thus gives an empty piece of text instead of a null pointer.
  return text != nullptr ? text : TEXT("");
}
