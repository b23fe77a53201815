#include "ipwizard/messages.h"

namespace {

// Chosen at start-up; English until then.
Language chosenLanguage = Language::English;

}  // namespace

// Worded as Windows' own Japanese tools word these things: "ネットワーク アダプター",
// "サブネット マスク", a space between Latin and Japanese words, button names in [ ].
const BilingualMessage WizardMessages[WizardMessageCount] = {
    {WizardCaptionMessage, TEXT("IP アドレスの追加と削除ウィザード"), TEXT("Add/Remove IP Address Wizard")},
    {StopQuestionMessage, TEXT("ウィザードを中止しますか?"), TEXT("Are you sure you want to stop the wizard?")},
    {NoAdapterMessage, TEXT("ネットワーク アダプターが見つかりませんでした。\r\nウィザードを終了します。"),
     TEXT("No network adapter has been found.\r\nThe wizard will be stopped.")},
    {ConfigurationErrorMessage, TEXT("ネットワーク構成の取得中にエラーが発生しました。\r\nウィザードを終了します。"),
     TEXT("An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped.")},
    {ListingLimitMessage,
     TEXT("取得した IP アドレスの数が、このプログラムで扱える上限を超えました。\r\nウィザードを終了します。"),
     TEXT("The number of IP addresses acquired has exceeded the program's limit.\r\nThe wizard will be stopped.")},
    {ChangeNoticeMessage, TEXT("この操作が完了するまで、しばらく時間がかかります。\r\n次の画面が表示されるまでお待ちください。"),
     TEXT("This operation will take a while to finish.\r\nPlease wait for the next screen to appear.")},
    {ChangeErrorMessage,
     TEXT("ネットワーク構成の変更中にエラーが発生しました。\r\n"
          "- ユーザーの権限を確認し、管理者の権限でプログラムを実行してください。\r\n"
          "- IP アドレスのホスト部のビットがすべて 0 またはすべて 1 の場合、操作は正しく実行されません。\r\n"
          "- 対象の IP アドレスがオペレーティング システムによって予約されていないことを確認してください。"),
     TEXT("An error has occurred in changing the network configuration.\r\n- Check the user rights and "
          "execute the program with administrator's rights.\r\n- If the host bits of the IP address are "
          "all 0 or 1, the operation cannot be executed correctly.\r\n- Check that the target IP address "
          "is not reserved by the operating system.")},
    {StopRunQuestionMessage, TEXT("処理中のアドレスが終わったら中止しますか?"), TEXT("Stop after the current address?")},
    {AddingMessage, TEXT("%1 を追加しています (%2/%3)"), TEXT("Adding %1 (%2 of %3)")},
    {RemovingMessage, TEXT("%1 を削除しています (%2/%3)"), TEXT("Removing %1 (%2 of %3)")},
    {StoppingMessage, TEXT("%1 の処理が終わったら中止します"), TEXT("Stopping after %1")},
    {AddingReasonMessage, TEXT("IP アドレスを追加しています: %1/%2"), TEXT("Adding IP addresses: %1 of %2")},
    {RemovingReasonMessage, TEXT("IP アドレスを削除しています: %1/%2"), TEXT("Removing IP addresses: %1 of %2")},
    // As the address page's template has it, where the page finds the label by its text.
    {InputItemsMessage, TEXT("次の項目を入力してください。"), TEXT("Input the following items.")},
    {InputRejectedMessage,
     TEXT("パラメーターの指定が正しくありません。\r\n"
          "- IP アドレスの各ボックスには 0 から 255 までの値を入力してください。\r\n"
          "- [IP アドレスの数] の最大値は 256 です。\r\n"
          "- IP アドレスを追加する場合は、サブネット マスクを入力してください。"),
     TEXT("Incorrect parameter specification\r\n- Each edit box of the IP address must be in the range "
          "0-255.\r\n- The max value for \"Number of IP addresses\" is 256.\r\n- In the case of adding IP "
          "addresses, the subnet mask must be presented.")},
    {PreviewAddMessage, TEXT("「%2」に IP アドレスを %1 個追加します: %3 から %4 まで (サブネット マスク %5)。"),
     TEXT("Add %1 IP addresses to \"%2\": %3 to %4, subnet mask %5.")},
    {PreviewAddOneMessage, TEXT("「%2」に IP アドレス %3 を追加します (サブネット マスク %5)。"),
     TEXT("Add 1 IP address to \"%2\": %3, subnet mask %5.")},
    {PreviewRemoveMessage, TEXT("「%2」から IP アドレスを %1 個削除します: %3 から %4 まで。"),
     TEXT("Remove %1 IP addresses from \"%2\": %3 to %4.")},
    {PreviewRemoveOneMessage, TEXT("「%2」から IP アドレス %3 を削除します。"),
     TEXT("Remove 1 IP address from \"%2\": %3.")},
    {PreviewNoCountMessage, TEXT("IP アドレスの数が 0 のため、「%2」は変更されません。"),
     TEXT("The number of IP addresses is 0: nothing will be changed on \"%2\".")},
    {PreviewPastEndMessage, TEXT("%3 から始まる IP アドレスは 255.255.255.255 を超えるため、「%2」は変更されません。"),
     TEXT("The IP addresses from %3 would go past 255.255.255.255: nothing will be changed on \"%2\".")},
    {SummaryStoppedMessage, TEXT("%2 個中 %1 個の IP アドレスを処理したところで、変更を中止しました。"),
     TEXT("The change was stopped after %1 of %2 IP addresses.")},
    {SummaryRefusedMessage, TEXT("%2 個中 %1 個の IP アドレスについて、netsh がエラーを報告しました:"),
     TEXT("netsh reported a failure for %1 of %2 IP addresses:")},
    {RefusalMessage, TEXT("%1: %2"), TEXT("%1: %2")},
    {RefusalExitCodeMessage, TEXT("%1: netsh は終了コード %2 で終了しました。"),
     TEXT("%1: netsh ended with exit code %2.")},
    {RefusalNotStartedMessage, TEXT("%1: netsh を起動できませんでした。"), TEXT("%1: netsh could not be started.")},
    {RefusalMoreMessage, TEXT("ほかに %1 個あります。"), TEXT("and %1 more.")},
    {SummaryListingMessage, TEXT("次の画面に、このアダプターの現在の IP アドレスが表示されます。"),
     TEXT("The next screen lists the adapter's IP addresses as they are now.")},
    {RefusalNotStartedReasonMessage, TEXT("%1: netsh を起動できませんでした。%2"),
     TEXT("%1: netsh could not be started: %2")},
    {RefusalNotStartedCodeMessage, TEXT("%1: netsh を起動できませんでした (エラー %2)。"),
     TEXT("%1: netsh could not be started (error %2).")},
    {RefusalEndedMessage, TEXT("%1: netsh が %2 分以内に終了しなかったため、終了させました。"),
     TEXT("%1: netsh did not finish within %2 minutes and was ended.")},
    {PreviewSkipAsSourceMessage,
     TEXT("追加する IP アドレスは、このコンピューターからの接続には使われず、DNS にも登録されません。"),
     TEXT("The new IP addresses will not be used for this computer's outgoing connections and will not be "
          "registered in DNS.")},
    {PreviewAlreadyThereMessage, TEXT("既にアダプターにあり、netsh によって拒否される IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses already on the adapter, which netsh will refuse: %1 (%2)")},
    {PreviewNotThereMessage, TEXT("アダプターになく、netsh によって拒否される IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses not on the adapter, which netsh will refuse: %1 (%2)")},
    {PreviewTakesAllMessage,
     TEXT("警告: アダプターのすべての IP アドレスが削除されます。このコンピューターのネットワーク接続 "
          "(リモート デスクトップ接続を含む) が切断される可能性があります。"),
     TEXT("Warning: this removes every IP address of the adapter. This computer may lose its network "
          "connections, including a remote desktop session.")},
    {ReadBackMissingMessage, TEXT("netsh が受け付けたが、アダプターにない IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses that netsh accepted but that are not on the adapter: %1 (%2)")},
    {ReadBackDuplicateMessage, TEXT("ネットワーク上の別のコンピューターが使用しているため、Windows が使用しない IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses in use by another computer on the network, which Windows will not use: %1 (%2)")},
    {ReadBackStillThereMessage, TEXT("netsh が受け付けたが、まだアダプターにある IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses that netsh accepted but that are still on the adapter: %1 (%2)")},
    {ReadBackFailedMessage, TEXT("アダプターを読み取れなかったため、結果を確認できませんでした。"),
     TEXT("The outcome could not be checked: the adapter could not be read.")},
    {ReadBackWaitingMessage, TEXT("追加した IP アドレスを確認しています..."),
     TEXT("Checking the new IP addresses...")},
    {ReadBackUnconfirmedMessage,
     TEXT("ネットワーク上で重複していないことをまだ確認できていない IP アドレス: %1 個 (%2)"),
     TEXT("IP addresses not yet confirmed as unused on the network: %1 (%2)")},
    {ReadBackNotConnectedMessage,
     TEXT("アダプターがネットワークに接続されていないため、IP アドレスを確認できませんでした。"),
     TEXT("The adapter is not connected to a network: its IP addresses could not be confirmed.")},
    {RefusalNoPathMessage,
     TEXT("%1: システム フォルダー内の netsh のパスを作成できなかったため、netsh を起動できませんでした。"),
     TEXT("%1: netsh could not be started: its path in the system folder could not be made.")},
    {RunUnderWayMessage,
     TEXT("このコンピューターでは別の IP アドレスの変更が実行中です。何も変更されていません。"
          "その変更が終わってから、もう一度実行してください。"),
     TEXT("Another change of IP addresses is under way on this computer. Nothing was changed: try again when it "
          "has ended.")},
    {RunLockFailedMessage,
     TEXT("このコンピューターで別の IP アドレスの変更が実行中でないことを確認できなかったため、何も変更されていません。\r\n%1"),
     TEXT("Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way "
          "on this computer.\r\n%1")},
    {RunLockFailedCodeMessage,
     TEXT("このコンピューターで別の IP アドレスの変更が実行中でないことを確認できなかったため、何も変更されていません "
          "(エラー %1)。"),
     TEXT("Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way "
          "on this computer (error %1).")},
    // Before a removal: "10.0.0.5 carries 3 open connections, among them a remote desktop
    // session", one line an address.
    {ConnectionsWarningMessage, TEXT("警告: 削除すると、次の IP アドレスで開いている接続が切断されます。"),
     TEXT("Warning: the removal will cut the open connections on these IP addresses.")},
    {ConnectionsOnAddressMessage, TEXT("%1 には開いている接続が %2 個あります。"),
     TEXT("%1 carries %2 open connections.")},
    {ConnectionsOnAddressKindsMessage, TEXT("%1 には開いている接続が %2 個あります (%3を含む)。"),
     TEXT("%1 carries %2 open connections, among them %3.")},
    {ConnectionOnAddressMessage, TEXT("%1 には開いている接続が %2 個あります。"), TEXT("%1 carries %2 open connection.")},
    {ConnectionOnAddressKindMessage, TEXT("%1 には開いている接続が %2 個あります (%3)。"),
     TEXT("%1 carries %2 open connection, %3.")},
    {ConnectionsElsewhereMessage, TEXT("削除する IP アドレスのうち、ほかの %1 個で開いている接続: %2 個"),
     TEXT("Open connections on %1 more of the IP addresses to be removed: %2")},
    {ConnectionsUncheckedMessage, TEXT("削除する IP アドレスで開いている接続を確認できませんでした。"),
     TEXT("The open connections on the IP addresses to be removed could not be checked.")},
    {ConnectionKindRemoteDesktopMessage, TEXT("リモート デスクトップ セッション"), TEXT("a remote desktop session")},
    {ConnectionKindRemoteManagementMessage, TEXT("リモート管理 (WinRM) セッション"),
     TEXT("a remote management (WinRM) session")},
    {ConnectionKindSshMessage, TEXT("SSH セッション"), TEXT("an SSH session")},
    {ConnectionKindFileSharingMessage, TEXT("ファイル共有 (SMB)"), TEXT("file sharing (SMB)")},
    {ListSeparatorMessage, TEXT("、"), TEXT(", ")},
    {ListLastSeparatorMessage, TEXT("、"), TEXT(" and ")},
    {OneOfMessage, TEXT("%1 のいずれか"), TEXT("one of %1")},
    // The outgoing address, before the run and after it.
    {OutgoingWillMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続には、%3 ではなく %2 が使われるようになります。"),
     TEXT("This computer's outgoing connections through gateway %1 will use %2 instead of %3.")},
    {OutgoingMayMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続に、%3 ではなく %2 が使われる可能性があります。"),
     TEXT("This computer's outgoing connections through gateway %1 may use %2 instead of %3.")},
    {OutgoingWillFirstMessage, TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続には、%2 が使われるようになります。"),
     TEXT("This computer's outgoing connections through gateway %1 will use %2.")},
    {OutgoingDnsMessage,
     TEXT("このアダプターは IP アドレスを DNS に登録するため、追加する IP アドレスもこのコンピューターの名前で DNS に登録されます。"),
     TEXT("The adapter registers its IP addresses in DNS: the new ones will be registered under this computer's name.")},
    {OutgoingOptionMessage,
     TEXT("これを避けるには、[キャンセル] をクリックし、[追加する IP アドレスを、このコンピューターからの接続に使わず、"
          "DNS にも登録しない] チェック ボックスをオンにしてください。"),
     TEXT("To prevent this, choose Cancel and check \"Do not use the added IP addresses for this computer's outgoing "
          "connections or register them in DNS\".")},
    {OutgoingRemovedMessage, TEXT("%2 は、ゲートウェイ %1 を経由するこのコンピューターからの接続に使われているアドレスです。"),
     TEXT("%2 is the address this computer's outgoing connections through gateway %1 use.")},
    {OutgoingMayBeRemovedMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続に、%2 が使われている可能性があります。"),
     TEXT("This computer's outgoing connections through gateway %1 may use %2.")},
    {OutgoingReplacementMessage, TEXT("削除後は %1 が使われます。"), TEXT("After the removal they will use %1.")},
    {OutgoingNoReplacementMessage, TEXT("削除後は、アダプターに残るどの IP アドレスも使えません。"),
     TEXT("After the removal no IP address left on the adapter can be used for them.")},
    {OutgoingMovedMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続には、%2 ではなく %3 が使われるようになりました。"),
     TEXT("This computer's outgoing connections through gateway %1 now use %3 instead of %2.")},
    {OutgoingMovedFromNoneMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続には、%3 が使われるようになりました。"),
     TEXT("This computer's outgoing connections through gateway %1 now use %3.")},
    {OutgoingMovedToNoneMessage,
     TEXT("ゲートウェイ %1 を経由するこのコンピューターからの接続には %2 が使われていましたが、"
          "現在はアダプターのどの IP アドレスも使えません。"),
     TEXT("This computer's outgoing connections through gateway %1 used %2: now no IP address of the adapter can "
          "be used for them.")},
    // The record of the run, in the box after it.
    {RecordUnsafeMessage,
     TEXT("この変更は記録されませんでした: フォルダー %1 には、SYSTEM と Administrators 以外のアカウントも書き込めます。"),
     TEXT("This change was not recorded: the folder %1 can be written to by accounts other than SYSTEM and the "
          "Administrators.")},
    {RecordFailedMessage, TEXT("この変更は記録されませんでした: フォルダー %1 を使用できませんでした。%2"),
     TEXT("This change was not recorded: the folder %1 could not be used: %2")},
    {EventFailedMessage, TEXT("この変更をアプリケーション イベント ログに書き込めませんでした。%1"),
     TEXT("This change could not be written to the Application event log: %1")},
    {ErrorCodeMessage, TEXT("エラー %1。"), TEXT("error %1.")},
    // The undo on the completion page: its notice, the listing while it runs, the box after it.
    {UndoRemoveMessage, TEXT("この変更を元に戻すため、「%2」に追加した IP アドレス %1 個を削除します: %3。"),
     TEXT("Undo this change: remove the %1 IP addresses it added to \"%2\": %3.")},
    {UndoRemoveOneMessage, TEXT("この変更を元に戻すため、「%2」に追加した IP アドレス %3 を削除します。"),
     TEXT("Undo this change: remove the IP address it added to \"%2\": %3.")},
    {UndoAddBackMessage,
     TEXT("この変更を元に戻すため、「%2」から削除した IP アドレス %1 個を追加し直します: %3 (サブネット マスク %4)。"),
     TEXT("Undo this change: add back to \"%2\" the %1 IP addresses it removed: %3, subnet mask %4.")},
    {UndoAddBackOneMessage,
     TEXT("この変更を元に戻すため、「%2」から削除した IP アドレス %3 を追加し直します (サブネット マスク %4)。"),
     TEXT("Undo this change: add back to \"%2\" the IP address it removed: %3, subnet mask %4.")},
    {UndoAddBackMasksMessage,
     TEXT("この変更を元に戻すため、「%2」から削除した IP アドレス %1 個を、それぞれ元のサブネット マスクで追加し直します: %3。"),
     TEXT("Undo this change: add back to \"%2\" the %1 IP addresses it removed, each with the subnet mask it had: "
          "%3.")},
    {UndoSkipAsSourceMessage,
     TEXT("変更前と同じく、そのうち %1 個は、このコンピューターからの接続には使われず、DNS にも登録されません。"),
     TEXT("As before the change, %1 of them will not be used for this computer's outgoing connections and will not "
          "be registered in DNS.")},
    {UndoAlreadyRemovedMessage,
     TEXT("この変更で追加したが、既にアダプターにない IP アドレス (そのままにします): %1 個 (%2)"),
     TEXT("IP addresses the change added that are no longer on the adapter, left as they are: %1 (%2)")},
    {UndoAlreadyBackMessage,
     TEXT("この変更で削除したが、既にアダプターにある IP アドレス (そのままにします): %1 個 (%2)"),
     TEXT("IP addresses the change removed that are on the adapter again, left as they are: %1 (%2)")},
    {UndoNothingLeftMessage,
     TEXT("「%2」で元に戻すものはありません。この変更による IP アドレスは、すべて変更前の状態に戻っています。"),
     TEXT("Nothing is left to undo on \"%2\": every IP address this change made is as it was before it.")},
    {UndoingMessage, TEXT("この変更を元に戻しています..."), TEXT("Undoing this change...")},
    {UndoSummaryListingMessage, TEXT("このページの一覧に、アダプターの現在の IP アドレスが表示されます。"),
     TEXT("The list on this page shows the adapter's IP addresses as they are now.")},
    {AddressRangeMessage, TEXT("%1 から %2 まで"), TEXT("%1 to %2")},
    {MoreAddressesMessage, TEXT("ほか %1 個"), TEXT("and %1 more")},
    {UndoNoticeMessage,
     TEXT("この操作が完了するまで、しばらく時間がかかります。\r\n完了すると、このページの一覧にアダプターの IP アドレスが表示されます。"),
     TEXT("This operation will take a while to finish.\r\nThe list on this page then shows the adapter's IP addresses.")},
};

void RegisterWizardMessages() {
  MessageProc::SetAdminRightsText(Language::Japanese);
  MessageProc::SetAdminRightsText(Language::English);
  RegisterMessages(WizardMessages, WizardMessageCount);
}

void ChooseWizardLanguage() { chosenLanguage = MessageProc::CurrentLanguage(); }

Language WizardLanguage() { return chosenLanguage; }

const WCHAR* WizardText(int id) {
  const WCHAR* text = MessageProc::TextIn(id, chosenLanguage);
  return text != nullptr ? text : TEXT("");
}
