// What is asked: the plan's order, names, summaries and kinds, and the rules that count an input as resolved.
#include "interactive/plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/config.h"
#include "unit/interactive_prompt/fixture.h"

namespace vorn::interactive::testing {
namespace {

using PlanTest = PromptTest;

// Parses the given flags into a command and asks promptPlan which fields a form would show,
// without running or prompting anything. Parsing comes first because the plan depends on which
// flags the command has been given, and a parse error fails the test. The cases use either the
// shared tree's get and create commands or a Bare command whose flags are annotated one by one.
// Parsed flags stay on the command, so each case plans on a new one. The last tests check the
// naming, kind and order rules directly.
Plan PlanFor(cmdline::Command& cmd, const std::vector<std::string>& flags, const std::vector<std::string>& args = {},
             const std::vector<ArgSpec>& declarations = {}) {
  EXPECT_FALSE(cmd.ParseFlags(flags));
  return promptPlan(cmd, args, declarations);
}

// A bare command under a root with the global flags, whose flags the test defines and annotates itself.
struct Bare {
  std::unique_ptr<Tree> tree = BuildTree();
  // Points into the tree above, which owns the command, so it is valid only as long as this
  // struct.
  cmdline::Command* cmd;
  Bare() {
    cmd = tree->group->AddCommand(std::make_unique<cmdline::Command>("bare"));
    cmd->SetRunE([](cmdline::Command&, const cmdline::Args&) { return Error(); });
  }
  // Returns the flag so that a test can chain one more annotation onto it. The default is empty,
  // so the flag starts out unresolved.
  cmdline::Flag* Required(std::string_view name) {
    cmdline::Flag* f = cmd->Flags().String(name, "", "", "");
    f->SetAnnotation(flagutil::kAnnotationRequired, {"true"});
    return f;
  }
};

TEST_F(PlanTest, GetAsksTheMissingRequiredFlagAndOffersTheOptionalOne) {
  auto t = BuildTree();
  Plan plan = PlanFor(*t->get, {});
  EXPECT_TRUE(plan.needed);
  ASSERT_EQ(plan.fields.size(), 2u);
  const PromptField& id = plan.fields[0];
  EXPECT_EQ(id.ID, "flag:agent-id");
  EXPECT_EQ(id.Name, "Agent Id (required)");
  // The flag has no description, so the summary is just the required mark and the flag's spelling.
  // The optional field below puts its description in front.
  EXPECT_EQ(id.Summary, "[required] · --agent-id");
  EXPECT_EQ(id.Kind, "string");
  EXPECT_TRUE(id.Required);
  EXPECT_EQ(id.target, kPromptTargetFlag);
  EXPECT_EQ(id.flagName, "agent-id");
  const PromptField& xob = plan.fields[1];
  EXPECT_EQ(xob.Name, "X On Behalf Of");
  EXPECT_EQ(xob.Summary, "Optional external end-user identifier forwarded by the API gateway. · --x-on-behalf-of");
  EXPECT_FALSE(xob.Required);

  // Optional fields never call for a form by themselves: once agent-id is given, x-on-behalf-of is
  // still open but the plan is empty.
  auto given = BuildTree();
  Plan none = PlanFor(*given->get, {"--agent-id", "a1"});
  EXPECT_FALSE(none.needed);
  EXPECT_TRUE(none.fields.empty());
}

TEST_F(PlanTest, CreateOrdersRequiredThenTableOrderAndSkipsDefaults) {
  auto t = BuildTree();
  Plan plan = PlanFor(*t->create, {});
  ASSERT_TRUE(plan.needed);
  // Required fields lead and the optional ones follow in table order, not by name: Description
  // comes before Tools, and Metadata is last.
  EXPECT_EQ(Names(plan.fields),
            (std::vector<std::string>{"Name (required)", "Model (required)", "X On Behalf Of", "Description", "Tools",
                                      "Max Tool Calls", "Tool Choice", "Metadata"}));
  struct Want {
    std::string kind;
    bool repeatable;
  };
  // Matched by index to the names above, one entry per field. A new field needs an entry in both
  // lists, or the loop compares the wrong rows or runs past the end.
  const Want kWant[] = {{"string", false},      {"string", false}, {"string", false}, {"string", false},
                        {"string-array", true}, {"int64", false},  {"enum", false},   {"json", false}};
  for (size_t i = 0; i < plan.fields.size(); ++i) {
    EXPECT_EQ(plan.fields[i].Kind, kWant[i].kind) << plan.fields[i].Name;
    EXPECT_EQ(plan.fields[i].Repeatable, kWant[i].repeatable) << plan.fields[i].Name;
  }
  // Index 6 is Tool Choice, the one enum, and its allowed values travel with the field.
  EXPECT_EQ(plan.fields[6].Options, (std::vector<std::string>{"auto", "none"}));
}

TEST_F(PlanTest, ResolvedInputs) {
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    std::vector<std::string> want;  // empty: nothing needed
  };
  // The body {} names no field at all and still settles name and model, because the plan does not
  // look inside it. With --name= the flag was given, so only its own question disappears and the
  // form still asks for the model.
  const Case kCases[] = {
      {"a body resolves every body field", {"--body", "{}"}, {}},
      {"a flag given with an empty value counts as given",
       {"--name="},
       {"Model (required)", "X On Behalf Of", "Description", "Tools", "Max Tool Calls", "Tool Choice", "Metadata"}},
      {"given optional flags are not offered",
       {"--name", "n", "--tools", "a", "--metadata", "{}"},
       {"Model (required)", "X On Behalf Of", "Description", "Max Tool Calls", "Tool Choice"}},
      {"all required given", {"--name", "n", "--model", "m"}, {}},
  };
  for (const Case& c : kCases) {
    auto t = BuildTree();
    Plan plan = PlanFor(*t->create, c.flags);
    EXPECT_EQ(plan.needed, !c.want.empty()) << c.name;
    EXPECT_EQ(Names(plan.fields), c.want) << c.name;
  }
}

TEST_F(PlanTest, UnionOffersItsOwnFlagButNeverItsVariants) {
  // Static storage is required here: these tables refer to one another by address inside constexpr
  // initializers.
  static constexpr FlagMeta kOnceRows[] = {
      {.FlagName = "schedule.once.run-at"sv, .FieldPath = "RunAt"sv, .Required = true},
  };
  static constexpr flagutil::UnionVariantMeta kVariants[] = {
      {.DiscriminatorValue = "once"sv,
       .FlagName = "schedule.once"sv,
       .FieldName = "Once"sv,
       .CanExpand = true,
       .Fields = kOnceRows},
  };
  static constexpr flagutil::UnionMeta kUnion{
      .Discriminated = true, .DiscriminatorKey = "Type"sv, .Variants = kVariants};
  static constexpr FlagMeta kRows[] = {
      {.FlagName = "schedule"sv,
       .FieldPath = "Schedule"sv,
       .Kind = flagutil::FlagKindUnion,
       .Required = true,
       .Union = &kUnion},
  };
  Bare b;
  flagutil::RegisterFlags(*b.cmd, kRows);
  // Shows that the variant's flag really was registered. Its absence from the plan is then a
  // choice of the plan, even though its row is marked required.
  ASSERT_NE(b.cmd->Flags().Lookup("schedule.once.run-at"), nullptr);
  Plan plan = PlanFor(*b.cmd, {});
  ASSERT_EQ(plan.fields.size(), 1u);
  EXPECT_EQ(plan.fields[0].ID, "flag:schedule");
  // A union is asked as one JSON value.
  EXPECT_EQ(plan.fields[0].Kind, "json");
  EXPECT_TRUE(plan.fields[0].Required);
}

// A row that holds a secret is asked as one: the mark travels from the row through the flag's annotation.
TEST_F(PlanTest, SecretRowsAreAskedAsSecrets) {
  // The first row is required and unanswered, which is what makes a plan appear; the two secret
  // rows are optional and would not call for one.
  static constexpr FlagMeta kRows[] = {
      {.FlagName = "server-id"sv, .FieldPath = "ServerID"sv, .Required = true},
      {.FlagName = "bearer-token"sv, .FieldPath = "Token"sv, .Secret = true},
      {.FlagName = "headers"sv, .FieldPath = "Headers"sv, .Kind = flagutil::FlagKindJSON, .Secret = true},
  };
  Bare b;
  flagutil::RegisterFlags(*b.cmd, kRows);
  Plan plan = PlanFor(*b.cmd, {});
  ASSERT_EQ(plan.fields.size(), 3u);
  EXPECT_FALSE(plan.fields[0].Secret);
  EXPECT_TRUE(plan.fields[1].Secret);
  EXPECT_TRUE(plan.fields[2].Secret);
  // Secrecy does not replace the kind: headers is both secret and JSON.
  EXPECT_EQ(plan.fields[2].Kind, "json");
}

TEST_F(PlanTest, OrderKindsAndMarks) {
  Bare b;
  // Flags b and a share order 1 and are defined in reverse, so the expected a before b shows that
  // ties go by name and not by definition. With -2, c comes ahead of both.
  b.Required("b")->SetAnnotation(flagutil::kAnnotationPromptOrder, {"1"});
  b.Required("a")->SetAnnotation(flagutil::kAnnotationPromptOrder, {"1"});
  b.Required("c")->SetAnnotation(flagutil::kAnnotationPromptOrder, {"-2"});
  b.Required("z");
  // Not a number, so y sorts with the flags that have no order, after the numbered ones and by
  // name.
  b.Required("y")->SetAnnotation(flagutil::kAnnotationPromptOrder, {"x1"});
  b.Required("e")->SetAnnotation(flagutil::kAnnotationPromptKind, {"enum"});  // no values: plain text
  // A second annotation that marks a flag as required; either one is enough.
  b.cmd->Flags().String("marked", "", "", "")->SetAnnotation(cmdline::kRequiredFlagAnnotation, {"true"});
  b.cmd->Flags().String("labelled", "", "", "")->SetAnnotation(flagutil::kAnnotationPromptLabel, {"Nice Label"});
  b.cmd->Flags().Lookup("labelled")->SetAnnotation(flagutil::kAnnotationRequired, {"true"});
  // The value must be exactly "true". In capitals it does not count, so this flag stays out of the
  // plan, as does the unannotated one below.
  b.cmd->Flags().String("off", "", "", "")->SetAnnotation(flagutil::kAnnotationRequired, {"TRUE"});
  b.cmd->Flags().String("plain", "", "", "");

  Plan plan = PlanFor(*b.cmd, {});
  std::vector<std::string> ids;
  for (const PromptField& f : plan.fields) ids.push_back(f.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"flag:c", "flag:a", "flag:b", "flag:e", "flag:labelled", "flag:marked",
                                           "flag:y", "flag:z"}));
  // Index 3 is e, whose enum kind falls back to string because it has no values to choose from.
  EXPECT_EQ(plan.fields[3].Kind, "string");
  EXPECT_EQ(plan.fields[4].Name, "Nice Label (required)");
  EXPECT_TRUE(plan.fields[5].Required);
}

TEST_F(PlanTest, DirectFieldsAndDeclaredArguments) {
  Bare b;
  b.Required("id");
  cmdline::Flag* direct = b.cmd->Flags().String("region", "", "", "Where it runs");
  direct->SetAnnotation(flagutil::kAnnotationPromptDirect, {"true"});
  b.cmd->Flags().String("note", "", "", "")->SetAnnotation(flagutil::kAnnotationPrompt, {"true"});
  b.cmd->Flags().String("alt", "", "", "");
  // The first declaration can be covered by the alt flag. The second is optional and variadic, so
  // it can take several values.
  const std::vector<ArgSpec> decls = {
      {.Name = "target", .Summary = "What to act on", .Required = true, .SatisfiedBy = {"alt"}},
      {.Name = "extra-files", .Summary = "More", .Variadic = true},
  };

  Plan plan = PlanFor(*b.cmd, {}, {}, decls);
  // The order runs through required arguments, required flags, optional arguments, direct flags
  // and then other offered flags. The flag alt has no prompt annotation and is not shown.
  EXPECT_EQ(Names(plan.fields),
            (std::vector<std::string>{"Target (required)", "Id (required)", "Extra Files", "Region", "Note"}));
  EXPECT_EQ(plan.fields[0].ID, "arg:target");
  EXPECT_EQ(plan.fields[0].target, kPromptTargetArg);
  EXPECT_EQ(plan.fields[0].Summary, "What to act on");
  // The index is the position among the declarations, not in the plan, where this field also
  // happens to follow a flag.
  EXPECT_EQ(plan.fields[2].argIndex, 1);
  EXPECT_TRUE(plan.fields[2].Repeatable);
  EXPECT_TRUE(plan.fields[3].Direct);
  EXPECT_EQ(plan.fields[3].Summary, "Where it runs · --region · optional; leave empty for the default");

  // A positional argument or a SatisfiedBy flag covers the declaration.
  Bare b2;
  b2.cmd->Flags().String("alt", "", "", "");
  // The argument "x" fills position 0, which is target. What remains is the optional extra-files,
  // so nothing is needed.
  EXPECT_FALSE(PlanFor(*b2.cmd, {}, {"x"}, decls).needed);
  Bare b3;
  b3.cmd->Flags().String("alt", "", "", "");
  EXPECT_FALSE(PlanFor(*b3.cmd, {"--alt", "v"}, {}, decls).needed);
  Bare b4;
  b4.cmd->Flags().String("alt", "", "", "");
  // Stricter than the rule for a flag's own question, where --name= counts as given: to stand in
  // for an argument, alt needs a value that is not blank.
  EXPECT_TRUE(PlanFor(*b4.cmd, {"--alt", " "}, {}, decls).needed);  // a blank value is no value
}

TEST_F(PlanTest, EnvironmentAndConfigurationAnnotations) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path home = fs::temp_directory_path() / ("vorn-prompt-" + std::to_string(::getpid()));
  fs::create_directories(home / ".config" / "vorn");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before Load looks for it.
  std::ofstream(home / ".config" / "vorn" / "config.yaml") << "timeout: 30s\n";
  ProcessEnv process = DetachedProcess();
  // HOME points at the temporary directory, which is how the configuration file is found. The
  // second variable is set but empty.
  process.vars = Variables{{"HOME", home.string()}, {"VORN_PROMPT_TEST_EMPTY", ""}};
  // Built from the variables while process still holds them; it is moved from further down.
  config::Sources env("vorn", "VORN", process.vars);
  ASSERT_FALSE(env.Load());

  Bare b;
  flagutil::KeepSources(*b.cmd, env);
  flagutil::KeepProcess(*b.cmd, std::move(process));
  // A variable that is set resolves the flag even when its value is empty; the unset one below
  // does not.
  b.Required("by-empty-env")->SetAnnotation(flagutil::kAnnotationEnv, {"VORN_PROMPT_TEST_EMPTY"});
  b.Required("by-unset-env")->SetAnnotation(flagutil::kAnnotationEnv, {"VORN_PROMPT_TEST_UNSET"});
  b.Required("by-config")->SetAnnotation(flagutil::kAnnotationConfig, {"timeout"});
  // The file sets timeout only, so this key has no value and the flag is still asked.
  b.Required("by-empty-config")->SetAnnotation(flagutil::kAnnotationConfig, {"output-format"});
  // The default is an empty string, yet the annotation alone makes it count as an answer.
  b.Required("by-default")->SetAnnotation(flagutil::kAnnotationDefaultResolves, {"true"});
  Plan plan = PlanFor(*b.cmd, {});

  fs::remove_all(home);

  std::vector<std::string> ids;
  for (const PromptField& f : plan.fields) ids.push_back(f.ID);
  // The two left over come out by name, the reverse of the order they were defined in.
  EXPECT_EQ(ids, (std::vector<std::string>{"flag:by-empty-config", "flag:by-unset-env"}));
}

TEST(PlanRules, DisplayName) {
  struct Case {
    std::string_view name, label;
    bool required;
    std::string want;
  };
  // A dotted name keeps only its last part, so body-param.telegram.name becomes "Name". A label
  // replaces the derived name, but a blank one is ignored. The required suffix is added in both
  // cases.
  const Case kCases[] = {
      {"agent-id", "", true, "Agent Id (required)"},   {"x-on-behalf-of", "", false, "X On Behalf Of"},
      {"body-param.telegram.name", "", false, "Name"}, {"max-tool-calls", "", false, "Max Tool Calls"},
      {"agent-id", "  ", false, "Agent Id"},           {"agent-id", "The Agent", true, "The Agent (required)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(displayName(c.name, c.label, c.required), c.want) << c.name;
}

TEST(PlanRules, KindFromTheValueTypeAndOrderText) {
  cmdline::FlagSet set;
  struct Case {
    cmdline::Flag* flag;
    std::string kind;
    bool repeatable;
  };
  const Case kCases[] = {
      {set.Bool("b", "", false, ""), "bool", false},   {set.Int64("i", "", 0, ""), "int64", false},
      {set.Float64("f", "", 0, ""), "float64", false}, {set.StringArray("a", "", {}, ""), "string-array", true},
      {set.String("s", "", "", ""), "string", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(promptKind(*c.flag), std::make_pair(c.kind, c.repeatable)) << c.flag->name;
  // The kind annotation wins over the value type: an int64 flag marked "file" is asked as a file.
  cmdline::Flag* annotated = set.Int64("k", "", 0, "");
  annotated->SetAnnotation(flagutil::kAnnotationPromptKind, {"file"});
  EXPECT_EQ(promptKind(*annotated), std::make_pair(std::string("file"), false));

  // One leading sign is accepted, so "+3" is 3, but "+-1" is not a number. Text that is not a
  // whole integer gives INT64_MAX, which sorts last.
  const std::pair<std::string_view, int64_t> kOrders[] = {
      {"7", 7}, {"+3", 3}, {"-2", -2}, {"x", INT64_MAX}, {"", INT64_MAX}, {"1.5", INT64_MAX}, {"+-1", INT64_MAX}};
  for (const auto& [text, want] : kOrders) {
    // Each pass replaces the value on the same flag, so the result depends on the current text
    // alone.
    annotated->SetAnnotation(flagutil::kAnnotationPromptOrder, {text});
    EXPECT_EQ(promptOrder(annotated), want) << text;
  }
  // No flag at all ranks like a flag without an order.
  EXPECT_EQ(promptOrder(nullptr), INT64_MAX);
}

}  // namespace
}  // namespace vorn::interactive::testing
