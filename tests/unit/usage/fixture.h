// A small command tree shaped like the real one: global flags on the root, groups with aliases, operation
// commands registered from flag tables, local commands, a hidden command, and the help and completion commands.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"
#include "flagutil/register.h"
#include "support/global_flags.h"
#include "tables/meta.h"
#include "usage/usage.h"

namespace vorn::usage::testing {

using flagutil::FlagMeta;

// Supplies constexpr flag tables and turns them into a fresh command tree on each BuildTree call.
// The union data is linked from the outside in, kSchedule to kScheduleVariants to kOnceFields, so
// the innermost table has to be declared first. The run functions only add a name to Tree::ran,
// which lets a test see what ran and in what order. Tests reach single commands through the raw
// pointers in Tree, which point into what its root owns.
inline constexpr std::string_view kOrderValues[] = {"asc", "desc"};

// One flag of each of three shapes: a required string, an integer with a lower bound, and an enum.
// The default sits in the field that fits the kind, 20 in DefaultInt and "desc" in DefaultStr, and
// the enum default has to be one of kOrderValues. The description spells the options out by hand,
// so a new order value needs an edit in both places.
inline constexpr FlagMeta kConnectorListFlags[] = {
    {.FlagName = "id",
     .FieldPath = "ID",
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .Description = "The agent ID. [required]"},
    {.FlagName = "limit",
     .Shorthand = "l",
     .FieldPath = "Limit",
     .Kind = flagutil::FlagKindInt64,
     .Optional = true,
     .HasDefault = true,
     .HasMinimum = true,
     .Minimum = 1,
     .Description = "integer value",
     .DefaultInt = 20},
    {.FlagName = "order",
     .FieldPath = "Order",
     .Kind = flagutil::FlagKindEnum,
     .Optional = true,
     .HasDefault = true,
     .EnumValues = kOrderValues,
     .Description = "options: asc, desc",
     .DefaultStr = "desc"},
};

// The flag name carries the whole prefix of its variant, while FieldPath is just the field inside
// it. The field is required although the union around it is optional.
inline constexpr FlagMeta kOnceFields[] = {
    {.FlagName = "schedule.once.run-at",
     .FieldPath = "RunAt",
     .Kind = flagutil::FlagKindDateTime,
     .Required = true,
     .Description = "[required]"},
};
inline constexpr flagutil::UnionVariantMeta kScheduleVariants[] = {
    {.DiscriminatorValue = "once",
     .FlagName = "schedule.once",
     .FieldName = "Once",
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Once variant as JSON",
     .Fields = kOnceFields},
};
// TypeDescription is written by hand and repeats the variant name, so it has to change together
// with kScheduleVariants.
inline constexpr flagutil::UnionMeta kSchedule = {
    .Discriminated = true,
    .DiscriminatorKey = "Type",
    .Optional = true,
    .TypeDescription = R"(JSON value (variants: once: { "once": object }))",
    .Variants = kScheduleVariants};

// Mixes the cases a usage writer can trip over. "page-size" has no default, while
// "include-archived" and "note" set HasDefault without naming a value. The description of "note"
// joins three quotes in a row, a tab and a line break, and three bare quotes would end a
// multi-line KDL string early. "schedule" leaves its other details to kSchedule, which it holds by
// address.
inline constexpr FlagMeta kAgentListFlags[] = {
    {.FlagName = "user-ids",
     .Shorthand = "u",
     .FieldPath = "UserIDs",
     .Kind = flagutil::FlagKindStringArray,
     .Optional = true,
     .Description = "Filter by users"},
    {.FlagName = "include-archived",
     .FieldPath = "IncludeArchived",
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .HasDefault = true,
     .Description = "Include archived agents"},
    {.FlagName = "page-size",
     .FieldPath = "PageSize",
     .Kind = flagutil::FlagKindInt64,
     .Optional = true,
     .Description = "integer value"},
    {.FlagName = "x-on-behalf-of",
     .Shorthand = "x",
     .FieldPath = "XOnBehalfOf",
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .Description = "Optional external end-user identifier\nforwarded by the gateway."},
    {.FlagName = "files",
     .FieldPath = "Files",
     .Kind = flagutil::FlagKindFileArray,
     .Optional = true,
     .Description = "Files to attach"},
    {.FlagName = "temperature",
     .FieldPath = "Temperature",
     .Kind = flagutil::FlagKindFloat64,
     .Optional = true,
     .HasDefault = true,
     .Description = "number value",
     .DefaultFloat = 0.7},
    {.FlagName = "note",
     .FieldPath = "Note",
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .HasDefault = true,
     .Description = "Three quotes \"\"\" and a tab\tend\nsecond line"},
    {.FlagName = "schedule", .FieldPath = "Schedule", .Kind = flagutil::FlagKindUnion, .Union = &kSchedule},
};

inline constexpr std::string_view kConnectorAliases[] = {"ac"};
inline constexpr std::string_view kListAliases[] = {"ls"};

// The root owns every command, so the raw pointers are good only while it lives. The run functions
// hold the address of the Tree itself, so pass the unique_ptr around and never move the Tree out
// of it.
struct Tree {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* connectors = nullptr;
  cmdline::Command* connectorList = nullptr;
  cmdline::Command* agents = nullptr;
  cmdline::Command* agentList = nullptr;
  cmdline::Command* agentGet = nullptr;
  cmdline::Command* version = nullptr;
  cmdline::Command* hidden = nullptr;
  std::vector<std::string> ran;  // names of the run functions that ran
};

inline std::unique_ptr<Tree> BuildTree() {
  auto t = std::make_unique<Tree>();
  // Captured by the run functions below. Returning the unique_ptr moves the pointer, not the Tree,
  // so this address stays right.
  Tree* tp = t.get();
  t->root = std::make_unique<cmdline::Command>("vorn", "vorn CLI");
  cmdline::Command& root = *t->root;
  root.SetLong("vorn talks to the gateway.\nSee the docs.");
  testsupport::DeclareGlobalFlags(root);
  root.SetRun([tp](cmdline::Command&, const cmdline::Args&) { tp->ran.push_back("root"); });

  auto connectors = std::make_unique<cmdline::Command>("agent-connectors", "Manage agent connectors");
  connectors->SetAliases({"ac"});
  t->connectors = root.AddCommand(std::move(connectors));
  // Makes one run function per command. The name is captured by value, so nothing refers to this
  // local once BuildTree has returned; the empty Error means success.
  auto run = [tp](std::string name) {
    return [tp, name](cmdline::Command&, const cmdline::Args&) -> Error {
      tp->ran.push_back(name);
      return {};
    };
  };
  t->connectorList = *flagutil::AddOperationCommand(*t->connectors,
                                                    {.Name = "list",
                                                     .Short = "List connectors for an agent",
                                                     .OperationID = "listAgentConnectors",
                                                     .Flags = kConnectorListFlags},
                                                    run("connectors list"));

  auto agents = std::make_unique<cmdline::Command>("agents", "Manage agents");
  t->agents = root.AddCommand(std::move(agents));
  // Unlike the connector list, this command sets HasBodyFlag and HasSchema, so the tree holds an
  // operation with them and one without.
  t->agentList = *flagutil::AddOperationCommand(*t->agents,
                                                {.Name = "list",
                                                 .Aliases = kListAliases,
                                                 .Short = "List agents",
                                                 .OperationID = "listAgents",
                                                 .Flags = kAgentListFlags,
                                                 .HasBodyFlag = true,
                                                 .HasSchema = true},
                                                run("agents list"));
  t->agentGet = *flagutil::AddOperationCommand(
      *t->agents, {.Name = "get", .Short = "Get an agent", .OperationID = "getAgent"}, run("agents get"));
  // An operation with a credential of its own, shadowing the global flag.
  t->agentGet->Flags().String("bearer-auth", "", "", "Security credential");

  // Uses the plain SetRun form, which returns no error, where the operation commands take a
  // function that returns one. The interceptor tests rely on having both kinds.
  auto version = std::make_unique<cmdline::Command>("version", "Print the version");
  version->SetRun([tp](cmdline::Command&, const cmdline::Args&) { tp->ran.push_back("version"); });
  t->version = root.AddCommand(std::move(version));

  auto hidden = std::make_unique<cmdline::Command>("internal", "Internal helper");
  hidden->SetHidden(true);
  hidden->Flags().Int64("level", "v", 1, "Verbosity");
  t->hidden = root.AddCommand(std::move(hidden));

  // Both commands are in the tree before it is returned, so a walk made ahead of Execute, such as
  // Intercept, meets them too.
  root.InitDefaultHelpCmd();
  root.InitDefaultCompletionCmd();
  return t;
}

}  // namespace vorn::usage::testing
