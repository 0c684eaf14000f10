// The failure of a loop of calls (a walk, a wait): why it ended before its end, the way on from what it wrote, and
// how a person and a machine read both.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "output/hint.h"
#include "output/target.h"

namespace vorn::output {

// Why a loop ended early. A call's failure (a call, a status, an answer that does not decode, a signal) is shown
// as a failed call is (callFailed); a stop of the loop's own (a walk that goes round, a job that failed, a deadline)
// as a failure of the command line is. hint is the way on ("resume the walk with --after b_2", "wait again with
// …"), empty when there is none: one of the error's hints, and a line of its own below a person's error. A loop
// ended by a signal says the signal's exit code; one that ends after the command's own call went out (afterOwnCall)
// never ends as a usage error.
Error LoopFailure(Error cause, Hint hint, bool callFailed, int signal = 0, bool afterOwnCall = false);
// The same with the way on in words of their own (none when empty).
Error LoopFailure(Error cause, std::string hint, bool callFailed, int signal = 0, bool afterOwnCall = false);

// The way on that a loop's failure holds (LoopFailure's hint) in the command line's words; empty when it holds none.
std::string LoopFailureHint(const Error& failure);

// Writes a loop's last words where a person reads them: text, then the way on on a line of its own ("Hint: ...")
// when there is one; on a terminal, control characters of either (a gateway's cursor, a file's name) are shown
// escaped.
Error WriteLoopEnding(const Target& target, std::string text, std::string_view hint);

// Shows a failure after what the loop wrote: a LoopFailure's call failure as a failed call is, the loop's own stop
// in a person's form as "Error: ..." too, each with its hint on a line of its own ("Hint: ..."); a machine form holds
// the hint inside the error's object; any other error as a failed call. Returns the error, marked as shown when it
// was; none for none.
Error ShowLoopFailure(const Target& target, const Error& failure);

}  // namespace vorn::output
