// The prompt forms answered through line prompts and a scripted terminal, the header, and the
// answers written back into a command's flags and positional arguments.
#include "interactive/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flagutil/runsettings.h"
#include "interactive/theme.h"
#include "support/plain_text.h"
#include "tui/lineio.h"
#include "tui/style.h"
#include "tui/text.h"

namespace vorn::interactive {
namespace {

PromptField FlagField(std::string flag, std::string name, std::string kind, bool required = false) {
  PromptField f;
  f.ID = "flag:" + flag;
  f.Name = std::move(name);
  f.Summary = "[required] · --" + flag;
  f.Kind = std::move(kind);
  f.Required = required;
  f.Repeatable = f.Kind == "string-array";
  f.target = kPromptTargetFlag;
  f.flagName = std::move(flag);
  return f;
}

PromptField ArgField(std::string name, bool required, bool variadic = false) {
  PromptField f;
  f.ID = "arg:" + name;
  f.Name = displayName(name, "", required);
  f.Summary = "Where to look";
  f.Kind = "string";
  f.Required = required;
  f.Repeatable = variadic;
  f.target = kPromptTargetArg;
  return f;
}

// Answers every form with line prompts over a scripted input and keeps the transcript.
struct Script {
  explicit Script(std::string input) : in(std::move(input)) {}
  FormRunner Runner() {
    return [this](tui::Form& form) {
      ++forms;
      return form.RunAccessible(io);
    };
  }
  std::istringstream in;
  std::ostringstream out;
  tui::StreamLineIO io{in, out};
  int forms = 0;
};

// vorn agents create, with one flag of every kind.
struct Tree {
  explicit Tree(std::string_view shortHelp = "Create an agent") {
    auto* agents = root.AddCommand(std::make_unique<cmdline::Command>("agents", "Manage agents"));
    cmd = agents->AddCommand(std::make_unique<cmdline::Command>("create", shortHelp));
    cmd->SetLong("Create an agent from a model and instructions.\nThe agent is stored in the tenant.");
    cmdline::FlagSet& f = cmd->Flags();
    f.String("name", "", "", "[required]");
    f.Bool("stream", "", false, "");
    f.Int64("max-tool-calls", "", 0, "");
    f.Float64("temperature", "", 0, "");
    f.StringArray("tools", "", {}, "");
    f.String("tool-choice", "", "", "");
    f.String("metadata", "", "", "");
    f.String("file", "", "", "");
    cmd->SetErr(&err);
  }
  cmdline::Flag& Flag(const std::string& name) { return *cmd->Flags().Lookup(name); }

  cmdline::Command root{"vorn"};
  cmdline::Command* cmd = nullptr;
  std::ostringstream err;
};

// ---- applyAnswers ----

TEST(ApplyAnswers, AnswersBecomeGivenFlagValues) {
  struct Case {
    const char* name;
    PromptField field;
    PromptAnswer answer;
    std::string want;  // the flag's value afterwards
    bool changed;
  };
  PromptField tools = FlagField("tools", "Tools", "string-array");
  PromptField choice = FlagField("tool-choice", "Tool Choice", "enum");
  choice.Options = {"auto", "none"};
  const Case kCases[] = {
      {"string", FlagField("name", "Name (required)", "string", true), {true, {"Ada"}}, "Ada", true},
      {"string untrimmed", FlagField("name", "Name", "string"), {true, {"  Ada "}}, "  Ada ", true},
      {"required bool answered no",
       FlagField("stream", "Stream (required)", "bool", true),
       {true, {"false"}},
       "false",
       true},
      {"bool yes", FlagField("stream", "Stream", "bool"), {true, {"true"}}, "true", true},
      {"bool skipped", FlagField("stream", "Stream", "bool"), {false, {""}}, "false", false},
      {"int64", FlagField("max-tool-calls", "Max Tool Calls", "int64"), {true, {"12"}}, "12", true},
      {"float64", FlagField("temperature", "Temperature", "float64"), {true, {"1.5"}}, "1.5", true},
      {"enum", choice, {true, {"none"}}, "none", true},
      {"json", FlagField("metadata", "Metadata", "json"), {true, {"{\"a\": 1}"}}, "{\"a\": 1}", true},
      {"file", FlagField("file", "File", "file"), {true, {"./a.txt"}}, "./a.txt", true},
      {"string-array", tools, {true, {"web", "code"}}, "[web,code]", true},
      {"string-array keeps blank entries", tools, {true, {"web", ""}}, "[web,]", true},
      {"single value takes the first", FlagField("name", "Name", "string"), {true, {"x", "y"}}, "x", true},
      {"only blank values", FlagField("name", "Name", "string"), {true, {" ", ""}}, "", false},
      {"values without Set", FlagField("name", "Name", "string"), {false, {"x"}}, "", false},
  };
  for (const auto& c : kCases) {
    Tree t;
    auto args = applyAnswers(*t.cmd, {"keep"}, {c.field}, {c.answer});
    ASSERT_TRUE(args) << c.name << ": " << args.error().Text();
    EXPECT_EQ(*args, std::vector<std::string>{"keep"}) << c.name;
    EXPECT_EQ(t.Flag(c.field.flagName).ValueString(), c.want) << c.name;
    EXPECT_EQ(t.cmd->Flags().Changed(c.field.flagName), c.changed) << c.name;
  }
}

TEST(ApplyAnswers, PositionalArgumentsAreAppended) {
  struct Case {
    const char* name;
    PromptField field;
    PromptAnswer answer;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"one value", ArgField("path", true), {true, {"docs"}}, {"first", "docs"}},
      {"empty values dropped", ArgField("paths", false, true), {true, {"a", "", " ", "b"}}, {"first", "a", " ", "b"}},
      {"optional left empty", ArgField("path", false), {false, {}}, {"first"}},
  };
  for (const auto& c : kCases) {
    Tree t;
    auto args = applyAnswers(*t.cmd, {"first"}, {c.field}, {c.answer});
    ASSERT_TRUE(args) << c.name;
    EXPECT_EQ(*args, c.want) << c.name;
  }
}

TEST(ApplyAnswers, Failures) {
  PromptField name = FlagField("name", "Name (required)", "string", true);
  PromptField calls = FlagField("max-tool-calls", "Max Tool Calls", "int64");
  struct Case {
    const char* name;
    std::vector<PromptField> fields;
    std::vector<PromptAnswer> answers;
    std::string want;
  };
  const Case kCases[] = {
      {"count", {name, calls}, {{true, {"Ada"}}}, "interactive prompt returned 1 answer(s) for 2 field(s)"},
      {"required flag unset", {name}, {{true, {"  "}}}, "interactive prompt left required input \"flag:name\" unset"},
      {"required argument unset",
       {ArgField("path", true)},
       {{false, {}}},
       "interactive prompt left required input \"arg:path\" unset"},
  };
  for (const auto& c : kCases) {
    Tree t;
    auto args = applyAnswers(*t.cmd, {}, c.fields, c.answers);
    ASSERT_FALSE(args) << c.name;
    EXPECT_EQ(args.error().Text(), c.want) << c.name;
  }
}

TEST(ApplyAnswers, RefusedValueEndsTheLoopWithEarlierFlagsKept) {
  Tree t;
  auto args = applyAnswers(*t.cmd, {},
                           {FlagField("name", "Name (required)", "string", true),
                            FlagField("max-tool-calls", "Max Tool Calls", "int64"), FlagField("file", "File", "file")},
                           {{true, {"Ada"}}, {true, {"12a"}}, {true, {"x"}}});
  ASSERT_FALSE(args);
  EXPECT_TRUE(args.error().Text().starts_with("setting flag \"max-tool-calls\": ")) << args.error().Text();
  EXPECT_FALSE(args.error().Unwrap().empty());
  EXPECT_TRUE(t.cmd->Flags().Changed("name"));
  EXPECT_FALSE(t.cmd->Flags().Changed("file"));
}

// ---- header ----

TEST(PrintCommandHeader, PathDescriptionAndCounts) {
  struct Case {
    const char* name;
    std::string longText, shortText;
    int required, optional;
    std::string want;
  };
  const Case kCases[] = {
      {"both counts", "Create an agent from a model.\nMore.", "Create an agent", 2, 9,
       "\nvorn agents create\nCreate an agent from a model.\n2 required, 9 optional field(s)\n\n"},
      {"required only", "", "Create an agent", 1, 0, "\nvorn agents create\nCreate an agent\n1 required field(s)\n\n"},
      {"optional only", "Long.", "Short", 0, 3, "\nvorn agents create\nLong.\n3 optional field(s)\n\n"},
      {"nothing", "", "", 0, 0, "\nvorn agents create\n\n"},
  };
  for (const auto& c : kCases) {
    Tree t(c.shortText);
    t.cmd->SetLong(c.longText);
    printCommandHeader(*t.cmd, c.required, c.optional);
    EXPECT_EQ(testsupport::StripAnsi(t.err.str()), c.want) << c.name;
  }
}

TEST(PrintCommandHeader, Styled) {
  tui::ColorProfile saved = tui::GetColorProfile();
  tui::SetColorProfile(tui::ColorProfile::kTrueColor);
  Tree t;
  ProcessEnv process = DetachedProcess();
  process.vars.Set("FORCE_COLOR", "1");
  flagutil::KeepProcess(t.root, std::move(process));
  printCommandHeader(*t.cmd, 1, 0);
  tui::SetColorProfile(saved);
  EXPECT_EQ(t.err.str(),
            "\n\x1b[1;38;2;56;189;248mvorn agents create\x1b[0m\n"
            "\x1b[3;38;2;100;116;139mCreate an agent from a model and instructions.\x1b[0m\n"
            "\x1b[38;2;100;116;139m1 required field(s)\x1b[0m\n\n");
}

// The colour decision is the error stream's own: a header written to a file (or a buffer) stays plain even
// when a terminal would get colours.
TEST(PrintCommandHeader, PlainOnAStreamThatIsNoTerminal) {
  tui::ColorProfile saved = tui::GetColorProfile();
  tui::SetColorProfile(tui::ColorProfile::kTrueColor);
  Tree t;
  printCommandHeader(*t.cmd, 1, 0);
  tui::SetColorProfile(saved);
  EXPECT_EQ(t.err.str(),
            "\nvorn agents create\nCreate an agent from a model and instructions.\n1 required field(s)\n\n");
}

TEST(OptionalArgDescription, SummaryOrDefault) {
  EXPECT_EQ(optionalArgDescription("Where to look"), "Where to look · optional, leave empty to skip");
  EXPECT_EQ(optionalArgDescription(" \t"), "Optional, leave empty to skip");
  EXPECT_EQ(optionalArgDescription(""), "Optional, leave empty to skip");
}

// ---- one field through the line prompts ----

TEST(RunPromptField, EveryKindThroughLinePrompts) {
  PromptField required = FlagField("name", "Name (required)", "string", true);
  PromptField optionalEnum = FlagField("tool-choice", "Tool Choice", "enum");
  optionalEnum.Options = {"auto", "none"};
  PromptField requiredEnum = optionalEnum;
  requiredEnum.Required = true;
  struct Case {
    const char* name;
    PromptField field;
    std::string input;
    PromptAnswer want;
    std::vector<std::string> shown;   // in the transcript, in this order
    std::vector<std::string> absent;  // nowhere in the transcript
  };
  const Case kCases[] = {
      {"required bool starts at no",
       FlagField("stream", "Stream (required)", "bool", true),
       "\n",
       {true, {"false"}},
       {"Stream (required)\n[required] · --stream\n(y/N) "},
       {}},
      {"required bool yes", FlagField("stream", "Stream (required)", "bool", true), "y\n", {true, {"true"}}, {}, {}},
      {"optional bool skipped",
       FlagField("stream", "Stream", "bool"),
       "\n",
       {false, {""}},
       {"  1. Yes\n  2. No\n  3. Skip (use default)\n", "[3]"},
       {}},
      {"optional bool no", FlagField("stream", "Stream", "bool"), "2\n", {true, {"false"}}, {}, {}},
      {"optional enum lists skip first",
       optionalEnum,
       "\n",
       {false, {""}},
       {"  1. Skip (use default)\n  2. auto\n  3. none\n"},
       {}},
      {"required enum has no skip", requiredEnum, "2\n", {true, {"none"}}, {"  1. auto\n  2. none\n"}, {"Skip"}},
      {"string untrimmed", required, "  Ada \n", {true, {"  Ada "}}, {}, {"Error:"}},
      {"required refuses blank", required, "   \nAda\n", {true, {"Ada"}}, {"Error: required\n"}, {}},
      {"optional integer left blank",
       FlagField("max-tool-calls", "Max Tool Calls", "int64"),
       "\n",
       {false, {}},
       {},
       {"Error:"}},
      {"integer check",
       FlagField("max-tool-calls", "Max Tool Calls", "int64"),
       "12a\n 12\n12\n",
       {true, {"12"}},
       {"Error: must be an integer\n", "Error: must be an integer\n"},
       {}},
      {"integer out of range",
       FlagField("max-tool-calls", "Max Tool Calls", "int64"),
       "9223372036854775808\n-9223372036854775808\n",
       {true, {"-9223372036854775808"}},
       {"Error: must be an integer\n"},
       {}},
      {"required integer blank",
       FlagField("max-tool-calls", "Max Tool Calls (required)", "int64", true),
       "\n7\n",
       {true, {"7"}},
       {"Error: required\n"},
       {"must be"}},
      {"number check",
       FlagField("temperature", "Temperature", "float64"),
       "abc\n1.5 \n1.5\n",
       {true, {"1.5"}},
       {"Error: must be a number\n", "Error: must be a number\n"},
       {}},
      {"json",
       FlagField("metadata", "Metadata", "json"),
       "{\"a\":\n1}\n\n",
       {true, {"{\"a\":\n1}"}},
       {"Metadata\n[required] · --metadata (JSON)\n"},
       {}},
      {"file", FlagField("file", "File", "file"), "./a.txt\n", {true, {"./a.txt"}}, {}, {}},
      {"unknown kind is text", FlagField("file", "File", "colour"), "red\n", {true, {"red"}}, {}, {}},
      {"repeatable argument asks once", ArgField("paths", false, true), "a\n", {true, {"a"}}, {}, {"Add another"}},
  };
  tui::Theme theme = formTheme();
  for (const auto& c : kCases) {
    Script s(c.input);
    auto got = runPromptField(c.field, theme, 80, s.Runner());
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    EXPECT_EQ(got->Set, c.want.Set) << c.name;
    EXPECT_EQ(got->Values, c.want.Values) << c.name;
    std::string transcript = s.out.str();
    size_t at = 0;
    for (const auto& piece : c.shown) {
      size_t found = transcript.find(piece, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": " << piece << "\n---\n" << transcript;
      if (found != std::string::npos) at = found + piece.size();
    }
    for (const auto& piece : c.absent) EXPECT_EQ(transcript.find(piece), std::string::npos) << c.name;
  }
}

// Lines read with a record of which were asked hidden.
struct RecordingIO final : tui::LineIO {
  explicit RecordingIO(std::vector<std::string> lines) : lines(lines.begin(), lines.end()) {}
  Result<std::optional<std::string>> ReadLine(bool hidden) override {
    hiddenReads.push_back(hidden);
    if (lines.empty()) return std::optional<std::string>();
    std::string line = std::move(lines.front());
    lines.pop_front();
    return std::optional<std::string>(std::move(line));
  }
  Error Write(std::string_view text) override {
    out += text;
    return {};
  }
  std::deque<std::string> lines;
  std::vector<bool> hiddenReads;
  std::string out;
};

// A secret is read hidden whatever its kind, a JSON one on a single line, and is never shown.
TEST(RunPromptField, SecretsAreReadHidden) {
  struct Case {
    PromptField field;
    std::vector<std::string> lines;
    std::string want;
  };
  PromptField token = FlagField("bearer-token", "Bearer Token", "string");
  token.Secret = true;
  PromptField headers = FlagField("headers", "Headers", "json");
  headers.Secret = true;
  PromptField keys = FlagField("keys", "Keys", "string-array");
  keys.Secret = true;
  const Case kCases[] = {
      {token, {"s3cret"}, "s3cret"},
      {headers, {R"({"X-Key":"s3cret"})"}, R"({"X-Key":"s3cret"})"},
      {keys, {"s3cret", ""}, "s3cret"},
  };
  for (const Case& c : kCases) {
    RecordingIO io(c.lines);
    auto got = runPromptField(c.field, formTheme(), 80, [&](tui::Form& form) { return form.RunAccessible(io); });
    ASSERT_TRUE(got) << c.field.flagName << ": " << got.error().Text();
    ASSERT_FALSE(got->Values.empty()) << c.field.flagName;
    EXPECT_EQ(got->Values[0], c.want) << c.field.flagName;
    ASSERT_FALSE(io.hiddenReads.empty()) << c.field.flagName;
    for (bool hidden : io.hiddenReads) EXPECT_TRUE(hidden) << c.field.flagName;
    EXPECT_EQ(io.out.find("s3cret"), std::string::npos) << io.out;
  }
  // The plain kinds are read as typed.
  RecordingIO io({"Ada"});
  ASSERT_TRUE(runPromptField(FlagField("name", "Name", "string"), formTheme(), 80,
                             [&](tui::Form& form) { return form.RunAccessible(io); }));
  EXPECT_EQ(io.hiddenReads, std::vector<bool>{false});
}

TEST(RunPromptField, ClosedInputOnARequiredFieldFails) {
  Script s("");
  auto got = runPromptField(FlagField("name", "Name (required)", "string", true), formTheme(), 80, s.Runner());
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), tui::ErrInputClosed());
}

// ---- repeatable flags ----

TEST(RunRepeatableFlagPrompt, OneEntryAtATime) {
  PromptField labels = FlagField("labels", "Labels (required)", "string-array", true);
  labels.Summary = "Labels to pick from · --labels";
  PromptField optionalTools = FlagField("tools", "Tools", "string-array");
  struct Case {
    const char* name;
    PromptField field;
    std::string input;
    PromptAnswer want;
    int forms;
    std::vector<std::string> shown;
  };
  const Case kCases[] = {
      {"required refuses a blank first entry",
       labels,
       "\nspam\n ham \n\n",
       {true, {"spam", " ham "}},
       3,
       {"Labels (required)\nLabels to pick from · --labels (one value per entry)\n", "Error: required\n",
        "Add another Labels?\nLeave empty to finish.\n", "Add another Labels?\nLeave empty to finish.\n"}},
      {"optional blank first entry", optionalTools, "\n", {false, {}}, 1, {"Tools\n"}},
      {"optional two entries", optionalTools, "web\ncode\n  \n", {true, {"web", "code"}}, 3, {"Add another Tools?"}},
  };
  for (const auto& c : kCases) {
    Script s(c.input);
    auto got = runPromptField(c.field, formTheme(), 80, s.Runner());
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    EXPECT_EQ(got->Set, c.want.Set) << c.name;
    EXPECT_EQ(got->Values, c.want.Values) << c.name;
    EXPECT_EQ(s.forms, c.forms) << c.name;
    std::string transcript = s.out.str();
    size_t at = 0;
    for (const auto& piece : c.shown) {
      size_t found = transcript.find(piece, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": " << piece << "\n---\n" << transcript;
      if (found != std::string::npos) at = found + piece.size();
    }
  }
}

TEST(RunRepeatableFlagPrompt, FeedsTheListFlagInOrder) {
  Tree t;
  PromptField tools = FlagField("tools", "Tools (required)", "string-array", true);
  Script s("web\ncode\n\n");
  auto answer = runRepeatableFlagPrompt(tools, formTheme(), 80, s.Runner());
  ASSERT_TRUE(answer);
  ASSERT_TRUE(applyAnswers(*t.cmd, {}, {tools}, {*answer}));
  EXPECT_EQ(t.Flag("tools").ValueString(), "[web,code]");
  EXPECT_TRUE(t.cmd->Flags().Changed("tools"));
}

// Every entry of a repeatable flag meets the flag's own check (a file-array flag's paths must open): a refused entry
// is asked again, and the blank entry that ends the list is never checked.
TEST(RunRepeatableFlagPrompt, EveryEntryPassesTheFlagsCheck) {
  PromptField files = FlagField("files", "Files", "string-array");
  std::vector<std::string> checked;
  files.check = [&checked](const std::string& text) -> Error {
    checked.push_back(text);
    if (text.find("missing") != std::string::npos) return NewError("failed to read file \"missing\" for --files");
    return {};
  };
  Script s("missing\na.md\nb.md,missing\nb.md\n\n");
  auto got = runPromptField(files, formTheme(), 80, s.Runner());
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Values, (std::vector<std::string>{"a.md", "b.md"}));
  EXPECT_EQ(s.forms, 3);
  EXPECT_EQ(checked, (std::vector<std::string>{"missing", "a.md", "b.md,missing", "b.md"}));
  const std::string transcript = s.out.str();
  const std::string refusal = "Error: failed to read file \"missing\" for --files\n";
  const size_t first = transcript.find(refusal);
  ASSERT_NE(first, std::string::npos) << transcript;
  EXPECT_NE(transcript.find(refusal, first + refusal.size()), std::string::npos) << transcript;
}

// ---- the whole prompter ----

TEST(FormPrompter, RequiredThenOptionalArgumentsThenDirectThenTheGroup) {
  PromptField direct = FlagField("file", "File", "string");
  direct.Direct = true;
  PromptField other = FlagField("metadata", "Description", "string");
  const std::vector<PromptField> fields = {
      other,  // out of the plan's order on purpose: the groups decide what is asked first
      FlagField("name", "Name (required)", "string", true),
      ArgField("path", false),
      direct,
      FlagField("tools", "Tools", "string-array"),
  };
  struct Case {
    const char* name;
    std::string input;
    std::vector<PromptAnswer> want;
    int forms;
  };
  const Case kCases[] = {
      {"group declined", "Ada\n\n\nn\n", {{}, {true, {"Ada"}}, {}, {}, {}}, 4},
      {"group accepted",
       "Ada\ndocs\n./f\ny\nabout\nweb\n\n",
       {{true, {"about"}}, {true, {"Ada"}}, {true, {"docs"}}, {true, {"./f"}}, {true, {"web"}}},
       7},
  };
  for (const auto& c : kCases) {
    Tree t;
    Script s(c.input);
    formPrompter prompter(s.Runner());
    auto got = prompter.Prompt(*t.cmd, fields);
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    ASSERT_EQ(got->size(), c.want.size()) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ((*got)[i].Set, c.want[i].Set) << c.name << " #" << i;
      EXPECT_EQ((*got)[i].Values, c.want[i].Values) << c.name << " #" << i;
    }
    EXPECT_EQ(s.forms, c.forms) << c.name;
    EXPECT_EQ(
        testsupport::StripAnsi(t.err.str()),
        "\nvorn agents create\nCreate an agent from a model and instructions.\n1 required, 4 optional field(s)\n\n")
        << c.name;
    std::string transcript = s.out.str();
    size_t name = transcript.find("Name (required)");
    size_t arg = transcript.find("Path\nWhere to look · optional, leave empty to skip\n");
    size_t file = transcript.find("File\n");
    size_t group = transcript.find("Fill in 2 optional field(s)?\nDescription, Tools\n(y/N) ");
    EXPECT_LT(name, arg) << c.name;
    EXPECT_LT(arg, file) << c.name;
    EXPECT_LT(file, group) << c.name;
    EXPECT_NE(group, std::string::npos) << c.name;
  }
}

TEST(FormPrompter, NoGroupQuestionWithoutOtherFields) {
  Tree t;
  Script s("Ada\n");
  formPrompter prompter(s.Runner());
  auto got = prompter.Prompt(*t.cmd, {FlagField("name", "Name (required)", "string", true)});
  ASSERT_TRUE(got);
  EXPECT_EQ(s.forms, 1);
  EXPECT_EQ(s.out.str().find("Fill in"), std::string::npos);
}

TEST(FormPrompter, AFormErrorEndsThePrompt) {
  Tree t;
  int calls = 0;
  formPrompter prompter([&](tui::Form&) -> Error { return ++calls == 2 ? tui::ErrUserAborted() : Error(); });
  auto got = prompter.Prompt(
      *t.cmd, {FlagField("name", "Name (required)", "string", true),
               FlagField("stream", "Stream (required)", "bool", true), FlagField("file", "File", "string")});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), tui::ErrUserAborted());
  EXPECT_EQ(calls, 2);
}

// ---- the interactive form on a scripted terminal ----

class FakeTerminal final : public tui::Terminal {
 public:
  explicit FakeTerminal(std::vector<std::string> input) : input_(input.begin(), input.end()) {}
  Error Start(const tui::TerminalModes&) override { return {}; }
  void Stop() override {}
  Result<Input> Wait(std::chrono::milliseconds) override {
    Input in;
    if (input_.empty()) {
      in.closed = true;
    } else {
      in.bytes = input_.front();
      input_.pop_front();
    }
    return in;
  }
  Error Write(std::string_view bytes) override {
    written += bytes;
    return {};
  }
  std::optional<tui::WindowSize> Size() override { return tui::WindowSize{120, 30}; }
  std::string written;

 private:
  std::deque<std::string> input_;
};

TEST(RunPromptField, InteractiveFormTakesTheThemeAndWidthWithoutHelp) {
  tui::ColorProfile saved = tui::GetColorProfile();
  tui::SetColorProfile(tui::ColorProfile::kTrueColor);
  FakeTerminal term({"1", "2a", "\x7f", "\r"});
  std::string view;
  auto got =
      runPromptField(FlagField("max-tool-calls", "Max Tool Calls", "int64"), formTheme(), 40, [&](tui::Form& form) {
        Error err = form.Run(term);
        view = form.View();
        return err;
      });
  tui::SetColorProfile(saved);
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Values, std::vector<std::string>{"12"});
  EXPECT_NE(term.written.find("\x1b[1;38;2;56;189;248mMax Tool Calls"), std::string::npos);
  EXPECT_NE(term.written.find("\x1b[38;2;56;189;248m┃"), std::string::npos);
  EXPECT_EQ(term.written.find("ctrl+c"), std::string::npos);
  EXPECT_EQ(term.written.find("enter"), std::string::npos);
  // The finished form, drawn blurred: every line exactly as wide as the form.
  EXPECT_NE(view.find("\x1b[38;2;71;85;105m┃"), std::string::npos);
  for (const auto& line : tui::SplitLines(view)) EXPECT_EQ(tui::Width(line), 40) << line;
}

TEST(RunPromptField, InteractiveCheckKeepsTheFormOpen) {
  FakeTerminal term({"1", "2", "a", "\r", "\x7f", "\r"});
  auto got = runPromptField(FlagField("max-tool-calls", "Max Tool Calls", "int64"), formTheme(), 40,
                            [&](tui::Form& form) { return form.Run(term); });
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->Values, std::vector<std::string>{"12"});
  EXPECT_NE(testsupport::StripAnsi(term.written).find("must be an integer"), std::string::npos);
}

// A JSON field takes Enter as the end once its text is empty or a whole JSON value; until then Enter breaks the
// line, so an object can be typed over several lines. Each entry of keys is one read of the terminal.
TEST(RunPromptField, JSONFieldEndsOnEnterOnceComplete) {
  struct Case {
    const char* name;
    bool required;
    std::vector<std::string> keys;
    std::vector<std::string> values;  // the answer's values; empty: unset
    bool refused;                     // "required" was shown on the way
  };
  const Case kCases[] = {
      {"a string", false, {"\"hello\"", "\r"}, {"\"hello\""}, false},
      {"a number", false, {"12", "\r"}, {"12"}, false},
      {"an object over lines",
       false,
       {"{", "\r", "\"a\": [1,", "\r", "2]", "\r", "}", "\r"},
       {"{\n\"a\": [1,\n2]\n}"},
       false},
      {"no JSON yet breaks the line", false, {"hello", "\r", "\x04"}, {"hello\n"}, false},
      {"alt+enter still breaks the line", false, {"1", "\x1b\r", "\r"}, {"1\n"}, false},
      {"empty optional ends unset", false, {"\r"}, {}, false},
      {"empty required is refused", true, {"\r", "[]", "\r"}, {"[]"}, true},
  };
  for (const auto& c : kCases) {
    FakeTerminal term(c.keys);
    PromptField field = FlagField("input", "Input", "json", c.required);
    field.Summary = "Text to embed";
    auto got = runPromptField(field, formTheme(), 60, [&](tui::Form& form) { return form.Run(term); });
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    EXPECT_EQ(got->Set, !c.values.empty()) << c.name;
    if (!c.values.empty()) {
      EXPECT_EQ(got->Values, c.values) << c.name;
    }
    EXPECT_EQ(testsupport::StripAnsi(term.written).find("required") != std::string::npos, c.refused) << c.name;
  }
}

}  // namespace
}  // namespace vorn::interactive
