/*
 * Checks the front end's message texts, the command lines it builds for the console tool, its
 * message captions, and how a tool result becomes a view of the adapter. The message tests share a
 * fixture because MessageProc keeps its texts and language mode between calls; the other tests
 * call plain functions and need no setup. Tables are walked with EXPECT checks that print the id,
 * command or result, so one bad row does not hide the rows after it.
 */
#include "loopctl/loopctl_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "loopctl64/exit_codes.h"
#include "support/catalog.h"
#include "test_text.h"

namespace {

// Null becomes a visible marker, so a message with no text fails its comparison readably and no
// string is built from a null pointer.
WideString Str(const WCHAR* text) { return text ? WideString(text) : WideString(TEXT("<null>")); }

class FrontEndMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageProc::ClearAll(); }
  // The language mode outlives a test as the texts do: the first test ends in ModeEnglish, so the
  // mode is put back for whatever runs next.
  void TearDown() override {
    MessageProc::ClearAll();
    MessageProc::SetLanguageMode(ModeUserLocale);
  }
};

TEST_F(FrontEndMessagesTest, RegisteredInBothLanguagesAndShownInTheCurrentOne) {
  RegisterFrontEndMessages();
  // The expected texts come from the table that is registered, so this loop proves that
  // registration reaches both languages, not that the wording is right.
  for (const BilingualMessage& m : FrontEndMessages) {
    EXPECT_EQ(Str(MessageProc::TextIn(m.id, Language::Japanese)), WideString(m.japanese)) << m.id;
    EXPECT_EQ(Str(MessageProc::TextIn(m.id, Language::English)), WideString(m.english)) << m.id;
  }
  EXPECT_EQ(Str(MessageProc::TextIn(AdminRightsMessageId, Language::English)), WideString(AdminRightsTextEnglish));
  EXPECT_EQ(Str(MessageProc::TextIn(AdminRightsMessageId, Language::Japanese)), WideString(AdminRightsTextJapanese));

  // The mode changes twice after a single registration: Text must choose the language at lookup,
  // while TextIn above names it in the call.
  MessageProc::SetLanguageMode(ModeJapanese);
  EXPECT_EQ(Str(MessageProc::Text(NotInstalledMessageId)),
            WideString(TEXT("ループバックアダプタはインストールされていません。")));
  MessageProc::SetLanguageMode(ModeEnglish);
  EXPECT_EQ(Str(MessageProc::Text(NotInstalledMessageId)), WideString(TEXT("The loopback adapter is not installed.")));
  EXPECT_EQ(Str(MessageProc::Text(CompletedMessageId)), WideString(TEXT("The operation has completed.")));
}

// The texts as the front end must show them, written out here rather than taken from the
// program's own table.
TEST_F(FrontEndMessagesTest, EveryTextInBothLanguages) {
  struct Message {
    int id;
    const WCHAR* english;
    const WCHAR* japanese;
  };
  // The ids are bare numbers, so renumbering a constant or swapping two texts fails here. Text
  // 1110 keeps its %1, because TextIn returns the template before any exit code is filled in. A
  // message added to the program needs a row here to be covered.
  const Message messages[] = {
      {1101,
       TEXT("This program will install (or remove) the loopback network adapter to/from your computer. "
            "If you do not want to change the network configuration, click Close."),
       TEXT("このプログラムはループバック・ネットワークアダプタをインストールまたは削除します。"
            "ネットワークの設定を変更したくない場合は Close ボタンをクリックしてください。")},
      {1102,
       TEXT("Failed to execute command.\r\nCheck whether the command file [loopctl32.exe or loopctl64.exe] "
            "is located in the same folder as this program [loopctl.dll]."),
       TEXT("コマンドの実行に失敗しました。\r\nloopctl32.exeまたはloopctl64.exeがloopctl.dllと同じ"
            "フォルダに存在することを確認してください。")},
      {1103, TEXT("The loopback adapter is already installed."),
       TEXT("ループバックアダプタは既にインストールされています。")},
      {1104, TEXT("The loopback adapter is not installed."),
       TEXT("ループバックアダプタはインストールされていません。")},
      {1105, TEXT("The operation has completed."), TEXT("操作は完了しました。")},
      {1106, TEXT("Installing the loopback adapter..."), TEXT("ループバックアダプタをインストールしています...")},
      {1107, TEXT("Removing the loopback adapter..."), TEXT("ループバックアダプタを削除しています...")},
      {1108, TEXT("Checking for the loopback adapter..."), TEXT("ループバックアダプタを確認しています...")},
      {1109, TEXT("The operation will be completed when the computer is restarted."),
       TEXT("操作を完了するには、コンピューターを再起動してください。")},
      {1110, TEXT("The operation failed (exit code %1)."), TEXT("操作に失敗しました (終了コード %1)。")},
      {1111, TEXT("Not finished yet: the change may still complete."),
       TEXT("未完了です。この後完了する可能性があります。")},
      {1112, TEXT("Another change is under way: please wait."), TEXT("別の変更を実行中です。終わるまでお待ちください。")},
      {2903,
       TEXT("You need local administrator's rights to run this program.\r\nThe program will be terminated.\r\n\r\n"),
       TEXT("このプログラムを実行するためにはLocal Administratorの権限が必要です。\r\nプログラムは終了します。\r\n\r\n")},
  };
  RegisterFrontEndMessages();
  for (const Message& m : messages) {
    EXPECT_EQ(Str(MessageProc::TextIn(m.id, Language::English)), WideString(m.english)) << m.id;
    EXPECT_EQ(Str(MessageProc::TextIn(m.id, Language::Japanese)), WideString(m.japanese)) << m.id;
  }
}

TEST(ToolCommandLine, OneWordAfterTheToolsFileName) {
  struct Case {
    ToolCommand command;
    WideString line;
    bool built;
  };
  // The cast values match no named command. For them the builder must return false and also leave
  // an empty string.
  const std::vector<Case> cases = {
      {ToolCommand::Get, TEXT("loopctl64.exe get"), true},
      {ToolCommand::Install, TEXT("loopctl64.exe install"), true},
      {ToolCommand::Remove, TEXT("loopctl64.exe remove"), true},
      {static_cast<ToolCommand>(2), TEXT(""), false},
      {static_cast<ToolCommand>(-2), TEXT(""), false},
      {static_cast<ToolCommand>(INT_MIN), TEXT(""), false},
  };
  for (const Case& c : cases) {
    // Left uninitialised in each pass, so the string comparison below relies on the builder
    // writing a terminator even when it returns false.
    WCHAR line[ToolCommandLineChars];
    EXPECT_EQ(BuildToolCommandLine(c.command, line), c.built) << static_cast<int>(c.command);
    EXPECT_EQ(WideString(line), c.line) << static_cast<int>(c.command);
  }
}

TEST(MessageCaption, NamesTheMessagesId) {
  WCHAR caption[CaptionChars];
  FormatMessageCaption(1102, caption);
  EXPECT_EQ(WideString(caption), WideString(TEXT("Message ID : 1102")));
  // The buffer still holds the first caption, so the second call must overwrite it.
  FormatMessageCaption(1105, caption);
  EXPECT_EQ(WideString(caption), WideString(TEXT("Message ID : 1105")));
  // The longest id an int can give: 13 characters of prefix and 11 of number make 24, so the
  // buffer needs 25 with the terminator.
  FormatMessageCaption(INT_MIN, caption);
  EXPECT_EQ(WideString(caption), WideString(TEXT("Message ID : -2147483648")));
}

TEST(AdapterView, GetResultDecidesTheState) {
  struct Case {
    std::int32_t result;
    AdapterView view;
  };
  // The two known states are mirror images: an installed adapter can only be removed, a missing
  // one only installed.
  const AdapterView installed{true, InstalledMessageId, false, true};
  const AdapterView notInstalled{true, NotInstalledMessageId, true, false};
  // Only ExitAdapterPresent means installed; the failure and usage codes read as not installed
  // too. A result of -1 or ToolStillRunning reports no change. INT_MIN is listed to show that
  // being negative is not what makes that difference.
  const std::vector<Case> cases = {
      {ExitAdapterPresent, installed}, {ExitDone, notInstalled},  {ExitRebootNeeded, notInstalled},
      {ExitFailed, notInstalled},      {ExitUsage, notInstalled}, {259, notInstalled},
      {INT_MIN, notInstalled},         {-1, AdapterView{false, 0, false, false}},
      {ToolStillRunning, AdapterView{false, 0, false, false}},
  };
  for (const Case& c : cases) {
    const AdapterView v = AdapterViewForGetResult(c.result);
    EXPECT_EQ(v.changes, c.view.changes) << c.result;
    EXPECT_EQ(v.stateMessageId, c.view.stateMessageId) << c.result;
    EXPECT_EQ(v.installEnabled, c.view.installEnabled) << c.result;
    EXPECT_EQ(v.removeEnabled, c.view.removeEnabled) << c.result;
  }
}

}  // namespace
