/*
 * Turns tool commands and exit codes into command lines, message ids and button states, without
 * touching a window. A run starts from the line built here; its result then goes to
 * AdapterViewForGetResult after a query, or to OutcomeBoxForChangeResult and FormatOutcomeText
 * after a change. RegisterFrontEndMessages has to come before texts are looked up by these ids.
 */
#include "loopctl/loopctl_core.h"

#include "loopctl64/command_words.h"
#include "loopctl64/exit_codes.h"
#include "support/bounded_text.h"
#include "support/catalog.h"

// The array size is fixed by FrontEndMessageCount, so a new message needs its row and a higher
// count: a row too many does not compile, but one too few does and leaves a default row that is
// registered with the rest.
const BilingualMessage FrontEndMessages[FrontEndMessageCount] = {
    {IntroMessageId,
     TEXT("このプログラムはループバック・ネットワークアダプタをインストールまたは削除します。")
     TEXT("ネットワークの設定を変更したくない場合は Close ボタンをクリックしてください。"),
     TEXT("This program will install (or remove) the loopback network adapter to/from your ")
     TEXT("computer. If you do not want to change the network configuration, click Close.")},
    {ToolFailedMessageId,
     TEXT("コマンドの実行に失敗しました。\r\n")
     TEXT("loopctl32.exeまたはloopctl64.exeがloopctl.dllと同じフォルダに存在することを確認してください。"),
     TEXT("Failed to execute command.\r\nCheck whether the command file [loopctl32.exe or ")
     TEXT("loopctl64.exe] is located in the same folder as this program [loopctl.dll].")},
    {InstalledMessageId, TEXT("ループバックアダプタは既にインストールされています。"),
     TEXT("The loopback adapter is already installed.")},
    {NotInstalledMessageId, TEXT("ループバックアダプタはインストールされていません。"),
     TEXT("The loopback adapter is not installed.")},
    {CompletedMessageId, TEXT("操作は完了しました。"), TEXT("The operation has completed.")},
    {InstallingMessageId, TEXT("ループバックアダプタをインストールしています..."),
     TEXT("Installing the loopback adapter...")},
    {RemovingMessageId, TEXT("ループバックアダプタを削除しています..."), TEXT("Removing the loopback adapter...")},
    {CheckingMessageId, TEXT("ループバックアダプタを確認しています..."), TEXT("Checking for the loopback adapter...")},
    {RestartNeededMessageId, TEXT("操作を完了するには、コンピューターを再起動してください。"),
     TEXT("The operation will be completed when the computer is restarted.")},
    {ChangeFailedMessageId, TEXT("操作に失敗しました (終了コード %1)。"),
     TEXT("The operation failed (exit code %1).")},
    {NotFinishedMessageId, TEXT("未完了です。この後完了する可能性があります。"),
     TEXT("Not finished yet: the change may still complete.")},
    {ChangeAtWorkMessageId, TEXT("別の変更を実行中です。終わるまでお待ちください。"),
     TEXT("Another change is under way: please wait.")},
};

const WCHAR DeviceToolFileName[] = TEXT("loopctl64.exe");

void RegisterFrontEndMessages() {
  RegisterMessages(FrontEndMessages, FrontEndMessageCount);
  MessageProc::SetAdminRightsText(Language::Japanese);
  MessageProc::SetAdminRightsText(Language::English);
}

bool BuildToolCommandLine(ToolCommand command, WCHAR (&line)[ToolCommandLineChars]) {
  const WCHAR* word = nullptr;
  if (command == ToolCommand::Get) word = GetCommandWord;
  if (command == ToolCommand::Install) word = InstallCommandWord;
  if (command == ToolCommand::Remove) word = RemoveCommandWord;
  // Started before the check for an unknown command, so that the caller gets an empty line along
  // with false.
  TextBuilder builder = StartText(line, ToolCommandLineChars);
  if (word == nullptr) return false;
  AppendText(builder, DeviceToolFileName);
  AppendText(builder, TEXT(" "));
  AppendText(builder, word);
  // The longest line, "loopctl64.exe install", takes 21 characters and the terminator, 22 of the
  // 32; a longer file name or command word has to stay within that or no tool is started.
  return !builder.overflow;
}

int RunReasonMessageId(ToolCommand command) {
  if (command == ToolCommand::Install) return InstallingMessageId;
  if (command == ToolCommand::Remove) return RemovingMessageId;
  return CheckingMessageId;
}

void FormatMessageCaption(int id, WCHAR (&caption)[CaptionChars]) {
  // The prefix takes 13 characters and an int at most 11, so with the terminator 25 of the 32 are
  // used at worst.
  TextBuilder builder = StartText(caption, CaptionChars);
  AppendText(builder, TEXT("Message ID : "));
  AppendDecimal(builder, id);
}

AdapterView AdapterViewForGetResult(std::int32_t result) {
  // Neither value is an answer from the tool, so the dialog keeps what it shows.
  if (result == -1 || result == ToolStillRunning) return AdapterView{false, 0, false, false};
  if (result == ExitAdapterPresent) return AdapterView{true, InstalledMessageId, false, true};
  // Reached by every other exit code, not by one particular code for a missing adapter.
  return AdapterView{true, NotInstalledMessageId, true, false};
}

OutcomeBox OutcomeBoxForChangeResult(std::int32_t result) {
  if (result == ExitDone) return {true, CompletedMessageId, MB_ICONINFORMATION};
  if (result == ExitRebootNeeded) return {true, RestartNeededMessageId, MB_ICONINFORMATION};
  if (result == -1 || result == ToolStillRunning) return {false, 0, 0};
  // A crash code lands here too: 0xC0000005 arrives as -1073741819, which matches none of the
  // cases above.
  return {true, ChangeFailedMessageId, MB_ICONERROR};
}

void FormatOutcomeText(const OutcomeBox& box, std::int32_t result, WCHAR (&text)[OutcomeTextChars]) {
  WCHAR code[16];
  TextBuilder number = StartText(code, 16);
  // The cast restores the unsigned exit code, so -1073741819 is written from 3221225477. Only the
  // text of ChangeFailedMessageId has a %1 to take it.
  AppendExitCode(number, static_cast<std::uint32_t>(result));
  const WCHAR* const args[] = {code};
  TextBuilder builder = StartText(text, OutcomeTextChars);
  // Call this only for a box with shown set: otherwise messageId is 0, an id the front end does
  // not register.
  AppendPattern(builder, MessageProc::Text(box.messageId), args, 1);
}
