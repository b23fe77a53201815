// The machine as a whole: the one reset of every area, and the failures tests inject into
// any area's calls.
#include <string>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "simwin/control.h"
#include "simwin/simwin.h"

namespace {

struct Injection {
  std::string function;
  DWORD error;
  bool everyCall;
  int countdown;  // calls until the one that fails
  int match;      // 0: any call
  int failed;     // calls failed so far
};

struct MachineState {
  std::vector<Injection> injections;
  int ownCalls = 0;
};

// The area's state: one record, reset whole.
MachineState& State() {
  static MachineState state;
  return state;
}

}  // namespace

namespace simwin {

void ResetMachine() {
  detail::ResetUser32();
  detail::ResetGdi();
  detail::ResetProcesses();
  detail::ResetMutexes();
  detail::ResetSecurity();
  detail::ResetIpHelper();
  detail::ResetRegistry();
  detail::ResetDevices();
  detail::ResetConsole();
  detail::ResetToken();
  detail::ResetTime();
  detail::ResetFiles();
  detail::ResetEventLog();
  detail::ResetKnownFolders();
  State() = MachineState();
  // The calling thread's own state, as a new thread starts.
  SetLastError(0);
  SetThreadCodePage(1252);
  // And the machine's.
  SetSystemCodePage(1252);
  SetOemCodePage(437);
  SetUserDefaultLocaleName(u"en-US");
}

std::string HeldResources(const Allowance& allowed) {
  detail::Report lines;
  std::vector<int> keptMutexes;
  for (const std::u16string& name : allowed.mutexes) keptMutexes.push_back(detail::MutexNumber(name));
  detail::ReportKernelHandles(lines, keptMutexes);
  detail::ReportMutexes(lines, allowed.mutexes);
  detail::ReportSecurity(lines);
  detail::ReportToken(lines);
  detail::ReportDevices(lines);
  detail::ReportIpHelper(lines);
  detail::ReportRegistry(lines);
  detail::ReportFiles(lines);
  detail::ReportEventLog(lines);
  detail::ReportKnownFolders(lines);
  detail::ReportGdi(lines);
  detail::ReportUser32(lines);
  detail::ReportConsole(lines);
  for (const Injection& injection : State().injections) {
    const std::string what = "injected failure of " + injection.function;
    if (injection.everyCall) {
      if (injection.failed == 0) lines.push_back(what + " met no call");
    } else if (injection.countdown > 0) {
      lines.push_back(what + " not reached, " +
                      detail::Counted(static_cast<std::size_t>(injection.countdown), "more call", "more calls") +
                      " needed");
    } else {
      lines.push_back(what + " can meet no call: its occurrence is below 0");
    }
  }
  std::string report;
  for (std::size_t i = 0; i < lines.size(); ++i) report += (i == 0 ? "" : "\n") + lines[i];
  return report;
}

void FailCall(const std::string& function, DWORD error, int occurrence, int when) {
  State().injections.push_back({function, error, occurrence == EveryCall, occurrence, when, 0});
}

namespace detail {

bool CallFails(const char* function, int match) {
  MachineState& s = State();
  if (s.ownCalls > 0) return false;
  // Every injection counts the call from its own FailCall on; the first one due decides the
  // error, and each one due is used up.
  bool fails = false;
  DWORD error = 0;
  for (auto it = s.injections.begin(); it != s.injections.end();) {
    if (it->function != function || (it->match != 0 && it->match != match)) {
      ++it;
      continue;
    }
    const bool due = it->everyCall || --it->countdown == 0;
    if (due && !fails) {
      fails = true;
      error = it->error;
    }
    if (due) ++it->failed;
    if (due && !it->everyCall) {
      it = s.injections.erase(it);
    } else {
      ++it;
    }
  }
  if (fails) SetLastError(error);
  return fails;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return narrow;
}

OwnCalls::OwnCalls() { ++State().ownCalls; }
OwnCalls::~OwnCalls() { --State().ownCalls; }

}  // namespace detail
}  // namespace simwin
