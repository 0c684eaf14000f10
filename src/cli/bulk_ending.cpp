// What a bulk run shows: its progress line while it runs, then its summary, the command that sends what is left, and
// the exit code of its worst line.
#include "cli/bulk_run_parts.h"

namespace vorn::cli {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The end of a run with a line that is not ok: the summary is the person's text, and a member of the machine's
// error object; the way on, when there is one, is one of its hints.
class BulkFailure final : public ErrorNode,
                          public output::MachineErrorFieldsCapability,
                          public output::HintsCapability {
 public:
  BulkFailure(std::string text, std::string summary, std::optional<output::Hint> hint)
      : text_(std::move(text)), summary_(std::move(summary)), hint_(std::move(hint)) {}
  std::string Message() const override { return text_; }
  std::vector<std::pair<std::string, std::string>> MachineErrorFields() const override { return {{"bulk", summary_}}; }
  std::vector<output::Hint> Hints() const override {
    if (!hint_) return {};
    return {*hint_};
  }
  std::optional<std::vector<std::string>> CLIHints() const override {
    if (!hint_) return std::nullopt;
    return std::vector<std::string>{output::CommandLineWords(*hint_)};
  }

 private:
  std::string text_;
  std::string summary_;
  std::optional<output::Hint> hint_;
};

}  // namespace

std::optional<LinePart> BulkRun::SentUnderWay() const {
  int64_t sent = 0, total = 0;
  bool known = true;
  for (const std::unique_ptr<BulkLineCall>& line : under_) {
    if (!line->calling || !line->bytes) continue;
    const http::TransferCounts& counts = line->bytes->Counts();
    sent += counts.sent;
    known = known && counts.sendTotal > 0;
    total += std::max<int64_t>(counts.sendTotal, 0);
  }
  // Uploads say how far they went from their first byte; other bodies only when they are large.
  if (sent <= 0 || (!takesAFile_ && total <= kLargeRequestBody && sent <= kLargeRequestBody)) return std::nullopt;
  return SentPart(sent, known ? total : 0);
}

void BulkRun::ShowProgress(http::Clock::time_point now, size_t calling, size_t waiting) {
  LoopSink& line = driver_->progress();
  // Once a signal came, the line says what the run waits for before it ends: the driver's.
  if (!line.on() || driver_->caught() != 0) return;
  if (now - shownAt_ < kBulkProgressEvery) return;
  shownAt_ = now;
  const uint64_t total = LineCount();
  const uint64_t done = doneBefore_ + endedNow_;
  const double seconds = std::chrono::duration<double>(now - startedAt_).count();
  const uint64_t perSecond = seconds > 0.5 ? static_cast<uint64_t>(static_cast<double>(endedNow_) / seconds) : 0;
  std::string text = "bulk " + GroupThousands(done) + "/" + GroupThousands(total) + " · " + GroupThousands(ok_) +
                     " ok · " + GroupThousands(failed_.count()) + " failed";
  if (unknown_.count() > 0) text += " · " + GroupThousands(unknown_.count()) + " unknown";
  // A line between its sends, or between the reads of its job, waits: a run of them all is no hung run.
  if (calling > 0 || waiting == 0) text += " · " + std::to_string(calling) + " in flight";
  if (waiting > 0) text += " · " + std::to_string(waiting) + " waiting";
  const std::optional<LinePart> sent = SentUnderWay();
  if (sent) text += " · " + sent->forms.front();
  text += " · " + GroupThousands(perSecond) + "/s";
  if (now < pausedUntil_) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(pausedUntil_ - now).count();
    text += " · paused " + std::to_string(left) + "s (rate limited)";
  }
  // A narrow window keeps the count and the failures.
  const std::string shorter = "bulk " + GroupThousands(done) + "/" + GroupThousands(total) + " · " +
                              GroupThousands(failed_.count()) + " failed";
  // The same in parts, for a terminal's window of any width: the counts first, then a pause and its reason, then
  // the rate. A count of no failures says nothing there.
  const std::string ofTotal = GroupThousands(done) + "/" + GroupThousands(total);
  const std::string failed = GroupThousands(failed_.count()) + " failed";
  std::vector<LinePart> parts = {{{"bulk " + ofTotal, ofTotal}, kCountsRank},
                                 {{GroupThousands(ok_) + " ok"}, kDetailRank},
                                 {{failed, failed_.count() > 0 ? failed : ""}, kCountsRank}};
  if (unknown_.count() > 0) parts.push_back({{GroupThousands(unknown_.count()) + " unknown"}, kCountsRank});
  if (calling > 0 || waiting == 0) parts.push_back({{std::to_string(calling) + " in flight"}, kDetailRank});
  if (waiting > 0) parts.push_back({{std::to_string(waiting) + " waiting"}, kDetailRank});
  if (sent) parts.push_back(*sent);
  parts.push_back({{GroupThousands(perSecond) + "/s"}, kRateRank});
  if (now < pausedUntil_) {
    const std::string left = std::to_string(std::chrono::ceil<std::chrono::seconds>(pausedUntil_ - now).count()) + "s";
    parts.push_back({{"paused " + left + " (rate limited)", "rate limited " + left, "paused " + left}, kPauseRank});
  }
  line.Show(parts, text, shorter);
}
std::string BulkRun::LostRecordsNote() const {
  const auto* lost = FindAs<BulkResultsLost>(writeFailed_);
  if (lost == nullptr) return {};
  // The lines still under way were sent too: their records went nowhere a rerun can read.
  return BulkLostText(*lost, LineCount(), endedNow_ + leftWaiting_ + under_.size());
}

std::string BulkRun::RerunCommand() const {
  std::string line = cmd_.CommandPath();
  bool results = false;
  const bool terminal = IsInteractiveTTY(target_.Err());
  cmd_.Flags().VisitAll([&](const cmdline::Flag& f) {
    // A resend was asked of this run: what is left is what it did not end for good.
    if (!f.changed || f.name == kBulkResendFlag) return;
    if (f.name == kBulkResultsFlag) results = true;
    for (const std::string& value : HintValues(f)) {
      if (f.type == cmdline::FlagType::kBool) {
        line += " --" + f.name + (value == "true" ? "" : "=" + value);
      } else {
        line += " " + ResumeFlag(f.name, flagutil::FlagKindString, value, terminal);
      }
    }
  });
  // Records written to standard output resume a run as well, once they are in a file.
  if (!results) line += " --bulk-results FILE (FILE: the records this run wrote to standard output)";
  return line;
}

BulkSummary BulkRun::Summarize() const {
  const LoopDriver& driver = *driver_;
  BulkSummary summary;
  summary.lines = LineCount();
  summary.elapsed = driver.Now() - runFrom_;
  summary.ok = ok_;
  summary.failed = failed_;
  summary.unknown = unknown_;
  summary.notSent = notSent_;
  summary.doneBefore = doneBefore_;
  summary.sentAgain = sentAgain_;
  if (results_ && plan_.records > 0) summary.resumed = BulkResumed{sentNow_, before_};
  if (driver.caught() != 0) {
    summary.stopped = "stopped by " + std::string(driver.SignalName());
  } else if (stop_ == BulkStop::kAuth) {
    summary.stopped = "the gateway refused the credential";
  } else if (stop_ == BulkStop::kLongPause) {
    summary.stopped = TooLongPause(SaturatingSeconds(askedPause_.count()), kBulkLongestPause, "a bulk run");
  } else if (stop_ == BulkStop::kCertificate) {
    summary.stopped = "a certificate was refused: " + stopWhy_;
  } else if (stop_ == BulkStop::kUnreachable) {
    summary.stopped =
        Format("the gateway could not be reached (%d calls in a row failed before a request was written): %s",
               kBulkUnreachableInRow, stopWhy_);
  } else if (readFailed_) {
    summary.stopped = "the lines could not be read: " + readFailed_.Text();
  } else if (failuresStopped_ && (notSent_ > 0 || (stream_ != nullptr && !stream_->ended()))) {
    summary.stopped = "--bulk-max-failures " + std::to_string(*bulk_.maxFailures) + " reached";
  } else if (writeFailed_ && FindAs<BulkResultsLost>(writeFailed_) == nullptr) {
    summary.stopped = "the records could not be written: " + writeFailed_.Text();
  }
  // Said whatever else stopped the run.
  if (std::string lost = LostRecordsNote(); !lost.empty()) summary.notes.push_back(std::move(lost));
  if (input_->path() == "-") {
    summary.notes.push_back("standard input was read: a rerun needs these lines in a file");
  } else if (input_->copied()) {
    summary.notes.push_back("the lines were read once from a pipe; to resume, give them in a file");
  }
  if (leftWaiting_ > 0) {
    summary.notes.push_back(GroupThousands(leftWaiting_) +
                            (leftWaiting_ == 1 ? " line's job was" : " lines' jobs were") +
                            " left waiting (a rerun with --wait reads them again)");
  }
  return summary;
}

Error BulkRun::Finish() {
  LoopDriver& driver = *driver_;
  driver.progress().Clear();
  if (auto synced = writer_->Finish(); !synced && !writeFailed_) writeFailed_ = synced.error();
  const auto lines = input_->index().lines();
  // Lines never started: the run stopped first.
  for (size_t i = next_; i < lines.size(); ++i) {
    if (plan_.lines[i].action == BulkAction::kSend) ++notSent_;
  }
  const BulkSummary summary = Summarize();
  const BulkTally tally{ok_, failed_.count(), unknown_.count(), notSent_ + leftWaiting_};
  const int code = writeFailed_ || readFailed_ ? 1 : BulkExitCode(tally, authStopped_, driver.caught());
  const bool machine = output::IsMachineMode(target_.run) || !target_.show.jq.empty();
  std::optional<output::Hint> hint;
  if (notSent_ + resendable_ + leftWaiting_ > 0 && !input_->copied()) {
    hint = output::WayOn(output::HintKind::kSendWhatIsLeft, RerunCommand());
  }
  if (!machine) {
    (void)output::WriteLoopEnding(target_, BulkSummaryText(summary) + "\n",
                                  hint ? output::CommandLineWords(*hint) : std::string());
  }
  if (code == 0) {
    if (machine) {
      target_.Err() << BulkSummaryJSON(summary) << "\n";
      target_.Err().flush();
    }
    driver.Reraise();
    return {};
  }
  const std::string summaryJSON = BulkSummaryJSON(summary);
  std::string why = BulkSummaryText(summary);
  // The machine's object states the exit code the process ends with.
  Error failure = output::EndedBySignal(MakeError<BulkFailure>(std::move(why), summaryJSON, hint), driver.caught());
  output::Classification c = output::Classify(target_.hints, failure);
  c.Type = std::string(code == 3 ? output::kAuthenticationError : output::kAPIError);
  c.Message = failure.Text();
  if (machine) {
    failure = output::renderClassifiedError(target_, failure, c);
  } else {
    failure = output::markRendered(failure, c);
  }
  driver.Reraise();
  return failure;
}
}  // namespace vorn::cli
