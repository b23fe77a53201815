// Built and linked as the shipped windowed programs are (no exception support, their
// operator new): an allocation that cannot be met ends the process through abort, exit code
// 3, while new (std::nothrow) of the same size gives null and an ordinary one succeeds. Its
// test also checks that it carries no unwinder (no import of RtlUnwindEx).
// Exit 1, 2 or 4: one of those did not hold.
#include <windows.h>

#include <cstdint>
#include <new>

namespace {

// Far more than any machine has; volatile, as is where the result goes, so that the compiler
// neither knows the size nor leaves an allocation out whose result goes unused.
volatile std::size_t hugeSize = SIZE_MAX / 2;
char* volatile kept = nullptr;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  kept = new char[64];
  if (kept == nullptr) return 2;
  delete[] kept;
  char* none = new (std::nothrow) char[hugeSize];
  if (none != nullptr) return 1;
  kept = new char[hugeSize];
  return 4;
}
