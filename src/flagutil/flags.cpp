// Flag accessors over the command tree, the checks run before a command starts, and the flag-binding errors.
#include "flagutil/flags.h"

#include <algorithm>
#include <limits>

#include "base/editdistance.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "settings/globalflags.h"

namespace vorn::flagutil {

using cmdline::Command;
using cmdline::Flag;
using cmdline::FlagType;

// ---- accessors ----

std::pair<std::string, bool> GetStringFlag(const Command& cmd, std::string_view name) {
  const Command::FlagLookup f = cmd.FindFlag(name);
  if (f.flag == nullptr) return {std::string(), false};
  return {f.flag->ValueString(), f.flag->changed};
}

std::pair<bool, bool> GetBoolFlag(const Command& cmd, std::string_view name) {
  const Command::FlagLookup f = cmd.FindFlag(name);
  if (f.flag == nullptr) return {false, false};
  if (!f.inherited) return {f.flag->BoolValue(), f.flag->changed};
  // The full set holds the inherited flag only once persistent flags were merged; the text decides otherwise.
  if (Result<bool> v = cmd.Flags().GetBool(name)) return {*v, f.flag->changed};
  return {f.flag->ValueString() == "true", f.flag->changed};
}

std::pair<std::vector<std::string>, bool> GetStringArrayFlag(const Command& cmd, std::string_view name) {
  const Command::FlagLookup f = cmd.FindFlag(name);
  if (f.flag == nullptr || (f.inherited && f.flag->type != FlagType::kStringArray)) return {{}, false};
  if (f.flag->type != FlagType::kStringArray) return {{}, f.flag->changed};
  return {f.flag->StringArrayValue(), f.flag->changed};
}

// ---- checks ----

std::string closestMatch(std::string_view value, std::span<const std::string_view> allowed) {
  const std::string lower = utf8::ToLowerRunes(value);
  if (!lower.empty()) {
    std::optional<size_t> candidate;
    bool ambiguous = false;
    for (size_t i = 0; i < allowed.size(); ++i) {
      if (!utf8::ToLowerRunes(allowed[i]).starts_with(lower)) continue;
      if (candidate) {
        ambiguous = true;
        break;
      }
      candidate = i;
    }
    if (candidate && !ambiguous) return std::string(allowed[*candidate]);
  }
  constexpr size_t kMaxDistance = 2;
  size_t best = std::numeric_limits<size_t>::max();
  std::optional<size_t> bestIndex;
  bool tie = false;
  for (size_t i = 0; i < allowed.size(); ++i) {
    size_t d = Levenshtein(lower, utf8::ToLowerRunes(allowed[i]), TextUnit::kCodePoint);
    if (d > kMaxDistance) continue;
    if (d < best) {
      best = d;
      bestIndex = i;
      tie = false;
    } else if (d == best) {
      tie = true;
    }
  }
  if (bestIndex && !tie) return std::string(allowed[*bestIndex]);
  return {};
}

Error ValidateEnumFlag(const Command& cmd, std::string_view name, std::span<const std::string_view> allowed) {
  const std::string value = GetStringFlag(cmd, name).first;
  if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return {};
  std::string text = Format("invalid value %q for --%s; valid options: %s", value, name, Join(allowed, ", "));
  if (std::string suggestion = closestMatch(value, allowed); !suggestion.empty()) {
    text += Format(" (did you mean %q?)", suggestion);
  }
  return WithCLIValidation(NewError(std::move(text)));
}

// ---- errors ----

std::string MissingRequiredFlagError::Message() const {
  if (Detail.empty()) return Format("missing required flag: --%s", FlagName);
  return Format("missing required flag: --%s %s", FlagName, Detail);
}

std::string StdinTimeoutError::Message() const {
  return Format(
      "stdin body did not reach EOF within %s \u2014 pipe the complete body promptly, use --%s @- to wait for EOF, "
      "or --%s @path to read a file",
      kStdinBodyTimeout.String(), BodyFlag, BodyFlag);
}

}  // namespace vorn::flagutil
