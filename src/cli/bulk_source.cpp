// Bulk runs: every line checked, then each line a policy on the loop driver, handed out in input order while
// admission allows (at most N under way, --bulk-rate, a gateway's pause); what follows each send is the rules'
// (calls/bulk_policy.h), a line's wait goes on in its slot, and each line's end is one record.
#include <sys/stat.h>

#include "cli/bulk_run_parts.h"

namespace vorn::cli {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

}  // namespace

namespace {

// The usage error of a refusal before anything was sent.
Error UsageRefusal(Error cause) { return flagutil::WithCLIValidation(std::move(cause)); }

}  // namespace

Error BulkRun::Prepare() {
  const ProcessEnv& process = flagutil::ProcessOf(cmd_);
  // The run's time counts from here: the checking of the lines is part of it.
  if (process.now) preparedFrom_ = process.now();
  // A person typing the lines is told how they end, or the run looks hung; an agent reads no such word.
  if (bulk_.input == "-" && process.isTerminal && process.isTerminal(0) && !output::IsAgentMode(target_.run)) {
    target_.Err() << "reading lines from standard input until end of input (Ctrl-D)\n";
    target_.Err().flush();
  }
  const bool dryRun = client::IsDryRun(flagutil::RunSettingsOf(cmd_));
  // Lines read once are taken as they come, unless a dry run previews them or a results file already holds records
  // to resume from, which are matched against every line: those are copied and read whole first.
  struct stat results {};
  const bool resumes = !bulk_.results.empty() && ::stat(bulk_.results.c_str(), &results) == 0 && results.st_size > 0;
  auto input = dryRun || resumes ? BulkInput::Open(bulk_.input, process, process.vars.Get("TMPDIR"))
                                 : BulkInput::OpenStreamed(bulk_.input, process, process.vars.Get("TMPDIR"));
  if (!input) return UsageRefusal(input.error());
  input_ = std::move(*input);
  stream_ = input_->stream();
  // A line read as it comes is checked when it is read; the files every line shares are checked before any.
  if (Error bad = stream_ != nullptr ? builder_.CheckSharedFiles() : CheckBulkLines(builder_, *input_)) {
    return UsageRefusal(bad);
  }
  plan_.lines.assign(input_->index().lines().size(), BulkPrior{});
  if (bulk_.results.empty()) return {};
  return ReadResults(client::IsDryRun(flagutil::RunSettingsOf(cmd_)));
}

Error BulkRun::ReadResults(bool dryRun) {
  auto results = dryRun ? BulkResultsFile::OpenToRead(bulk_.results, input_->id())
                        : BulkResultsFile::Open(bulk_.results, input_->id());
  if (!results) return UsageRefusal(results.error());
  // A dry run of a file yet to be made sends every line.
  if (*results == nullptr) return {};
  auto plan = ReadResume(**results, input_->index(), input_->path());
  if (!plan) return UsageRefusal(plan.error());
  runInputs_ = BulkRunInputs(cmd_, flags_);
  if (!plan->run.empty()) {
    if (Error changed = CompareBulkRun(plan->run, runInputs_, (*results)->path())) return UsageRefusal(changed);
  }
  if (plan->cut && !dryRun) {
    if (auto cut = TakeOffCut(**results, *plan->cut); !cut) return UsageRefusal(cut.error());
    target_.Err() << BulkCutNote((*results)->path(), *plan->cut, input_->path()) << "\n";
  }
  ResendOnRequest(*plan, bulk_.resendFailed, bulk_.resendUnknown);
  plan_ = std::move(*plan);
  if (!dryRun) results_ = std::move(*results);
  return {};
}

Error BulkRun::Run(LoopDriver& driver, const sdk::Vorn& sdk, std::span<const sdk::Option> options,
                   const sdk::utils::SecuritySource* own) {
  own_ = own;
  driver_ = &driver;
  if (client::IsDryRun(flagutil::RunSettingsOf(cmd_)))
    return DryRun(sdk, options, Previews() != nullptr ? &previews_ : nullptr);
  if (Error refused = driver.Refusal()) return output::RenderError(target_, refused);
  return Send(driver);
}

Error BulkRun::DryRun(const sdk::Vorn& sdk, std::span<const sdk::Option> options, std::ostringstream* json) {
  const http::Context base = flagutil::RequestContext(cmd_);
  const auto lines = input_->index().lines();
  // Only what a run would send: a results file may record the other lines as done.
  const size_t sent = plan_.Count(BulkAction::kSend);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (plan_.lines[i].action != BulkAction::kSend) continue;
    const BulkLine& line = lines[i];
    auto text = input_->Text(line);
    if (!text) return output::RenderError(target_, text.error());
    auto request = builder_.Build(*text, flagutil::BuildMode::kSend);
    if (!request) return output::RenderError(target_, Errorf("line %d: %w", line.number, request.error()));
    // A walk's first page is what goes out first.
    if (walkFlags_.walk) {
      auto walk = WalkOf(*text, std::move(*request));
      if (!walk) return output::RenderError(target_, Errorf("line %d: %w", line.number, walk.error()));
      *request = (*walk)->FirstPage();
    }
    const http::Context ctx = base.WithLabel(Format("[line %d] ", line.number));
    auto response = sdk::utils::Call(sdk, op_, ctx, *request, options, own_);
    if (!response && !client::Previewed(response)) return output::RenderError(target_, response.error());
    if (json == nullptr) continue;
    // One compact object a line, the line's number in it.
    std::string shown = json->str();
    json->str({});
    std::string compact;
    if (!json::AppendCompactAsRead(compact, shown)) {
      // Not an object to put the line's number in: the preview as it came.
      target_.Out() << shown;
      continue;
    }
    std::string record = "{\"dry_run\":true,\"line\":" + std::to_string(line.number);
    if (compact.size() > 2 && compact.front() == '{') {
      const std::string_view inner = std::string_view(compact).substr(1, compact.size() - 2);
      // The preview's own dry_run member is said once, first.
      std::string_view rest = inner;
      constexpr std::string_view kMark = "\"dry_run\":true";
      if (rest.substr(0, kMark.size()) == kMark) rest.remove_prefix(kMark.size());
      if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
      if (!rest.empty()) record += "," + std::string(rest);
    }
    record += "}\n";
    target_.Out() << record;
    target_.Out().flush();
  }
  std::string notes;
  if (sent < lines.size()) {
    notes += Format("dry run: %s of %s %s would be sent; %s records the others\n", GroupThousands(sent),
                    GroupThousands(lines.size()), lines.size() == 1 ? "line" : "lines", bulk_.results);
  }
  if (waitFlags_.wait && sent > 0) notes += BulkWaitDryRunNote(desc_, waitFlags_);
  if (!notes.empty()) {
    if (Error err = output::WriteNow(target_.Err(), notes)) return output::RenderError(target_, err);
  }
  return {};
}

void BulkRun::Record(const BulkRecord& record, http::Clock::time_point now) {
  if (writeFailed_) return;
  if (auto wrote = writer_->Append(record, now); !wrote) {
    writeFailed_ = wrote.error();
    stopped_ = true;
  }
}

LoopPolicy* BulkRun::Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  if (stream_ != nullptr) return NextTaken(now, underWay, at);
  const auto lines = input_->index().lines();
  while (next_ < lines.size()) {
    if (driver_->caught() != 0 || stopped_) return nullptr;
    if (now < pausedUntil_) {
      *at = pausedUntil_;
      return nullptr;
    }
    const BulkPrior& prior = plan_.lines[next_];
    const bool resumesWait = prior.action == BulkAction::kPollOnly && waitFlags_.wait;
    if (prior.action != BulkAction::kSend && !resumesWait) {
      ++next_;
      continue;
    }
    // A slot that frees is a turn of the driver's, which asks again.
    if (underWay >= static_cast<size_t>(inFlight_.limit())) return nullptr;
    const BulkLine& line = lines[next_];
    if (resumesWait) {
      ++next_;
      // Its job was made: a rerun does not make it again.
      BulkLineCall* slot = Open(line, flagutil::BuildMode::kCheck, false, now);
      if (slot == nullptr) continue;
      const auto job = plan_.jobs.find(line.number);
      slot->ResumeWait(MakeJobWait(*driver_, cmd_, desc_, waitFlags_, slot->request, own_, true),
                       job != plan_.jobs.end() ? job->second : std::string("{}"));
      return slot;
    }
    if (const http::Clock::time_point start = rate_.NextStart(now); start > now) {
      *at = start;
      return nullptr;
    }
    ++next_;
    // Nothing goes out for a line that no longer builds: a rerun may send it.
    BulkLineCall* slot = Open(line, flagutil::BuildMode::kSend, true, now);
    if (slot == nullptr) continue;
    return Starting(slot, now);
  }
  return nullptr;
}

LoopPolicy* BulkRun::Starting(BulkLineCall* slot, http::Clock::time_point now) {
  slot->call = BulkCall{calls::KindOf(desc_), builder_.OwnIdempotencyKey()};
  rate_.Started(now);
  if (NeedsSentRecord(slot->call)) {
    Record(BulkRecord{.line = slot->line->number, .key = slot->line->key, .status = BulkStatus::kSent}, now);
    if (writeFailed_) {
      // Never sent: the line counts as not sent.
      under_.pop_back();
      ++notSent_;
      return nullptr;
    }
  }
  return slot;
}

LoopPolicy* BulkRun::NextTaken(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  for (;;) {
    if (driver_->caught() != 0 || stopped_) return nullptr;
    // What the input holds is read while the run waits to start a line: a pause or a full run reads no more.
    stream_->Fill();
    if (stream_->failed() && !readFailed_) {
      readFailed_ = stream_->failed();
      stopped_ = true;
      return nullptr;
    }
    if (now < pausedUntil_) {
      *at = pausedUntil_;
      return nullptr;
    }
    if (underWay >= static_cast<size_t>(inFlight_.limit())) return nullptr;
    if (!stream_->Holds()) return nullptr;
    if (const http::Clock::time_point start = rate_.NextStart(now); start > now) {
      *at = start;
      return nullptr;
    }
    std::optional<BulkLineStream::Taken> taken = stream_->Next();
    if (!taken) return nullptr;
    ++taken_;
    BulkLineCall* slot = OpenTaken(*taken, now);
    if (slot == nullptr) continue;
    return Starting(slot, now);
  }
}

int BulkRun::Descriptor() const {
  // The input is watched only while a line read from it could start: a full run, a pause or a line kept reads
  // nothing more, and a stopped run reads no more at all.
  if (stream_ == nullptr || stopped_ || driver_->caught() != 0 || stream_->ended() || stream_->failed()) return -1;
  if (stream_->Holds() || under_.size() >= static_cast<size_t>(inFlight_.limit())) return -1;
  return stream_->fd();
}

void BulkRun::Ended(LoopPolicy& policy, http::Clock::time_point) {
  under_.remove_if([&](const std::unique_ptr<BulkLineCall>& p) { return p.get() == &policy; });
}

void BulkRun::Turned(http::Clock::time_point now, size_t calling, size_t waiting) {
  ShowProgress(now, calling, waiting);
}

BulkLineCall* BulkRun::Open(const BulkLine& line, flagutil::BuildMode mode, bool retry, http::Clock::time_point now) {
  auto slot = std::make_unique<BulkLineCall>(*this, line, input_->index().IndexOf(line), now);
  return Opened(std::move(slot), input_->Text(line), mode, retry, now);
}

BulkLineCall* BulkRun::OpenTaken(const BulkLineStream::Taken& taken, http::Clock::time_point now) {
  auto slot = std::make_unique<BulkLineCall>(*this, taken.line, kNotIndexed, now);
  if (auto checked = builder_.Build(taken.text, flagutil::BuildMode::kCheck); !checked) {
    // Refused as a file's line is before the run; nothing is sent, and the run goes on.
    End(*slot, BulkStatus::kInvalid, true, std::nullopt, {}, ErrorJSON(checked.error()), now);
    return nullptr;
  }
  return Opened(std::move(slot), taken.text, flagutil::BuildMode::kSend, true, now);
}

BulkLineCall* BulkRun::Opened(std::unique_ptr<BulkLineCall> slot, const Result<std::string>& text,
                              flagutil::BuildMode mode, bool retry, http::Clock::time_point now) {
  Result<sdk::utils::Value> request =
      text ? builder_.Build(*text, mode) : Result<sdk::utils::Value>(Fail(text.error()));
  if (!request) {
    // A file the line names that can no longer be read, an input changed under the run.
    End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(request.error()), now);
    return nullptr;
  }
  slot->request = std::move(*request);
  if (walkFlags_.walk && mode == flagutil::BuildMode::kSend) {
    auto walk = WalkOf(*text, std::move(slot->request));
    if (!walk) {
      End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(walk.error()), now);
      return nullptr;
    }
    slot->walk = std::move(*walk);
    slot->request = slot->walk->FirstPage();
  }
  if (waitFlags_.wait && mode == flagutil::BuildMode::kSend) {
    // The wait begins with the line's own call: what it refuses, it refuses before anything is sent.
    slot->wait = MakeJobWait(*driver_, cmd_, desc_, waitFlags_, slot->request, own_, true);
    if (Error refused = slot->wait->Begin()) {
      End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(refused), now);
      return nullptr;
    }
  }
  under_.push_back(std::move(slot));
  return under_.back().get();
}

Result<std::unique_ptr<PageWalk>> BulkRun::WalkOf(std::string_view text, sdk::utils::Value request) const {
  // A page size the line gives is the walk's, as one given on the command line is.
  std::vector<std::string> keys;
  if (auto doc = json::Document::ParseView(text); doc && doc->root().type == json::Type::Object) {
    for (const json::Member& m : doc->root().members()) keys.emplace_back(m.key);
  }
  const cmdline::Command& cmd = cmd_;
  return PageWalk::ForLine(*driver_, desc_, flags_, walkFlags_, std::move(request), own_,
                           [&cmd, keys = std::move(keys)](std::string_view flag) {
                             return GivenFlag(cmd, flag) != nullptr ||
                                    std::find(keys.begin(), keys.end(), flag) != keys.end();
                           });
}
void BulkRun::CountEarlier(http::Clock::time_point now) {
  // What an earlier run left. A line it left at "sent" is its too: this run only records it unknown.
  for (size_t i = 0; i < plan_.lines.size(); ++i) {
    const BulkPrior& prior = plan_.lines[i];
    const BulkLine& line = input_->index().lines()[i];
    if (prior.action == BulkAction::kSkip || prior.action == BulkAction::kMarkUnknown) {
      ++doneBefore_;
      if (prior.last == BulkStatus::kOk) {
        ++ok_;
        ++before_.ok;
      } else if (prior.last == BulkStatus::kUnknown || prior.action == BulkAction::kMarkUnknown) {
        unknown_.Add(line.number);
        before_.unknown.Add(line.number);
      } else {
        failed_.Add(line.number);
        before_.failed.Add(line.number);
      }
    } else if (prior.action == BulkAction::kPollOnly && !waitFlags_.wait) {
      // Its job's reads are a wait's, which this run was not asked for: the line is left as it is.
      ++notSent_;
    }
  }
  // A file that has no record of what its lines share gains one, before the records of this run.
  if (results_ && plan_.run.empty()) {
    if (auto wrote = writer_->AppendRun(runInputs_, now); !wrote) writeFailed_ = wrote.error();
  }
  if (!writeFailed_ && plan_.Count(BulkAction::kMarkUnknown) > 0) {
    if (auto marked = AppendUnknownAfterSent(
            *writer_, plan_, input_->index(),
            R"({"type":"runtime_error","message":"an earlier run sent this line and saw no answer: it may have been applied"})",
            now);
        !marked) {
      writeFailed_ = marked.error();
      stopped_ = true;
    }
  }
}

Error BulkRun::Send(LoopDriver& driver) {
  driver_ = &driver;
  startedAt_ = driver.Now();
  // What went before the sends (the checks, the client made) was timed on the process's clock.
  const ProcessEnv& process = flagutil::ProcessOf(cmd_);
  const auto before = process.now && preparedFrom_ != ProcessEnv::Clock::time_point{}
                          ? std::max<nanoseconds>(process.now() - preparedFrom_, nanoseconds(0))
                          : nanoseconds(0);
  runFrom_ = startedAt_ - std::min<nanoseconds>(before, startedAt_.time_since_epoch());
  if (results_) {
    writer_ = std::make_unique<BulkResultsWriter>(*results_, startedAt_);
  } else {
    writer_ = std::make_unique<BulkResultsWriter>(target_.Out());
  }
  CountEarlier(driver.Now());
  // A failed write of the records stops the run as a stop of its own does: the lines under way end, unrecorded, and
  // are counted.
  return driver.Run(*this, static_cast<size_t>(inFlight_.most()));
}
Result<std::unique_ptr<BulkRunner>> BulkRunner::Prepare(cmdline::Command& cmd, const CommandDesc& desc,
                                                        std::span<const flagutil::FlagMeta> flags,
                                                        const LoopFlags& loop) {
  auto run = std::make_unique<BulkRun>(cmd, desc, flags, loop);
  if (Error refused = run->Prepare()) return Fail(output::CLIError(OutputTarget(cmd), refused));
  return std::unique_ptr<BulkRunner>(std::move(run));
}

}  // namespace vorn::cli
