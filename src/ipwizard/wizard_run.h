// The wizard as a front end of the address engine: the run its fields ask for, and the wait
// that keeps its pages answering while a netsh runs.
#pragma once

#include "engine/run_request.h"
#include "ipwizard/wizard_state.h"

// The run of count addresses (none when negative) that the state's operation, chosen
// adapter, start fields, mask fields and skipAsSource describe. The request names the
// adapter by the state's selectedDescription, so the state must outlive the run.
RunRequest WizardRunRequest(const WizardState& state, int count);

// The wizard's runs handle the thread's messages while each netsh runs.
RunOptions WizardRunOptions();
