// Waiting for a long job: a policy on the loop driver that polls the job's get, as the command's row says its state is
// read, until the job reaches its goal, fails, or the wait ends.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "calls/driver.h"
#include "calls/joined.h"
#include "calls/loop_inputs.h"
#include "calls/wait_words.h"
#include "sdk/sdk.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "calls/rows.h"

namespace vorn::calls {

// A flag of the run as given, which the way to wait again repeats.
struct HintFlag {
  std::string name;
  std::string value;
};

// Sends the command's own call once on the driver, joined to the wait (calls/joined.h), then polls the job's get until the wait ends; the last answer
// seen is written as the get's answer is, then the error that ended the wait, if any. hintFlags: the run's flags the
// way to wait again repeats.
Error RunWait(LoopDriver& driver, const ProcessEnv& process, std::vector<HintFlag> hintFlags, const CommandDesc& desc,
              const WaitFlags& flags, sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity);

// A wait for a job, which goes on from the command's own call (or, for its get, begins with it): the one --wait runs,
// and the one a bulk line or a tool call goes on with in its slot, whose end the owner records instead of showing
// (quiet: it draws nothing either).
class JobWait : public OnwardPolicy {
 public:
  // A wait in the process given (which outlives it); quiet: it draws nothing, its end recorded by another (a bulk
  // line's, a tool call's). hintFlags: the run's flags the way to wait again repeats.
  static std::unique_ptr<JobWait> Make(LoopDriver& driver, const ProcessEnv& process, std::vector<HintFlag> hintFlags,
                                       const CommandDesc& desc, const WaitFlags& flags, sdk::utils::Value request,
                                       const sdk::utils::SecuritySource* ownSecurity, bool quiet);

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

}  // namespace vorn::calls
