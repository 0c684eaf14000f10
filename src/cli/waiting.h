// Waiting for a long job (--wait, --wait-for, --wait-timeout, --wait-interval): the four flags of a command whose
// row says how its job's state is read, the refusals that come before anything is sent, and the wait, a policy on
// the loop driver that polls the job's get until the job reaches its goal, fails, or the wait ends.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "cli/loop.h"
#include "cli/loop_inputs.h"
#include "cmdline/command.h"
#include "sdk/sdk.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

// Adds the four flags to a command that can wait for its job (desc.Wait); --wait-for completes from the row's states.
void AddWaitFlags(cmdline::Command& cmd, const CommandDesc& desc);

// The wait's flags as given; no wait without --wait, --wait-for or --wait-timeout: the command sends and prints its
// one call, as it always has. Read after CheckWait.
WaitFlags ReadWaitFlags(const cmdline::Command& cmd, const CommandDesc& desc);

// The refusals of a wait that depend only on the command line (exit 2): a state outside the job's, a duration that
// does not parse or is not positive, --wait-interval without a wait, a wait with --include-headers. None when the
// command cannot wait or no wait flag is given.
Error CheckWait(const cmdline::Command& cmd, const CommandDesc& desc);

// Sends the command's own call once on the driver, then polls the job's get until the wait ends; the last answer
// seen is written as the get's answer is, then the error that ended the wait, if any.
Error RunWait(LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc, const WaitFlags& flags,
              sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity);

// What a bulk run's dry run says after its previews when its lines would wait: "dry run: each line's wait would then
// read vorn llm batches get --batch-id <batch-id> until the state is completed, sending nothing now\n".
std::string BulkWaitDryRunNote(const CommandDesc& desc, const WaitFlags& flags);

// A wait for a job as a policy of its own: the one --wait runs, and the one a bulk line goes on with in its slot
// once its own call succeeded, whose end the run records instead of showing (quiet: it draws nothing either).
class JobWait : public LoopPolicy {
 public:
  static std::unique_ptr<JobWait> Make(LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc,
                                       const WaitFlags& flags, sdk::utils::Value request,
                                       const sdk::utils::SecuritySource* ownSecurity, bool quiet);
  // The same with no command: a quiet wait in the process given (which outlives it), whose hints repeat no flag of a
  // run.
  static std::unique_ptr<JobWait> Make(LoopDriver& driver, const ProcessEnv& process, const CommandDesc& desc,
                                       const WaitFlags& flags, sdk::utils::Value request,
                                       const sdk::utils::SecuritySource* ownSecurity);

  // The first step after the command's own answer (a success the operation declares), that another made.
  virtual LoopStep AfterOwnCall(LoopReply reply) = 0;
  // The first step of a wait a later run resumes: the reads of the job a "created" record named (job, as
  // JobRecord() wrote it).
  virtual LoopStep Resume(std::string_view job) = 0;

  // The job as a record names it: the get's flags and their ids, {"batch-id":"batch_1"}.
  virtual std::string JobRecord() const = 0;
  // Whether the answer named the job, so that a record can name it.
  virtual bool Named() const = 0;
  // Once the steps ended: none when the job reached its goal (or is gone where that is the goal), else why not.
  virtual Error EndError() const = 0;
  virtual bool Gone() const = 0;
  // The last answer seen, as the gateway sent it; none when no answer of the job came.
  virtual const std::shared_ptr<const std::string>& LastText() const = 0;
  // The reads of the job made so far (the command's own call is none of them), and the gateway's pause under way
  // after the last ("rate limited", "unavailable"); empty when the pause is the wait's own.
  virtual int Polls() const = 0;
  virtual std::string_view GatewayPause() const = 0;
};

}  // namespace vorn::cli
