#include "engine/record_store.h"

#include <algorithm>
#include <new>

#include "suite_version.h"
#include "support/handles.h"
#include "support/system_library.h"

namespace {

// The two folders under ProgramData, each checked before use.
constexpr const WCHAR* SuiteFolderName = TEXT("\\Network Setup Suite");
constexpr const WCHAR* RunsFolderName = TEXT("\\runs");
// What a folder the programs make gets: the Administrators as its owner (as the package's
// folder has), SYSTEM and the Administrators full control, Users read and traverse, inherited
// by the files and folders in it; protected, so that ProgramData's own entries (which let
// every user add files and folders) do not flow in. A token that may not give the group the
// folder (ERROR_INVALID_OWNER) makes it its own, by its default owner.
constexpr const WCHAR* FolderDescriptor =
    TEXT("O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
constexpr const WCHAR* FolderDescriptorOwnDefault =
    TEXT("D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
// The rights that let someone put, change, remove or rename what a folder holds, or take the
// folder over.
constexpr DWORD WriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                              WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
// The most record files looked at in a folder.
constexpr std::size_t MaxListedRecords = 4 * KeptRecords;

int Problem(RecordsProblem& problem, int result, DWORD error, const RecordText& folder) {
  problem.result = result;
  problem.error = error;
  problem.folder = folder;
  return result;
}

bool ProgramDataPath(RecordText& path, DWORD& error) {
  using KnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using TaskMemFree = void(WINAPI*)(LPVOID);
  // Loaded here, not imported: shell32 brings user32 and much else into every start otherwise.
  const UniqueModule ole32 = LoadSystemLibrary(TEXT("ole32.dll"));
  const UniqueModule shell32 = LoadSystemLibrary(TEXT("shell32.dll"));
  const auto freeMemory = LibraryFunction<TaskMemFree>(ole32, "CoTaskMemFree");
  const auto knownFolderPath = LibraryFunction<KnownFolderPath>(shell32, "SHGetKnownFolderPath");
  if (freeMemory == nullptr || knownFolderPath == nullptr) {
    error = ERROR_PROC_NOT_FOUND;
    return false;
  }
  static const GUID ProgramData = {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
  PWSTR folder = nullptr;
  const HRESULT result = knownFolderPath(ProgramData, 0, nullptr, &folder);
  if (SUCCEEDED(result) && folder != nullptr) {
    path = folder;
    while (!path.empty() && path.back() == TEXT('\\')) path.pop_back();
  }
  // The caller frees the text even when the call fails.
  freeMemory(folder);
  if (FAILED(result) || path.empty()) {
    error = FAILED(result) && HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : ERROR_PATH_NOT_FOUND;
    return false;
  }
  return true;
}

bool IsSid(PSID sid, WELL_KNOWN_SID_TYPE type) { return IsWellKnownSid(sid, type) != FALSE; }

bool IsTrustedInstaller(PSID sid) {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID installer = nullptr;
  // NT SERVICE\TrustedInstaller, the owner of the system's own folders.
  if (!AllocateAndInitializeSid(&authority, 6, 80, 956008885, 3418522649u, 1831038044, 1853292631, 2271478464u, 0, 0,
                                &installer))
    return false;
  const bool same = EqualSid(sid, installer) != FALSE;
  FreeSid(installer);
  return same;
}

// Wine keeps no access list on a file: whatever a program asks, every file and folder is owned
// by the account Wine runs as, which has full control of it, and nobody else can write there.
// Under Wine that account counts as the Administrators do (on Windows it never does: a folder of
// an administrator's own lets that administrator's unelevated programs write).
struct OwnAccount {
  std::unique_ptr<BYTE[]> user;  // TOKEN_USER, under Wine only
  PSID sid = nullptr;
};

// The process's account: its TOKEN_USER, whose User.Sid points into it; null when the token
// cannot be asked.
std::unique_ptr<BYTE[]> ReadTokenUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  const UniqueHandle owned(token);
  DWORD needed = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  if (needed == 0 || needed > 0x10000) return nullptr;
  std::unique_ptr<BYTE[]> user(new (std::nothrow) BYTE[needed]);
  if (!user || !GetTokenInformation(token, TokenUser, user.get(), needed, &needed)) return nullptr;
  return user;
}

OwnAccount WineAccount() {
  OwnAccount own;
  const HMODULE ntdll = GetModuleHandleW(TEXT("ntdll.dll"));
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return own;
  own.user = ReadTokenUser();
  if (own.user) own.sid = reinterpret_cast<TOKEN_USER*>(own.user.get())->User.Sid;
  return own;
}

bool TrustedAccount(PSID sid, const OwnAccount& own) {
  return IsSid(sid, WinLocalSystemSid) || IsSid(sid, WinBuiltinAdministratorsSid) || IsTrustedInstaller(sid) ||
         (own.sid != nullptr && EqualSid(sid, own.sid));
}

// Whether only trusted accounts can write to the folder: its owner is one of them and no entry
// of its DACL that applies to the folder itself gives anyone else a right to write. An entry
// for CREATOR OWNER gives nobody anything on the folder itself; a null DACL gives everyone
// everything; an entry of a kind not read here counts against the folder.
bool OnlyTrustedWrite(PSID owner, PACL dacl, const OwnAccount& own) {
  if (owner == nullptr || !IsValidSid(owner) || !TrustedAccount(owner, own)) return false;
  if (dacl == nullptr) return false;
  ACL_SIZE_INFORMATION size = {};
  if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return false;
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry) || entry == nullptr) return false;
    const ACE_HEADER& header = *static_cast<const ACE_HEADER*>(entry);
    if ((header.AceFlags & INHERIT_ONLY_ACE) != 0 || header.AceType == ACCESS_DENIED_ACE_TYPE) continue;
    if (header.AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
    const ACCESS_ALLOWED_ACE& allowed = *static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed.Mask & WriteRights) == 0) continue;
    PSID sid = const_cast<DWORD*>(&allowed.SidStart);
    if (!IsValidSid(sid)) return false;
    if (!TrustedAccount(sid, own) && !IsSid(sid, WinCreatorOwnerSid)) return false;
  }
  return true;
}

// Checks one folder: RecordsDone, RecordsNoFolder when it does not exist, RecordsUnsafe, or
// RecordsFailed with error.
int CheckFolder(const RecordText& path, DWORD& error) {
  // The folder itself, not what a junction there leads to.
  UniqueFile folder(CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder.Valid()) {
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RecordsNoFolder : RecordsFailed;
  }
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!GetFileInformationByHandle(folder.Get(), &information)) {
    error = GetLastError();
    return RecordsFailed;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return RecordsUnsafe;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR received = nullptr;
  error = GetSecurityInfo(folder.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                          &owner, nullptr, &dacl, nullptr, &received);
  const UniqueLocalMemory descriptor(received);
  if (error != ERROR_SUCCESS) return RecordsFailed;
  return OnlyTrustedWrite(owner, dacl, WineAccount()) ? RecordsDone : RecordsUnsafe;
}

// Makes the folder with the records' access list, where it is missing.
bool MakeFolder(const RecordText& path, DWORD& error) {
  for (const WCHAR* text : {FolderDescriptor, FolderDescriptorOwnDefault}) {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &made, nullptr)) {
      error = GetLastError();
      return false;
    }
    const UniqueLocalMemory descriptor(made);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, made, FALSE};
    if (CreateDirectoryW(path.c_str(), &attributes)) return true;
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return true;
    if (error != ERROR_INVALID_OWNER) return false;
  }
  return false;
}

RecordText FilePath(const RecordFolder& folder, const WCHAR* id) {
  RecordText path = folder.path;
  path += TEXT("\\");
  path += id;
  path += TEXT(".json");
  return path;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

struct RecordName {
  WCHAR id[RecordIdChars];
};

bool Newer(const RecordName& a, const RecordName& b) {
  // Ids are fixed-width digits: their order is their records' order.
  for (std::size_t i = 0; i < RecordIdChars; ++i) {
    if (a.id[i] != b.id[i]) return a.id[i] > b.id[i];
    if (a.id[i] == 0) return false;
  }
  return false;
}

// The ids of the record files in the folder, newest first, at most MaxListedRecords.
int ListRecords(const RecordFolder& folder, std::unique_ptr<RecordName[]>& names, std::size_t& count,
                DWORD& error) {
  count = 0;
  names.reset(new (std::nothrow) RecordName[MaxListedRecords]);
  if (!names) {
    error = ERROR_NOT_ENOUGH_MEMORY;
    return RecordsFailed;
  }
  const RecordText pattern = folder.path + TEXT("\\*.json");
  WIN32_FIND_DATAW found = {};
  UniqueFind search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  if (!search.Valid()) {
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? RecordsDone : RecordsFailed;
  }
  do {
    std::size_t length = 0;
    while (length < MAX_PATH && found.cFileName[length] != 0) ++length;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || length < 5) continue;
    if (!IsRecordId(found.cFileName, length - 5)) continue;
    if (count == MaxListedRecords) break;
    for (std::size_t i = 0; i < length - 5; ++i) names[count].id[i] = found.cFileName[i];
    names[count].id[length - 5] = 0;
    ++count;
  } while (FindNextFileW(search.Get(), &found));
  error = GetLastError();
  search.Reset();
  std::sort(names.get(), names.get() + count, Newer);
  if (error != ERROR_NO_MORE_FILES && count < MaxListedRecords) return RecordsFailed;
  error = 0;
  return RecordsDone;
}

// The file's whole content, at most MaxRecordBytes; false for a file that cannot be read or is larger.
bool ReadWhole(const RecordText& path, RecordBytes& content) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > MaxRecordBytes)
    return false;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size.QuadPart) + 1]);
  if (!buffer) return false;
  std::size_t have = 0;
  const std::size_t want = static_cast<std::size_t>(size.QuadPart);
  while (have < want) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer.get() + have, static_cast<DWORD>(want - have), &read, nullptr)) return false;
    if (read == 0) break;
    have += read;
  }
  content = RecordBytes();
  content.append(buffer.get(), have);
  return have == want;
}

void AsciiText(RecordText& text, const char* ascii) {
  text = RecordText();
  for (; *ascii != 0; ++ascii) text += static_cast<WCHAR>(static_cast<unsigned char>(*ascii));
}

}  // namespace

int OpenRecordFolder(bool create, RecordFolder& folder, RecordsProblem& problem) {
  problem = RecordsProblem();
  RecordText data;
  DWORD error = 0;
  if (!ProgramDataPath(data, error)) return Problem(problem, RecordsFailed, error, RecordText(TEXT("%ProgramData%")));
  const RecordText suite = data + SuiteFolderName;
  const RecordText runs = suite + RunsFolderName;
  for (const RecordText* path : {&suite, &runs}) {
    int checked = CheckFolder(*path, error);
    if (checked == RecordsNoFolder && create) {
      if (!MakeFolder(*path, error)) return Problem(problem, RecordsFailed, error, *path);
      checked = CheckFolder(*path, error);
    }
    if (checked == RecordsNoFolder) return Problem(problem, RecordsNoFolder, 0, *path);
    if (checked != RecordsDone) return Problem(problem, checked, checked == RecordsUnsafe ? 0 : error, *path);
  }
  folder.path = runs;
  return RecordsDone;
}

void StampRecord(RunRecord& record, const WCHAR* program) {
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  record.time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
  record.program = program;
  AsciiText(record.version, SUITE_VERSION_TEXT);
  record.userDomain = RecordText();
  record.userName = RecordText();

  const std::unique_ptr<BYTE[]> user = ReadTokenUser();
  if (!user) return;
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid;
  // Account and domain names are far shorter than this; a longer one is asked for by its size.
  DWORD nameLength = 257, domainLength = 257;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<WCHAR[]> name(new (std::nothrow) WCHAR[nameLength]);
    std::unique_ptr<WCHAR[]> domain(new (std::nothrow) WCHAR[domainLength]);
    if (!name || !domain) return;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name.get(), &nameLength, domain.get(), &domainLength, &use)) {
      record.userName = name.get();
      record.userDomain = domain.get();
      return;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || nameLength > 0x8000 || domainLength > 0x8000) return;
  }
}

int WriteRecord(const RecordFolder& folder, RunRecord& record, RecordsProblem& problem) {
  problem = RecordsProblem();
  DWORD error = 0;
  // Runs are made one at a time under the run lock; ids of the same millisecond get a number.
  for (int collision = 0; collision <= 9; ++collision) {
    if (collision == 1) continue;
    MakeRecordId(record.time, collision, record.id);
    const RecordBytes json = RecordJson(record);
    const RecordText path = FilePath(folder, record.id);
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return Problem(problem, RecordsFailed, error, folder.path);
    }
    const bool written = WriteAll(file.Get(), json.data(), json.size()) && FlushFileBuffers(file.Get());
    if (!written) error = GetLastError();
    file.Reset();
    if (!written) {
      DeleteFileW(path.c_str());
      return Problem(problem, RecordsFailed, error, folder.path);
    }
    // The oldest beyond the newest KeptRecords go; one that cannot be removed now goes next time.
    std::unique_ptr<RecordName[]> names;
    std::size_t count = 0;
    if (ListRecords(folder, names, count, error) == RecordsDone) {
      for (std::size_t i = KeptRecords; i < count; ++i) DeleteFileW(FilePath(folder, names[i].id).c_str());
    }
    return RecordsDone;
  }
  return Problem(problem, RecordsFailed, ERROR_FILE_EXISTS, folder.path);
}

int ReadRecords(const RecordFolder& folder, RecordList& list, RecordsProblem& problem) {
  problem = RecordsProblem();
  list = RecordList();
  std::unique_ptr<RecordName[]> names;
  std::size_t count = 0;
  DWORD error = 0;
  if (ListRecords(folder, names, count, error) != RecordsDone) return Problem(problem, RecordsFailed, error, folder.path);
  const std::size_t kept = count < KeptRecords ? count : KeptRecords;
  list.records.reset(new (std::nothrow) RunRecord[kept == 0 ? 1 : kept]);
  if (!list.records) return Problem(problem, RecordsFailed, ERROR_NOT_ENOUGH_MEMORY, folder.path);
  for (std::size_t i = 0; i < kept; ++i) {
    RecordBytes content;
    RunRecord& record = list.records[list.count];
    if (ReadWhole(FilePath(folder, names[i].id), content) && ReadRecordJson(content.data(), content.size(), record) &&
        SameRecordId(record.id, names[i].id)) {
      ++list.count;
    } else {
      record = RunRecord();
      ++list.unreadable;
    }
  }
  return RecordsDone;
}
