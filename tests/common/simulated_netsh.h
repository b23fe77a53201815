// A simulated netsh for the host tests of the programs that run it: it applies add and
// delete commands to simwin's adapters, as the real one applies them to the machine.
#pragma once

#include <string>

#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "test_text.h"

// A simulated netsh that applies add and delete commands to the simulated adapters, as the
// real one applies them to the machine, and stays running for activePolls exit-code reads.
inline simwin::ProcessHandler SimulatedNetsh(unsigned activePolls = 0) {
  return [activePolls](const simwin::ProcessStart& start) {
    const WideString& line = start.commandLine;
    const WideString namePrefix = u"name=\"";
    const auto nameAt = line.find(namePrefix);
    const auto nameEnd = line.find(u'"', nameAt + namePrefix.size());
    const auto addrAt = line.find(u"addr=");
    if (nameAt != WideString::npos && nameEnd != WideString::npos && addrAt != WideString::npos) {
      const WideString name = line.substr(nameAt + namePrefix.size(), nameEnd - nameAt - namePrefix.size());
      WideString address = line.substr(addrAt + 5, line.find(u' ', addrAt) - addrAt - 5);
      const std::string narrow(address.begin(), address.end());
      for (auto& adapter : simwin::Adapters()) {
        if (adapter.friendlyName != name) continue;
        auto& list = adapter.addresses;
        if (line.find(u" add address ") != WideString::npos) {
          list.push_back(narrow);
          if (line.find(u" skipassource=true") != WideString::npos) adapter.skipAsSource.insert(narrow);
          // The address's on-link prefix length is its mask's.
          const auto maskAt = line.find(u"mask=");
          if (maskAt != WideString::npos) {
            unsigned bits = 0, octet = 0;
            for (auto at = maskAt + 5; at <= line.size(); ++at) {
              if (at == line.size() || line[at] == u'.' || line[at] == u' ') {
                for (; octet != 0; octet = (octet << 1) & 0xFF) bits += octet >> 7;
                if (at == line.size() || line[at] == u' ') break;
              } else {
                octet = octet * 10 + static_cast<unsigned>(line[at] - u'0');
              }
            }
            adapter.prefixLength[narrow] = static_cast<std::uint8_t>(bits);
          }
        } else {
          adapter.prefixLength.erase(narrow);
          adapter.skipAsSource.erase(narrow);
          adapter.detection.erase(narrow);
          for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == narrow) {
              list.erase(it);
              break;
            }
        }
      }
    }
    simwin::ProcessOutcome outcome;
    outcome.activePolls = activePolls;
    return outcome;
  };
}
