// The smallest SetupAPI enumeration of ours: the present devices of the Net class, each one's
// hardware and compatible ids compared with *MSLOOP. Ends with 10 when one matches, 0 when
// none does, 2 when the class or its devices cannot be read. The yardstick of the device
// tool's "get".
#include <windows.h>
#include <setupapi.h>

namespace {

bool ListHolds(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, const wchar_t* id) {
  // A REG_MULTI_SZ; the extra units stay zero, so the list always ends.
  wchar_t list[2050] = {};
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, &type,
                                         reinterpret_cast<BYTE*>(list), 2048 * sizeof(wchar_t),
                                         nullptr) ||
      type != REG_MULTI_SZ) {
    return false;
  }
  for (const wchar_t* entry = list; *entry != L'\0'; entry += lstrlenW(entry) + 1) {
    if (lstrcmpW(entry, id) == 0) return true;
  }
  return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  GUID netClass;
  DWORD found = 0;
  if (!SetupDiClassGuidsFromNameW(L"Net", &netClass, 1, &found) || found == 0) return 2;
  HDEVINFO set = SetupDiGetClassDevsW(&netClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return 2;
  int result = 0;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; result == 0 && SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    if (ListHolds(set, &device, SPDRP_HARDWAREID, L"*MSLOOP") ||
        ListHolds(set, &device, SPDRP_COMPATIBLEIDS, L"*MSLOOP")) {
      result = 10;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return result;
}
