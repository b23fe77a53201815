// simwin's standard handles and console: what each kind of standard handle answers, where
// writes go, how a console shows them, its code pages and its control signals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/console_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"
#include "test_text.h"

namespace {

class Console : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// What the calls answer on standard output of one kind. 0 as an error: the call succeeds.
struct StreamCase {
  const char* name;
  simwin::StreamKind kind;
  bool consolePresent;
  HANDLE expectedHandle;   // null or INVALID_HANDLE_VALUE; anything else: a handle of its own
  DWORD handleError;       // GetStdHandle's last error when it gives INVALID_HANDLE_VALUE
  DWORD fileType;
  DWORD fileTypeError;     // NO_ERROR or ERROR_INVALID_HANDLE
  DWORD modeError;
  DWORD consoleWriteError;
  DWORD fileWriteError;
  const char* bytesKept;   // what StreamBytes holds after WriteFile of "ab"
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

const HANDLE Own = reinterpret_cast<HANDLE>(1);

class StandardOutput : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StandardOutput, EachCallAnswersAsForItsKind) {
  const StreamCase& c = GetParam();
  simwin::ResetMachine();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, c.kind);
  simwin::SetConsolePresent(c.consolePresent);

  SetLastError(0);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (c.expectedHandle == Own) {
    EXPECT_NE(out, nullptr);
    EXPECT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);  // the same handle every time
  } else {
    EXPECT_EQ(out, c.expectedHandle);
    EXPECT_EQ(GetLastError(), c.handleError);
  }

  SetLastError(12345);
  EXPECT_EQ(GetFileType(out), c.fileType);
  EXPECT_EQ(GetLastError(), c.fileTypeError);

  DWORD mode = 0;
  if (c.modeError == 0) {
    EXPECT_TRUE(GetConsoleMode(out, &mode));
    EXPECT_EQ(mode, static_cast<DWORD>(ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT));
  } else {
    EXPECT_FALSE(GetConsoleMode(out, &mode));
    EXPECT_EQ(GetLastError(), c.modeError);
  }

  DWORD written = 99;
  if (c.consoleWriteError == 0) {
    EXPECT_TRUE(WriteConsoleW(out, u"h\u00e9", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
  } else {
    EXPECT_FALSE(WriteConsoleW(out, u"h\u00e9", 2, &written, nullptr));
    EXPECT_EQ(GetLastError(), c.consoleWriteError);
  }
  EXPECT_EQ(simwin::StreamText(STD_OUTPUT_HANDLE), c.consoleWriteError == 0 ? u"h\u00e9" : u"");
  EXPECT_EQ(simwin::ConsoleScreenText(), simwin::StreamText(STD_OUTPUT_HANDLE));

  written = 99;
  EXPECT_EQ(WriteFile(out, "ab", 2, &written, nullptr), c.fileWriteError == 0);
  if (c.fileWriteError != 0) {
    EXPECT_EQ(GetLastError(), c.fileWriteError);
  }
  EXPECT_EQ(written, c.fileWriteError == 0 ? 2u : 0u);  // set to 0 before anything else
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE), c.bytesKept);
  ExpectNothingHeld();
}

const DWORD Bad = ERROR_INVALID_HANDLE;

INSTANTIATE_TEST_SUITE_P(
    Kinds, StandardOutput,
    ::testing::Values(
        StreamCase{"Console", simwin::StreamKind::Console, true, Own, 0, FILE_TYPE_CHAR, NO_ERROR, 0, 0, 0, "ab"},
        StreamCase{"Nul", simwin::StreamKind::NulDevice, true, Own, 0, FILE_TYPE_CHAR, NO_ERROR, Bad, Bad, 0, ""},
        StreamCase{"File", simwin::StreamKind::File, true, Own, 0, FILE_TYPE_DISK, NO_ERROR, Bad, Bad, 0, "ab"},
        StreamCase{"Pipe", simwin::StreamKind::Pipe, true, Own, 0, FILE_TYPE_PIPE, NO_ERROR, Bad, Bad, 0, "ab"},
        StreamCase{"None", simwin::StreamKind::None, true, nullptr, 0, FILE_TYPE_UNKNOWN, Bad, Bad, Bad, Bad, ""},
        StreamCase{"Invalid", simwin::StreamKind::Invalid, true, INVALID_HANDLE_VALUE, Bad, FILE_TYPE_UNKNOWN, Bad, Bad,
                   Bad, Bad, ""},
        StreamCase{"ConsoleOfAProcessWithout", simwin::StreamKind::Console, false, nullptr, 0, FILE_TYPE_UNKNOWN, Bad,
                   Bad, Bad, Bad, ""},
        StreamCase{"FileOfAProcessWithoutConsole", simwin::StreamKind::File, false, Own, 0, FILE_TYPE_DISK, NO_ERROR,
                   Bad, Bad, 0, "ab"}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Standard input is for reading: its console handle has the input modes, and takes no writes.
TEST_F(Console, StandardInputHasTheInputModesAndTakesNoWrites) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(in, &mode));
  EXPECT_EQ(mode, static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                     ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE));
  DWORD written = 0;
  EXPECT_FALSE(WriteConsoleW(in, u"x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(WriteFile(in, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetStdHandle(static_cast<DWORD>(-13)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Output and error on the console are one screen; each stream keeps its own part, and what
// reached the console as bytes stays apart from the text.
TEST_F(Console, OutputAndErrorShareTheScreen) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  EXPECT_NE(out, err);
  DWORD written = 0;
  EXPECT_TRUE(WriteConsoleW(out, u"one ", 4, &written, nullptr));
  EXPECT_TRUE(WriteConsoleW(err, u"two ", 4, nullptr, nullptr));
  EXPECT_TRUE(WriteConsoleW(out, u"three", 5, &written, nullptr));
  EXPECT_TRUE(WriteFile(err, "\x82", 1, &written, nullptr));
  EXPECT_TRUE(WriteConsoleW(out, u"", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(simwin::ConsoleScreenText(), u"one two three");
  EXPECT_EQ(simwin::StreamText(STD_OUTPUT_HANDLE), u"one three");
  EXPECT_EQ(simwin::StreamText(STD_ERROR_HANDLE), u"two ");
  EXPECT_EQ(simwin::StreamBytes(STD_ERROR_HANDLE), "\x82");
}

// A standard handle need not be closed, but may be: the closed one then fails as any closed
// handle does. One handed out before the stream was redirected keeps leading where it led.
TEST_F(Console, AStandardHandleClosedOrReplaced) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::File);
  const HANDLE file = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_NE(file, out);
  EXPECT_EQ(GetFileType(out), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  DWORD written = 0;
  EXPECT_TRUE(WriteConsoleW(out, u"still", 5, &written, nullptr));
  EXPECT_TRUE(WriteFile(file, "to file", 7, &written, nullptr));
  EXPECT_EQ(simwin::ConsoleScreenText(), u"still");
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE), "to file");

  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), file);  // the process's slot keeps the value
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  EXPECT_EQ(simwin::KernelCalls().back(), "CloseHandle standard handle #2");
}

// A pipe takes everything until its reader goes; a non-blocking one takes what its buffer has
// room for and says so in the count, which is 0 after every failure.
TEST_F(Console, APipeWhoseReaderGoesOrWhoseBufferIsFull) {
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  simwin::SetStandardStream(STD_ERROR_HANDLE, simwin::StreamKind::Pipe);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(out, "12345", 5, &written, nullptr));
  simwin::CloseStreamReader(STD_OUTPUT_HANDLE, 6, ERROR_BROKEN_PIPE);
  EXPECT_TRUE(WriteFile(out, "678", 3, &written, nullptr));
  EXPECT_TRUE(WriteFile(out, "9ab", 3, &written, nullptr));  // it reads this one, then goes
  EXPECT_EQ(written, 3u);
  EXPECT_FALSE(WriteFile(out, "c", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE), "123456789ab");

  simwin::CloseStreamReader(STD_ERROR_HANDLE, 0, ERROR_NO_DATA);
  EXPECT_FALSE(WriteFile(err, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));

  simwin::SetStandardStream(STD_ERROR_HANDLE, simwin::StreamKind::Pipe);  // a new pipe
  const HANDLE full = GetStdHandle(STD_ERROR_HANDLE);
  simwin::SetStreamPipeRoom(STD_ERROR_HANDLE, 4);
  EXPECT_TRUE(WriteFile(full, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(WriteFile(full, "ef", 2, &written, nullptr));
  EXPECT_EQ(written, 0u);
  simwin::SetStreamPipeRoom(STD_ERROR_HANDLE, 10);
  EXPECT_TRUE(WriteFile(full, "ef", 2, &written, nullptr));
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(simwin::StreamBytes(STD_ERROR_HANDLE), "abcdef");

  simwin::CloseStreamReader(STD_INPUT_HANDLE, 0, ERROR_BROKEN_PIPE);  // the console's input
  EXPECT_EQ(simwin::TakeConsoleFaults(),
            std::vector<std::string>{"CloseStreamReader: the standard handle is not a pipe"});
}

// The console's heap limits one write; an injected failure and the misuses of the calls.
TEST_F(Console, FailuresAndFaults) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::u16string longText(101, u'x');
  simwin::SetConsoleWriteLimit(100);
  DWORD written = 7;
  EXPECT_FALSE(WriteConsoleW(out, longText.data(), 101, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_TRUE(WriteConsoleW(out, longText.data(), 100, &written, nullptr));
  EXPECT_EQ(simwin::ConsoleScreenText().size(), 100u);

  const DWORD diskFull = 112;  // ERROR_DISK_FULL
  simwin::FailCall("WriteFile", diskFull);
  EXPECT_FALSE(WriteFile(out, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), diskFull);
  simwin::FailCall("GetStdHandle", ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  int reserved = 0;
  EXPECT_FALSE(WriteConsoleW(out, u"x", 1, &written, &reserved));
  EXPECT_FALSE(WriteFile(out, "x", 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  EXPECT_EQ(GetFileType(writeEnd), static_cast<DWORD>(FILE_TYPE_PIPE));
  EXPECT_FALSE(WriteFile(writeEnd, "x", 1, &written, nullptr));
  EXPECT_TRUE(CloseHandle(readEnd) && CloseHandle(writeEnd));
  EXPECT_EQ(simwin::HeldResources(),
            "console fault: WriteConsoleW with lpReserved not null\n"
            "console fault: WriteFile without lpNumberOfBytesWritten, which only an overlapped write may leave null\n"
            "console fault: WriteFile to the write end of a pipe the program made, which simwin does not carry");
  EXPECT_EQ(simwin::TakeConsoleFaults().size(), 3u);
}

// How the console shows what was written: '\r' overwrites the row, '\n' starts the next,
// and a row that reaches the width goes on in the next, where a later '\r' returns.
struct RenderCase {
  const char* name;
  WideString text;
  std::size_t columns;
  WideString shown;
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

class ConsoleRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(ConsoleRendering, AsTheConsoleShowsIt) {
  const RenderCase& c = GetParam();
  EXPECT_EQ(simwin::RenderConsole(c.text, c.columns), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleRendering,
    ::testing::Values(
        RenderCase{"Plain", u"abc", 0, u"abc"},
        RenderCase{"ReturnOverwritesAndKeepsTheRest", u"abc\rx", 0, u"xbc"},
        RenderCase{"ProgressLine", u"10 of 200\r200 of 200\r\n", 0, u"200 of 200\n"},
        RenderCase{"LineFeedAloneStartsTheRowAtItsStart", u"ab\ncd", 0, u"ab\ncd"},
        RenderCase{"ReturnAfterAWrappedRowReturnsInTheLastRow", u"abcdef\rX", 4, u"abcd\nXf"},
        RenderCase{"AFullRowMovesTheCursorOn", u"abcd\rX", 4, u"abcd\nX"},
        RenderCase{"BackspaceAndBell", u"ab\bc\a", 0, u"ac"},
        RenderCase{"TabToTheNextStop", u"a\tb", 0, u"a       b"},
        RenderCase{"TabEndsWithTheRow", u"abc\tg", 6, u"abc   \ng"},
        RenderCase{"Empty", u"", 0, u""}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// The console's code pages start as the OEM code page and can each be set; a process without
// a console has none.
TEST_F(Console, CodePagesFollowTheOemCodePageUntilSet) {
  EXPECT_EQ(GetConsoleOutputCP(), 437u);
  EXPECT_EQ(GetConsoleCP(), 437u);
  simwin::SetOemCodePage(932);
  EXPECT_EQ(GetOEMCP(), 932u);
  simwin::SetConsoleOutputCodePage(CP_UTF8);
  EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  EXPECT_EQ(GetConsoleCP(), 932u);

  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  simwin::SetConsolePresent(false);
  SetLastError(0);
  EXPECT_EQ(GetConsoleOutputCP(), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetConsoleCP(), 0u);
  DWORD mode = 0;
  EXPECT_FALSE(GetConsoleMode(out, &mode));
  DWORD written = 0;
  EXPECT_FALSE(WriteConsoleW(out, u"x", 1, &written, nullptr));
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
  simwin::FailCall("GetConsoleOutputCP", ERROR_ACCESS_DENIED);
  simwin::SetConsolePresent(true);
  EXPECT_EQ(GetConsoleOutputCP(), 0u);
  EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
}

// --- control signals ---

std::vector<std::string> handlerCalls;
BOOL WINAPI PassingHandler(DWORD type) {
  handlerCalls.push_back("passing " + std::to_string(type));
  return FALSE;
}
BOOL WINAPI HandlingHandler(DWORD type) {
  handlerCalls.push_back("handling " + std::to_string(type));
  return TRUE;
}
// Takes six seconds of the virtual clock, as a handler that cleans up slowly.
BOOL WINAPI SlowHandler(DWORD type) {
  handlerCalls.push_back("slow " + std::to_string(type));
  MsgWaitForMultipleObjectsEx(0, nullptr, 6000, 0, 0);
  return TRUE;
}

class ControlSignals : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    handlerCalls.clear();
  }
};

// The last registered first, until one handles it; a signal nobody handles ends the process.
TEST_F(ControlSignals, HandlersRunNewestFirstUntilOneHandles) {
  ASSERT_TRUE(SetConsoleCtrlHandler(PassingHandler, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(HandlingHandler, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(PassingHandler, TRUE));
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_C_EVENT));
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"passing 0", "handling 0"}));

  ASSERT_TRUE(SetConsoleCtrlHandler(HandlingHandler, FALSE));
  EXPECT_FALSE(SetConsoleCtrlHandler(HandlingHandler, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(simwin::ConsoleHandlerCount(), 2);
  handlerCalls.clear();
  EXPECT_FALSE(simwin::RaiseConsoleControl(CTRL_BREAK_EVENT));
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"passing 1", "passing 1"}));

  const auto& log = simwin::ConsoleControlLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].handlersCalled, 2);
  EXPECT_TRUE(log[0].handled);
  EXPECT_FALSE(log[0].processEnded);
  EXPECT_EQ(log[1].handlersCalled, 2);
  EXPECT_FALSE(log[1].handled);
  EXPECT_TRUE(log[1].processEnded);
}

// A null handler makes the process ignore CTRL+C (and only that) until it is cleared.
TEST_F(ControlSignals, CtrlCIgnoredWithANullHandler) {
  ASSERT_TRUE(SetConsoleCtrlHandler(HandlingHandler, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, TRUE));
  EXPECT_TRUE(simwin::ConsoleIgnoresCtrlC());
  EXPECT_FALSE(simwin::RaiseConsoleControl(CTRL_C_EVENT));
  EXPECT_TRUE(handlerCalls.empty());
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_BREAK_EVENT));
  ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_C_EVENT));
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"handling 1", "handling 0"}));
  const auto& log = simwin::ConsoleControlLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].ignored);
  EXPECT_FALSE(log[0].processEnded);
  EXPECT_EQ(log[0].handlersCalled, 0);
}

// Closing the console ends the process once its handlers return, handled or not, and at the
// time-out if they take longer; CTRL+C has no time-out.
TEST_F(ControlSignals, AClosedConsoleEndsTheProcessAfterItsHandlers) {
  ASSERT_TRUE(SetConsoleCtrlHandler(HandlingHandler, TRUE));
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_CLOSE_EVENT));
  ASSERT_TRUE(SetConsoleCtrlHandler(SlowHandler, TRUE));
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_LOGOFF_EVENT));
  EXPECT_TRUE(simwin::RaiseConsoleControl(CTRL_C_EVENT));
  const auto& log = simwin::ConsoleControlLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].handled && log[0].processEnded);
  EXPECT_FALSE(log[0].endedAtTimeOut);
  EXPECT_EQ(log[1].handlerMs, 6000u);
  EXPECT_TRUE(log[1].processEnded && log[1].endedAtTimeOut);
  EXPECT_FALSE(log[2].processEnded || log[2].endedAtTimeOut);

  EXPECT_FALSE(simwin::RaiseConsoleControl(3));
  EXPECT_EQ(simwin::TakeConsoleFaults(), std::vector<std::string>{"RaiseConsoleControl: 3 is no control signal"});
  simwin::FailCall("SetConsoleCtrlHandler", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(SetConsoleCtrlHandler(PassingHandler, TRUE));
  EXPECT_EQ(simwin::ConsoleHandlerCount(), 2);
}

// The way a test reaches a program that waits: the clock's watcher raises the signal, and the
// handler runs before the wait returns.
bool stopAsked = false;
BOOL WINAPI StopHandler(DWORD) {
  stopAsked = true;
  return TRUE;
}

TEST_F(ControlSignals, RaisedWhileTheProgramWaits) {
  stopAsked = false;
  ASSERT_TRUE(SetConsoleCtrlHandler(StopHandler, TRUE));
  simwin::SetClockWatcher([](std::uint64_t now) {
    if (now == 2000) simwin::RaiseConsoleControl(CTRL_C_EVENT);
  });
  int waits = 0;
  while (!stopAsked && waits < 10) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 1000, 0, 0);
    ++waits;
  }
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(simwin::ConsoleControlLog().size(), 1u);
}

}  // namespace
