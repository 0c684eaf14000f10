// The progress line of a single call's long transfer, and what of a command's call it watches.
#include "cli/transfer_progress.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "cli/calls_layer.h"
#include "calls/driver.h"
#include "cli/render.h"
#include "calls/wait_steps.h"
#include "flagutil/flags.h"
#include "flagutil/inputs.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "output/files.h"
#include "output/mode.h"
#include "output/target.h"

namespace vorn::cli {

namespace {

using std::chrono::nanoseconds;

// A count of bytes as ByteCount shows it, of any size a double holds.
std::string BytesText(double bytes) {
  if (bytes < 1024) return std::to_string(static_cast<int>(bytes < 0 ? 0 : bytes)) + " B";
  static constexpr std::string_view kUnits[] = {"KiB", "MiB", "GiB"};
  double n = bytes / 1024;
  size_t unit = 0;
  while (n >= 1024 && unit + 1 < std::size(kUnits)) {
    n /= 1024;
    ++unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %s", n, kUnits[unit].data());
  return text;
}

// Whether the rows, a union's variants among them, give a file the request sends.
bool SendsAFile(const flagutil::CallInputs& inputs, std::span<const flagutil::FlagMeta> rows) {
  for (const flagutil::FlagMeta& row : rows) {
    if (row.Kind == flagutil::FlagKindUnion && row.Union != nullptr) {
      for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
        if (SendsAFile(inputs, v.Fields)) return true;
      }
      continue;
    }
    if (row.Kind != flagutil::FlagKindFile && row.Kind != flagutil::FlagKindFileArray &&
        row.Kind != flagutil::FlagKindBytes) {
      continue;
    }
    auto [text, given] = inputs.Text(row);
    if (!given || text.empty()) continue;
    if (row.Kind != flagutil::FlagKindBytes || text.starts_with("file:")) return true;
  }
  return false;
}

// The bytes of one direction: what went, of how many, at what rate, and the time left.
std::vector<LinePart> PartsOf(std::string_view verb, int64_t moved, int64_t total, nanoseconds since) {
  std::string count = ByteCount(moved);
  std::vector<std::string> forms = {std::string(verb) + " " + count, count};
  if (total > 0) {
    forms = {std::string(verb) + " " + count + " of " + ByteCount(total), count + " of " + ByteCount(total),
             count + "/" + ByteCount(total)};
  }
  std::vector<LinePart> parts = {{std::move(forms), kCountsRank}};
  const double seconds = std::chrono::duration<double>(since).count();
  // All of it gone: no rate, which would only fall while the answer is waited for.
  if (seconds <= 0 || moved <= 0 || (total > 0 && moved >= total)) return parts;
  // In floating point: a gateway's total may be as large as 2^63, and a rate over a fraction of a second larger.
  const double perSecond = static_cast<double>(moved) / seconds;
  parts.push_back({{BytesText(perSecond) + "/s"}, kRateRank});
  if (total > moved) {
    const double left = std::ceil(static_cast<double>(total - moved) / perSecond);
    // Days away says nothing a person waits for; it also keeps the count of seconds far from overflowing.
    if (left <= static_cast<double>(std::chrono::seconds(kLongestTimeLeft).count())) {
      parts.push_back({{Waited(std::chrono::seconds(static_cast<int64_t>(left))) + " left"}, kPauseRank});
    }
  }
  return parts;
}

}  // namespace

std::string ByteCount(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes < 0 ? 0 : bytes) + " B";
  return BytesText(static_cast<double>(bytes));
}

LinePart SentPart(int64_t sent, int64_t total) {
  const std::string count = ByteCount(sent);
  if (total <= 0) return {{"sent " + count, count}, kPauseRank};
  return {{"sent " + count + " of " + ByteCount(total), count + " of " + ByteCount(total),
           count + "/" + ByteCount(total)},
          kPauseRank};
}

bool TakesAFile(std::span<const flagutil::FlagMeta> rows) {
  for (const flagutil::FlagMeta& row : rows) {
    if (row.Kind == flagutil::FlagKindUnion && row.Union != nullptr) {
      for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
        if (TakesAFile(v.Fields)) return true;
      }
    }
    if (row.Kind == flagutil::FlagKindFile || row.Kind == flagutil::FlagKindFileArray) return true;
  }
  return false;
}

TransferProgress::TransferProgress(const ProcessEnv& process, std::ostream& err, std::ostream* out,
                                   TransferWatched watched)
    : process_(process),
      err_(err),
      out_(out),
      watched_(watched),
      now_(process.now ? process.now : [] { return ProcessEnv::Clock::now(); }),
      startedAt_(now_()) {}

std::vector<LinePart> TransferProgress::Parts(const http::TransferCounts& counts, TransferWatched watched,
                                              nanoseconds sending, nanoseconds receiving) {
  // A body of the answer shows once it comes; the request's until then, the wait for the answer included.
  if (watched.receive && counts.received > 0) return PartsOf("received", counts.received, counts.receiveTotal, receiving);
  const bool large = counts.sendTotal > kLargeRequestBody || counts.sent > kLargeRequestBody;
  if ((watched.send || large) && counts.sent > 0 && counts.received == 0) {
    return PartsOf("sent", counts.sent, counts.sendTotal, sending);
  }
  return {};
}

void TransferProgress::Moved(const http::TransferCounts& counts) {
  if (ended_) return;
  const auto now = now_();
  if (counts.sent > 0 && !sendingSince_) sendingSince_ = now;
  if (counts.received > 0 && !receivingSince_) receivingSince_ = now;
  if (now - startedAt_ < kTransferQuiet || (shownAt_ && now - *shownAt_ < kTransferRedrawEvery)) return;
  const std::vector<LinePart> parts =
      Parts(counts, watched_, sendingSince_ ? now - *sendingSince_ : nanoseconds(0),
            receivingSince_ ? now - *receivingSince_ : nanoseconds(0));
  if (parts.empty()) {
    if (line_) line_->Clear();
    return;
  }
  if (!line_) line_.emplace(process_, err_, true, out_);
  shownAt_ = now;
  line_->Show(parts);
}

void TransferProgress::End() {
  ended_ = true;
  line_.reset();
}

std::shared_ptr<TransferProgress> WatchTransfer(cmdline::Command& cmd, const CommandDesc& desc,
                                                std::span<const flagutil::FlagMeta> flags) {
  const output::Target target = OutputTarget(cmd);
  if (!RunShowsProgress(target.run) || output::resolveOutputFormat(target.run) == settings::OutputForm::kJSON ||
      !ProgressLine::CanShow(target.Err(), flagutil::ProcessOf(cmd))) {
    return nullptr;
  }
  const flagutil::CallInputs inputs = flagutil::GivenInputs(cmd);
  TransferWatched watched;
  watched.receive = desc.Render == RenderKind::kBinary && !target.outputFile.empty();
  const auto [body, bodyGiven] = inputs.Text(flagutil::kBodyFlagName);
  // "@path" reads the body from a file; "@-" from standard input, "@@" starts a text.
  watched.send = SendsAFile(inputs, flags) ||
                 (bodyGiven && body.size() > 1 && body[0] == '@' && body[1] != '@' && body != "@-");
  return std::make_shared<TransferProgress>(flagutil::ProcessOf(cmd), target.Err(), &target.Out(), watched);
}

}  // namespace vorn::cli
