// Standard output as a command writes it: it keeps the system's reason for a failed write, and its last bytes are
// flushed while the command can still report a failure to write them.
#pragma once

#include "base/error.h"

namespace vorn {

// Puts standard output behind a buffer that keeps the system's reason for its first failed write: stdio drops the
// buffered text it could not write, so a later flush finds nothing to fail on, and the reason would be lost for
// any output longer than its buffer. Called once, before anything is written.
void KeepStandardOutputReason();

// Flushes standard output. A write to it that failed, now or before, gives its failure once, with the system's
// reason ("write /dev/stdout: no space left on device"); a later call gives nothing. A reader that went away is
// such a failure too ("write /dev/stdout: broken pipe"): with SIGPIPE at its default the signal has ended the run
// before the write returns, so only a run that was started with SIGPIPE ignored or blocked gets here, and its
// output is as lost as on a full disk.
Error FlushStandardOutput();

}  // namespace vorn
