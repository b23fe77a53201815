// The test side of simwin's registry: the keys and values of the local machine
// (HKEY_LOCAL_MACHINE), settable by tests and by simulated child processes.
#pragma once

#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

// Adds the key, a path under HKEY_LOCAL_MACHINE ("SYSTEM\\CurrentControlSet\\..."), and every
// key above it. Names are compared without regard to letter case.
void AddRegistryKey(const std::u16string& key);
// Sets a value of the key (made as AddRegistryKey makes it): a REG_DWORD, a REG_SZ (without its
// terminator here: the read adds it), or any type with its bytes as they are.
void SetRegistryDword(const std::u16string& key, const std::u16string& name, DWORD value);
void SetRegistryString(const std::u16string& key, const std::u16string& name, const std::u16string& value);
void SetRegistryValue(const std::u16string& key, const std::u16string& name, DWORD type,
                      const std::vector<BYTE>& data);
// Makes the key unreadable to this process: RegOpenKeyExW answers ERROR_ACCESS_DENIED.
void DenyRegistryKey(const std::u16string& key);
// The keys the program opened and has not closed, by their paths.
std::vector<std::u16string> OpenRegistryKeys();

}  // namespace simwin
