// The device walk: selects devices of the local or a named machine by class, instance id,
// hardware id and compatible id, and hands each one to a visitor.
//
// Selection arguments, left to right: an optional class filter "=CLASS", an optional "*"
// that selects every device, then id patterns (see id_pattern.h).
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>

#include "loopctl64/id_pattern.h"
#include "platform/win.h"

// Storage of the walk's own work: malloc'd, so that a failed allocation is a null pointer
// to check rather than an exception, and freed on every path by its owner.
struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using HeapArray = std::unique_ptr<T[], FreeMemory>;
template <typename T>
HeapArray<T> AllocateArray(std::size_t count) {
  return HeapArray<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

// The texts of one multi-string device property, in stored order; they point into buffer,
// which the list owns.
struct IdList {
  HeapArray<WCHAR> buffer;
  HeapArray<const WCHAR*> texts;
  int count;
};
// Empty for a property that could not be read.
using MaybeIdList = std::optional<IdList>;

// Reads the device's instance id (MAX_DEVICE_ID_LEN units) with the machine handle of its
// set's details (null: local); false, with an empty id, when it cannot be read.
using InstanceIdBuffer = WCHAR (&)[MAX_DEVICE_ID_LEN + 1];
bool ReadInstanceId(const SP_DEVINFO_DATA& device, HANDLE machineHandle, InstanceIdBuffer id);

// Reads SPDRP_HARDWAREID or SPDRP_COMPATIBLEIDS of a device, however long the value is.
MaybeIdList ReadDeviceIdList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property);

// Whether one text of list matches pattern; an absent or empty list matches nothing.
bool MatchAnyId(const MaybeIdList& list, const IdPattern& pattern);

// Called for each selected device: 0 lets the walk go on, anything else ends it and
// becomes its result. Must not throw.
using DeviceVisitor = int (*)(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD position,
                              void* context);

// Walks the devices of machine (null: local) that the selection arguments select, with
// the query flags given (DIGCF_ALLCLASSES is added when there is no class filter).
// Returns 0 at the end of the set or for a class name that names no class, ExitFailed on
// failure, ExitUsage for no arguments, otherwise the visitor's non-zero value.
int ForEachMatchingDevice(const WCHAR* machine, DWORD flags, int argc,
                          const WCHAR* const* argv, DeviceVisitor visitor, void* context);
