// A bulk line's sends judged by the rules, and each line's one record: of its own call, of its wait or of its walk.
#include "cli/bulk_run_parts.h"

namespace vorn::cli {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

}  // namespace

std::string BulkRun::ErrorJSON(const Error& err, std::string_view hint) const {
  const output::Classification c = output::Classify(target_.hints, err);
  std::vector<std::pair<std::string, std::string>> members{{"type", json::QuoteString(c.Type)},
                                                           {"message", json::QuoteString(c.Message)}};
  if (!c.Reason.empty()) members.emplace_back("reason", json::QuoteString(c.Reason));
  if (c.Body) {
    std::string body;
    if (json::AppendCompactAsRead(body, c.Body->view())) members.emplace_back("body", std::move(body));
  }
  if (!hint.empty()) members.emplace_back("hint", json::QuoteString(hint));
  auto text = json::WriteObject(std::move(members));
  return text ? *text : std::string("{}");
}

Result<std::string> BulkRun::AnswerJSON(const LoopAnswer& answer) const {
  if (answer.text == nullptr || answer.text->empty()) return std::string();
  const std::string& jq = target_.show.jq;
  if (!jq.empty()) {
    std::ostringstream jqErr;
    auto out = output::ApplyJqFilter(*answer.text, jq, jqErr);
    if (!out) return Fail(out.error());
    if (out->results.size() == 1) return out->results.front().json;
    std::string list = "[";
    for (size_t i = 0; i < out->results.size(); ++i) {
      if (i > 0) list += ',';
      list += out->results[i].json;
    }
    return list + "]";
  }
  std::string compact;
  if (json::AppendCompactAsRead(compact, *answer.text)) return compact;
  return json::QuoteString(*answer.text);
}

SendEnd BulkRun::Judge(const BulkLineCall& slot, const LoopReply& reply) {
  SendEnd end;
  end.outcome.sends = slot.sends;
  end.outcome.unprocessed = slot.unprocessed;
  const std::time_t unixNow = flagutil::ProcessOf(cmd_).UnixNow();
  auto retryAfter = [&](const http::Header& header) -> std::optional<std::chrono::seconds> {
    if (!header.Has("Retry-After")) return std::nullopt;
    auto pause = RetryAfterPause(header.Get("Retry-After"), unixNow);
    if (!pause) return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(*pause);
  };
  if (!reply) {
    const Error& err = reply.error();
    end.error = ErrorJSON(err);
    end.why = err.Text();
    if (const int status = output::extractErrorStatusCode(err); status != 0) {
      end.outcome.kind = BulkOutcome::Kind::kAnswered;
      end.outcome.http = status;
      if (auto headers = output::extractErrorResponseHeaders(err)) end.outcome.retryAfter = retryAfter(*headers);
      return end;
    }
    if (FindAs<http::CertificateRefusedError>(err) != nullptr) {
      end.outcome.kind = BulkOutcome::Kind::kCertificateRefused;
      return end;
    }
    // The server turned each send away unprocessed until the transport sent it no more; no request left when the
    // transport counted none (the name, the connection or the handshake failed).
    if (FindAs<http::UnprocessedError>(err) != nullptr) {
      end.outcome.kind = BulkOutcome::Kind::kRefused;
      return end;
    }
    end.outcome.kind = slot.sends == 0 ? BulkOutcome::Kind::kNotWritten : BulkOutcome::Kind::kAfterWritten;
    return end;
  }
  const LoopAnswer& answer = **reply;
  const auto& res = answer.response.HTTPMeta.Response;
  end.outcome.kind = BulkOutcome::Kind::kAnswered;
  end.outcome.http = res != nullptr ? res->statusCode : 0;
  if (answer.declared) {
    end.outcome.success = true;
    // The call succeeded whatever the filter makes of its answer: a filter that fails on it is the record's error.
    if (auto shown = AnswerJSON(answer)) {
      end.answer = std::move(*shown);
    } else {
      end.error = ErrorJSON(shown.error());
    }
    return end;
  }
  if (res != nullptr) end.outcome.retryAfter = retryAfter(res->header);
  end.error = ErrorJSON(UndeclaredAnswer(op_, answer));
  return end;
}

void BulkRun::End(BulkLineCall& slot, BulkStatus status, std::optional<bool> retry, std::optional<int> http,
                  std::string_view answer, std::string_view error, http::Clock::time_point now, std::string_view job) {
  BulkRecord record{.line = slot.line->number, .key = slot.line->key, .status = status};
  record.http = http;
  record.attempts = slot.tries.attempts + slot.followed;
  record.ms = std::chrono::duration_cast<milliseconds>(now - slot.started);
  record.retry = status == BulkStatus::kOk ? std::nullopt : retry;
  record.answer = answer;
  record.error = error;
  record.job = job;
  Record(record, now);
  ++endedNow_;
  if (record.retry.value_or(false)) ++resendable_;
  if (slot.at < plan_.lines.size() && SentAgainOnRequest(plan_.lines[slot.at])) ++sentAgain_;
  switch (status) {
    case BulkStatus::kOk:
      ++ok_;
      ++sentNow_.ok;
      inFlight_.Succeeded();
      break;
    case BulkStatus::kUnknown:
      unknown_.Add(slot.line->number);
      sentNow_.unknown.Add(slot.line->number);
      break;
    default:
      failed_.Add(slot.line->number);
      sentNow_.failed.Add(slot.line->number);
      break;
  }
  if (BulkFailuresStop(failed_.count() + unknown_.count(), bulk_.maxFailures)) {
    failuresStopped_ = true;
    stopped_ = true;
  }
}

std::optional<LoopStep> BulkRun::AfterSend(BulkLineCall& slot, const LoopReply& reply, http::Clock::time_point now) {
  SendEnd end = Judge(slot, reply);
  const BulkNext next = NextAfter(slot.call, slot.tries, end.outcome);
  slot.tries = next.tries;
  if (reach_.Ended(end.outcome)) {
    // No gateway answers: what waits to go again ends now, and nothing more is sent.
    stopped_ = true;
    if (stop_ == BulkStop::kNone) {
      stop_ = BulkStop::kUnreachable;
      stopWhy_ = end.why;
    }
  }
  const std::optional<int> http =
      end.outcome.kind == BulkOutcome::Kind::kAnswered ? std::optional<int>(end.outcome.http) : std::nullopt;
  if (next.kind == BulkNext::Kind::kSendAfter) {
    const http::Clock::time_point resendAt = SaturatingAdd(now, next.pause);
    slot.resending = true;
    slot.lastHttp = http;
    slot.lastError = std::move(end.error);
    if (next.gatewayPause) {
      pausedUntil_ = std::max(pausedUntil_, resendAt);
      inFlight_.Paused();
    }
    return LoopStep::Pause(resendAt);
  }
  if (next.stop != BulkStop::kNone && stop_ == BulkStop::kNone) {
    stop_ = next.stop;
    askedPause_ = next.askedPause;
    stopWhy_ = end.why;
    stopped_ = true;
    if (next.stop == BulkStop::kAuth) authStopped_ = true;
  }
  slot.lastHttp = http;
  slot.sent = BulkLineCall::SentEnd{next.status, next.retry, http, std::move(end.answer), std::move(end.error)};
  return std::nullopt;
}

void BulkRun::Created(BulkLineCall& slot, http::Clock::time_point now) {
  // The job is there: a rerun reads it again instead of making another.
  if (!slot.wait->Named()) return;
  Record(BulkRecord{.line = slot.line->number,
                    .key = slot.line->key,
                    .status = BulkStatus::kCreated,
                    .http = slot.lastHttp,
                    .attempts = slot.tries.attempts,
                    .ms = std::chrono::duration_cast<milliseconds>(now - slot.started),
                    .job = slot.wait->JobRecord()},
         now);
}

void BulkRun::EndWait(BulkLineCall& slot, http::Clock::time_point now) {
  // A signal stops the polls at once: the record stays "created", and a rerun reads the job again.
  if (driver_->caught() != 0) {
    ++leftWaiting_;
    return;
  }
  const Error err = slot.wait->EndError();
  if (!err) {
    std::string answer, error;
    if (!slot.wait->Gone() && slot.wait->LastText() != nullptr) {
      LoopAnswer last;
      last.text = slot.wait->LastText();
      if (auto shown = AnswerJSON(last)) {
        answer = std::move(*shown);
      } else {
        error = ErrorJSON(shown.error());
      }
    }
    End(slot, BulkStatus::kOk, std::nullopt, std::nullopt, answer, error, now);
  } else {
    // The job was made: a rerun does not make it again. One whose wait ran out of time is still under way: a rerun
    // reads it again, as it reads a created line's.
    const bool readAgain = output::Classify(target_.hints, err).Type == output::kAsyncTimeout && slot.wait->Named();
    End(slot, BulkStatus::kFailed, readAgain, std::nullopt, {}, ErrorJSON(err), now,
        readAgain ? slot.wait->JobRecord() : std::string());
  }
}

void BulkRun::EndWalk(BulkLineCall& slot, http::Clock::time_point now) {
  // The document's end; what arrived is the record's answer whether or not the walk went to its end.
  (void)slot.walk->Finish();
  LoopAnswer whole;
  whole.text = std::make_shared<const std::string>(slot.walk->Document());
  std::string answer, error;
  if (auto shown = AnswerJSON(whole)) {
    answer = std::move(*shown);
  } else {
    error = ErrorJSON(shown.error());
  }
  const Error& stopped = slot.walk->Stopped();
  // The status of a whole walk's record is its first page's, the line's own call; a later page's failure is the
  // record's error.
  if (!stopped) {
    End(slot, BulkStatus::kOk, std::nullopt, slot.lastHttp, answer, error, now);
    return;
  }
  // Stopped part-way: a rerun walks the line again; the hint says where this walk would go on.
  End(slot, BulkStatus::kFailed, true, std::nullopt, answer, ErrorJSON(stopped, output::LoopFailureHint(stopped)), now);
}

void BulkRun::Cut(BulkLineCall& slot, http::Clock::time_point now) {
  // It may go again on a rerun unless a send may have been applied.
  const bool retry = IsRead(slot.call) || IsIdempotent(slot.call) || !slot.tries.mayHaveActed;
  // It waits no more: its one record is its last send's end.
  slot.resending = false;
  End(slot, slot.lastHttp ? BulkStatus::kFailed : BulkStatus::kUnknown, retry, slot.lastHttp, {}, slot.lastError, now);
}
}  // namespace vorn::cli
