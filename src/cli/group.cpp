// The generic group initialiser and the run function every operation command shares: build the request
// from flags and body, make the client, call, and render the answer or the failure. Everything a command
// needs to know about its operation is read from the operation's row.
#include "cli/group.h"

#include <optional>
#include <vector>

#include "base/gofmt.h"
#include "cli/bulk_flags.h"
#include "cli/bulk_run.h"
#include "cli/cli.h"
#include "cli/calls_layer.h"
#include "calls/call_kind.h"
#include "calls/driver.h"
#include "cli/loop_flags.h"
#include "cli/paging.h"
#include "cli/render.h"
#include "cli/transfer_progress.h"
#include "cli/waiting.h"
#include "client/client.h"
#include "flagutil/body.h"
#include "flagutil/build.h"
#include "flagutil/derive.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "interactive/decision.h"
#include "interactive/intercept.h"
#include "output/errors.h"
#include "output/files.h"
#include "output/jq.h"
#include "output/mode.h"
#include "output/result.h"
#include "output/stream.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"
#include "sdk/utils/params.h"
#include "sdk/utils/security.h"
#include "sdk/utils/tags.h"
#include "settings/settings.h"
#include "testclient/testclient.h"
#include "usage/usage.h"

namespace vorn::cli {

flagutil::OperationCommandRow CommandRow(const CommandDesc& desc, std::string_view generatedName,
                                         std::span<const flagutil::FlagMeta> flags) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const bool bodyFlag = HasBodyFlag(op);
  return {.Name = desc.Name,
          .Aliases = desc.Aliases,
          .Short = desc.Short,
          .Long = desc.Long.empty() ? desc.Short : desc.Long,
          .Example = desc.Example,
          .GeneratedName = generatedName,
          .OperationID = op.OperationID,
          .RequestType = op.RequestType,
          .Flags = flags,
          .BodyField = BodyFieldOf(op),
          .HasBodyFlag = bodyFlag,
          .BodyIsBinary = bodyFlag && op.Body->SerializationMethod == "raw",
          .HasSchema = bodyFlag && !sdk::utils::BodySchema(op.OperationID).empty()};
}

namespace {

// The operation's own credential from its flags, each field set only when its flag was given.
sdk::utils::SecuritySource OwnSecurityOf(cmdline::Command& cmd, const sdk::utils::OperationDesc& op) {
  return OwnSecurity(op, [&cmd](std::string_view name) -> std::optional<std::string> {
    const cmdline::Flag* flag = cmd.Flags().Lookup(name);
    if (flag != nullptr && flag->changed) return flag->ValueString();
    return std::nullopt;
  });
}

// The loop a run asks for, read once: a bulk run (whose lines may wait), else a walk before a wait; the one call when
// no such flag is given.
LoopFlags ReadLoopFlags(const cmdline::Command& cmd, const CommandDesc& desc) {
  LoopFlags flags;
  flags.bulk = ReadBulkFlags(cmd);
  if (desc.Paging != nullptr) flags.walk = ReadWalkFlags(cmd, desc);
  if (desc.Wait != nullptr) flags.wait = ReadWaitFlags(cmd, desc);
  if (flags.bulk.bulk) {
    flags.kind = LoopKind::kBulk;
    // Each line's walk is bounded: a run of lines is no way to fetch every item of every list.
    if (flags.walk.walk && flags.walk.maxText.empty()) flags.walk.maxItems = kBulkWalkMaxItems;
  } else if (flags.walk.walk) {
    flags.kind = LoopKind::kWalk;
  } else if (flags.wait.wait) {
    flags.kind = LoopKind::kWait;
  }
  return flags;
}

// The checks RunOperation makes before it reads a body or builds a client.
Error CheckCommandLine(cmdline::Command& cmd, const CommandDesc& desc) {
  if (desc.Render == RenderKind::kBinary) {
    if (Error err = output::CheckBinaryOutput(OutputTarget(cmd))) return err;
  }
  if (Error err = CheckBulk(cmd, desc)) return err;
  if (Error err = CheckWalk(cmd, desc)) return err;
  if (Error err = CheckWait(cmd, desc)) return err;
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  // A filter that cannot run is a usage error, found before anything is read or sent.
  if (const std::string jq = run.jq; !jq.empty()) {
    if (Error err = output::ValidateJqExpression(jq)) return err;
  }
  // A server URL that cannot be used is refused before a body is read from a file or standard input.
  return run.serverURLError;
}

// The values the call would send as headers, refused as the call would refuse them but before a body is read from
// a file, a FIFO or standard input: the header parameters given by flag (request: what the check build made of the
// command line; none without a request type) and the credential from a flag, the environment, the keychain or the
// file, which must be readable (a keychain that keeps it locked is refused as the client refuses it).
Error CheckHeaderValues(cmdline::Command& cmd, const sdk::utils::OperationDesc& op, const sdk::utils::Value* request) {
  Result<sdk::utils::Value> security =
      client::SecurityRecord(flagutil::RunSettingsOf(cmd), flagutil::SourcesOf(cmd), op.SecuritySchemes);
  if (!security) return security.error();
  std::optional<sdk::utils::SecuritySource> ownSecurity;
  if (op.Security == sdk::utils::SecurityKind::Own && op.SecurityType != nullptr) ownSecurity = OwnSecurityOf(cmd, op);
  const sdk::utils::Value none;
  // Only a header value is this check's to refuse; the call reports anything else in its own place.
  Error refused = sdk::utils::RefusedHeaderValue(op, request != nullptr ? *request : none,
                                                 sdk::utils::AsSecuritySource(client::Security, std::move(*security)),
                                                 ownSecurity ? &*ownSecurity : nullptr);
  return refused ? output::RenderError(OutputTarget(cmd), refused) : Error();
}

// The flag's refusal of a text typed into its prompt field, as the request build would make it: a JSON text as its
// flag decodes it, a file path as its flag opens it (so that nobody answers the remaining questions for a file that
// is not there). Other fields keep to their own checks.
Error CheckPromptedText(const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags, std::string_view flag,
                        const std::string& text) {
  if (desc.Operation->RequestType == nullptr) return {};
  for (const flagutil::FlagMeta& row : flags) {
    if (row.FlagName != flag) continue;
    switch (row.Kind) {
      case flagutil::FlagKindJSON:
      case flagutil::FlagKindUnion:
        return flagutil::CheckFlagText(*desc.Operation->RequestType, row, text);
      case flagutil::FlagKindFile:
      case flagutil::FlagKindFileArray:
      case flagutil::FlagKindBytes:
        return flagutil::CheckFileFlagText(row, text);
      default:
        return {};
    }
  }
  return {};
}

}  // namespace

Error CheckBeforePrompts(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags) {
  if (Error err = CheckCommandLine(cmd, desc)) return err;
  const sdk::utils::OperationDesc& op = *desc.Operation;
  std::optional<sdk::utils::Value> checked;
  if (op.RequestType != nullptr) {
    const std::string_view bodyFlag = HasBodyFlag(op) ? flagutil::kBodyFlagName : std::string_view();
    auto built = flagutil::BuildRequest(cmd, *op.RequestType, flags, BodyFieldOf(op), bodyFlag,
                                        {.mode = flagutil::BuildMode::kCheck});
    if (!built) return flagutil::WithCLIValidation(built.error());
    checked = std::move(*built);
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (!run.timeLimit) return run.timeLimit.error();
  if (!run.headers) return run.headers.error();
  if (!run.serverIndex) return run.serverIndex.error();
  return CheckHeaderValues(cmd, op, checked ? &*checked : nullptr);
}

namespace {

// What a single call's answer shows: its preview, its failure, or its answer in the command's form.
Error Answer(cmdline::Command& cmd, const CommandDesc& desc, Result<sdk::utils::OperationResponse> response) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  // The dry-run client answered the call itself: its preview is the whole output.
  if (client::Previewed(response)) return {};
  const output::Target target = OutputTarget(cmd);
  if (!response) return output::RenderError(target, response.error());
  if (Error err = sdk::utils::DefaultAnswerError(op, *response)) return output::RenderError(target, err);
  switch (desc.Render) {
    case RenderKind::kStream:
      return output::StreamResult(target, *response, desc.StreamField);
    case RenderKind::kBinary:
      return output::RenderBinaryResponse(target, *response);
    case RenderKind::kResult:
      break;
  }
  return output::RenderResult(target, std::move(*response));
}

// The command's one call, its answer rendered. A long transfer shows its progress on a terminal, until the call and
// what it writes end.
Error CallOnce(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
               sdk::Vorn& sdkRoot, std::vector<sdk::Option> options, const sdk::utils::Value& request,
               const sdk::utils::SecuritySource* own) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const std::shared_ptr<TransferProgress> progress = WatchTransfer(cmd, desc, flags);
  options.push_back(sdk::WithMayLeaveTwice(calls::KindOf(desc).MayLeaveTwice()));
  if (!progress) {
    return Answer(cmd, desc, sdk::utils::Call(sdkRoot, op, flagutil::RequestContext(cmd), request, options, own));
  }
  // Where its line may show, a signal ends the call as it ends a walk: the line taken down, the stop said, and the
  // process then ended by the signal.
  calls::LoopSignals signals;
  const http::Context context =
      flagutil::RequestContext(cmd).WithTransferWatch(progress).WithInterrupt(signals.interrupt());
  auto response = sdk::utils::Call(sdkRoot, op, context, request, options, own);
  Error err = !response && signals.caught() != 0 ? response.error() : Answer(cmd, desc, std::move(response));
  progress->End();
  if (signals.caught() == 0) return err;
  const output::Target target = OutputTarget(cmd);
  if (err) {
    const Error stopped = NewError(Format("the transfer was stopped by %s", signals.Name()));
    err = output::RenderError(target, output::EndedBySignal(stopped, signals.caught()));
  }
  signals.Reraise(target.Out(), target.Err());
  return err;
}

}  // namespace

Error RunOperation(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  if (const std::string_view bodySchema = sdk::utils::BodySchema(op.OperationID); !bodySchema.empty()) {
    if (const cmdline::Flag* schema = cmd.Flags().Lookup(flagutil::kSchemaFlagName);
        schema != nullptr && schema->BoolValue()) {
      return usage::EmitBodySchema(cmd.OutOrStdout(), bodySchema);
    }
  }
  // Whatever a refusal needs is on the command line: it comes before a body is read from a file, a FIFO or
  // standard input, which may never end.
  if (Error err = CheckBeforePrompts(cmd, desc, flags)) return err;

  // A bulk run builds a request from each line of its input instead of one from the command line.
  const LoopFlags loop = ReadLoopFlags(cmd, desc);
  std::unique_ptr<BulkRunner> bulk;
  if (loop.kind == LoopKind::kBulk) {
    auto prepared = BulkRunner::Prepare(cmd, desc, flags, loop);
    if (!prepared) return prepared.error();
    bulk = std::move(*prepared);
  }

  sdk::utils::Value request;
  if (op.RequestType != nullptr && !bulk) {
    const std::string_view bodyFlag = HasBodyFlag(op) ? flagutil::kBodyFlagName : std::string_view();
    flagutil::BuildOptions options;
    options.promptingWillRun = interactive::Resolve(&cmd).PromptRequiredInputs();
    auto built = flagutil::BuildRequest(cmd, *op.RequestType, flags, BodyFieldOf(op), bodyFlag, options);
    if (!built) return flagutil::WithCLIValidation(built.error());
    request = std::move(*built);
  }

  // A test run's client stands in for the transport. The calls of a loop go one after another over one connection.
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  const Variables& vars = flagutil::ProcessOf(cmd).vars;
  std::ostream* previews = bulk ? bulk->Previews() : nullptr;
  auto sdkRoot = client::NewClient(
      run, flagutil::SourcesOf(cmd), previews != nullptr ? *previews : cmd.OutOrStdout(), cmd.ErrOrStderr(),
      op.SecuritySchemes, [&vars] { return testclient::NewTestHTTPClient(vars); },
      client::ClientOptions{.keepConnections = loop.keepConnections(),
                            .network = http::NetworkSettings::FromProcess(vars)});
  if (!sdkRoot) return sdkRoot.error();
  auto options = client::PrepareCallOpts(run);
  if (!options) return options.error();
  const bool dryRun = client::IsDryRun(run);
  if (dryRun) options->push_back(sdk::WithSkipDeserialization());
  // A command that may answer with a stream always decodes, so that it can tell a stream from a document.
  if (output::WantsRawJSON(run) && (desc.Render != RenderKind::kStream || dryRun) && loop.kind == LoopKind::kNone) {
    options->push_back(sdk::WithSkipDeserialization());
  }

  std::optional<sdk::utils::SecuritySource> ownSecurity;
  if (op.Security == sdk::utils::SecurityKind::Own && op.SecurityType != nullptr) ownSecurity = OwnSecurityOf(cmd, op);
  const sdk::utils::SecuritySource* own = ownSecurity ? &*ownSecurity : nullptr;
  if (loop.kind != LoopKind::kNone) {
    LoopDriver driver(flagutil::ProcessOf(cmd), OutputTarget(cmd), flagutil::RequestContext(cmd), *sdkRoot, *options);
    if (bulk) return bulk->Run(driver, *sdkRoot, *options, own);
    if (loop.kind == LoopKind::kWalk) return RunWalk(driver, cmd, desc, flags, loop.walk, std::move(request), own);
    return RunWait(driver, cmd, desc, loop.wait, std::move(request), own);
  }
  return CallOnce(cmd, desc, flags, *sdkRoot, std::move(*options), request, own);
}

namespace {

// One operation's command with its flags: the table's, the loop flags it takes, its own credentials and where a
// binary answer goes.
Error AddGroupCommand(cmdline::Command& cmd, const CommandDesc& desc) {
  const std::string generatedName = GeneratedName(desc.Operation->OperationID);
  // The rows completed from their fields live as long as the command.
  std::shared_ptr<const flagutil::DerivedTable> flags =
      flagutil::DeriveFlagTable(desc.Operation->RequestType, desc.Flags, desc.Operation);
  auto added = flagutil::AddOperationCommand(cmd, CommandRow(desc, generatedName, flags->rows()),
                                             [&desc, flags](cmdline::Command& self, const cmdline::Args&) {
                                               return RunOperation(self, desc, flags->rows());
                                             });
  if (!added) return added.error();
  interactive::SetInputChecks(
      **added, {.beforePrompts =
                    [&desc, flags](cmdline::Command& self) { return CheckBeforePrompts(self, desc, flags->rows()); },
                .flagValue =
                    [&desc, flags](cmdline::Command&, std::string_view flag, const std::string& text) {
                      return CheckPromptedText(desc, flags->rows(), flag, text);
                    },
                .inputsElsewhere = [](cmdline::Command& self) { return ReadBulkFlags(self).bulk; }});
  if (TakesBulk(desc)) AddBulkFlags(**added);
  // Credentials of the operation's own: after the table's flags, so that usage documents list them last.
  for (const sdk::utils::ResolvedField* f : CredentialFields(*desc.Operation)) {
    const std::string name = GeneratedName(f->name);
    cmdline::Flag* own = flagutil::OwnFlag(**added, name);
    if (own == nullptr) own = (*added)->Flags().String(name, "", "", kCredentialFlagHelp);
    own->credential = true;
  }
  if (desc.Paging != nullptr) AddPagingFlags(**added);
  if (desc.Wait != nullptr) AddWaitFlags(**added, desc);
  if (desc.Render == RenderKind::kBinary) {
    cmdline::FlagSet& own = (*added)->Flags();
    if (own.Lookup(output::kOutputFileFlag) == nullptr) {
      cmdline::Flag* file = own.String(output::kOutputFileFlag, "", "", output::kOutputFileUsage);
      if (file != nullptr) file->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
    }
    if (own.Lookup(output::kOutputB64Flag) == nullptr) {
      own.Bool(output::kOutputB64Flag, "", false, output::kOutputB64Usage);
    }
  }
  return {};
}

// A group's children, its nested groups and then its commands, each built when a run names it: a single call
// defines the flags of its own command alone, and the group's help lists the rest by their rows.
class GroupChildren final : public cmdline::PendingCommands {
 public:
  GroupChildren(const GroupDesc& group, std::span<const GroupRegistration> registrations)
      : group_(group), registrations_(registrations), subgroups_(Subgroups(group, registrations)) {}
  size_t Count() const override { return subgroups_.size() + group_.Commands.size(); }
  std::string_view Name(size_t i) const override { return IsGroup(i) ? subgroups_[i]->Name : Command(i).Name; }
  std::span<const std::string_view> Aliases(size_t i) const override {
    return IsGroup(i) ? subgroups_[i]->Aliases : Command(i).Aliases;
  }
  std::string_view Short(size_t i) const override { return IsGroup(i) ? subgroups_[i]->Short : Command(i).Short; }
  Error Build(cmdline::Command& parent, size_t i) const override {
    Error err = IsGroup(i) ? InitGroup(parent, *subgroups_[i], registrations_) : AddGroupCommand(parent, Command(i));
    if (err) return Errorf("init %s: %w", group_.Name, err);
    return {};
  }

 private:
  bool IsGroup(size_t i) const { return i < subgroups_.size(); }
  const CommandDesc& Command(size_t i) const { return group_.Commands[i - subgroups_.size()]; }

  const GroupDesc& group_;
  std::span<const GroupRegistration> registrations_;
  std::vector<const GroupDesc*> subgroups_;
};

}  // namespace

Error InitGroup(cmdline::Command& parent, const GroupDesc& group, std::span<const GroupRegistration> registrations) {
  auto cmd = std::make_unique<cmdline::Command>(group.Name, group.Short);
  cmd->SetLong(group.Long.empty() ? group.Short : group.Long);
  if (!group.Aliases.empty()) cmd->SetAliases({group.Aliases.begin(), group.Aliases.end()});
  cmd->SetAnnotation("mintforge_cli_group", "true");
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(GroupRun);
  cmd->SetPendingCommands(std::make_unique<GroupChildren>(group, registrations));
  parent.AddCommand(std::move(cmd));
  return {};
}

}  // namespace vorn::cli
