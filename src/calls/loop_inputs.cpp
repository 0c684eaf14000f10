// The one reader of the loop inputs and its refusal texts.
#include "calls/loop_inputs.h"

#include <algorithm>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "clierrors/clierrors.h"

namespace vorn::calls {

namespace {

constexpr std::string_view kBeforeInput = "before";
constexpr std::string_view kAfterInput = "after";

Error LoopRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

std::string FlagName(std::string_view input) { return "--" + std::string(input); }

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

const LoopNaming kFlagNaming{FlagName, std::nullopt, false};

std::vector<std::string_view> AllStates(const WaitDesc& row) {
  std::vector<std::string_view> out;
  for (auto set : {row.Success, row.Failure, row.InProgress, row.Steady}) out.insert(out.end(), set.begin(), set.end());
  return out;
}

Error LoopInputReader::MaxItems(std::optional<int64_t> n, std::string_view shown, std::string text) {
  const std::optional<int64_t> most = naming_.mostItems;
  if (!n || *n < 1 || (most && *n > *most)) {
    const std::string bound = most ? Format("from 1 to %d items", *most) : std::string("at least 1 item");
    return LoopRefusal(
        Format("invalid argument %s for %s: %s", std::string(shown), naming_.name(kMaxItemsFlag), bound));
  }
  maxItems_ = n;
  maxText_ = std::move(text);
  return {};
}

void LoopInputReader::Waits(std::string_view input) {
  if (!wait_.wait) wait_.given = naming_.name(input);
  wait_.wait = true;
}

void LoopInputReader::Wait(bool on) {
  if (on) Waits(kWaitFlag);
}

void LoopInputReader::WaitFor(std::string_view states) {
  Waits(kWaitForFlag);
  while (true) {
    const size_t comma = states.find(',');
    const std::string_view one = states.substr(0, comma);
    wait_.goal.emplace_back(naming_.trimsAllSpace ? TrimSpace(one) : TrimSpaces(one));
    if (comma == std::string_view::npos) break;
    states = states.substr(comma + 1);
  }
}

Error LoopInputReader::Goal() const {
  if (wait_.goal.empty()) return {};
  const WaitDesc& row = *desc_.Wait->Wait;
  const std::vector<std::string_view> all = AllStates(row);
  for (const std::string& s : wait_.goal) {
    if (std::find(all.begin(), all.end(), s) != all.end()) continue;
    return LoopRefusal(Format("invalid argument %s for %s: a %s is one of %s", Quote(s), naming_.name(kWaitForFlag),
                              row.Noun, Join(all, ", ")));
  }
  return {};
}

Result<std::chrono::nanoseconds> LoopInputReader::PositiveDuration(std::string_view input,
                                                                   std::optional<std::string_view> text,
                                                                   std::string_view shown) const {
  int64_t nanos = 0;
  if (text) {
    if (auto d = ParseDuration(*text)) nanos = d->nanos;
  }
  if (nanos <= 0) {
    return Fail(LoopRefusal(Format("invalid argument %s for %s: a positive duration such as 500ms, 30s or 10m",
                                   std::string(shown), naming_.name(input))));
  }
  return std::chrono::nanoseconds(nanos);
}

Error LoopInputReader::WaitDuration(std::string_view input, std::optional<std::string_view> text,
                                    std::string_view shown) {
  auto d = PositiveDuration(input, text, shown);
  if (!d) return d.error();
  if (input == kWaitTimeoutFlag) {
    Waits(kWaitTimeoutFlag);
    wait_.deadline = *d;
  } else {
    wait_.intervalGiven = true;
    wait_.interval = *d;
  }
  return {};
}

Error LoopInputReader::EndWalk(bool before) {
  if (maxItems_) {
    walk_ = {true, *maxItems_, naming_.name(kMaxItemsFlag), maxText_};
  } else if (allPages_) {
    walk_ = {true, 0, naming_.name(kAllPagesFlag), {}};
  }
  if (walk_.walk && before) {
    return LoopRefusal(Format("%s cannot be used with %s: the walk goes forward from %s", naming_.name(kBeforeInput),
                              walk_.given, naming_.name(kAfterInput)));
  }
  return {};
}

Error LoopInputReader::EndWait() {
  if (!wait_.wait && wait_.intervalGiven) {
    return LoopRefusal(Format("%s needs %s, %s or %s", naming_.name(kWaitIntervalFlag), naming_.name(kWaitFlag),
                              naming_.name(kWaitForFlag), naming_.name(kWaitTimeoutFlag)));
  }
  return Goal();
}

bool IsLoopFlagName(std::string_view name) {
  for (std::string_view loop :
       {kAllPagesFlag, kMaxItemsFlag, kWaitFlag, kWaitForFlag, kWaitTimeoutFlag, kWaitIntervalFlag}) {
    if (name == loop) return true;
  }
  return std::find(std::begin(kBulkFlags), std::end(kBulkFlags), name) != std::end(kBulkFlags);
}


}  // namespace vorn::calls
