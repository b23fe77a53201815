// The program's resources: modules loaded from compiled resource files, dialog templates
// (FindResourceExW, LoadResource), strings, icons and bitmaps (LoadImageW), cursors, icon metrics.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "simwin/gdi_control.h"
#include "simwin/processes_control.h"
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin::user32_detail {

Module* ModuleOrProgram(HINSTANCE instance) { return FindModule(instance != nullptr ? instance : ProgramModule()); }

const simwin::ResDialog* LoadedDialog(const void* p, DialogPart part, Module** owner) {
  if (p == nullptr) return nullptr;
  for (const auto& module : Modules())
    for (const auto& [id, languages] : module->res.dialogs)
      for (const auto& [language, d] : languages) {
        const void* at = part == DialogPart::Record ? static_cast<const void*>(&d)
                                                    : static_cast<const void*>(d.bytes.data());
        if (at != p) continue;
        if (owner != nullptr) *owner = module.get();
        return &d;
      }
  return nullptr;
}

}  // namespace simwin::user32_detail

namespace simwin {

HINSTANCE LoadModuleResources(const std::string& resPath, std::string& error) {
  auto module = std::make_unique<Module>();
  if (!ReadResFile(resPath, module->res, error)) return nullptr;
  Modules().push_back(std::move(module));
  return reinterpret_cast<HINSTANCE>(Modules().back().get());
}

void SetProgramModule(HINSTANCE module) { ProgramModule() = module; }

void HideExport(const std::string& name) { State().hiddenExports.insert(name); }

void MoveMouseOver() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("MoveMouseOver: no dialog is shown");
  // A dialog that does not set the cursor itself gets its class cursor, the arrow.
  if (CallDialog(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog->handle), 0) == 0) State().cursor = 32512;
}

int CurrentCursor() { return State().cursor; }

const std::vector<IconRecord>& LoadedIcons() { return State().icons; }

}  // namespace simwin

// --- resources ---

namespace {
constexpr int TypeDialog = 5;  // RT_DIALOG

// A resource's type or name as a number: MAKEINTRESOURCE(n), or the text "#n" in decimal.
// False for any other text, which names no resource simwin reads.
bool ResourceNumber(LPCWSTR name, int& number) {
  if (IS_INTRESOURCE(name)) {
    number = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != u'#') return false;
  long value = 0;
  int digits = 0;
  for (const WCHAR* c = name + 1; *c != 0; ++c) {
    if (*c < u'0' || *c > u'9' || ++digits > 5) return false;
    value = value * 10 + (*c - u'0');
  }
  if (digits == 0 || value > 0xFFFF) return false;
  number = static_cast<int>(value);
  return true;
}

// The dialog that a handle of FindResourceExW stands for, when it is one of that module's;
// null with ERROR_INVALID_HANDLE otherwise, and a fault when the handle was not null.
const simwin::ResDialog* FoundDialog(const char* function, HMODULE instance, HRSRC resource) {
  Module* owner = nullptr;
  const simwin::ResDialog* d = LoadedDialog(resource, DialogPart::Record, &owner);
  if (d != nullptr && owner == ModuleOrProgram(instance)) return d;
  if (resource != nullptr)
    Fault(std::string(function) + ": not a resource that FindResourceExW found in that module");
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
}  // namespace

HRSRC FindResourceExW(HMODULE instance, LPCWSTR type, LPCWSTR name, WORD language) {
  const Module* module = ModuleOrProgram(instance);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  int typeId = 0, id = 0;
  if (!ResourceNumber(type, typeId) || typeId != TypeDialog) {
    Fault("FindResourceExW: simwin finds dialogs (RT_DIALOG) only");
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ResourceNumber(name, id) || module->res.dialogs.count(id) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const simwin::ResDialog* d = language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) ? module->res.Dialog(id)
                                                                                  : module->res.Dialog(id, language);
  if (d == nullptr) {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
  }
  if (simwin::detail::CallFails("FindResourceExW", id)) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<simwin::ResDialog*>(d));
}

HGLOBAL LoadResource(HMODULE instance, HRSRC resource) {
  const simwin::ResDialog* d = FoundDialog("LoadResource", instance, resource);
  if (d == nullptr || simwin::detail::CallFails("LoadResource", d->id)) return nullptr;
  return const_cast<std::uint8_t*>(d->bytes.data());
}

DWORD SizeofResource(HMODULE instance, HRSRC resource) {
  const simwin::ResDialog* d = FoundDialog("SizeofResource", instance, resource);
  if (d == nullptr || simwin::detail::CallFails("SizeofResource", d->id)) return 0;
  return static_cast<DWORD>(d->bytes.size());
}

LPVOID LockResource(HGLOBAL data) {
  if (data == nullptr) return nullptr;
  const simwin::ResDialog* d = LoadedDialog(data, DialogPart::Bytes);
  if (d == nullptr) {
    Fault("LockResource: not a handle that LoadResource gave");
    return nullptr;
  }
  if (simwin::detail::CallFails("LockResource", d->id)) return nullptr;
  return data;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  const Module* module = FindModule(instance);
  if (module == nullptr || buffer == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const auto it = module->res.strings.find(static_cast<int>(id));
  if (it == module->res.strings.end() || it->second.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string& text = it->second;
  if (bufferMax == 0) {
    // The caller receives a read-only pointer to the resource itself.
    *reinterpret_cast<const WCHAR**>(buffer) = text.c_str();
    return static_cast<int>(text.size());
  }
  // As much as fits, always terminated.
  int n = 0;
  for (; n < static_cast<int>(text.size()) && n < bufferMax - 1; ++n) buffer[n] = text[static_cast<std::size_t>(n)];
  buffer[n] = 0;
  return n;
}

namespace {
// The module behind an instance and the number of a resource it is asked for; null (with the
// error set) when either is not one.
Module* ResourceModule(HINSTANCE instance, LPCWSTR name, UINT type, int& id) {
  Module* module = FindModule(instance);
  if (module == nullptr || !IS_INTRESOURCE(name) || (type != IMAGE_ICON && type != IMAGE_BITMAP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  return module;
}

// The resource of that number in one of the module's tables; null (with the error set) when
// there is none.
template <typename Table>
const typename Table::mapped_type* Resource(const Table& table, int id) {
  const auto it = table.find(id);
  if (it == table.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return &it->second;
}

const simwin::ResIconGroup* IconGroup(HINSTANCE instance, LPCWSTR name, int& id) {
  const Module* module = ResourceModule(instance, name, IMAGE_ICON, id);
  return module == nullptr ? nullptr : Resource(module->res.iconGroups, id);
}

// The images of an icon group, from its directory: size and bits per pixel of each square one.
std::vector<std::pair<int, int>> IconImages(const simwin::ResIconGroup& group) {
  std::vector<std::pair<int, int>> images;
  for (const simwin::ResIconImage& image : group.images)
    if (image.width == image.height) images.push_back({image.width, image.bitsPerPixel});
  return images;
}

HICON NewIcon(int id, int cx, int cy, const std::vector<std::pair<int, int>>& images, int imageSize) {
  State().nextHandle += 0x10;
  simwin::IconRecord icon{reinterpret_cast<HICON>(State().nextHandle), id, cx, cy, false, 0};
  icon.imageSize = imageSize;
  for (const auto& [size, bits] : images) {
    if (size == cx && size == cy) {
      icon.exactImage = true;
      icon.bitsPerPixel = bits;
    }
  }
  State().icons.push_back(icon);
  return icon.handle;
}
}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  int id = 0;
  if (type == IMAGE_BITMAP) {
    // A bitmap of the resource's size and bits per pixel; the caller deletes it.
    const Module* module = ResourceModule(instance, name, type, id);
    const simwin::ResBitmap* bitmap = module == nullptr ? nullptr : Resource(module->res.bitmaps, id);
    if (bitmap == nullptr) return nullptr;
    return simwin::detail::NewBitmap(bitmap->width, bitmap->height, bitmap->bitsPerPixel);
  }
  const simwin::ResIconGroup* group = IconGroup(instance, name, id);
  if (group == nullptr) return nullptr;
  return NewIcon(id, cx == 0 ? 32 : cx, cy == 0 ? 32 : cy, IconImages(*group), 0);
}

namespace {
HRESULT WINAPI SimLoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon) {
  if (icon == nullptr || cx <= 0 || cy <= 0) return E_INVALIDARG;
  *icon = nullptr;
  int id = 0;
  const simwin::ResIconGroup* group = IconGroup(instance, name, id);
  if (group == nullptr) return static_cast<HRESULT>(0x80070000u | GetLastError());
  const auto images = IconImages(*group);
  // The image of that size; else the smallest larger one, scaled down; else the largest.
  int chosen = 0;
  for (const auto& image : images)
    if (image.first >= cx && (chosen == 0 || image.first < chosen)) chosen = image.first;
  if (chosen == 0)
    for (const auto& image : images) chosen = std::max(chosen, image.first);
  if (chosen == 0) return E_FAIL;
  *icon = NewIcon(id, cx, cy, images, chosen);
  return S_OK;
}
}  // namespace

BOOL DestroyIcon(HICON icon) {
  for (simwin::IconRecord& record : State().icons) {
    if (record.handle != icon) continue;
    if (record.destroyed) break;
    for (const auto& [handle, w] : State().windows)
      if (w->icons[ICON_SMALL] == icon || w->icons[ICON_BIG] == icon || w->image == icon)
        Fault("DestroyIcon: the icon is still shown by a window");
    record.destroyed = true;
    return TRUE;
  }
  Fault("DestroyIcon: not a live icon");
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace {
// SM_CXICON and SM_CXSMICON at a DPI: 32 and 16 at 96 DPI, grown with it.
int MetricAt(int index, UINT dpi) {
  switch (index) {
    case SM_CXICON:
      return Scale(32, dpi, 96);
    case SM_CXSMICON:
      return Scale(16, dpi, 96);
    default:
      return 0;
  }
}

UINT WINAPI SimGetDpiForWindow(HWND handle) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  return w->dialog != nullptr ? w->dialog->dpi : w->dpi;
}

int WINAPI SimGetSystemMetricsForDpi(int index, UINT dpi) { return MetricAt(index, dpi); }
}  // namespace

int GetSystemMetrics(int index) { return MetricAt(index, simwin::SystemDpi()); }

namespace simwin::detail {
// The functions of user32 and comctl32 that programs look up by name (the device tool loads
// user32 itself for LoadStringW and ExitWindowsEx).
FARPROC Export(bool user32, LPCSTR name) {
  if (name == nullptr || State().hiddenExports.count(name) != 0) return nullptr;
  const std::string wanted = name;
  void* function = nullptr;
  if (user32 && wanted == "GetDpiForWindow") function = reinterpret_cast<void*>(&SimGetDpiForWindow);
  if (user32 && wanted == "GetSystemMetricsForDpi") function = reinterpret_cast<void*>(&SimGetSystemMetricsForDpi);
  if (!user32 && wanted == "LoadIconWithScaleDown") function = reinterpret_cast<void*>(&SimLoadIconWithScaleDown);
  if (user32 && wanted == "LoadStringW") function = reinterpret_cast<void*>(&LoadStringW);
  if (user32 && wanted == "ExitWindowsEx") function = reinterpret_cast<void*>(&ExitWindowsEx);
  return reinterpret_cast<FARPROC>(function);
}
}  // namespace simwin::detail

// --- cursors ---

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The system cursor's number stands for its handle.
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(reinterpret_cast<ULONG_PTR>(name)));
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(State().cursor));
  State().cursor = static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor));
  return previous;
}
