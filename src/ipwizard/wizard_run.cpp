#include "ipwizard/wizard_run.h"

#include "ipwizard/address_rules.h"

RunRequest WizardRunRequest(const WizardState& state, int count) {
  RunRequest request;
  request.operation = state.operation;
  request.adapterDescription = state.selectedDescription;
  request.start = StartAddressValue(state);
  request.count = count < 0 ? 0u : static_cast<std::uint32_t>(count);
  BuildMaskText(state, request.mask);
  request.skipAsSource = state.skipAsSource;
  return request;
}

RunOptions WizardRunOptions() {
  RunOptions options;
  options.wait = WaitPumpingMessagesWaking;
  return options;
}
