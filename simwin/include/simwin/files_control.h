// The test side of simwin's files and folders (simwin/files.h) and of the machine's time:
// what is on drive C: before the program runs, what the program left there, and the clock
// on the wall. Descriptors are in the definition language, as
// ConvertStringSecurityDescriptorToSecurityDescriptorW reads them; owner and DACL count, a
// group is kept.
//
// After ResetMachine the drive holds its root, C:\\ (owner SYSTEM; SYSTEM and Administrators
// full control, Users read and execute, all inherited by everything below), and the
// ProgramData folder as Windows sets it up (ProgramDataDescriptor: owner SYSTEM; SYSTEM and
// Administrators full control and Users read and execute on it and everything below, Users
// also creating files and folders on it and its subfolders, CREATOR OWNER full control of
// subfolders and files only), so that a folder a standard user makes there is owned by that
// user and writable by it, as on Windows. Nothing else: the files of other areas
// (AddFile, AddInfFile of simwin/setupapi_control.h) are made in it with their folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

// ProgramData's own descriptor on Windows.
inline const char16_t ProgramDataDescriptor[] =
    u"O:SYG:SYD:PAI(A;OICIIO;FA;;;CO)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;CI;DCLCRPCR;;;BU)";

// Each of these makes what it names, and the folders above it that are not there yet (each
// of those inheriting from its parent, owned by the Administrators group). sddl "": the
// descriptor the object would inherit from its folder, owned by the Administrators group; a
// text with no D: part inherits its DACL likewise. A path already there is replaced (a
// folder with what it held); a text simwin cannot read, or a path that is not absolute on
// C:, is a fault of the report and makes nothing.
void AddFolder(const std::u16string& path, const std::u16string& sddl = u"");
void AddFileBytes(const std::u16string& path, const std::string& bytes, const std::u16string& sddl = u"");
// A junction (a folder that is a reparse point, IO_REPARSE_TAG_MOUNT_POINT) at path, leading
// to target (which need not exist); its own descriptor as for a folder.
void AddJunction(const std::u16string& path, const std::u16string& target, const std::u16string& sddl = u"");

// What is there now.
enum class PathKind { Missing, File, Folder, Junction };
PathKind KindOf(const std::u16string& path);
bool PathExists(const std::u16string& path);
// A file's bytes ("" for anything but a file, and a fault of the report).
std::string FileBytes(const std::u16string& path);
// The names in a folder (through a junction to its target), in the order of a listing,
// without "." and ".."; empty for anything but a folder.
std::vector<std::u16string> FolderNames(const std::u16string& path);
// The owner and DACL of a file, a folder or a junction itself, in the definition language as
// Windows writes them ("O:BAD:PAI(A;OICI;FA;;;SY)(A;OICIID;0x1200a9;;;BU)"): the accounts it has
// two letters for by them, rights by the codes FA, FR, FW, FX or by codes for each bit where
// all have one, else in hexadecimal; "" for a path that is not there.
std::u16string DescriptorOf(const std::u16string& path);
// The junction's target, "" for anything else.
std::u16string JunctionTarget(const std::u16string& path);
// Whether the file has been written through a handle and not flushed (FlushFileBuffers) since:
// what a crash before the flush could lose.
bool WrittenUnflushed(const std::u16string& path);
// The number of handles open on what path names (not through a junction at its end).
int OpenHandlesOn(const std::u16string& path);

// The machine's time in UTC: from ResetMachine 2027-01-04 12:00:00.000, moving on with the
// virtual clock (simwin/processes_control.h) from the moment it is set.
void SetMachineTime(int year, int month, int day, int hour, int minute, int second, int milliseconds = 0);
// The same as 100-nanosecond intervals since 1601 (a FILETIME's value).
void SetMachineFileTime(std::uint64_t fileTime);
std::uint64_t MachineFileTime();

}  // namespace simwin
