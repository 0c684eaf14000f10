// A small command tree shaped like the real one: a root with the global flags of the one table, two groups with
// operation commands, a leaf command and a hidden one. Every hook appends to a trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "support/global_flags.h"

namespace vorn::cmdline::cmdtest {

struct Fixture {
  std::unique_ptr<Command> root;
  std::vector<std::string> trace;

  Command* Path(std::initializer_list<std::string_view> names) {
    Command* c = root.get();
    for (std::string_view n : names) {
      Command* next = nullptr;
      for (Command* child : c->Commands()) {
        if (child->Name() == n) next = child;
      }
      c = next;
      if (!c) return nullptr;
    }
    return c;
  }
};

inline RunEFunc Record(std::vector<std::string>* trace, std::string label) {
  return [trace, label](Command& cmd, const Args& args) -> Error {
    std::string entry = label + ":" + cmd.CommandPath();
    for (const std::string& a : args) entry += " " + a;
    trace->push_back(entry);
    return {};
  };
}

// The fixture owns the trace the hooks write to, so it is built in place.
inline std::unique_ptr<Fixture> MakeFixture() {
  auto fx = std::make_unique<Fixture>();
  std::vector<std::string>* trace = &fx->trace;
  auto root = std::make_unique<Command>("vorn", "Gateway client");
  root->SetLong("Gateway client. Every operation is a command.");
  root->SetRunE(Record(trace, "run"));
  root->SetPersistentPreRunE(Record(trace, "root-persistent-pre"));
  root->SetPersistentPostRunE(Record(trace, "root-persistent-post"));
  testsupport::DeclareGlobalFlags(*root);

  auto agents = std::make_unique<Command>("agents", "Manage agents");
  agents->SetAnnotation("group", "true");

  auto get = std::make_unique<Command>("get", "Get an agent");
  get->SetLong("Get one agent by its ID.");
  get->SetExample("  vorn agents get --agent-id ag_1");
  get->SetArgsCheck(NoArgs);
  get->SetAnnotation("operation", "getAgent");
  get->Flags().String("agent-id", "a", "", "[required]");
  get->Flags().String("x-on-behalf-of", "x", "", "Optional external end-user identifier.\nForwarded as a header.");
  // Only the first back-quoted text of a help names the value.
  get->Flags().String("api-key", "", "", "Send `Bearer <key>`. Or send `X-Id: <id>`.");
  (void)get->Flags().SetAnnotation("agent-id", kRequiredFlagAnnotation, {"true"});
  get->SetPreRunE(Record(trace, "pre"));
  get->SetRunE(Record(trace, "run"));
  get->SetPostRunE(Record(trace, "post"));
  agents->AddCommand(std::move(get));

  auto list = std::make_unique<Command>("list", "List agents");
  list->SetArgsCheck(NoArgs);
  list->Flags().Int64("limit", "l", 20, "integer value");
  list->Flags().String("order", "", "desc", "options: asc, desc");
  list->Flags().Float64("min-score", "", 0, "number value");
  list->Flags().StringArray("tag", "t", {}, "list of values");
  list->Flags().Bool("parallel-tool-calls", "p", true, "boolean flag");
  list->SetRunE(Record(trace, "run"));
  agents->AddCommand(std::move(list));
  root->AddCommand(std::move(agents));

  auto runs = std::make_unique<Command>("agent-runs", "Manage agent runs");
  runs->SetAliases({"ar"});
  runs->SetPersistentPreRunE(Record(trace, "runs-persistent-pre"));
  auto runsList = std::make_unique<Command>("list", "List runs");
  runsList->SetArgsCheck(NoArgs);
  runsList->SetRunE(Record(trace, "run"));
  runs->AddCommand(std::move(runsList));
  root->AddCommand(std::move(runs));

  auto configure = std::make_unique<Command>("configure", "Configure credentials");
  configure->SetArgsCheck(NoArgs);
  configure->SetRunE(Record(trace, "run"));
  root->AddCommand(std::move(configure));

  auto secret = std::make_unique<Command>("secret", "Not listed");
  secret->SetHidden(true);
  secret->SetRunE(Record(trace, "run"));
  root->AddCommand(std::move(secret));

  fx->root = std::move(root);
  return fx;
}

}  // namespace vorn::cmdline::cmdtest
