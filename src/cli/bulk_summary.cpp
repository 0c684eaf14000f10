// The summary of bulk runs in its two forms.
#include "cli/bulk_summary.h"

#include <algorithm>

#include "base/gofmt.h"
#include "cli/calls_layer.h"
#include "calls/progress_line.h"
#include "json/json.h"

namespace vorn::cli {

namespace {

// ", 3 failed (lines 18, 233, 901)"
void AppendKind(std::string& out, const BulkLineList& list, std::string_view kind) {
  if (list.count() == 0) return;
  out += Format(", %s %s (%s ", GroupThousands(list.count()), kind, list.count() == 1 ? "line" : "lines");
  const std::vector<uint32_t>& lines = list.listed();
  const size_t shown = std::min(lines.size(), kBulkListedLines);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
  }
  if (lines.size() > shown) out += Format(" … and %s more", GroupThousands(lines.size() - shown));
  out += ')';
}

void AppendCount(std::string& out, std::string_view name, uint64_t n) {
  out += ',';
  json::AppendString(out, name);
  out += ':';
  json::AppendInt(out, static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)));
}

void AppendList(std::string& out, std::string_view name, const BulkLineList& list) {
  AppendCount(out, name, list.count());
  out += ',';
  json::AppendString(out, std::string(name) + "_lines");
  out += ":[";
  for (size_t i = 0; i < list.listed().size(); ++i) {
    if (i > 0) out += ',';
    json::AppendInt(out, list.listed()[i]);
  }
  out += ']';
}

}  // namespace

void BulkLineList::Add(uint32_t line) {
  if (!lines_.empty() && line < lines_.back()) sorted_ = false;
  lines_.push_back(line);
}

const std::vector<uint32_t>& BulkLineList::listed() const {
  if (!sorted_) {
    std::sort(lines_.begin(), lines_.end());
    sorted_ = true;
  }
  return lines_;
}

std::string BulkElapsedText(std::chrono::nanoseconds elapsed) {
  const int64_t ns = std::max<int64_t>(elapsed.count(), 0);
  const int64_t tenths = ns / 100000000 + (ns % 100000000 >= 50000000 ? 1 : 0);
  if (tenths < 600) return Format("%d.%d s", tenths / 10, tenths % 10);
  const int64_t secs = ns / 1000000000 + (ns % 1000000000 >= 500000000 ? 1 : 0);
  if (secs < 3600) return Format("%d min %d s", secs / 60, secs % 60);
  const int64_t mins = secs / 60 + (secs % 60 >= 30 ? 1 : 0);
  return Format("%d h %d min", mins / 60, mins % 60);
}

std::string BulkSummaryText(const BulkSummary& s) {
  std::string out = Format("bulk: %s %s", GroupThousands(s.lines), s.lines == 1 ? "line" : "lines");
  if (!s.resumed) {
    out += Format(" in %s: %s ok", BulkElapsedText(s.elapsed), GroupThousands(s.ok));
    AppendKind(out, s.failed, "failed");
    AppendKind(out, s.unknown, "unknown");
  } else {
    const BulkPart& sent = s.resumed->sent;
    out += Format(": %s sent in %s", GroupThousands(sent.count()), BulkElapsedText(s.elapsed));
    if (sent.count() > 0) {
      out += Format(": %s ok", GroupThousands(sent.ok));
      AppendKind(out, sent.failed, "failed");
      AppendKind(out, sent.unknown, "unknown");
    }
  }
  if (s.notSent > 0) out += Format(", %s not sent", GroupThousands(s.notSent));
  if (s.sentAgain > 0) out += Format("; %s sent again on request", GroupThousands(s.sentAgain));
  if (s.doneBefore > 0) out += Format("; %s done before", GroupThousands(s.doneBefore));
  if (s.resumed && s.resumed->before.ok < s.resumed->before.count()) {
    const BulkPart& before = s.resumed->before;
    out += Format(": %s ok", GroupThousands(before.ok));
    AppendKind(out, before.failed, "failed");
    AppendKind(out, before.unknown, "unknown");
  }
  if (!s.stopped.empty()) out += "; " + s.stopped;
  for (const std::string& note : s.notes) out += "; " + note;
  return out;
}

std::string BulkSummaryJSON(const BulkSummary& s) {
  std::string out = "{\"lines\":";
  json::AppendInt(out, static_cast<int64_t>(std::min<uint64_t>(s.lines, INT64_MAX)));
  AppendCount(out, "ms",
              static_cast<uint64_t>(
                  std::max<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(s.elapsed).count(), 0)));
  AppendCount(out, "ok", s.ok);
  AppendList(out, "failed", s.failed);
  AppendList(out, "unknown", s.unknown);
  AppendCount(out, "not_sent", s.notSent);
  AppendCount(out, "done_before", s.doneBefore);
  if (s.sentAgain > 0) AppendCount(out, "sent_again_on_request", s.sentAgain);
  if (!s.stopped.empty()) {
    out += ",\"stopped\":";
    json::AppendString(out, s.stopped, {.escapeHTML = false});
  }
  if (!s.notes.empty()) {
    out += ",\"notes\":[";
    for (size_t i = 0; i < s.notes.size(); ++i) {
      if (i > 0) out += ',';
      json::AppendString(out, s.notes[i], {.escapeHTML = false});
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace vorn::cli
