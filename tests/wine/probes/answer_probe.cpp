// Measures whether a program's window keeps answering while it works: once the dialog with
// the given caption shows the child control CHILD_ID (the progress bar a program makes while
// a child process runs), a window message is sent to the dialog every 20 ms, each with a
// limit of LIMIT_MS, until that control is gone again. While it is there the probe also
// reads the bar's position.
//
//   answer_probe CAPTION CHILD_ID LIMIT_MS SECONDS
//
// Prints one line: "answers N slowest MS missed N positions P1 P2 ..." (the distinct
// positions in the order seen). Ends with 0 when every message was answered within the
// limit, 1 when one was not, 2 when the control never showed within SECONDS.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "find_dialog.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: answer_probe CAPTION CHILD_ID LIMIT_MS SECONDS\n");
    return 2;
  }
  const int childId = _wtoi(argv[2]);
  HWND dialog = nullptr;
  const UINT limit = static_cast<UINT>(_wtoi(argv[3]));
  const DWORD seconds = static_cast<DWORD>(_wtoi(argv[4]));
  const ULONGLONG giveUp = GetTickCount64() + 1000ull * seconds;
  while (dialog == nullptr && GetTickCount64() < giveUp) {
    dialog = FindDialogWithChild(argv[1], childId);
    if (dialog == nullptr) Sleep(10);
  }
  if (dialog == nullptr) {
    std::printf("the control %d never showed\n", childId);
    return 2;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  int answers = 0;
  int missed = 0;
  double slowest = 0;
  std::vector<LRESULT> positions;
  for (;;) {
    const HWND child = GetDlgItem(dialog, childId);
    if (child == nullptr || !IsWindow(dialog)) break;
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    DWORD_PTR result = 0;
    const LRESULT answered =
        SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, limit, &result);
    QueryPerformanceCounter(&after);
    if (answered == 0) {
      if (!IsWindow(dialog)) break;
      ++missed;
    } else {
      ++answers;
      const double took = Milliseconds(before, after, frequency);
      if (took > slowest) slowest = took;
    }
    DWORD_PTR position = 0;
    if (SendMessageTimeoutW(child, PBM_GETPOS, 0, 0, SMTO_NORMAL, limit, &position) != 0 &&
        (positions.empty() || positions.back() != static_cast<LRESULT>(position)))
      positions.push_back(static_cast<LRESULT>(position));
    Sleep(20);
  }
  std::printf("answers %d slowest %.0f missed %d positions", answers, slowest, missed);
  for (LRESULT p : positions) std::printf(" %lld", static_cast<long long>(p));
  std::printf("\n");
  return missed == 0 ? 0 : 1;
}
