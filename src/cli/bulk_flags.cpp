// The flags of a bulk run: their definitions, their values read once, and the refusals of the command line.
#include "cli/bulk_flags.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "base/gofmt.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "cli/calls_layer.h"
#include "calls/driver.h"
#include "calls/operation_facts.h"
#include "cli/paging.h"
#include "cli/waiting.h"
#include "clierrors/clierrors.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"
#include "settings/globalflags.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {


// A global flag given on the command line; none when it was left alone.
const cmdline::Flag* GivenGlobal(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = cmd.LookupFlag(name);
  return f != nullptr && f->changed ? f : nullptr;
}

Error BulkRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

// The states of --bulk-resend's comma-separated list: failed, unknown; none when an item is neither.
std::optional<std::pair<bool, bool>> ResendStates(std::string_view text) {
  std::pair<bool, bool> states{false, false};
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item == kBulkResendStates[0]) {
      states.first = true;
    } else if (item == kBulkResendStates[1]) {
      states.second = true;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return states;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

bool TakesBulk(const CommandDesc& desc) { return desc.Render == RenderKind::kResult; }

void AddBulkFlags(cmdline::Command& cmd) {
  cmdline::FlagSet& flags = cmd.Flags();
  if (flags.Lookup(kBulkFlag) == nullptr) {
    if (cmdline::Flag* f = flags.String(kBulkFlag, "", "", kBulkUsage)) {
      f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
    }
  }
  if (flags.Lookup(kBulkResultsFlag) == nullptr) {
    if (cmdline::Flag* f = flags.String(kBulkResultsFlag, "", "", kBulkResultsUsage)) {
      f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
    }
  }
  // The defaults stay zero, so that the listing shows only what the help texts say of them.
  if (flags.Lookup(kBulkInFlightFlag) == nullptr) flags.Int64(kBulkInFlightFlag, "", 0, kBulkInFlightUsage);
  if (flags.Lookup(kBulkMaxFailuresFlag) == nullptr) flags.Int64(kBulkMaxFailuresFlag, "", 0, kBulkMaxFailuresUsage);
  if (flags.Lookup(kBulkRateFlag) == nullptr) flags.Int64(kBulkRateFlag, "", 0, kBulkRateUsage);
  if (flags.Lookup(kBulkResendFlag) == nullptr) {
    if (cmdline::Flag* f = flags.String(kBulkResendFlag, "", "", kBulkResendUsage)) {
      f->SetAnnotation(cmdline::kFlagValuesAnnotation, kBulkResendStates);
      f->SetAnnotation(cmdline::kFlagValueListAnnotation, {"true"});
    }
  }
  // Their own help section, and one declaration in the root usage document for every command that has them.
  for (std::string_view name : kBulkFlags) {
    if (cmdline::Flag* f = InHelpSection(flags.Lookup(name), kBulkSection)) {
      f->SetAnnotation(usage::kDeclaredOnceAnnotation, {"true"});
    }
  }
}

BulkFlags ReadBulkFlags(const cmdline::Command& cmd) {
  BulkFlags b;
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkFlag)) {
    b.bulk = true;
    b.input = f->StringValue();
    b.given = "--" + std::string(kBulkFlag);
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkResultsFlag)) b.results = f->StringValue();
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkInFlightFlag);
      f != nullptr && f->Int64Value() >= 1 && f->Int64Value() <= kBulkInFlightMax) {
    b.inFlight = static_cast<int>(f->Int64Value());
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkMaxFailuresFlag); f != nullptr && f->Int64Value() >= 1) {
    b.maxFailures = f->Int64Value();
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkRateFlag); f != nullptr && f->Int64Value() >= 1) {
    b.rate = f->Int64Value();
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkResendFlag)) {
    if (auto states = ResendStates(f->StringValue())) std::tie(b.resendFailed, b.resendUnknown) = *states;
  }
  return b;
}

Error CheckBulk(cmdline::Command& cmd, const CommandDesc& desc) {
  if (!TakesBulk(desc)) return {};
  const BulkFlags b = ReadBulkFlags(cmd);
  if (!b.bulk) {
    for (std::string_view name : std::span(kBulkFlags).subspan(1)) {
      if (GivenFlag(cmd, name) != nullptr) return BulkRefusal(Format("--%s needs --%s", name, kBulkFlag));
    }
    return {};
  }
  // An empty name is most often a script's unset variable.
  if (b.input.empty()) {
    return BulkRefusal(Format("invalid value for --%s: empty; give a file path (- reads standard input)", kBulkFlag));
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkResultsFlag); f != nullptr && f->StringValue().empty()) {
    return BulkRefusal(Format(
        "invalid value for --%s: empty; give a file path (omit the flag to write the records to standard output)",
        kBulkResultsFlag));
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkInFlightFlag);
      f != nullptr && (f->Int64Value() < 1 || f->Int64Value() > kBulkInFlightMax)) {
    return BulkRefusal(Format("invalid argument %s for --%s: 1 to %d calls under way at once", Quote(f->ValueString()),
                              kBulkInFlightFlag, kBulkInFlightMax));
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkMaxFailuresFlag); f != nullptr && f->Int64Value() < 1) {
    return BulkRefusal(
        Format("invalid argument %s for --%s: at least 1 line", Quote(f->ValueString()), kBulkMaxFailuresFlag));
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkRateFlag); f != nullptr && f->Int64Value() < 1) {
    return BulkRefusal(
        Format("invalid argument %s for --%s: at least 1 call a second", Quote(f->ValueString()), kBulkRateFlag));
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kBulkResendFlag)) {
    if (!ResendStates(f->StringValue())) {
      return BulkRefusal(Format("invalid argument %s for --%s: failed, unknown or failed,unknown",
                                Quote(f->StringValue()), kBulkResendFlag));
    }
    if (GivenFlag(cmd, kBulkResultsFlag) == nullptr) {
      return BulkRefusal(Format("--%s needs --%s", kBulkResendFlag, kBulkResultsFlag));
    }
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (run.includeHeaders) {
    return BulkRefusal(
        Format("--include-headers cannot be used with %s: the records hold the answers, one a line", b.given));
  }
  if (run.rawOutput) {
    return BulkRefusal(Format("--raw-output cannot be used with %s: the records are JSON Lines", b.given));
  }
  // The records are JSON Lines whatever the form; only a form asked for on the command line that is not json says
  // otherwise.
  if (const cmdline::Flag* f = GivenGlobal(cmd, settings::flag::kOutputFormat);
      f != nullptr && f->StringValue() != "json") {
    return BulkRefusal(Format("--%s %s cannot be used with %s: the records are JSON Lines (-o json is allowed)",
                              settings::flag::kOutputFormat, f->StringValue(), b.given));
  }
  if (const cmdline::Flag* body = GivenFlag(cmd, flagutil::kBodyFlagName);
      body != nullptr && body->StringValue() == "@-") {
    return BulkRefusal(Format("--%s @- cannot be used with %s: nothing is read from standard input with it",
                              flagutil::kBodyFlagName, b.given));
  }
  const std::string_view own = IdempotencyKeyFlag(desc, desc.Flags);
  const std::string ownHint = own.empty() ? std::string() : Format("; a line may give its own %s", Quote(own));
  if (run.headers && run.headers->has_value()) {
    for (const auto& [name, value] : **run.headers) {
      if (EqualFoldASCII(name, kIdempotencyHeader)) {
        return BulkRefusal(Format("--%s %s cannot be used with %s: every line would send the same key%s",
                                  settings::flag::kHeader, kIdempotencyHeader, b.given, ownHint));
      }
    }
  }
  if (!own.empty() && GivenFlag(cmd, own) != nullptr) {
    return BulkRefusal(
        Format("--%s cannot be used with %s: every line would send the same key%s", own, b.given, ownHint));
  }
  return {};
}

}  // namespace vorn::cli
