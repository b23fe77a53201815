// The stack protector's run time for the Windows build: the guard that every protected
// function copies below its locals on entry and compares before it returns, the image's entry
// that sets the guard, and what a failed comparison does. GCC's own (libssp) is left out: its
// guard is set by CryptAcquireContextA and CryptGenRandom at every start, which loads the
// RSA provider and with it crypt32 and user32 (about 60 ms of a 50 ms start under Wine 8),
// and on Windows 7 resolves through cryptsp.dll, a DLL that is not a Known DLL and so is
// looked for beside the program first. This file is built without the protector: the entry's
// own frame lives across the change of the guard.
#include <cstdint>

#include "platform/win.h"

extern "C" {
std::uintptr_t __stack_chk_guard = 0;
[[noreturn]] void __stack_chk_fail();
int ProgramStart();
int ConsoleProgramStart();
int WinMainCRTStartup();  // the C run time's start, which calls wWinMain
int mainCRTStartup();     // the same for a console program, which calls wmain
}

namespace {

// Spreads every bit of x over the whole result (the finaliser of the splitmix64 generator), so
// that inputs which differ only in a few low bits give unrelated guards.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// From what kernel32 answers without loading anything, as the platform's C run time seeds its
// own stack cookie: the time, the performance counter, the process and thread ids, and where
// the system placed the stack and the image (both at random, the image being high-entropy
// ASLR).
void SetStackGuard() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  std::uint64_t guard = Mix((static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) ^
                            static_cast<std::uint64_t>(counter.QuadPart));
  guard = Mix(guard ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32 | GetCurrentThreadId()));
  guard = Mix(guard ^ reinterpret_cast<std::uintptr_t>(&now));
  guard = Mix(guard ^ reinterpret_cast<std::uintptr_t>(&__stack_chk_guard));
  // The lowest byte, the first one an overrun from below reaches, is zero: a narrow text
  // copied past its buffer ends there and cannot write the bytes behind it.
  __stack_chk_guard = static_cast<std::uintptr_t>(guard & ~std::uint64_t{0xFF});
}

}  // namespace

// The image's entry (suite_program links it as such): nothing of the program, constructors
// included, runs before the guard is set.
int ProgramStart() {
  SetStackGuard();
  return WinMainCRTStartup();
}

int ConsoleProgramStart() {
  SetStackGuard();
  return mainCRTStartup();
}

// The stack is corrupt, so no handler of the process may run. A fast fail (Windows 8 and
// later) ends the process at once with STATUS_STACK_BUFFER_OVERRUN; earlier systems take its
// instruction for an access violation, which would run the handlers, so there the process is
// ended directly with the same status.
void __stack_chk_fail() {
  if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE)) {
    asm volatile("int $0x29" : : "c"(static_cast<std::uintptr_t>(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE)) : "memory");
  }
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_trap();
}
