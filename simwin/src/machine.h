// Inside simwin: each area's part of the reset and the check of the whole machine, the one
// table of failures that tests inject (simwin/control.h), and what one area asks of another.
#pragma once

#include <string>
#include <vector>

#include "simwin/system.h"
#include "simwin/types.h"

namespace simwin::detail {

// Each area back to its start state; only ResetMachine calls them, all together.
void ResetProcesses();
// The paths of the program and the system (paths.cpp); ResetProcesses calls it.
void ResetPaths();
void ResetMutexes();
void ResetSecurity();
void ResetIpHelper();
void ResetRegistry();
void ResetGdi();
void ResetUser32();
void ResetDevices();
void ResetConsole();
// The access token's SIDs and elevation (token.cpp).
void ResetToken();
// The file system, the machine's time, the event log and the known folders.
void ResetFiles();
void ResetTime();
void ResetEventLog();
void ResetKnownFolders();

// Each area's lines of HeldResources, appended to lines in the order of the report.
using Report = std::vector<std::string>;
// Kernel handles still open, but one handle of each mutex numbered in kept; bad closes.
void ReportKernelHandles(Report& lines, const std::vector<int>& keptMutexes);
// Mutexes this process owns, but those named in kept.
void ReportMutexes(Report& lines, const std::vector<std::u16string>& kept);
// Security descriptors not freed, bad frees, descriptors simwin did not make.
void ReportSecurity(Report& lines);
// The number of the named mutex (as in its handles' "mutex #n"), 0 when there is none.
int MutexNumber(const std::u16string& name);
// SIDs not freed, bad frees, freed SIDs used.
void ReportToken(Report& lines);
void ReportDevices(Report& lines);
void ReportGdi(Report& lines);
void ReportUser32(Report& lines);
// Console faults not taken.
void ReportConsole(Report& lines);

void ReportIpHelper(Report& lines);
// Registry keys not closed, bad closes.
void ReportRegistry(Report& lines);
// Find handles not closed, bad FindClose calls, faults of the file system's controls.
void ReportFiles(Report& lines);
// Event sources not deregistered, bad DeregisterEventSource calls.
void ReportEventLog(Report& lines);
// Known folder paths not freed, bad CoTaskMemFree calls.
void ReportKnownFolders(Report& lines);

// Moves the virtual clock on to `to` (never back) and lets the test's watcher look.
void AdvanceClockTo(std::uint64_t to);

// The program took a message from its queue (processes.cpp counts the wakes for input that
// were not followed by one).
void InputTaken();

// iphlpapi.dll, loaded and freed by the module calls (system.cpp) and kept count of by the IP
// Helper: false when it cannot be loaded, or was not loaded when freed.
bool LoadIpHelper();
bool FreeIpHelper();
int LiveIpHelperModules();
// One of its functions by name, null when it lacks it or is not loaded.
FARPROC IpHelperExport(LPCSTR name);

// shell32.dll, loaded and freed by the module calls (system.cpp): whether it is there, and
// its function (SHGetKnownFolderPath) and ole32's CoTaskMemFree by name, null when missing.
bool Shell32Loads();
FARPROC Shell32Export(LPCSTR name);
FARPROC TaskMemoryExport(LPCSTR name);

// Whether a window of the simulated dialogs exists (user32), for GDI's GetDC.
bool WindowExists(HWND window);

// "1 device set" or "3 device sets".
std::string Counted(std::size_t count, const char* one, const char* many);
// A text of the machine in a line of the report: ASCII as it is, anything else as "?".
std::string Narrow(const std::u16string& text);

// Whether this call of function is to fail, as FailCall asked: true with the last error set
// to the injected error. match is the call's value that an injection may be limited to (the
// template id of DialogBoxParamW), 0 for a function without one.
bool CallFails(const char* function, int match = 0);

// While one lives, the calls made are simwin's own (a function of one area using another's):
// they never fail by injection and do not count as the program's calls.
class OwnCalls {
 public:
  OwnCalls();
  ~OwnCalls();
  OwnCalls(const OwnCalls&) = delete;
  OwnCalls& operator=(const OwnCalls&) = delete;
};

}  // namespace simwin::detail
