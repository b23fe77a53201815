// The test side of simwin's IP Helper: the machine's adapters, and failures of the calls.
#pragma once

#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

struct SimAdapter {
  std::u16string description;   // as GetAdaptersAddresses reports it
  std::u16string friendlyName;  // the connection name netsh takes
  DWORD index = 0;
  std::vector<std::string> addresses;  // IPv4, in the order the system reports them
  // GetAdaptersInfo's ANSI description; when unset, the description in code page 1252,
  // cut to 131 bytes, as Windows reports it.
  bool hasAnsiDescription = false;
  std::string ansiDescription;
};

// The machine's adapters, in the order the system reports them; tests and simulated child
// processes change them freely.
std::vector<SimAdapter>& Adapters();

int AdaptersInfoCalls();       // calls made, size queries included
int AdaptersAddressesCalls();
struct AdaptersAddressesCall {
  ULONG family;
  ULONG flags;
  bool reserved;  // a reserved argument was passed
};
const std::vector<AdaptersAddressesCall>& AdaptersAddressesCallLog();

}  // namespace simwin
