// The progress line of a single call's long transfer: a download to a file, an upload from a file, or a request body
// of more than 4 MiB. Shown where a person watches, as a walk's line is: on a terminal that draws, once the call has
// gone on for a second, and gone when the call ends.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/process.h"
#include "cli/calls_layer.h"
#include "calls/progress_line.h"
#include "cmdline/command.h"
#include "http/http.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

// A request body larger than this shows its progress wherever it comes from.
inline constexpr int64_t kLargeRequestBody = int64_t{4} << 20;
// How long a call goes on before its line shows.
inline constexpr std::chrono::seconds kTransferQuiet{1};
// The least time between two redraws of the line.
inline constexpr std::chrono::milliseconds kTransferRedrawEvery{200};
// The longest time left the line shows; a longer one is left out.
inline constexpr std::chrono::hours kLongestTimeLeft{72};

// Which of a call's bodies a person would watch go: its answer's (a download to a file), its request's (an upload
// from a file; one over kLargeRequestBody always is).
struct TransferWatched {
  bool receive = false;
  bool send = false;
};

// Usage, for the scope of one call:
//   auto progress = WatchTransfer(cmd, desc, flags);
//   http::Context ctx = progress ? base.WithTransferWatch(progress) : base;
//   … the call and what it writes …
//   if (progress) progress->End();
class TransferProgress final : public http::TransferWatch {
 public:
  // Shows on err (out: the standard output beside it) where ProgressLine would.
  TransferProgress(const ProcessEnv& process, std::ostream& err, std::ostream* out, TransferWatched watched);
  void Moved(const http::TransferCounts& counts) override;
  // Takes the line off the screen for good: the call ended.
  void End();

  // The line for counts at an instant, a time since the call began and since the first byte of the body shown
  // went; none while nothing is to be shown. "received 1.5 MiB of 4.0 MiB · 512.0 KiB/s · 5s left".
  static std::vector<LinePart> Parts(const http::TransferCounts& counts, TransferWatched watched,
                                     std::chrono::nanoseconds sending, std::chrono::nanoseconds receiving);

 private:
  // The line, made when it first shows: a call that ends within the second leaves the streams as they were.
  std::optional<ProgressLine> line_;
  ProcessEnv process_;
  std::ostream& err_;
  std::ostream* out_;
  TransferWatched watched_;
  std::function<ProcessEnv::Clock::time_point()> now_;
  ProcessEnv::Clock::time_point startedAt_;
  std::optional<ProcessEnv::Clock::time_point> sendingSince_, receivingSince_, shownAt_;
  bool ended_ = false;
};

// A byte count as people read it: "512 B", "1.5 KiB", "12.0 MiB", "1.2 GiB".
std::string ByteCount(int64_t bytes);

// How far one call's request body went, for a line that sums the calls under way (a bulk run's).
class SentBytes final : public http::TransferWatch {
 public:
  void Moved(const http::TransferCounts& counts) override { counts_ = counts; }
  void Reset() { counts_ = {}; }
  const http::TransferCounts& Counts() const { return counts_; }

 private:
  http::TransferCounts counts_;
};
// The part of a line that says what the calls under way have sent of their bodies (total: 0 when not known):
// "sent 12.0 MiB of 60.0 MiB", down to "12.0 MiB/60.0 MiB".
LinePart SentPart(int64_t sent, int64_t total);
// Whether the rows (a union's variants among them) declare a flag that sends a file.
bool TakesAFile(std::span<const flagutil::FlagMeta> rows);

// The watch of cmd's single call, or none where no line could show: the run shows no progress (standard error no
// terminal that draws, agent mode, a dry run, the json form). What it watches is what the command's rows declare: a
// binary answer saved with --output-file; a file, file-array or "file:" bytes flag given, or the whole body read
// from a file ("@path"); any request body over kLargeRequestBody.
std::shared_ptr<TransferProgress> WatchTransfer(cmdline::Command& cmd, const CommandDesc& desc,
                                                std::span<const flagutil::FlagMeta> flags);

}  // namespace vorn::cli
