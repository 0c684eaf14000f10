// Waiting for a long job from the command line (--wait, --wait-for, --wait-timeout, --wait-interval): the four flags
// of a command whose row says how its job's state is read, the refusals that come before anything is sent, and the
// wait run with the command's flags.
#pragma once

#include <memory>

#include "base/error.h"
#include "cli/calls_layer.h"
#include "calls/driver.h"
#include "calls/loop_inputs.h"
#include "calls/wait.h"
#include "cmdline/command.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/rows.h"

namespace vorn::cli {

// Adds the four flags to a command that can wait for its job (desc.Wait); --wait-for completes from the row's states.
void AddWaitFlags(cmdline::Command& cmd, const CommandDesc& desc);

// The wait's flags as given; no wait without --wait, --wait-for or --wait-timeout: the command sends and prints its
// one call, as it always has. Read after CheckWait.
calls::WaitFlags ReadWaitFlags(const cmdline::Command& cmd, const CommandDesc& desc);

// The refusals of a wait that depend only on the command line (exit 2): a state outside the job's, a duration that
// does not parse or is not positive, --wait-interval without a wait, a wait with --include-headers. None when the
// command cannot wait or no wait flag is given.
Error CheckWait(const cmdline::Command& cmd, const CommandDesc& desc);

// The run's flags a wait again needs to read the same gateway with the same profile the same way and show it as this
// run did; never a credential: a header the masking rule hides is left out, a server URL is shown as messages show it.
std::vector<calls::HintFlag> RunFlagsForHint(const cmdline::Command& cmd);

// The wait with the command's process and flags: calls::RunWait, and a wait a bulk line goes on with (quiet).
Error RunWait(calls::LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc,
              const calls::WaitFlags& flags, sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity);
std::unique_ptr<calls::JobWait> MakeJobWait(calls::LoopDriver& driver, const cmdline::Command& cmd,
                                            const CommandDesc& desc, const calls::WaitFlags& flags,
                                            sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity,
                                            bool quiet);

}  // namespace vorn::cli
