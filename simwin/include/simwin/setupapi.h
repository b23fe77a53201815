// SetupAPI, the configuration manager and newdev.dll's driver update: device classes,
// device information sets and their elements, device properties and class installer
// requests, on the local machine or a named remote one.
#pragma once

#include "simwin/types.h"


using PBOOL = BOOL*;
using DEVINST = DWORD;
using HMACHINE = HANDLE;
using CONFIGRET = DWORD;
using DI_FUNCTION = UINT;

#define MAX_DEVICE_ID_LEN 200
#define MAX_CLASS_NAME_LEN 32
#define SP_MAX_MACHINENAME_LENGTH (MAX_PATH + 3)
#define REG_MULTI_SZ 7

// Errors of this area (the SetupAPI ones carry the customer and error bits).
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_INVALID_USER_BUFFER 1784L
#define ERROR_CLASS_MISMATCH 0xE0000201L
#define ERROR_DEVINST_ALREADY_EXISTS 0xE0000207L
#define ERROR_NO_SUCH_DEVINST 0xE000020BL
#define ERROR_INVALID_MACHINENAME 0xE0000220L

// Device query flags.
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004

// Device registry properties.
#define SPDRP_DEVICEDESC 0x00000000
#define SPDRP_HARDWAREID 0x00000001
#define SPDRP_COMPATIBLEIDS 0x00000002

#define DICD_GENERATE_ID 0x00000001

// Class installer requests.
#define DIF_REMOVE 0x00000005
#define DIF_REGISTERDEVICE 0x00000019

#define DI_REMOVEDEVICE_GLOBAL 0x00000001
#define DI_NEEDRESTART 0x00000080
#define DI_NEEDREBOOT 0x00000100

// Configuration manager results.
#define CR_SUCCESS 0x00000000
#define CR_INVALID_POINTER 0x00000003
#define CR_INVALID_DEVNODE 0x00000005
#define CR_BUFFER_SMALL 0x0000001A
#define CR_MACHINE_UNAVAILABLE 0x00000031

// newdev.dll
#define INSTALLFLAG_FORCE 0x00000001

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DEVINST DevInst;
  ULONG_PTR Reserved;
};

struct SP_DEVINFO_LIST_DETAIL_DATA_W {
  DWORD cbSize;
  GUID ClassGuid;
  HANDLE RemoteMachineHandle;
  WCHAR RemoteMachineName[SP_MAX_MACHINENAME_LENGTH];
};

struct SP_CLASSINSTALL_HEADER {
  DWORD cbSize;
  DI_FUNCTION InstallFunction;
};

struct SP_REMOVEDEVICE_PARAMS {
  SP_CLASSINSTALL_HEADER ClassInstallHeader;
  DWORD Scope;
  DWORD HwProfile;
};

struct SP_DEVINSTALL_PARAMS_W {
  DWORD cbSize;
  DWORD Flags;
  DWORD FlagsEx;
  HWND hwndParent;
  void* InstallMsgHandler;
  void* InstallMsgHandlerContext;
  void* FileQueue;
  ULONG_PTR ClassInstallReserved;
  DWORD Reserved;
  WCHAR DriverPath[MAX_PATH];
};

BOOL SetupDiClassGuidsFromNameExW(LPCWSTR className, GUID* classGuids, DWORD classGuidsSize,
                                  DWORD* requiredSize, LPCWSTR machineName, void* reserved);
HDEVINFO SetupDiGetClassDevsExW(const GUID* classGuid, LPCWSTR enumerator, HWND parent,
                                DWORD flags, HDEVINFO existingSet, LPCWSTR machineName,
                                void* reserved);
HDEVINFO SetupDiCreateDeviceInfoListExW(const GUID* classGuid, HWND parent,
                                        LPCWSTR machineName, void* reserved);
HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND parent);
BOOL SetupDiOpenDeviceInfoW(HDEVINFO set, LPCWSTR instanceId, HWND parent, DWORD flags,
                            SP_DEVINFO_DATA* device);
BOOL SetupDiGetDeviceInfoListDetailW(HDEVINFO set, SP_DEVINFO_LIST_DETAIL_DATA_W* detail);
BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device);
BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                       DWORD* valueType, BYTE* buffer, DWORD bufferSize,
                                       DWORD* requiredSize);
BOOL SetupDiSetDeviceRegistryPropertyW(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                       const BYTE* buffer, DWORD bufferSize);
BOOL SetupDiGetINFClassW(LPCWSTR infPath, GUID* classGuid, LPWSTR className,
                         DWORD classNameSize, DWORD* requiredSize);
BOOL SetupDiCreateDeviceInfoW(HDEVINFO set, LPCWSTR deviceName, const GUID* classGuid,
                              LPCWSTR description, HWND parent, DWORD flags,
                              SP_DEVINFO_DATA* device);
BOOL SetupDiCallClassInstaller(DI_FUNCTION request, HDEVINFO set, SP_DEVINFO_DATA* device);
BOOL SetupDiSetClassInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device,
                                   SP_CLASSINSTALL_HEADER* params, DWORD paramsSize);
BOOL SetupDiGetDeviceInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device,
                                    SP_DEVINSTALL_PARAMS_W* params);

CONFIGRET CM_Get_Device_ID_ExW(DEVINST device, LPWSTR buffer, ULONG bufferLength, ULONG flags,
                               HMACHINE machine);

// Exported by newdev.dll, which the tool loads at run time; it is reached only through
// GetProcAddress, so the declaration is the type to cast to.
BOOL UpdateDriverForPlugAndPlayDevicesW(HWND parent, LPCWSTR hardwareId, LPCWSTR infPath,
                                        DWORD flags, PBOOL rebootRequired);
