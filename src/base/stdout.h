// Output as a command writes it: a failed write is an error of its own kind; standard output keeps the system's
// reason for one, and its last bytes are flushed while the command can still report a failure to write them.
#pragma once

#include "base/error.h"

namespace vorn {

// A write to an output stream that failed (what WriteFailure makes): output lost is a failure of the command even
// where nothing else counts as one, as in a dry run.
class WriteFailureError final : public ErrorNode {
 public:
  explicit WriteFailureError(std::string text) : text_(std::move(text)) {}
  std::string Message() const override { return text_; }

 private:
  std::string text_;
};

// Puts standard output behind a buffer that keeps the system's reason for its first failed write: stdio drops the
// buffered text it could not write, so a later flush finds nothing to fail on, and the reason would be lost for
// any output longer than its buffer. Called once, before anything is written.
void KeepStandardOutputReason();

// Flushes standard output. A write to it that failed, now or before, gives its failure once, with the system's
// reason ("write /dev/stdout: no space left on device"); a later call gives nothing. A reader that went away (a
// broken pipe) gives nothing either: the run ends quietly, as the signal would have ended it.
Error FlushStandardOutput();

}  // namespace vorn
