// A recording stand-in for a console command such as netsh, installed in its place in a
// scenario's Wine prefix.
//
// Each run appends its command line, as UTF-8 and a newline, to the file that the variable
// DOUBLE_LOG names (default C:\double.log) and ends with 0. Further variables, each optional:
//   DOUBLE_INFO    a file that gets one line per run: "console=0" or "console=1", whether
//                  the run has a console window (it must not when started hidden).
//   DOUBLE_ANSWER  a file the run waits for after logging: it ends once that file holds as
//                  many lines as the log now does, with the number on that last line as its
//                  exit code. A test on the Linux side thus acts on each call (for example
//                  applies a change with ip addr) before the caller goes on. It gives up
//                  after DOUBLE_ANSWER_SECONDS (default 60) and ends with 99.
//   DOUBLE_SAY     a file whose bytes, as they are, a run that ends with a code other than 0
//                  writes to its standard output before it ends, as a refusing netsh writes
//                  its message.
#include <windows.h>

#include <string>

namespace {

std::wstring Variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  return length == 0 || length >= 1024 ? std::wstring() : std::wstring(value, length);
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(size - 1));
  return bytes;
}

bool Append(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// The whole file, or nothing when it cannot be read (yet).
std::string ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

std::size_t Lines(const std::string& bytes) {
  std::size_t lines = 0;
  for (char c : bytes) lines += c == '\n' ? 1 : 0;
  return lines;
}

// Waits for line `line` (1-based) of the answer file and returns its number.
int WaitForAnswer(const std::wstring& path, std::size_t line) {
  const std::wstring secondsText = Variable(L"DOUBLE_ANSWER_SECONDS");
  const DWORD seconds = secondsText.empty() ? 60 : wcstoul(secondsText.c_str(), nullptr, 10);
  const ULONGLONG deadline = GetTickCount64() + seconds * 1000ull;
  for (;;) {
    const std::string answers = ReadAll(path);
    if (Lines(answers) >= line) {
      std::size_t start = 0;
      for (std::size_t i = 1; i < line; ++i) start = answers.find('\n', start) + 1;
      return atoi(answers.c_str() + start);
    }
    if (GetTickCount64() >= deadline) return 99;
    Sleep(10);
  }
}

}  // namespace

int wmain() {
  // The information first, so that it is complete once the command line is in the log.
  const std::wstring info = Variable(L"DOUBLE_INFO");
  if (!info.empty()) Append(info, GetConsoleWindow() != nullptr ? "console=1\n" : "console=0\n");

  std::wstring log = Variable(L"DOUBLE_LOG");
  if (log.empty()) log = L"C:\\double.log";
  if (!Append(log, Utf8(GetCommandLineW()) + "\n")) return 98;

  const std::wstring answer = Variable(L"DOUBLE_ANSWER");
  if (answer.empty()) return 0;
  const int code = WaitForAnswer(answer, Lines(ReadAll(log)));
  const std::wstring say = Variable(L"DOUBLE_SAY");
  if (code != 0 && !say.empty()) {
    const std::string message = ReadAll(say);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  }
  return code;
}
