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
#include "cmdline/command.h"
#include "sdk/sdk.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

inline constexpr std::string_view kWaitFlag = "wait";
inline constexpr std::string_view kWaitForFlag = "wait-for";
inline constexpr std::string_view kWaitTimeoutFlag = "wait-timeout";
inline constexpr std::string_view kWaitIntervalFlag = "wait-interval";

// Adds the four flags to a command that can wait for its job (desc.Wait); --wait-for completes from the row's states.
void AddWaitFlags(cmdline::Command& cmd, const CommandDesc& desc);

// The wait's flags as given; no wait without --wait, --wait-for or --wait-timeout: the command sends and prints its
// one call, as it always has.
WaitFlags ReadWaitFlags(const cmdline::Command& cmd);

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

// One line's wait in a bulk run: the wait's policy for a command whose own call the run made and recorded, whose
// polls and pauses the run makes beside its other lines, and whose end the run records instead of showing. The
// steps are the wait's (LoopPolicy): a call (a read of the job, to be cut at its cutAt), a pause, or the end.
class LineWait {
 public:
  LineWait(LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc, const WaitFlags& flags,
           sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity);
  ~LineWait();
  LineWait(const LineWait&) = delete;
  LineWait& operator=(const LineWait&) = delete;

  // The first step after the command's own answer (a success the operation declares).
  LoopStep AfterOwnCall(LoopReply reply);
  // The first step of a wait a later run resumes: the reads of the job a "created" record named (job, as Job()
  // wrote it).
  LoopStep Resume(std::string_view job);
  // A read's end; cut: its cutAt ended it (LoopDriver::CallIn).
  LoopStep Answered(LoopReply reply, bool cut);
  LoopStep Woken();

  // The job as a record names it: the get's flags and their ids, {"batch-id":"batch_1"}.
  std::string Job() const;
  // Whether the answer named the job, so that a record can name it.
  bool Named() const;
  // Once the steps ended: none when the job reached its goal (or is gone where that is the goal), else why not.
  Error EndError() const;
  bool Gone() const;
  // The last answer seen, as the gateway sent it; none when no answer of the job came.
  const std::shared_ptr<const std::string>& LastText() const;

 private:
  struct Policy;
  std::unique_ptr<Policy> policy_;
};

}  // namespace vorn::cli
