// Known folders (shell32) and task memory (ole32): the ProgramData folder's path, given in a
// block of task memory that the caller frees, and whether the shell can give it.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "errors.h"
#include "file_system.h"
#include "machine.h"
#include "simwin/files_control.h"
#include "simwin/known_folders_control.h"
#include "simwin/simwin.h"

// Keeps a configurable folder path and hands out heap copies of it, each owned by a map under its
// address until the program frees it. SHGetKnownFolderPath adds an entry and CoTaskMemFree erases
// it, so what remains in the map is the count that TaskMemoryHeld and the report give. The
// setters, both exports and the reset work on the same static record.
const KNOWNFOLDERID FOLDERID_ProgramData = {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};

namespace {

struct KnownFoldersState {
  std::u16string programData = u"C:\\ProgramData";
  HRESULT unknownResult = S_OK;  // S_OK: the shell knows the folder
  simwin::Shell32 shell32 = simwin::Shell32::Present;
  std::map<const void*, std::unique_ptr<WCHAR[]>> blocks;  // task memory given, by address
  int badFrees = 0;
};

// The area's state: one record, reset whole.
KnownFoldersState& State() {
  static KnownFoldersState state;
  return state;
}

}  // namespace

namespace simwin {

// Trailing separators go, but three characters always stay so that a root keeps its own:
// "D:\Data\\" becomes "D:\Data", while "D:\" is unchanged.
void SetProgramDataPath(const std::u16string& path) {
  std::u16string trimmed = path;
  while (trimmed.size() > 3 && (trimmed.back() == u'\\' || trimmed.back() == u'/')) trimmed.pop_back();
  State().programData = trimmed;
  detail::EnsureFolder(trimmed, ProgramDataDescriptor);
}

void SetProgramDataUnknown(HRESULT result) { State().unknownResult = result; }
void SetShell32(Shell32 state) { State().shell32 = state; }
int TaskMemoryHeld() { return static_cast<int>(State().blocks.size()); }

}  // namespace simwin

namespace simwin::detail {

// Replacing the record also destroys the blocks still held, so pointers given out before a reset
// dangle after it.
void ResetKnownFolders() { State() = KnownFoldersState(); }

void ReportKnownFolders(Report& lines) {
  if (!State().blocks.empty())
    lines.push_back(Counted(State().blocks.size(), "task memory block not freed", "task memory blocks not freed"));
  if (State().badFrees > 0)
    lines.push_back(Counted(static_cast<std::size_t>(State().badFrees), "bad CoTaskMemFree call", "bad CoTaskMemFree calls"));
}

bool Shell32Loads() { return State().shell32 != simwin::Shell32::Missing; }

// A state other than Present and Missing lets the library load, yet yields null here.
FARPROC Shell32Export(LPCSTR name) {
  if (name == nullptr || std::strcmp(name, "SHGetKnownFolderPath") != 0 || State().shell32 != simwin::Shell32::Present)
    return nullptr;
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&SHGetKnownFolderPath));
}

FARPROC TaskMemoryExport(LPCSTR name) {
  if (name == nullptr || std::strcmp(name, "CoTaskMemFree") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CoTaskMemFree));
}

}  // namespace simwin::detail

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path) {
  // Cleared before any check, so every failure leaves the caller a null path.
  if (path != nullptr) *path = nullptr;
  if (simwin::detail::CallFails("SHGetKnownFolderPath")) return static_cast<HRESULT>(GetLastError());
  constexpr DWORD Known = KF_FLAG_CREATE | KF_FLAG_DONT_VERIFY;
  if (path == nullptr || token != nullptr || (flags & ~Known) != 0 || id != FOLDERID_ProgramData) return E_INVALIDARG;
  if (State().unknownResult != S_OK) return State().unknownResult;
  const std::u16string& text = State().programData;
  std::unique_ptr<WCHAR[]> block(new WCHAR[text.size() + 1]);
  std::copy(text.begin(), text.end(), block.get());
  block[text.size()] = 0;
  *path = block.get();
  // std::move is only a cast, so block.get() still yields the key here; the assignment then
  // empties block, which is why *path is set first.
  State().blocks[block.get()] = std::move(block);
  return S_OK;
}

void CoTaskMemFree(LPVOID memory) {
  if (memory == nullptr) return;
  // Erasing frees the block; an address not in the map, such as one already freed, only raises the
  // count.
  if (State().blocks.erase(memory) == 0) ++State().badFrees;
}
