// The generic group initialiser and the run function every operation command shares: build the request
// from flags and body, make the client, call, and render the answer or the failure.
#include "cli/group.h"

#include "base/gofmt.h"
#include "cli/cli.h"
#include "client/client.h"
#include "flagutil/build.h"
#include "flagutil/flags.h"
#include "interactive/decision.h"
#include "output/errors.h"
#include "output/files.h"
#include "output/mode.h"
#include "output/result.h"
#include "output/stream.h"
#include "sdk/sdk.h"
#include "usage/usage.h"

namespace vorn::cli {

Error RunOperation(cmdline::Command& cmd, const CommandDesc& desc) {
  const flagutil::OperationCommandRow& row = desc.Row;
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  if (row.HasSchema) {
    if (const cmdline::Flag* schema = cmd.Flags().Lookup(flagutil::kSchemaFlagName);
        schema != nullptr && schema->BoolValue()) {
      return usage::EmitBodySchema(cmd.OutOrStdout(), row.OperationID);
    }
  }
  if (desc.Render == RenderKind::kBinary) {
    if (Error err = output::CheckBinaryOutput(cmd)) return err;
  }

  sdk::utils::Value request;
  if (row.RequestType != nullptr) {
    const std::string_view bodyFlag = row.HasBodyFlag ? flagutil::kBodyFlagName : std::string_view();
    flagutil::BuildOptions options;
    options.promptingWillRun = interactive::Resolve(&cmd).PromptRequiredInputs();
    auto built = flagutil::BuildRequest(cmd, *row.RequestType, row.Flags, row.BodyField, bodyFlag, options);
    if (!built) return flagutil::WithCLIValidation(built.error());
    request = std::move(*built);
  }

  auto sdkRoot = client::NewClient(cmd, desc.SecuritySchemes);
  if (!sdkRoot) return sdkRoot.error();
  auto options = output::PrepareCallOpts(cmd);
  if (!options) return options.error();
  if (flagutil::GetBoolFlag(cmd, "dry-run").first) options->push_back(sdk::WithSkipDeserialization());
  if (Error err = output::ValidateGlobalServerIndex(cmd, sdk::ServerList().size())) return err;
  if (output::WantsRawJSON(cmd)) options->push_back(sdk::WithSkipDeserialization());

  auto response = sdk::utils::Call(*sdkRoot, *desc.Operation, http::Context::Background(), request, *options);
  // The dry-run client answered the call itself: its preview is the whole output.
  if (flagutil::DidDryRunRequest(cmd)) return {};
  if (!response) return output::Error(cmd, response.error());
  switch (desc.Render) {
    case RenderKind::kStream:
      return output::StreamResult(cmd, *response, desc.StreamField);
    case RenderKind::kBinary:
      return output::RenderBinaryResponse(cmd, *response);
    case RenderKind::kResult:
      break;
  }
  return output::Result(cmd, std::move(*response));
}

Error InitGroup(cmdline::Command& parent, const GroupDesc& group) {
  auto cmd = std::make_unique<cmdline::Command>(group.Name, group.Short);
  cmd->SetLong(group.Long);
  if (!group.Aliases.empty()) cmd->SetAliases({group.Aliases.begin(), group.Aliases.end()});
  cmd->SetAnnotation("mintforge_cli_group", "true");
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(GroupRun);
  // The commands are built when something first asks for them: a run builds only the group it names.
  cmd->SetLazyCommands([&group](cmdline::Command& self) -> Error {
    if (Error err = BuildGroupCommands(self, group)) return Errorf("init %s: %w", group.Name, err);
    return {};
  });
  parent.AddCommand(std::move(cmd));
  return {};
}

Error BuildGroupCommands(cmdline::Command& cmd, const GroupDesc& group) {
  for (const CommandDesc& desc : group.Commands) {
    auto added = flagutil::AddOperationCommand(
        cmd, desc.Row, [&desc](cmdline::Command& self, const cmdline::Args&) { return RunOperation(self, desc); });
    if (!added) return added.error();
    if (desc.Render == RenderKind::kBinary) {
      cmdline::FlagSet& flags = (*added)->Flags();
      if (flags.Lookup(output::kOutputFileFlag) == nullptr) {
        flags.String(output::kOutputFileFlag, "", "", output::kOutputFileUsage);
      }
      if (flags.Lookup(output::kOutputB64Flag) == nullptr) {
        flags.Bool(output::kOutputB64Flag, "", false, output::kOutputB64Usage);
      }
    }
  }
  return {};
}

}  // namespace vorn::cli
