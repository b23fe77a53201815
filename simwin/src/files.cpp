// Files and folders: one file system, drive C:, of folders, files and junctions, each with its
// security descriptor; the handles to them in the one table of kernel handles ("file"),
// reads and writes through them, sharing, the access check against the account the process
// runs as, inheritance of a new object's descriptor, renames and deletions, and listings.
// Objects are kept by shared pointer so that a handle stays usable on a file deleted or
// renamed under it, as on Windows.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "file_system.h"
#include "kernel_handles.h"
#include "machine.h"
#include "security.h"
#include "simwin/files_control.h"
#include "simwin/setupapi_control.h"
#include "simwin/simwin.h"

namespace {

using simwin::detail::Descriptor;

enum class Kind { File, Folder, Junction };

// One object of the drive. Which fields count depends on kind: children for a folder, bytes for a
// file, target for a junction. The name that finds a node is its key in the parent's children, so
// a rename has to change both the key and name.
struct Node {
  Kind kind = Kind::File;
  std::u16string name;  // as it was made or last renamed
  // The map's order is the order of listings and of FolderNames: by folded UTF-16 value, so "_"
  // comes after the letters.
  std::map<std::u16string, std::shared_ptr<Node>> children;  // by the name folded
  std::string bytes;
  Descriptor descriptor;
  std::u16string target;  // a junction's
  std::uint64_t created = 0;
  std::uint64_t written = 0;
  std::uint64_t accessed = 0;
  // Given once by NewNode and kept through renames, so it identifies the object rather than its
  // path.
  DWORD index = 0;
  bool unflushed = false;  // written through a handle and not flushed since
};
using NodePtr = std::shared_ptr<Node>;

// One successful CreateFileW. Each opening has its own position and sharing, while bytes and times
// belong to the node that several openings may share.
struct OpenFile {
  NodePtr node;
  DWORD access = 0;  // as granted, generic rights mapped
  DWORD share = 0;
  std::uint64_t position = 0;
  bool open = true;
};

// A snapshot of the matching entries taken when the search starts; files made or deleted later do
// not change it.
struct Listing {
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
  bool open = true;
};

struct FilesState {
  NodePtr root;
  // Closed entries stay in place so that the numbers kept in the kernel handle table go on
  // pointing at the right element.
  std::vector<OpenFile> files;  // file #n is files[n - 1]
  std::vector<Listing> listings;
  int badFindCloses = 0;
  std::vector<std::string> faults;
  DWORD nextIndex = 1;
};

// The area's state: one record, reset whole (ResetFiles puts the drive's first folders in).
FilesState& State() {
  static FilesState state;
  return state;
}

constexpr const char* FileKind = "file";
// Search handles are this base plus 8 per listing, decoded by ListingOf. They are not in the
// kernel handle table, and they lie in another range than the event log's handles.
constexpr std::uintptr_t ListingBase = 0x7E000000000ull;
// Stops junctions that lead to each other: one that targets itself is followed 31 times, at depths
// 0 to 30, and then refused.
constexpr int JunctionDepth = 31;
// Execute counts as reading for the sharing check, though FileRead itself asks for FILE_READ_DATA.
constexpr DWORD ReadRights = FILE_READ_DATA | FILE_EXECUTE;
constexpr DWORD WriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA;
// SYSTEM and the administrators get full access, users a narrower mask, all inheritable by files
// and folders. Make and SetUp hand it to NewObjectDescriptor as the parent's descriptor for
// whatever is put directly under C:\.
constexpr char16_t RootDescriptor[] = u"O:SYG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

void Fault(const std::string& what) { State().faults.push_back(what); }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The key form of a name. Each lookup, insertion and erasure in children has to go through it, or
// one object could be held under two keys. Only a to z are folded, so accented letters that differ
// in case are different names.
std::u16string Folded(const std::u16string& name) {
  std::u16string folded = name;
  for (char16_t& c : folded)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return folded;
}

bool Wild(char16_t c) { return c == u'*' || c == u'?'; }

// Judges a single name after Split has cut the path, which is why separators are not tested here.
// Control characters below 0x20 are refused too.
bool ValidName(const std::u16string& name, bool wildcards) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|') return false;
    if (Wild(c) && !wildcards) return false;
  }
  return true;
}

// A path split into its names below the root of C:. 0, or the error of a path Windows would
// refuse: ERROR_PATH_NOT_FOUND for one that is not absolute on C:, ERROR_INVALID_NAME for a
// name with a character a name may not have (wildcards allowed in the last one when asked).
DWORD Split(LPCWSTR path, std::vector<std::u16string>& names, bool wildcards = false) {
  // Worked example: "c:/a//b/./x/../d. " gives a, b, d. Slashes are turned first, the empty name
  // and "." are skipped, ".." takes x away again, and the last name loses its dot and space.
  names.clear();
  if (path == nullptr) return ERROR_PATH_NOT_FOUND;
  std::u16string text = path;
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
  // The prefix that turns off the parsing of a path: no "." or ".." then.
  const bool literal = text.rfind(u"\\\\?\\", 0) == 0;
  if (literal) text = text.substr(4);
  // The root needs its separator: "C:\" passes and yields no names, while "C:" alone is refused.
  if (text.size() < 3 || (text[0] != u'C' && text[0] != u'c') || text[1] != u':' || text[2] != u'\\')
    return ERROR_PATH_NOT_FOUND;
  std::size_t at = 3;
  // The loop runs while at equals the size as well; the name found there is empty and is skipped,
  // so a trailing separator adds nothing.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(u'\\', at), text.size());
    std::u16string name = text.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    if (!literal && name == u".") continue;
    // Resolved on the text, before any junction is looked at: C:\j\..\b is C:\b wherever j leads.
    // At the root ".." has no effect.
    if (!literal && name == u"..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    // Windows drops the dots and spaces a name ends with.
    if (!literal) {
      while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
      // A name made only of dots and spaces, such as "...", is empty by now and is dropped.
      if (name.empty()) continue;
    }
    names.push_back(name);
  }
  // Checked after ".." has been applied, so a bad name that was stepped out of does not count.
  // Only the last name may hold wildcards.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!ValidName(names[i], wildcards && i + 1 == names.size())) return ERROR_INVALID_NAME;
  return 0;
}

// Where a path leads: the folder it is in and the object there (null when there is none).
struct Place {
  NodePtr parent;  // null for the root itself
  std::u16string name;
  NodePtr node;
};

DWORD Locate(const std::vector<std::u16string>& names, bool followLast, Place& place, int depth = 0);

// A junction's target as a folder (or, for the last name, whatever is there).
DWORD Follow(const NodePtr& junction, bool last, Place& place, int depth) {
  // Depth counts the junctions followed on this chain; Locate passes it on, and the call below
  // adds one.
  if (depth >= JunctionDepth) return ERROR_CANT_RESOLVE_FILENAME;
  std::vector<std::u16string> names;
  if (Split(junction->target.c_str(), names) != 0) return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  const DWORD error = Locate(names, true, place, depth + 1);
  // A junction in the middle of a path turns any failure into ERROR_PATH_NOT_FOUND; at the end of
  // the path the precise error is kept.
  if (error != 0) return last ? error : ERROR_PATH_NOT_FOUND;
  return 0;
}

// Walks the names from the root. A missing last name is not an error: the result is 0 with
// place.node null and place.parent set, which is what the creating calls need. A missing or
// unusable folder on the way is ERROR_PATH_NOT_FOUND. No rights are checked during the walk.
DWORD Locate(const std::vector<std::u16string>& names, bool followLast, Place& place, int depth) {
  place = Place();
  NodePtr folder = State().root;
  if (names.empty()) {
    place.node = folder;
    return 0;
  }
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    const auto it = folder->children.find(Folded(names[i]));
    if (it == folder->children.end()) return ERROR_PATH_NOT_FOUND;
    NodePtr next = it->second;
    if (next->kind == Kind::Junction) {
      Place target;
      // Follow can succeed with no object at the target, so the null test is needed before the
      // kind is read.
      if (Follow(next, false, target, depth) != 0 || target.node == nullptr) return ERROR_PATH_NOT_FOUND;
      next = target.node;
    }
    if (next->kind != Kind::Folder) return ERROR_PATH_NOT_FOUND;
    folder = next;
  }
  // These are filled in before the lookup so that they are there for the caller even when the name
  // is free.
  place.parent = folder;
  place.name = names.back();
  const auto it = folder->children.find(Folded(names.back()));
  if (it == folder->children.end()) return 0;
  place.node = it->second;
  if (followLast && place.node->kind == Kind::Junction) {
    Place target;
    const DWORD error = Follow(place.node, true, target, depth);
    if (error != 0) return error;
    // The whole place is replaced, so parent and name are now those of the target. Rights added
    // from the parent then come from the target's folder, not from the one that holds the
    // junction.
    place = target;
  }
  return 0;
}

// followLast decides whether a junction at the end stands for itself (deleting, moving, reading
// attributes) or for its target (opening, reading security).
DWORD LocatePath(LPCWSTR path, bool followLast, Place& place) {
  std::vector<std::u16string> names;
  const DWORD error = Split(path, names);
  return error != 0 ? error : Locate(names, followLast, place);
}

DWORD RightsOn(const NodePtr& node) {
  return simwin::detail::FileRightsFor(node->descriptor, simwin::detail::CurrentAccount());
}

// What this process may do to node, with what its folder grants on its entries added.
DWORD RightsWithParent(const Place& place) {
  DWORD rights = RightsOn(place.node);
  if (place.parent != nullptr) {
    const DWORD parent = RightsOn(place.parent);
    // A folder that grants FILE_DELETE_CHILD lets its entries be deleted or moved even when their
    // own descriptors do not grant DELETE.
    if ((parent & FILE_DELETE_CHILD) != 0) rights |= DELETE;
    if ((parent & FILE_LIST_DIRECTORY) != 0) rights |= FILE_READ_ATTRIBUTES;
  }
  return rights;
}

// Whether an opening with access and share can stand beside the handles open on node. Only
// handles that read, write or delete take part in sharing, as on Windows.
bool Shares(const NodePtr& node, DWORD access, DWORD share) {
  const bool reads = (access & ReadRights) != 0;
  const bool writes = (access & WriteRights) != 0;
  const bool deletes = (access & DELETE) != 0;
  for (const OpenFile& open : State().files) {
    if (!open.open || open.node != node) continue;
    const bool r = (open.access & ReadRights) != 0;
    const bool w = (open.access & WriteRights) != 0;
    const bool d = (open.access & DELETE) != 0;
    // A handle with only rights such as FILE_READ_ATTRIBUTES or SYNCHRONIZE blocks nobody.
    if (!r && !w && !d) continue;
    if ((reads && (open.share & FILE_SHARE_READ) == 0) || (writes && (open.share & FILE_SHARE_WRITE) == 0) ||
        (deletes && (open.share & FILE_SHARE_DELETE) == 0))
      return false;
    if ((reads || writes || deletes) &&
        ((r && (share & FILE_SHARE_READ) == 0) || (w && (share & FILE_SHARE_WRITE) == 0) ||
         (d && (share & FILE_SHARE_DELETE) == 0)))
      return false;
  }
  return true;
}

// Stricter than Shares: any open handle counts, whatever its access or sharing. MoveFileExW uses
// it for the file about to be replaced.
bool OpenOn(const NodePtr& node) {
  return std::any_of(State().files.begin(), State().files.end(),
                     [&](const OpenFile& f) { return f.open && f.node == node; });
}

DWORD AttributesOf(const Node& node, bool itself) {
  switch (node.kind) {
    case Kind::Folder: return FILE_ATTRIBUTE_DIRECTORY;
    case Kind::Junction:
      return FILE_ATTRIBUTE_DIRECTORY | (itself ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    case Kind::File:
    default: return FILE_ATTRIBUTE_ARCHIVE;
  }
}

// Splits the 64-bit value into halves, low first: 0x100000002 becomes low 2 and high 1.
FILETIME AsFileTime(std::uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

NodePtr NewNode(Kind kind, const std::u16string& name, const Descriptor& descriptor) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->name = name;
  node->descriptor = descriptor;
  // One reading of the clock for all three, so a new object's times are equal.
  node->created = node->written = node->accessed = simwin::detail::NowFileTime();
  node->index = State().nextIndex++;
  return node;
}

// The descriptor a security attributes record carries: none, one simwin made, or (false, a
// fault) any other pointer.
bool GivenDescriptor(LPSECURITY_ATTRIBUTES attributes, Descriptor& given, bool& has) {
  // Attributes with a null lpSecurityDescriptor count as none given, and the new object's
  // descriptor is then worked out from its folder's.
  has = attributes != nullptr && attributes->lpSecurityDescriptor != nullptr;
  if (!has) return true;
  return simwin::detail::LiveDescriptor(attributes->lpSecurityDescriptor, given);
}

// Makes a new file or folder in place.parent: the checks of the folder's rights and of the
// descriptor, then the object.
DWORD Make(const Place& place, Kind kind, LPSECURITY_ATTRIBUTES attributes, NodePtr& made) {
  const DWORD needed = kind == Kind::File ? FILE_ADD_FILE : FILE_ADD_SUBDIRECTORY;
  if ((RightsOn(place.parent) & needed) == 0) return ERROR_ACCESS_DENIED;
  Descriptor given;
  bool has = false;
  if (!GivenDescriptor(attributes, given, has)) return ERROR_INVALID_SECURITY_DESCR;
  Descriptor descriptor;
  DWORD error = 0;
  if (!simwin::detail::NewObjectDescriptor(place.parent->descriptor, kind != Kind::File,
                                           simwin::detail::CurrentAccount(), has ? &given : nullptr, descriptor, error))
    return error;
  made = NewNode(kind, place.name, descriptor);
  place.parent->children[Folded(place.name)] = made;
  place.parent->written = simwin::detail::NowFileTime();
  return 0;
}

// Whether folder holds node, at any depth.
bool Holds(const Node& folder, const Node& node) {
  for (const auto& child : folder.children)
    if (child.second.get() == &node || Holds(*child.second, node)) return true;
  return false;
}

// The pointer goes into State().files and lasts only until the next CreateFileW, which may move
// the vector.
OpenFile* OpenFileOf(HANDLE handle) {
  const int number = simwin::detail::OpenKernelObject(handle, FileKind);
  return number == 0 ? nullptr : &State().files[static_cast<std::size_t>(number - 1)];
}

// The test's set-up: the folders up to path made as an administrator's installer would,
// through the junctions on the way.
NodePtr FolderForSetUp(const std::vector<std::u16string>& names, std::size_t count, int depth = 0) {
  NodePtr folder = State().root;
  for (std::size_t i = 0; i < count; ++i) {
    const std::u16string key = Folded(names[i]);
    const auto it = folder->children.find(key);
    if (it != folder->children.end() && it->second->kind == Kind::Folder) {
      folder = it->second;
      continue;
    }
    std::vector<std::u16string> target;
    if (it != folder->children.end() && it->second->kind == Kind::Junction && depth < JunctionDepth &&
        Split(it->second->target.c_str(), target) == 0) {
      // Starts again from the root with the target's names, making whatever folders are missing
      // there, and then goes on with the rest of this path inside the result.
      folder = FolderForSetUp(target, target.size(), depth + 1);
      continue;
    }
    Descriptor descriptor;
    DWORD error = 0;
    simwin::detail::NewObjectDescriptor(folder->descriptor, true, simwin::Account::Administrator, nullptr, descriptor,
                                        error);
    NodePtr made = NewNode(Kind::Folder, names[i], descriptor);
    // A file under this name does not stop the set-up: the new folder takes its key.
    folder->children[key] = made;
    folder = made;
  }
  return folder;
}

// Puts an object the test describes in place; false (a fault) for a path or text simwin
// cannot take.
bool SetUp(const char* control, const std::u16string& path, Kind kind, const std::u16string& sddl, NodePtr& made) {
  // Path and descriptor are both checked before the tree is touched, so a refused set-up leaves no
  // folders behind.
  std::vector<std::u16string> names;
  Descriptor given;
  const std::string where = std::string(control) + "(" + simwin::detail::Narrow(path) + ")";
  if (Split(path.c_str(), names) != 0 || names.empty()) {
    Fault(where + ": not a path below C:\\ simwin can make");
    return false;
  }
  if (!sddl.empty() && !simwin::detail::ReadDescriptor(sddl, given)) {
    Fault(where + ": a descriptor simwin cannot read");
    return false;
  }
  const NodePtr folder = FolderForSetUp(names, names.size() - 1);
  // The test's owner is taken as it is: objects of SYSTEM or of TrustedInstaller are set up too.
  const std::string owner = given.owner.empty() ? "S-1-5-32-544" : given.owner;
  // Kept out of the call to NewObjectDescriptor, which works with the administrator's account, and
  // written into the result afterwards. Without an owner in the text, the built-in Administrators
  // group is used.
  given.owner.clear();
  Descriptor descriptor;
  DWORD error = 0;
  simwin::detail::NewObjectDescriptor(folder->descriptor, kind != Kind::File, simwin::Account::Administrator, &given,
                                      descriptor, error);
  descriptor.owner = owner;
  made = NewNode(kind, names.back(), descriptor);
  // Replaces what was there: setting up a folder again gives a new, empty one. Handles open on the
  // old object keep it through their shared pointer.
  folder->children[Folded(names.back())] = made;
  return true;
}

// "*" any run of characters, "?" any one, letters without regard to case unless asked.
bool Matches(const std::u16string& pattern, const std::u16string& name, bool caseSensitive) {
  const std::u16string p = caseSensitive ? pattern : Folded(pattern);
  const std::u16string n = caseSensitive ? name : Folded(name);
  // star remembers the last "*" and mark where its run ends. On a mismatch the run grows by one
  // character and matching resumes after the star. For "A*C" on "ABCC": the run is first empty,
  // grows over B, then over the first C, and the last C ends both.
  std::size_t pi = 0;
  std::size_t ni = 0;
  std::size_t star = std::u16string::npos;
  std::size_t mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u16string::npos) {
      // Only the latest star needs retrying, since a longer run for an earlier one could not match
      // more.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  // Stars left over match nothing, so "AB*" accepts "AB", but any other remainder of the pattern
  // means no match.
  return pi == p.size();
}

// The name is a parameter so that "." and ".." can be listed with the folder's own data.
WIN32_FIND_DATAW FindData(const Node& node, const std::u16string& name) {
  WIN32_FIND_DATAW data;
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = AttributesOf(node, true);
  data.ftCreationTime = AsFileTime(node.created);
  data.ftLastAccessTime = AsFileTime(node.accessed);
  data.ftLastWriteTime = AsFileTime(node.written);
  const std::uint64_t size = node.kind == Kind::File ? node.bytes.size() : 0;
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  if (node.kind == Kind::Junction) data.dwReserved0 = IO_REPARSE_TAG_MOUNT_POINT;
  // At most MAX_PATH - 1 characters are copied; the cleared record supplies the terminating zero.
  const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length), data.cFileName);
  return data;
}

// Null for a value that is not a listing's handle or whose listing is closed. A later search may
// move the vector, so the pointer is not to be kept.
Listing* ListingOf(HANDLE find) {
  const auto value = reinterpret_cast<std::uintptr_t>(find);
  if (value < ListingBase || (value - ListingBase) % 8 != 0) return nullptr;
  const std::size_t index = (value - ListingBase) / 8;
  if (index >= State().listings.size() || !State().listings[index].open) return nullptr;
  return &State().listings[index];
}

DWORD SecurityOf(const NodePtr& node, SECURITY_INFORMATION information, PSID* owner, PSID* group, PACL* dacl,
                 PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) {
  // Tested before the other bits, so a request that includes the SACL gets this error whatever
  // else it asks for. The function returns its errors and leaves the last error alone.
  if ((information & SACL_SECURITY_INFORMATION) != 0) return ERROR_PRIVILEGE_NOT_HELD;
  constexpr DWORD Known = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  if (information == 0 || (information & ~Known) != 0 || descriptor == nullptr) return ERROR_INVALID_PARAMETER;
  void* parts[3] = {nullptr, nullptr, nullptr};
  *descriptor = simwin::detail::NewLocalDescriptor(
      node->descriptor, (information & OWNER_SECURITY_INFORMATION) != 0, (information & GROUP_SECURITY_INFORMATION) != 0,
      (information & DACL_SECURITY_INFORMATION) != 0, &parts[0], &parts[1], &parts[2]);
  if (owner != nullptr) *owner = parts[0];
  if (group != nullptr) *group = parts[1];
  if (dacl != nullptr) *dacl = static_cast<PACL>(parts[2]);
  if (sacl != nullptr) *sacl = nullptr;
  return ERROR_SUCCESS;
}

}  // namespace

// --- the test's side ---

namespace simwin {

void AddFolder(const std::u16string& path, const std::u16string& sddl) {
  NodePtr made;
  SetUp("AddFolder", path, Kind::Folder, sddl, made);
}

void AddFileBytes(const std::u16string& path, const std::string& bytes, const std::u16string& sddl) {
  NodePtr made;
  if (SetUp("AddFileBytes", path, Kind::File, sddl, made)) made->bytes = bytes;
}

void AddFile(const std::u16string& path) { AddFileBytes(path, ""); }

// The target is stored as given and only parsed when a path is followed through it, so it may be
// set up before its folder exists.
void AddJunction(const std::u16string& path, const std::u16string& target, const std::u16string& sddl) {
  NodePtr made;
  if (SetUp("AddJunction", path, Kind::Junction, sddl, made)) made->target = target;
}

// Does not follow a last junction, so one that leads nowhere is still a Junction and PathExists is
// true for it.
PathKind KindOf(const std::u16string& path) {
  Place place;
  if (LocatePath(path.c_str(), false, place) != 0 || place.node == nullptr) return PathKind::Missing;
  switch (place.node->kind) {
    case Kind::Folder: return PathKind::Folder;
    case Kind::Junction: return PathKind::Junction;
    case Kind::File:
    default: return PathKind::File;
  }
}

bool PathExists(const std::u16string& path) { return KindOf(path) != PathKind::Missing; }

// Follows a last junction. A wrong path is recorded as a fault because the empty result alone
// would look like an empty file.
std::string FileBytes(const std::u16string& path) {
  Place place;
  if (LocatePath(path.c_str(), true, place) != 0 || place.node == nullptr || place.node->kind != Kind::File) {
    Fault("FileBytes(" + detail::Narrow(path) + "): no file there");
    return "";
  }
  return place.node->bytes;
}

// Gives the names as they were made, not the folded keys. A missing path and an empty folder both
// give an empty list.
std::vector<std::u16string> FolderNames(const std::u16string& path) {
  Place place;
  std::vector<std::u16string> names;
  if (LocatePath(path.c_str(), true, place) != 0 || place.node == nullptr || place.node->kind != Kind::Folder)
    return names;
  for (const auto& child : place.node->children) names.push_back(child.second->name);
  return names;
}

std::u16string DescriptorOf(const std::u16string& path) {
  Place place;
  if (LocatePath(path.c_str(), false, place) != 0 || place.node == nullptr) return u"";
  return detail::DescriptorText(place.node->descriptor);
}

std::u16string JunctionTarget(const std::u16string& path) {
  Place place;
  if (LocatePath(path.c_str(), false, place) != 0 || place.node == nullptr) return u"";
  return place.node->target;
}

// Counts handles on the object at the path itself: for a junction, not those on its target.
// Handles on a file that was deleted are no longer found by its old path.
int OpenHandlesOn(const std::u16string& path) {
  Place place;
  if (LocatePath(path.c_str(), false, place) != 0 || place.node == nullptr) return 0;
  return static_cast<int>(std::count_if(State().files.begin(), State().files.end(),
                                        [&](const OpenFile& f) { return f.open && f.node == place.node; }));
}

bool WrittenUnflushed(const std::u16string& path) {
  Place place;
  return LocatePath(path.c_str(), true, place) == 0 && place.node != nullptr && place.node->unflushed;
}

}  // namespace simwin

// --- inside simwin ---

namespace simwin::detail {

// The order matters: the state is emptied first so that the root gets index 1, and the root must
// exist before AddFolder walks from it. The kernel handle table has to be reset along with this,
// since OpenFileOf uses its numbers as indexes into files.
void ResetFiles() {
  State() = FilesState();
  Descriptor root;
  ReadDescriptor(RootDescriptor, root);
  State().root = NewNode(Kind::Folder, u"C:", root);
  AddFolder(u"C:\\ProgramData", ProgramDataDescriptor);
}

// Files left open are not reported here; only search handles, bad closes and faults are.
void ReportFiles(Report& lines) {
  const auto listings = static_cast<std::size_t>(std::count_if(
      State().listings.begin(), State().listings.end(), [](const Listing& l) { return l.open; }));
  if (listings > 0) lines.push_back(Counted(listings, "find handle not closed", "find handles not closed"));
  if (State().badFindCloses > 0)
    lines.push_back(Counted(static_cast<std::size_t>(State().badFindCloses), "bad FindClose call", "bad FindClose calls"));
  for (const std::string& fault : State().faults) lines.push_back("file fault: " + fault);
}

bool IsFileHandle(HANDLE handle) { return OpenKernelObject(handle, FileKind) != 0; }

BOOL FileRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPVOID overlapped) {
  // Set before any check, so a failed read leaves a count of 0.
  if (bytesRead != nullptr) *bytesRead = 0;
  OpenFile* open = OpenFileOf(file);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped != nullptr || (buffer == nullptr && size > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (open->node->kind != Kind::File) return Fail(ERROR_INVALID_FUNCTION);
  if ((open->access & FILE_READ_DATA) == 0) return Fail(ERROR_ACCESS_DENIED);
  const std::string& bytes = open->node->bytes;
  // Another handle may have shortened the file, so the position can lie past the end. With 10
  // bytes, position 8 and size 5, from is 8 and taken is 2; the next read takes 0 and still
  // returns TRUE, which is how the end of the file shows.
  const std::size_t from = std::min<std::uint64_t>(open->position, bytes.size());
  const std::size_t taken = std::min<std::size_t>(size, bytes.size() - from);
  if (taken > 0) std::memcpy(buffer, bytes.data() + from, taken);
  open->position += taken;
  open->node->accessed = NowFileTime();
  if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(taken);
  return TRUE;
}

BOOL FileWrite(HANDLE file, const void* buffer, DWORD count, LPDWORD written) {
  OpenFile* open = OpenFileOf(file);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (open->node->kind != Kind::File) return Fail(ERROR_INVALID_FUNCTION);
  // Either right is enough to write; which of the two it is decides below where the bytes go.
  if ((open->access & WriteRights) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (count > 0 && buffer == nullptr) return Fail(ERROR_NOACCESS);
  std::string& bytes = open->node->bytes;
  // A handle that may only append writes at the end.
  if ((open->access & FILE_WRITE_DATA) == 0) open->position = bytes.size();
  // After another handle has emptied the file, a position of 10 first puts 10 zero bytes in front
  // of the new data.
  if (open->position > bytes.size()) bytes.resize(open->position, '\0');
  // Overwrites what is there and extends the file by the rest. With 6 bytes, position 4 and count
  // 5, the last 2 bytes are replaced by 5, and the size becomes 9.
  bytes.replace(open->position, std::min<std::size_t>(count, bytes.size() - open->position),
                static_cast<const char*>(buffer), count);
  open->position += count;
  open->node->written = NowFileTime();
  // Writing zero bytes does not mark the file, and it does not clear an earlier mark.
  open->node->unflushed = open->node->unflushed || count > 0;
  *written = count;
  return TRUE;
}

void FileHandleClosed(int number) {
  OpenFile& open = State().files[static_cast<std::size_t>(number - 1)];
  open.open = false;
  // Gives up this handle's share of the node. A file already deleted is freed when the last such
  // share goes.
  open.node.reset();
}

bool EnsureFolder(const std::u16string& path, const std::u16string& sddl) {
  Place place;
  // An existing folder is left as it is, with its own descriptor; sddl applies only to one made
  // here. A file at the path gives false and is not replaced.
  if (LocatePath(path.c_str(), true, place) == 0 && place.node != nullptr) return place.node->kind == Kind::Folder;
  NodePtr made;
  return SetUp("SetProgramDataPath", path, Kind::Folder, sddl, made);
}

}  // namespace simwin::detail

// --- the program's side ---

using namespace simwin::detail;

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes) {
  if (CallFails("CreateDirectoryW")) return FALSE;
  std::vector<std::u16string> names;
  // The steps below run only while error is 0, so the first failure is the one reported.
  DWORD error = Split(path, names);
  Place place;
  // The last junction is not followed, so one at that name counts as already existing. Missing
  // parent folders are not made: they give ERROR_PATH_NOT_FOUND.
  if (error == 0) error = Locate(names, false, place);
  if (error == 0 && place.node != nullptr) error = ERROR_ALREADY_EXISTS;
  NodePtr made;
  if (error == 0) error = Make(place, Kind::Folder, attributes, made);
  return error == 0 ? TRUE : Fail(error);
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
  const auto failed = [](DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };
  if (CallFails("CreateFileW")) return INVALID_HANDLE_VALUE;
  constexpr DWORD KnownFlags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_SEQUENTIAL_SCAN |
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT | FILE_ATTRIBUTE_READONLY |
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING || (flags & ~KnownFlags) != 0 ||
      templateFile != nullptr || (share & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) != 0)
    return failed(ERROR_INVALID_PARAMETER);
  Place place;
  const DWORD located = LocatePath(path, (flags & FILE_FLAG_OPEN_REPARSE_POINT) == 0, place);
  if (located != 0) return failed(located);
  // The two added rights must be granted as well, even when the caller asks for no access.
  // FILE_READ_ATTRIBUTES can come from the right to list the parent folder.
  const DWORD wanted = MapFileRights(access) | SYNCHRONIZE | FILE_READ_ATTRIBUTES;
  NodePtr node = place.node;
  DWORD lastError = 0;
  if (node != nullptr) {
    if (disposition == CREATE_NEW) return failed(ERROR_FILE_EXISTS);
    if (node->kind != Kind::File) {
      // A folder or junction can be opened only with FILE_FLAG_BACKUP_SEMANTICS, and only by
      // OPEN_EXISTING or OPEN_ALWAYS, since the other dispositions would empty it.
      if ((flags & FILE_FLAG_BACKUP_SEMANTICS) == 0 || disposition == CREATE_ALWAYS ||
          disposition == TRUNCATE_EXISTING)
        return failed(ERROR_ACCESS_DENIED);
    }
    if (disposition == TRUNCATE_EXISTING && (wanted & FILE_WRITE_DATA) == 0) return failed(ERROR_INVALID_PARAMETER);
    // Any single missing right refuses the whole opening; the access is not cut down to what is
    // granted.
    if ((wanted & ~RightsWithParent(place)) != 0) return failed(ERROR_ACCESS_DENIED);
    if (!Shares(node, wanted, share)) return failed(ERROR_SHARING_VIOLATION);
    if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
      // Done only after the rights and sharing checks, so a refused opening leaves the content
      // alone. The node stays the same: it keeps its descriptor, creation time and index, and
      // attributes is not used.
      node->bytes.clear();
      node->written = NowFileTime();
    }
    if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) lastError = ERROR_ALREADY_EXISTS;
  } else {
    if (place.parent == nullptr) return failed(ERROR_PATH_NOT_FOUND);
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) return failed(ERROR_FILE_NOT_FOUND);
    // The new file's own descriptor is not checked against wanted, so the creator gets the access
    // asked for even if a later opening would be refused it.
    const DWORD error = Make(place, Kind::File, attributes, node);
    if (error != 0) return failed(error);
  }
  OpenFile open;
  open.node = node;
  open.access = wanted;
  open.share = share;
  // Stored before the handle is made, because the number is the size after the insertion: the
  // first file is #1 at index 0.
  State().files.push_back(open);
  const HANDLE handle = OpenKernelHandle(FileKind, static_cast<int>(State().files.size()), wanted);
  // Set last, on success too: ERROR_ALREADY_EXISTS tells the caller that CREATE_ALWAYS or
  // OPEN_ALWAYS found an existing file, and 0 that it made one.
  SetLastError(lastError);
  return handle;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  if (CallFails("GetFileSizeEx")) return FALSE;
  const OpenFile* open = OpenFileOf(file);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // No access right is asked for, and a folder or junction has size 0.
  size->QuadPart = open->node->kind == Kind::File ? static_cast<std::int64_t>(open->node->bytes.size()) : 0;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  if (CallFails("FlushFileBuffers")) return FALSE;
  const OpenFile* open = OpenFileOf(file);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if ((open->access & WriteRights) == 0) return Fail(ERROR_ACCESS_DENIED);
  // The mark belongs to the node, so this also covers what was written through other handles.
  open->node->unflushed = false;
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  if (CallFails("GetFileInformationByHandle")) return FALSE;
  const OpenFile* open = OpenFileOf(file);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (information == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const Node& node = *open->node;
  std::memset(information, 0, sizeof *information);
  information->dwFileAttributes = AttributesOf(node, true);
  information->ftCreationTime = AsFileTime(node.created);
  information->ftLastAccessTime = AsFileTime(node.accessed);
  information->ftLastWriteTime = AsFileTime(node.written);
  information->dwVolumeSerialNumber = 0x5EC0DE01;
  const std::uint64_t size = node.kind == Kind::File ? node.bytes.size() : 0;
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size);
  information->nNumberOfLinks = 1;
  // With the constant volume number, this lets a program tell whether two handles are on the same
  // object, even after a rename.
  information->nFileIndexLow = node.index;
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
  if (CallFails("GetFileAttributesW")) return INVALID_FILE_ATTRIBUTES;
  Place place;
  // Describes a junction itself, so one with a missing target still has attributes. The object's
  // rights are not checked.
  DWORD error = LocatePath(path, false, place);
  if (error == 0 && place.node == nullptr) error = ERROR_FILE_NOT_FOUND;
  if (error != 0) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(*place.node, true);
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (CallFails("MoveFileExW")) return FALSE;
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED)) != 0)
    return Fail(ERROR_INVALID_PARAMETER);
  Place source;
  DWORD error = LocatePath(from, false, source);
  if (error == 0 && source.node == nullptr) error = ERROR_FILE_NOT_FOUND;
  if (error == 0 && source.parent == nullptr) error = ERROR_ACCESS_DENIED;  // the root of the drive
  Place target;
  if (error == 0) error = LocatePath(to, false, target);
  if (error == 0 && target.parent == nullptr) error = ERROR_ACCESS_DENIED;
  if (error != 0) return Fail(error);
  // True when only the case of the name changes or when the two paths are equal. The checks on
  // replacing a target and on adding to its folder are then skipped.
  const bool same = target.node == source.node;
  if (target.node != nullptr && !same) {
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (target.node->kind != Kind::File || source.node->kind != Kind::File) return Fail(ERROR_ACCESS_DENIED);
  }
  // A folder is not moved into itself.
  if (source.node->kind == Kind::Folder && (target.parent == source.node || Holds(*source.node, *target.parent)))
    return Fail(ERROR_SHARING_VIOLATION);
  if ((RightsWithParent(source) & DELETE) == 0) return Fail(ERROR_ACCESS_DENIED);
  const DWORD adds = source.node->kind == Kind::File ? FILE_ADD_FILE : FILE_ADD_SUBDIRECTORY;
  if (!same && (RightsOn(target.parent) & adds) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (target.node != nullptr && !same) {
    if ((RightsWithParent(target) & DELETE) == 0 || OpenOn(target.node)) return Fail(ERROR_ACCESS_DENIED);
  }
  // The move asks for DELETE and shares everything, so what can refuse it is an open handle on the
  // source that does not share deletion.
  if (!Shares(source.node, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    return Fail(ERROR_SHARING_VIOLATION);
  const NodePtr moved = source.node;
  // Erased before the insertion: for "a.txt" to "A.TXT" both keys are "A.TXT", and the other order
  // would remove the entry just written.
  source.parent->children.erase(Folded(source.name));
  target.parent->children[Folded(target.name)] = moved;
  moved->name = target.name;
  const std::uint64_t now = NowFileTime();
  source.parent->written = target.parent->written = now;
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  if (CallFails("DeleteFileW")) return FALSE;
  Place place;
  DWORD error = LocatePath(path, false, place);
  if (error == 0 && place.node == nullptr) error = ERROR_FILE_NOT_FOUND;
  // Folders and junctions are refused here, the root included, so place.parent is not null further
  // down.
  if (error == 0 && place.node->kind != Kind::File) error = ERROR_ACCESS_DENIED;
  if (error == 0 && (RightsWithParent(place) & DELETE) == 0) error = ERROR_ACCESS_DENIED;
  if (error == 0 && !Shares(place.node, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    error = ERROR_SHARING_VIOLATION;
  if (error != 0) return Fail(error);
  // The name is free at once, even while handles are open; they keep the node alive and can go on
  // reading and writing it.
  place.parent->children.erase(Folded(place.name));
  place.parent->written = NowFileTime();
  return TRUE;
}

HANDLE FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS info, LPVOID data, FINDEX_SEARCH_OPS search,
                        LPVOID filter, DWORD flags) {
  const auto failed = [](DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };
  if (CallFails("FindFirstFileExW")) return INVALID_HANDLE_VALUE;
  if ((info != FindExInfoStandard && info != FindExInfoBasic) || search != FindExSearchNameMatch ||
      filter != nullptr || data == nullptr ||
      (flags & ~(FIND_FIRST_EX_CASE_SENSITIVE | FIND_FIRST_EX_LARGE_FETCH)) != 0)
    return failed(ERROR_INVALID_PARAMETER);
  std::vector<std::u16string> names;
  const std::u16string text = pattern == nullptr ? u"" : pattern;
  // A pattern that ends with its folder's separator names no entry.
  if (!text.empty() && (text.back() == u'\\' || text.back() == u'/')) return failed(ERROR_FILE_NOT_FOUND);
  DWORD error = Split(pattern, names, true);
  if (error == 0 && names.empty()) error = ERROR_FILE_NOT_FOUND;  // the root itself has no entry
  if (error != 0) return failed(error);
  std::u16string last = names.back();
  names.back() = u"x";  // the folder, through any junction to it
  Place place;
  error = Locate(names, false, place);
  if (error != 0) return failed(error);
  const NodePtr folder = place.parent;
  if ((RightsOn(folder) & FILE_LIST_DIRECTORY) == 0) return failed(ERROR_ACCESS_DENIED);
  // Taken literally, "*.*" would miss names without a dot.
  if (last == u"*.*") last = u"*";
  const bool caseSensitive = (flags & FIND_FIRST_EX_CASE_SENSITIVE) != 0;
  Listing listing;
  // The root lists no dot entries. Elsewhere they have to match the pattern as well: "*" gives
  // both, "?" only ".".
  if (folder != State().root) {
    for (const char16_t* dot : {u".", u".."}) {
      if (Matches(last, dot, caseSensitive)) listing.entries.push_back(FindData(*folder, dot));
    }
  }
  for (const auto& child : folder->children)
    if (Matches(last, child.second->name, caseSensitive))
      listing.entries.push_back(FindData(*child.second, child.second->name));
  if (listing.entries.empty()) return failed(ERROR_FILE_NOT_FOUND);
  std::memcpy(data, &listing.entries[0], sizeof(WIN32_FIND_DATAW));
  // The first entry has just been handed out, so FindNextFileW goes on from the second.
  listing.next = 1;
  State().listings.push_back(std::move(listing));
  SetLastError(0);
  return reinterpret_cast<HANDLE>(ListingBase + 8 * (State().listings.size() - 1));
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (CallFails("FindFirstFileW")) return INVALID_HANDLE_VALUE;
  // Must stay in scope until the return, so that it spans the inner call and the CallFails check
  // made there.
  const OwnCalls own;
  return FindFirstFileExW(pattern, FindExInfoStandard, data, FindExSearchNameMatch, nullptr, 0);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  if (CallFails("FindNextFileW")) return FALSE;
  Listing* listing = ListingOf(find);
  if (listing == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (data == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The position does not move here, so further calls give the same answer and data is left
  // untouched.
  if (listing->next >= listing->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *data = listing->entries[listing->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (CallFails("FindClose")) return FALSE;
  Listing* listing = ListingOf(find);
  if (listing == nullptr) {
    ++State().badFindCloses;
    return Fail(ERROR_INVALID_HANDLE);
  }
  // The listing keeps its slot so that other search handles still match their indexes; only its
  // entries are released. A second close finds it closed and is counted as bad.
  listing->open = false;
  listing->entries.clear();
  return TRUE;
}

DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                      PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) {
  // This function and GetNamedSecurityInfoW return the error code itself, so a forced failure
  // passes on the last error instead of FALSE.
  if (CallFails("GetSecurityInfo")) return GetLastError();
  if (type != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  const OpenFile* open = OpenFileOf(handle);
  if (open == nullptr) return ERROR_INVALID_HANDLE;
  // Judged by the access the handle was opened with, not by the descriptor as it is now. A request
  // for the SACL alone skips this test and is refused in SecurityOf.
  if ((information & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION)) != 0 &&
      (open->access & READ_CONTROL) == 0)
    return ERROR_ACCESS_DENIED;
  return SecurityOf(open->node, information, owner, group, dacl, sacl, descriptor);
}

DWORD GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                            PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) {
  if (CallFails("GetNamedSecurityInfoW")) return GetLastError();
  if (type != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  Place place;
  // Follows a last junction, so the descriptor is the target's, while DescriptorOf gives the
  // junction's own.
  DWORD error = LocatePath(name, true, place);
  if (error == 0 && place.node == nullptr) error = ERROR_FILE_NOT_FOUND;
  if (error != 0) return error;
  if ((RightsWithParent(place) & READ_CONTROL) == 0) return ERROR_ACCESS_DENIED;
  return SecurityOf(place.node, information, owner, group, dacl, sacl, descriptor);
}
