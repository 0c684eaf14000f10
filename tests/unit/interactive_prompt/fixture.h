// A small tree shaped like the real one for the prompting tests: the interaction and agent-mode globals on the
// root, a group, a get command with one required flag, a create command with a body, and a list command
// without required flags; plus a fake prompter and a fake standard input.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"
#include "flagutil/body.h"
#include "flagutil/build.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "interactive/decision.h"
#include "interactive/intercept.h"
#include "interactive/plan.h"
#include "output/mode.h"
#include "sdk/utils/descriptor.h"
#include "support/global_flags.h"
#include "support/typeexpr.h"
#include "tables/meta.h"

namespace vorn::interactive::testing {

using ::vorn::sdk::utils::kAny;
using ::vorn::sdk::utils::kBool;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::Ptr;

using namespace std::literals;
using flagutil::FlagMeta;
using sdk::utils::FieldDesc;
using sdk::utils::TypeDesc;

inline constexpr std::string_view kPkg = "prompttest"sv;

inline constexpr FieldDesc kGetFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
inline constinit const TypeDesc GetRequest = sdk::utils::Record(kPkg, "GetRequest"sv, kGetFields);

inline constexpr FieldDesc kCreateBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(json:"parallel_tool_calls,omitzero")"sv},
    {"Tools"sv, ListOf(kText), R"(json:"tools,omitempty")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(json:"max_tool_calls,omitzero")"sv},
    {"ToolChoice"sv, Ptr(kText), R"(json:"tool_choice,omitzero")"sv},
    {"Metadata"sv, kAny, R"(json:"metadata,omitzero")"sv},
};
inline constinit const TypeDesc CreateBody = sdk::utils::Record(kPkg, "CreateBody"sv, kCreateBodyFields);
inline constexpr FieldDesc kCreateFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, CreateBody, R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc CreateRequest = sdk::utils::Record(kPkg, "CreateRequest"sv, kCreateFields);

inline constexpr const TypeDesc* kTypes[] = {&GetRequest, &CreateBody, &CreateRequest};

inline constexpr FlagMeta kGetFlags[] = {
    {.FlagName = "agent-id"sv, .FieldPath = "AgentID"sv, .Required = true, .Description = "[required]"sv},
    {.FlagName = "x-on-behalf-of"sv,
     .FieldPath = "XOnBehalfOf"sv,
     .Optional = true,
     .Description = "Optional external end-user identifier forwarded by the API gateway."sv},
};

inline constexpr std::string_view kToolChoices[] = {"auto"sv, "none"sv};
inline constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "x-on-behalf-of"sv, .FieldPath = "XOnBehalfOf"sv, .Optional = true},
    {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Required = true, .Description = "[required]"sv},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv, .Optional = true},
    {.FlagName = "model"sv, .FieldPath = "Body.Model"sv, .Required = true, .Description = "[required]"sv},
    {.FlagName = "parallel-tool-calls"sv,
     .FieldPath = "Body.ParallelToolCalls"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .HasDefault = true,
     .DefaultBool = true},
    {.FlagName = "tools"sv, .FieldPath = "Body.Tools"sv, .Kind = flagutil::FlagKindStringArray, .Optional = true},
    {.FlagName = "max-tool-calls"sv,
     .FieldPath = "Body.MaxToolCalls"sv,
     .Kind = flagutil::FlagKindInt64,
     .Optional = true},
    {.FlagName = "tool-choice"sv,
     .FieldPath = "Body.ToolChoice"sv,
     .Kind = flagutil::FlagKindEnum,
     .Optional = true,
     .EnumValues = kToolChoices},
    {.FlagName = "metadata"sv, .FieldPath = "Body.Metadata"sv, .Kind = flagutil::FlagKindJSON, .Optional = true},
};

inline constexpr FlagMeta kListFlags[] = {
    {.FlagName = "limit"sv, .Kind = flagutil::FlagKindInt64, .Optional = true},
};

// Answers by field ID; a field without an entry comes back unset. Records every call.
class FakePrompter final : public Prompter {
 public:
  Result<std::vector<PromptAnswer>> Prompt(cmdline::Command& cmd, const std::vector<PromptField>& fields) override {
    calls.push_back(fields);
    commands.push_back(std::string(cmd.Name()));
    if (fail) return Fail(*fail);
    std::vector<PromptAnswer> out;
    for (const PromptField& f : fields) {
      auto it = std::find_if(answers.begin(), answers.end(), [&](const auto& a) { return a.first == f.ID; });
      out.push_back(it == answers.end() ? PromptAnswer{} : PromptAnswer{true, it->second});
    }
    return out;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> answers;
  std::optional<Error> fail;
  std::vector<std::vector<PromptField>> calls;
  std::vector<std::string> commands;
};

class FakeStdin final : public StdinSource {
 public:
  FakeStdin(Kind kind, std::string data) : kind_(kind), data_(std::move(data)) {}
  Kind Stat() override { return kind_; }
  Result<std::string> ReadAll() override {
    ++reads;
    return data_;
  }
  int reads = 0;

 private:
  Kind kind_;
  std::string data_;
};

// What a run function saw.
struct Seen {
  bool ran = false;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> given;  // flags given, with their values
  std::string body;                                        // the --body text
};

struct Tree {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* group = nullptr;
  cmdline::Command* get = nullptr;
  cmdline::Command* create = nullptr;
  cmdline::Command* list = nullptr;
  Seen seen;
  std::ostringstream out, err;
};

// The run function: records what it saw, then builds the request as the generic run function does, lifting
// the required checks only when prompting will run.
inline cmdline::RunEFunc Recorder(Seen& seen, const TypeDesc* type, std::span<const FlagMeta> table,
                                  std::string_view bodyField, std::string_view bodyFlag) {
  return [&seen, type, table, bodyField, bodyFlag](cmdline::Command& cmd, const cmdline::Args& args) -> Error {
    seen.ran = true;
    seen.args = args;
    cmd.Flags().VisitAll([&](const cmdline::Flag& f) {
      if (f.changed) seen.given.emplace_back(f.name, f.ValueString());
    });
    seen.body = flagutil::GetStringFlag(cmd, "body").first;
    // Documentation requests print and send nothing.
    if (type == nullptr || flagutil::GetBoolFlag(cmd, "usage").first || flagutil::GetBoolFlag(cmd, "schema").first) {
      return {};
    }
    flagutil::BuildOptions options;
    options.promptingWillRun = Resolve(&cmd).PromptRequiredInputs();
    auto built = flagutil::BuildRequest(cmd, *type, table, bodyField, bodyFlag, options);
    return built ? Error() : flagutil::WithCLIValidation(built.error());
  };
}

inline std::unique_ptr<Tree> BuildTree(bool withGlobals = true) {
  auto t = std::make_unique<Tree>();
  t->root = std::make_unique<cmdline::Command>("vorn", "test root");
  t->root->SetSilenceErrors(true);
  t->root->SetSilenceUsage(true);
  t->root->SetOut(&t->out);
  t->root->SetErr(&t->err);
  // As the program's root does: the run's settings are read once the command line is parsed.
  t->root->SetPersistentPreRunE([](cmdline::Command& cmd, const cmdline::Args&) {
    testsupport::ResolveParsed(cmd);
    return Error();
  });
  if (withGlobals) {
    testsupport::DeclareGlobalFlags(*t->root);
  }
  auto group = std::make_unique<cmdline::Command>("agents", "Agents");
  group->SetRunE([](cmdline::Command& cmd, const cmdline::Args&) { return cmd.Help(); });
  t->group = t->root->AddCommand(std::move(group));

  flagutil::OperationCommandRow get{.Name = "get",
                                    .Short = "Get an agent",
                                    .OperationID = "getAgent",
                                    .RequestType = &GetRequest,
                                    .Flags = kGetFlags};
  t->get = *flagutil::AddOperationCommand(*t->group, get, Recorder(t->seen, &GetRequest, kGetFlags, "", ""));

  flagutil::OperationCommandRow create{.Name = "create",
                                       .Short = "Create an agent",
                                       .OperationID = "createAgent",
                                       .RequestType = &CreateRequest,
                                       .Flags = kCreateFlags,
                                       .BodyField = "Body",
                                       .HasBodyFlag = true,
                                       .HasSchema = true};
  t->create = *flagutil::AddOperationCommand(*t->group, create,
                                             Recorder(t->seen, &CreateRequest, kCreateFlags, "Body", "body"));

  flagutil::OperationCommandRow list{.Name = "list", .Short = "List agents", .Flags = kListFlags};
  t->list = *flagutil::AddOperationCommand(*t->group, list, Recorder(t->seen, nullptr, kListFlags, "", ""));
  return t;
}

// The process the tests' trees run in: no terminals until a test says otherwise, a terminal-like standard input
// that holds nothing, each as the test has it when the tree asks; an ordinary terminal's TERM and no other variable,
// as the test has them when it builds the tree.
class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = (sdk::utils::RegisterTypesForTest(kTypes), true);
    (void)registered;
    stdin_ = UseStdin(StdinSource::Kind::kCharDevice, "");
  }
  // A variable of the trees built from now on; nullptr unsets it.
  void SetVar(std::string_view name, const char* value) {
    if (value != nullptr) {
      vars_.Set(name, value);
    } else {
      vars_.Unset(name);
    }
  }
  std::shared_ptr<FakeStdin> UseStdin(StdinSource::Kind kind, std::string data) {
    stdin_ = std::make_shared<FakeStdin>(kind, std::move(data));
    return stdin_;
  }
  // Whether standard input and output are terminals from now on.
  void UseTerminal(bool on) { terminal_ = on; }

  // The tree of BuildTree, run in the test's process.
  std::unique_ptr<Tree> Build(bool withGlobals = true) {
    auto t = BuildTree(withGlobals);
    flagutil::KeepProcess(*t->root, Process());
    return t;
  }

  std::shared_ptr<FakeStdin> stdin_;
  bool terminal_ = false;
  Variables vars_{{"TERM", "xterm-256color"}};

 private:
  // Standard input as the test has it at the moment of the read.
  class CurrentStdin final : public StdinSource {
   public:
    explicit CurrentStdin(const PromptTest& test) : test_(test) {}
    Kind Stat() override { return test_.stdin_->Stat(); }
    Result<std::string> ReadAll() override { return test_.stdin_->ReadAll(); }

   private:
    const PromptTest& test_;
  };

  ProcessEnv Process() const {
    ProcessEnv p = DetachedProcess();
    p.stdinDeadline = std::chrono::seconds(1);
    p.vars = vars_;
    p.stdinSource = std::make_shared<CurrentStdin>(*this);
    p.isTerminal = [this](int fd) { return fd <= 1 && terminal_; };
    return p;
  }
};

inline Error RunTree(Tree& t, std::vector<std::string> args, cmdline::Context ctx = {}) {
  t.root->SetArgs(std::move(args));
  return t.root->ExecuteContextC(std::move(ctx)).error;
}

inline std::vector<std::string> Names(const std::vector<PromptField>& fields) {
  std::vector<std::string> out;
  for (const PromptField& f : fields) out.push_back(f.Name);
  return out;
}

}  // namespace vorn::interactive::testing
