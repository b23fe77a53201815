// The global allocation functions of the shipped programs, which are built without exception
// support: a failed allocation ends the process through abort (exit code 3), as the uncaught
// std::bad_alloc of the run time's own operator new would, without bringing the run time's
// exception handling and unwinder into the program. new (std::nothrow) still gives null.
// Linked into the programs only: the tests keep the run time's (and the sanitizers') own.
#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) noexcept {
  // malloc(0) may give null; every new gives a distinct pointer.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrAbort(std::size_t size) noexcept {
  void* block = Allocate(size);
  if (block == nullptr) std::abort();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrAbort(size); }
void* operator new[](std::size_t size) { return AllocateOrAbort(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
