// The wait from the command line: its four flags, read through the loop inputs' reader and refused before anything
// is sent, and the wait run with the command's process and the flags a way to wait again repeats.
#include "cli/waiting.h"

#include <string>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "calls/resume_hint.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "settings/globalflags.h"

namespace vorn::cli {

using calls::HintFlag;
using calls::kWaitFlag;
using calls::kWaitForFlag;
using calls::kWaitIntervalFlag;
using calls::kWaitTimeoutFlag;
using calls::WaitFlags;

namespace {

// The wait's flags through the loop inputs' reader.
Result<WaitFlags> ReadWait(const cmdline::Command& cmd, const CommandDesc& desc) {
  calls::LoopInputReader reader(desc, calls::kFlagNaming);
  if (const cmdline::Flag* f = GivenFlag(cmd, kWaitFlag)) reader.Wait(f->BoolValue());
  if (const cmdline::Flag* f = GivenFlag(cmd, kWaitForFlag)) reader.WaitFor(f->ValueString());
  if (const cmdline::Flag* f = GivenFlag(cmd, kWaitTimeoutFlag)) {
    const std::string text = f->ValueString();
    if (Error err = reader.WaitTimeout(text, Quote(text))) return Fail(err);
  }
  if (const cmdline::Flag* f = GivenFlag(cmd, kWaitIntervalFlag)) {
    const std::string text = f->ValueString();
    if (Error err = reader.WaitInterval(text, Quote(text))) return Fail(err);
  }
  if (Error err = reader.EndWait()) return Fail(err);
  return reader.wait();
}

}  // namespace

WaitFlags ReadWaitFlags(const cmdline::Command& cmd, const CommandDesc& desc) {
  auto w = ReadWait(cmd, desc);
  return w ? *w : WaitFlags{};
}

std::vector<HintFlag> RunFlagsForHint(const cmdline::Command& cmd) {
  std::vector<HintFlag> out;
  auto given = [&](std::string_view name) -> const cmdline::Flag* {
    const cmdline::Flag* f = cmd.LookupFlag(name);
    return f != nullptr && f->changed ? f : nullptr;
  };
  for (std::string_view name : {kWaitForFlag, kWaitTimeoutFlag, kWaitIntervalFlag}) {
    if (const cmdline::Flag* f = given(name)) out.push_back({std::string(name), f->ValueString()});
  }
  for (std::string_view name : {settings::flag::kProfile, settings::flag::kServerURL, settings::flag::kHeader}) {
    if (const cmdline::Flag* f = given(name)) {
      for (std::string& value : calls::HintValues(*f)) out.push_back({std::string(name), std::move(value)});
    }
  }
  for (std::string_view name : {settings::flag::kOutputFormat, settings::flag::kJq}) {
    if (const cmdline::Flag* f = given(name)) out.push_back({std::string(name), f->ValueString()});
  }
  return out;
}

void AddWaitFlags(cmdline::Command& cmd, const CommandDesc& desc) {
  cmdline::FlagSet& flags = cmd.Flags();
  const WaitUse& use = *desc.Wait;
  const WaitDesc& row = *use.Wait;
  if (flags.Lookup(kWaitFlag) == nullptr) {
    std::string help = use.Goal.empty()
                           ? Format("Wait until the %s is done and print it as it is then", row.Noun)
                           : Format("Wait until the %s is %s and print it as it is then", row.Noun,
                                    calls::JoinStates(std::vector<std::string>(use.Goal.begin(), use.Goal.end()), "or"));
    if (!use.Needs.empty()) help += Format(" (needs %s)", calls::FlagOfField(desc, use.Needs));
    flags.Bool(kWaitFlag, "", false, help);
  }
  if (flags.Lookup(kWaitForFlag) == nullptr) {
    std::string values;
    const std::vector<std::string_view> all = calls::AllStates(row);
    for (std::string_view v : all) values += (values.empty() ? "" : ", ") + std::string(v);
    cmdline::Flag* f = flags.String(
        kWaitForFlag, "", "",
        Format("Wait until the %s is in one of these states, comma-separated (implies --wait); options: %s", row.Noun,
               values));
    if (f != nullptr) {
      f->SetAnnotation(cmdline::kFlagValuesAnnotation, all);
      f->SetAnnotation(cmdline::kFlagValueListAnnotation, std::vector<std::string>{"true"});
    }
  }
  if (flags.Lookup(kWaitTimeoutFlag) == nullptr) {
    flags.String(kWaitTimeoutFlag, "", "",
                 "The longest the whole wait may take, such as 30m (implies --wait; default: none, 10m in agent mode)");
  }
  if (flags.Lookup(kWaitIntervalFlag) == nullptr) {
    flags.String(kWaitIntervalFlag, "", "",
                 Format("The first pause between reads of the %s while waiting, which grows while nothing changes "
                        "(needs --wait, --wait-for or --wait-timeout; default 2s)",
                        row.Noun));
  }
  for (std::string_view name : {kWaitFlag, kWaitForFlag, kWaitTimeoutFlag, kWaitIntervalFlag}) {
    InHelpSection(flags.Lookup(name), kWaitingSection);
  }
}

Error CheckWait(const cmdline::Command& cmd, const CommandDesc& desc) {
  if (desc.Wait == nullptr) return {};
  auto w = ReadWait(cmd, desc);
  if (!w) return w.error();
  if (!w->wait) return {};
  if (flagutil::RunSettingsOf(const_cast<cmdline::Command&>(cmd)).includeHeaders) {
    return clierrors::WithCLIValidation(NewError(
        Format("--include-headers cannot be used with %s: the answers' headers are not one document's", w->given)));
  }
  return {};
}

std::unique_ptr<calls::JobWait> MakeJobWait(calls::LoopDriver& driver, const cmdline::Command& cmd,
                                            const CommandDesc& desc, const WaitFlags& flags, sdk::utils::Value request,
                                            const sdk::utils::SecuritySource* ownSecurity, bool quiet) {
  return calls::JobWait::Make(driver, flagutil::ProcessOf(cmd), RunFlagsForHint(cmd), desc, flags, std::move(request),
                              ownSecurity, quiet);
}

Error RunWait(calls::LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc, const WaitFlags& flags,
              sdk::utils::Value request, const sdk::utils::SecuritySource* ownSecurity) {
  return calls::RunWait(driver, flagutil::ProcessOf(cmd), RunFlagsForHint(cmd), desc, flags, std::move(request),
                        ownSecurity);
}

}  // namespace vorn::cli
