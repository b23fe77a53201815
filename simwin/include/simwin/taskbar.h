// COM as the suite uses it: one object, the shell's taskbar list, whose progress on a
// window's taskbar button the tests read (simwin/user32_control.h).
#pragma once

#include "simwin/types.h"

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

#define S_OK 0L
#define S_FALSE 1L
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002L)
#define E_FAIL static_cast<HRESULT>(0x80004005L)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057L)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000EL)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154L)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// The parts of an HRESULT: a system error code comes as FACILITY_WIN32 with the code below.
#define FACILITY_WIN32 7
#define HRESULT_FACILITY(hr) ((static_cast<unsigned long>(hr) >> 16) & 0x1FFF)
#define HRESULT_CODE(hr) (static_cast<unsigned long>(hr) & 0xFFFF)
#define COINIT_APARTMENTTHREADED 0x2
#define CLSCTX_INPROC_SERVER 0x1

extern const CLSID CLSID_TaskbarList;
extern const IID IID_ITaskbarList3;

enum TBPFLAG { TBPF_NOPROGRESS = 0, TBPF_INDETERMINATE = 0x1, TBPF_NORMAL = 0x2, TBPF_ERROR = 0x4, TBPF_PAUSED = 0x8 };

// The methods of the taskbar list that the suite calls.
struct ITaskbarList3 {
  virtual HRESULT HrInit() = 0;
  virtual HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) = 0;
  virtual HRESULT SetProgressState(HWND window, TBPFLAG flags) = 0;
  virtual ULONG Release() = 0;

 protected:
  ~ITaskbarList3() = default;
};

HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();
// Only CLSID_TaskbarList with IID_ITaskbarList3; REGDB_E_CLASSNOTREG for anything else or
// when the test took the taskbar away.
using LPUNKNOWN = void*;
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
