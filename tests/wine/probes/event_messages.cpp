// Formats the suite's events from a message file as Event Viewer does: loads the file as
// resources only (LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE and
// LOAD_LIBRARY_AS_IMAGE_RESOURCE: nothing of it runs) and formats each event id with
// FormatMessageW from that module, with twelve sample insertion strings as an array, in the
// language asked for.
//
//   event_messages FILE
//
// Prints one line a formatting, in UTF-8 on standard output:
//   ID LANGUAGE SAMPLE: TEXT      the formatted text, a carriage return shown as \r and a
//                                 line feed as \n (there should be none)
//   ID LANGUAGE SAMPLE: error N   FormatMessageW failed with error N
// LANGUAGE is the LANGID in hexadecimal (0000: the one FormatMessage picks by its rule);
// SAMPLE is "run" (an add or a remove, %12 "-") or "undo" (an undo, %12 the record it takes
// back), with the counts such an event has. Every event with the runs and undos it reports,
// in English and Japanese; the first event in a language the file lacks (German) and in the
// language of the rule; the ids just outside the events (with the first event's strings).
// Ends with 0, or 1 when the file cannot be loaded.
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

// One event as a program reports it: its id and its twelve insertion strings.
struct Sample {
  DWORD id;
  const wchar_t* name;
  const wchar_t* strings[12];
};
#define SUITE_ADAPTER L"Ethernet 2", L"{6B29FC40-CA47-1067-B31D-00DD010662DA}"
const Sample Samples[] = {
    {1000, L"run", {L"EXAMPLE\\admin", L"ipctl 1.4.0", SUITE_ADAPTER, L"add", L"10.0.0.1", L"16", L"13", L"3", L"0",
                    L"20260104-101500-0042", L"-"}},
    {1001, L"run", {L"EXAMPLE\\admin", L"ipctl 1.4.0", SUITE_ADAPTER, L"add", L"10.0.0.1", L"16", L"12", L"3", L"1",
                    L"20260104-101500-0042", L"-"}},
    {1001, L"undo", {L"EXAMPLE\\admin", L"ipwizard 1.4.0", SUITE_ADAPTER, L"undo of add", L"10.0.0.1", L"16", L"10",
                     L"2", L"4", L"20260104-111500-0043", L"20260104-101500-0042"}},
    {1002, L"run", {L"EXAMPLE\\admin", L"ipctl 1.4.0", SUITE_ADAPTER, L"remove", L"10.0.0.1", L"16", L"0", L"0",
                    L"16", L"20260104-101500-0042", L"-"}},
    {1002, L"undo", {L"EXAMPLE\\admin", L"ipwizard 1.4.0", SUITE_ADAPTER, L"undo of remove", L"10.0.0.1", L"16", L"0",
                     L"2", L"14", L"20260104-111500-0043", L"20260104-101500-0042"}},
    {1003, L"undo", {L"EXAMPLE\\admin", L"ipwizard 1.4.0", SUITE_ADAPTER, L"undo of remove", L"10.0.0.1", L"16", L"14",
                     L"2", L"0", L"20260104-111500-0043", L"20260104-101500-0042"}},
};

// Writes UTF-16 text to standard output as UTF-8.
void Write(const wchar_t* text, int length) {
  if (length <= 0) return;
  char buffer[8192];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, buffer, sizeof buffer, nullptr, nullptr);
  DWORD written = 0;
  if (bytes > 0) WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buffer, static_cast<DWORD>(bytes), &written, nullptr);
}
void Write(const wchar_t* text) { Write(text, lstrlenW(text)); }

void Format(HMODULE file, DWORD id, WORD language, const Sample& sample) {
  DWORD_PTR arguments[12];
  for (int i = 0; i < 12; ++i) arguments[i] = reinterpret_cast<DWORD_PTR>(sample.strings[i]);
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER, file,
                     id, language, reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(arguments));
  const DWORD error = length == 0 ? GetLastError() : 0;
  wchar_t head[64];
  wsprintfW(head, L"%lu %04x %ls: ", id, language, sample.name);
  Write(head);
  if (length == 0) {
    wchar_t code[32];
    wsprintfW(code, L"error %lu", error);
    Write(code);
  } else {
    for (DWORD i = 0; i < length; ++i) {
      if (text[i] == L'\r') Write(L"\\r");
      else if (text[i] == L'\n') Write(L"\\n");
      else Write(text + i, 1);
    }
  }
  Write(L"\n");
  if (text != nullptr) LocalFree(text);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: event_messages FILE\n");
    return 1;
  }
  const HMODULE file = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (file == nullptr) {
    std::fprintf(stderr, "event_messages: LoadLibraryExW failed with error %lu\n", GetLastError());
    return 1;
  }
  const WORD English = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), Japanese = MAKELANGID(LANG_JAPANESE, 0x01);
  for (WORD language : {English, Japanese})
    for (const Sample& sample : Samples) Format(file, sample.id, language, sample);
  Format(file, 1000, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), Samples[0]);
  Format(file, 1000, 0, Samples[0]);
  Format(file, 999, English, Samples[0]);
  Format(file, 1004, English, Samples[0]);
  FreeLibrary(file);
  return 0;
}
