// Simulated registry: the keys and values of the local machine that a test set up, keys
// opened with the access asked for and closed, values read by their type.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device_machine.h"
#include "machine.h"
#include "simwin/registry_control.h"
#include "simwin/simwin.h"

namespace {

// The bytes stay as the test gave them. A string may lack its terminating null here, because
// RegGetValueW adds one to its own copy.
struct Value {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string path;  // as the test first named it
  std::map<std::u16string, Value> values;  // by folded name
  bool denied = false;
};

struct OpenKey {
  std::u16string folded;  // the key's path, folded
  REGSAM access = 0;
};

struct RegistryState {
  std::map<std::u16string, Key> keys;  // by folded path; "" is HKEY_LOCAL_MACHINE itself
  std::map<HKEY, OpenKey> open;
  std::uintptr_t nextHandle = 0x1000;
  int badCloses = 0;
};

// The area's state: one record, reset whole.
RegistryState& State() {
  static RegistryState state;
  return state;
}

// A path with its empty parts left out: "A\\\\B\\" is "A\\B".
std::u16string Tidy(const std::u16string& path) {
  std::u16string tidy;
  std::u16string part;
  // A separator goes in only before a part that follows another, so leading, doubled and trailing
  // backslashes all vanish.
  const auto flush = [&] {
    if (part.empty()) return;
    tidy += (tidy.empty() ? u"" : u"\\") + part;
    part.clear();
  };
  for (char16_t c : path) {
    if (c == u'\\') {
      flush();
    } else {
      part.push_back(c);
    }
  }
  flush();
  return tidy;
}

// With folded "a" and a subkey that folds to "b\\c" the result is "a\\b\\c". An empty side adds no
// separator, so an empty subkey path names the key itself.
std::u16string Joined(const std::u16string& folded, LPCWSTR subKey) {
  const std::u16string below = simwin::devices::Fold(Tidy(simwin::devices::FromWide(subKey)));
  if (below.empty()) return folded;
  return folded.empty() ? below : folded + u"\\" + below;
}

// Finds the key or makes it, along with each key above it: "A\\B\\C" also makes "A" and "A\\B". A
// key that exists keeps its first spelling, values and denied mark.
Key& MadeKey(const std::u16string& path) {
  const std::u16string tidy = Tidy(path);
  const std::u16string folded = simwin::devices::Fold(tidy);
  RegistryState& s = State();
  // The keys above it.
  for (std::size_t at = folded.find(u'\\'); at != std::u16string::npos; at = folded.find(u'\\', at + 1)) {
    Key& above = s.keys[folded.substr(0, at)];
    // The offset was found in the folded path but cuts the unfolded one, so this relies on Fold
    // keeping every character's position.
    if (above.path.empty()) above.path = tidy.substr(0, at);
  }
  Key& key = s.keys[folded];
  if (key.path.empty()) key.path = tidy;
  return key;
}

// The folded path of a key handle: HKEY_LOCAL_MACHINE or one this process opened; false for
// any other handle.
bool PathOf(HKEY key, std::u16string& folded, REGSAM& access) {
  if (key == HKEY_LOCAL_MACHINE) {
    folded.clear();
    // KEY_READ includes KEY_QUERY_VALUE, so RegGetValueW can read through HKEY_LOCAL_MACHINE
    // without an open.
    access = KEY_READ;
    return true;
  }
  const auto found = State().open.find(key);
  if (found == State().open.end()) return false;
  folded = found->second.folded;
  access = found->second.access;
  return true;
}

// Whether a value of type meets the RRF_RT_* flags.
bool TypeAccepted(DWORD type, DWORD flags) {
  switch (type) {
    case REG_NONE: return (flags & RRF_RT_REG_NONE) != 0;
    case REG_SZ: return (flags & RRF_RT_REG_SZ) != 0;
    case REG_EXPAND_SZ: return (flags & RRF_RT_REG_EXPAND_SZ) != 0;
    case REG_BINARY: return (flags & RRF_RT_REG_BINARY) != 0;
    case REG_DWORD: return (flags & RRF_RT_REG_DWORD) != 0;
    case REG_MULTI_SZ: return (flags & RRF_RT_REG_MULTI_SZ) != 0;
    case REG_QWORD: return (flags & RRF_RT_REG_QWORD) != 0;
    // A type with no flag of its own, such as REG_DWORD_BIG_ENDIAN, passes only if the caller set
    // every RRF_RT_ANY bit.
    default: return (flags & RRF_RT_ANY) == RRF_RT_ANY;
  }
}

}  // namespace

namespace simwin {

void AddRegistryKey(const std::u16string& key) { MadeKey(key); }

void SetRegistryValue(const std::u16string& key, const std::u16string& name, DWORD type,
                      const std::vector<BYTE>& data) {
  // Makes the key if needed and replaces any value whose name folds the same.
  MadeKey(key).values[devices::Fold(name)] = {type, data};
}

void SetRegistryDword(const std::u16string& key, const std::u16string& name, DWORD value) {
  std::vector<BYTE> data(sizeof value);
  std::memcpy(data.data(), &value, sizeof value);
  SetRegistryValue(key, name, REG_DWORD, data);
}

void SetRegistryString(const std::u16string& key, const std::u16string& name, const std::u16string& value) {
  // No terminator is stored: "ab" takes 4 bytes here, and RegGetValueW reports 6.
  std::vector<BYTE> data(value.size() * sizeof(char16_t));
  if (!value.empty()) std::memcpy(data.data(), value.data(), data.size());
  SetRegistryValue(key, name, REG_SZ, data);
}

// Marks this key alone; keys below it can still be opened by their full path.
void DenyRegistryKey(const std::u16string& key) { MadeKey(key).denied = true; }

// Gives one path per open handle, so a key opened twice is listed twice.
std::vector<std::u16string> OpenRegistryKeys() {
  std::vector<std::u16string> paths;
  for (const auto& entry : State().open) {
    const auto key = State().keys.find(entry.second.folded);
    paths.push_back(key != State().keys.end() ? key->second.path : entry.second.folded);
  }
  return paths;
}

}  // namespace simwin

namespace simwin::detail {

// Drops open handles and the count of bad closes along with the keys, and handle numbering starts
// over.
void ResetRegistry() { State() = RegistryState(); }

void ReportRegistry(Report& lines) {
  const RegistryState& s = State();
  if (!s.open.empty()) {
    std::string line = Counted(s.open.size(), "registry key not closed:", "registry keys not closed:");
    for (const std::u16string& path : OpenRegistryKeys()) line += " " + Narrow(path);
    lines.push_back(line);
  }
  if (s.badCloses > 0)
    lines.push_back(Counted(static_cast<std::size_t>(s.badCloses), "bad RegCloseKey call", "bad RegCloseKey calls"));
}

}  // namespace simwin::detail

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  if (simwin::detail::CallFails("RegOpenKeyExW")) return static_cast<LSTATUS>(GetLastError());
  if (result == nullptr || options != 0) return ERROR_INVALID_PARAMETER;
  std::u16string folded;
  REGSAM access = 0;
  if (!PathOf(key, folded, access)) return ERROR_INVALID_HANDLE;
  RegistryState& s = State();
  const std::u16string path = Joined(folded, subKey);
  const auto found = s.keys.find(path);
  // The empty path is HKEY_LOCAL_MACHINE, which can be opened even when no entry was made for it.
  // That is why found is tested again before denied is read.
  if (!path.empty() && found == s.keys.end()) return ERROR_FILE_NOT_FOUND;
  if (found != s.keys.end() && found->second.denied) return ERROR_ACCESS_DENIED;
  const HKEY handle = reinterpret_cast<HKEY>(s.nextHandle);
  s.nextHandle += 4;
  // The WOW64 flags choose a registry view and grant no rights, so they are left out of the stored
  // access.
  s.open[handle] = {path, desired & ~static_cast<REGSAM>(KEY_WOW64_64KEY | KEY_WOW64_32KEY)};
  *result = handle;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (simwin::detail::CallFails("RegCloseKey")) return static_cast<LSTATUS>(GetLastError());
  if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  // Closing removes the handle, so a second close of it erases nothing and counts as bad.
  if (State().open.erase(key) == 0) {
    ++State().badCloses;
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type, PVOID data, LPDWORD size) {
  if (simwin::detail::CallFails("RegGetValueW")) return static_cast<LSTATUS>(GetLastError());
  if ((flags & RRF_RT_ANY) == 0 || (data != nullptr && size == nullptr)) return ERROR_INVALID_PARAMETER;
  std::u16string folded;
  REGSAM access = 0;
  if (!PathOf(key, folded, access)) return ERROR_INVALID_HANDLE;
  // The rights are those of the handle passed in, even when subKey leads to a key further down.
  if ((access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  RegistryState& s = State();
  const auto found = s.keys.find(Joined(folded, subKey));
  if (found == s.keys.end()) return ERROR_FILE_NOT_FOUND;
  // A denied key is refused only when reached through subKey. A handle opened before the key was
  // denied still reads its own values.
  if (found->second.denied && subKey != nullptr && subKey[0] != 0) return ERROR_ACCESS_DENIED;
  const auto named = found->second.values.find(simwin::devices::Fold(simwin::devices::FromWide(value)));
  if (named == found->second.values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& held = named->second;
  if (!TypeAccepted(held.type, flags)) return ERROR_UNSUPPORTED_TYPE;
  std::vector<BYTE> bytes = held.data;
  if (held.type == REG_SZ || held.type == REG_EXPAND_SZ) {
    // Pads to whole UTF-16 units before the terminator check: 3 bytes become 4, then 6 if the last
    // unit is not null.
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    if (bytes.size() < 2 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0) bytes.insert(bytes.end(), 2, 0);
  }
  // Set before the size checks, so the caller learns the type even when the result is
  // ERROR_MORE_DATA.
  if (type != nullptr) *type = held.type;
  if (size == nullptr) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(bytes.size());
  if (data == nullptr) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // Nothing is copied in part: a 4-byte buffer for a 6-byte value stays untouched and the size
  // comes back as 6.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed > 0) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}
