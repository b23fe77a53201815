// Benchmark, not a test: the cost per address of a change run through simwin, with a netsh
// that ends at once and one adapter among twelve.
#include <chrono>
#include <cstdio>

#include "engine/change_runner.h"
#include "ipwizard/wizard_run.h"
#include "simwin/control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "test_text.h"

namespace {
// Builds adapters with index 1 to 12 and letters A to L: the last, i = 11, becomes "Adapter L" on
// "LAN L" with index 12. That is the one main selects, so it sits at the end of the list.
void AddTwelveAdapters() {
  for (int i = 0; i < 12; ++i) {
    simwin::SimAdapter adapter;
    adapter.description = u"Adapter " + WideString(1, static_cast<char16_t>(u'A' + i));
    adapter.friendlyName = u"LAN " + WideString(1, static_cast<char16_t>(u'A' + i));
    adapter.index = static_cast<DWORD>(i + 1);
    simwin::Adapters().push_back(adapter);
  }
}
}  // namespace

int main() {
  WizardState state;
  // copy writes just the characters counted and no terminating null, so each count must equal the
  // length of its text, here 9 for "Adapter L".
  WideString(u"Adapter L").copy(state.selectedDescription, 9);
  WideString(u"10").copy(state.startText1, 2);
  WideString(u"0").copy(state.startText2, 1);
  WideString(u"0").copy(state.startText3, 1);
  WideString(u"1").copy(state.startText4, 1);
  WideString(u"255").copy(state.maskText1, 3);
  WideString(u"0").copy(state.maskText2, 1);
  WideString(u"0").copy(state.maskText3, 1);
  WideString(u"0").copy(state.maskText4, 1);
  const int runs = 20;
  const auto begin = std::chrono::steady_clock::now();
  for (int run = 0; run < runs; ++run) {
    // Setting up the machine lies inside the timed span, so a small share of it is in the figure.
    simwin::ResetMachine();
    AddTwelveAdapters();
    // A run that ends in any other way gives exit code 1 and no figure.
    if (RunAddressChange(WizardRunRequest(state, 256), WizardRunOptions()) != ChangeDone) return 1;
  }
  const auto elapsed = std::chrono::steady_clock::now() - begin;
  const double perAddress =
      std::chrono::duration<double, std::micro>(elapsed).count() / (runs * 256.0);
  std::printf("change run through simwin: %.1f microseconds per address (%d runs of 256)\n",
              perAddress, runs);
  return 0;
}
