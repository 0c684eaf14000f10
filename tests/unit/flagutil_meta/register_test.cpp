// Operation commands built from flag tables: typed flags and defaults, prompt and body annotations, the
// --body and --schema flags, and the start-up check of a table against its request type.
#include "flagutil/register.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flagutil/flags.h"
#include "unit/flagutil_meta/fixtures.h"

namespace vorn::flagutil {
namespace {

using cmdline::Command;
using namespace fixtures;

using Texts = std::optional<std::vector<std::string>>;
// Means that the flag has no such annotation, which is different from an annotation with an empty
// list.
const Texts kAbsent = std::nullopt;

// Also the template that InvalidMetadataStopsConstruction copies, so its GeneratedName, get-agent,
// appears in the expected error texts.
const OperationCommandRow kGetAgent = {.Name = "get",
                                       .Short = "Get an agent",
                                       .GeneratedName = "get-agent",
                                       .OperationID = "getAgent",
                                       .RequestType = &GetAgentRequest,
                                       .Flags = kGetAgentFlags};
// Both of its rows have defaults, which DefaultsAndRepeatedValues reads back after parsing no
// flags.
const OperationCommandRow kListAgents = {.Name = "list",
                                         .GeneratedName = "list-agents",
                                         .OperationID = "listAgents",
                                         .RequestType = &ListAgentsRequest,
                                         .Flags = kListAgentsFlags};
// BodyField names the record field below which flags count as part of the body. HasBodyFlag and
// HasSchema ask for --body and --schema, which have no rows in kCreateAgentFlags.
const OperationCommandRow kCreateAgent = {.Name = "create",
                                          .GeneratedName = "create-agent",
                                          .OperationID = "createAgent",
                                          .RequestType = &CreateAgentRequest,
                                          .Flags = kCreateAgentFlags,
                                          .BodyField = "Body",
                                          .HasBodyFlag = true,
                                          .HasSchema = true};
// The request is itself the body.
const OperationCommandRow kCreateAgentBare = {.Name = "create-bare",
                                              .OperationID = "createAgentBare",
                                              .RequestType = &CreateAgentBody,
                                              .Flags = kCreateAgentBodyFlags,
                                              .HasBodyFlag = true,
                                              .HasSchema = true};
// Has no rows, so --body is checked on its own. HasSchema is unset, so --schema must be missing
// and the help for --body must not mention it.
const OperationCommandRow kUpload = {.Name = "upload-archive",
                                     .OperationID = "uploadArchive",
                                     .RequestType = &CreateAgentBody,
                                     .HasBodyFlag = true,
                                     .BodyIsBinary = true};

// Builds a fresh command whose callback does nothing and returns an empty Error. If construction
// fails, the test is marked as failed and an empty command named broken is returned, so callers
// can dereference the result without a check.
std::unique_ptr<Command> Build(const OperationCommandRow& def) {
  RegisterFixtures();
  auto cmd = NewOperationCommand(def, [](Command&, const cmdline::Args&) { return Error(); });
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that has a result. The error is read just when there is one.
  EXPECT_TRUE(cmd.has_value()) << (cmd ? "" : cmd.error().Text());
  return cmd ? std::move(*cmd) : std::make_unique<Command>("broken");
}

Texts AnnotationOf(Command& cmd, std::string_view flag, std::string_view key) {
  cmdline::Flag* f = cmd.Flags().Lookup(flag);
  // A missing flag yields a marker text and not kAbsent. Otherwise a misspelt flag name would
  // satisfy the cases that expect no annotation.
  if (f == nullptr) return std::vector<std::string>{"<no such flag>"};
  const std::vector<std::string>* v = f->Annotation(key);
  // Copies the list, so the result does not depend on the command staying alive.
  return v ? Texts(*v) : kAbsent;
}

// Annotation values are lists of text, so booleans and numbers are compared as "true" and "0".
// Each case builds its own command and looks at one annotation.
TEST(OperationCommand, FlagAnnotationsAfterConstruction) {
  struct Case {
    const OperationCommandRow* def;
    std::string_view flag;
    std::string_view key;
    Texts want;
  };
  // For flags from rows the prompt order is the row's place in the table: agent-id has 0 and
  // x-on-behalf-of has 1. --body has order 0 as well, yet neither it nor --schema is marked for
  // prompting. In the bare request, which names no BodyField, name still counts as a body field.
  const Case kCases[] = {
      {&kGetAgent, "agent-id", kAnnotationRequired, std::vector<std::string>{"true"}},
      {&kGetAgent, "agent-id", kAnnotationPrompt, std::vector<std::string>{"true"}},
      {&kGetAgent, "agent-id", kAnnotationPromptKind, std::vector<std::string>{"string"}},
      {&kGetAgent, "agent-id", kAnnotationPromptOrder, std::vector<std::string>{"0"}},
      {&kGetAgent, "agent-id", kAnnotationPromptValues, kAbsent},
      {&kGetAgent, "agent-id", kAnnotationDefaultResolves, kAbsent},
      {&kGetAgent, "x-on-behalf-of", kAnnotationRequired, kAbsent},
      {&kGetAgent, "x-on-behalf-of", kAnnotationPromptOrder, std::vector<std::string>{"1"}},
      {&kListAgents, "order", kAnnotationPromptKind, std::vector<std::string>{"enum"}},
      {&kListAgents, "order", kAnnotationPromptValues, std::vector<std::string>{"asc", "desc"}},
      {&kListAgents, "order", kAnnotationDefaultResolves, std::vector<std::string>{"true"}},
      {&kListAgents, "limit", kAnnotationPromptKind, std::vector<std::string>{"int64"}},
      {&kCreateAgent, "body", kAnnotationPromptKind, std::vector<std::string>{"json"}},
      {&kCreateAgent, "body", kAnnotationBodyFlag, std::vector<std::string>{"true"}},
      {&kCreateAgent, "body", kAnnotationPromptOrder, std::vector<std::string>{"0"}},
      {&kCreateAgent, "body", kAnnotationPrompt, kAbsent},
      {&kCreateAgent, "body", kAnnotationRequired, kAbsent},
      {&kCreateAgent, "schema", kAnnotationPromptKind, std::vector<std::string>{"bool"}},
      {&kCreateAgent, "schema", kAnnotationDocSurface, std::vector<std::string>{"true"}},
      {&kCreateAgent, "schema", kAnnotationPrompt, kAbsent},
      {&kCreateAgent, "name", kAnnotationBodyField, std::vector<std::string>{"body"}},
      {&kCreateAgent, "tag", kAnnotationPromptKind, std::vector<std::string>{"string-array"}},
      {&kCreateAgent, "metadata", kAnnotationBodyField, std::vector<std::string>{"body"}},
      {&kCreateAgent, "x-on-behalf-of", kAnnotationBodyField, kAbsent},
      {&kCreateAgentBare, "name", kAnnotationBodyField, std::vector<std::string>{"body"}},
      {&kCreateAgentBare, "parallel-tool-calls", kAnnotationBodyField, std::vector<std::string>{"body"}},
  };
  for (const Case& c : kCases) {
    auto cmd = Build(*c.def);
    EXPECT_EQ(AnnotationOf(*cmd, c.flag, c.key), c.want) << c.def->Name << " --" << c.flag << " " << c.key;
  }
}

// Null pointers in a case mean that the thing must be absent, so presence is compared first and
// the text after it.
TEST(OperationCommand, CommandAnnotationsAndBodyFlags) {
  struct Case {
    const OperationCommandRow* def;
    const char* wholeBody;  // nullptr: no annotation
    const char* bodyHelp;   // nullptr: no --body
    bool schema;
  };
  // The help for --body gains its closing sentence about --schema when the row sets HasSchema; the
  // create and upload texts differ in nothing else.
  const Case kCases[] = {
      {&kGetAgent, nullptr, nullptr, false},
      {&kCreateAgent, "body",
       "Request body as JSON (alternative to individual flags). Can also be provided via stdin; @path reads a "
       "file, @- reads stdin to EOF. Use --schema to print the exact JSON Schema.",
       true},
      {&kUpload, "body",
       "Request body as JSON (alternative to individual flags). Can also be provided via stdin; @path reads a "
       "file, @- reads stdin to EOF.",
       false},
  };
  for (const Case& c : kCases) {
    auto cmd = Build(*c.def);
    // ASSERT, because the next line dereferences the annotation.
    ASSERT_NE(cmd->Annotation(kOperationAnnotation), nullptr);
    EXPECT_EQ(*cmd->Annotation(kOperationAnnotation), c.def->OperationID);
    const std::string* whole = cmd->Annotation(kWholeBodyFlagAnnotation);
    EXPECT_EQ(whole != nullptr, c.wholeBody != nullptr) << c.def->Name;
    // The check above records a mismatch but lets the test go on, so both pointers are tested
    // again before the texts are compared.
    if (whole && c.wholeBody) {
      EXPECT_EQ(*whole, c.wholeBody);
    }
    cmdline::Flag* body = cmd->Flags().Lookup("body");
    // Past this ASSERT the flag exists exactly when help text is expected, so testing body alone
    // is enough below.
    ASSERT_EQ(body != nullptr, c.bodyHelp != nullptr) << c.def->Name;
    if (body) {
      EXPECT_EQ(body->usage, c.bodyHelp);
      EXPECT_EQ(body->defValue, "");
    }
    cmdline::Flag* schema = cmd->Flags().Lookup("schema");
    ASSERT_EQ(schema != nullptr, c.schema) << c.def->Name;
    if (schema) {
      EXPECT_EQ(schema->usage, "Print the exact JSON Schema of the request body and exit");
      EXPECT_EQ(schema->type, cmdline::FlagType::kBool);
    }
    // Operation commands take no positional arguments.
    EXPECT_TRUE(cmd->ValidateArgs({"extra"})) << c.def->Name;
  }
}

// A bad path is caught while the command is built and not when it runs. The message leads from the
// command to the flag to the reason, and the whole text is compared.
TEST(OperationCommand, InvalidMetadataStopsConstruction) {
  struct Case {
    const TypeDesc* request;
    FlagMeta row;
    std::string want;
  };
  // The type named in a "not found" text is the record where the lookup stopped: CreateAgentBody
  // for Body.Nick, and not the request. AgentID.Inner tries to go on through a text field, so it
  // reports a wrong type instead.
  const Case kCases[] = {
      {&GetAgentRequest,
       {.FlagName = "bogus", .FieldPath = "Nope"},
       R"(invalid metadata for get-agent: invalid metadata for flag --bogus: field "Nope" not found (target type: flagmetatest.GetAgentRequest))"},
      {&GetAgentRequest,
       {.FlagName = "inner", .FieldPath = "AgentID.Inner"},
       R"(invalid metadata for get-agent: invalid metadata for flag --inner: expected struct at "Inner", got text)"},
      // Through the optional body record.
      {&CreateAgentRequest,
       {.FlagName = "nick", .FieldPath = "Body.Nick"},
       R"(invalid metadata for get-agent: invalid metadata for flag --nick: field "Nick" not found (target type: flagmetatest.CreateAgentBody))"},
  };
  for (const Case& c : kCases) {
    // A copy, so the changes below do not reach the shared kGetAgent.
    OperationCommandRow def = kGetAgent;
    def.RequestType = c.request;
    // The span points at the case's own row, which lives in kCases for the whole loop.
    def.Flags = std::span<const FlagMeta>(&c.row, 1);
    RegisterFixtures();
    // Called directly and not through Build, which would count the expected error as a failure.
    // The callback is null, as no command should come out.
    auto cmd = NewOperationCommand(def, nullptr);
    ASSERT_FALSE(cmd.has_value()) << c.want;
    EXPECT_EQ(cmd.error().Text(), c.want);
  }
  // The valid counterparts: the body record itself, a field reached through the Ptr around it, and
  // a header field outside it.
  for (std::string_view path : {"Body", "Body.Name", "XOnBehalfOf"}) {
    EXPECT_FALSE(validateFieldPath(CreateAgentRequest, path)) << path;
  }
}

TEST(RegisterFlags, DefaultsAndRepeatedValues) {
  auto cmd = Build(kCreateAgent);
  auto list = Build(kListAgents);
  // The flag is given twice, and a comma does not split a value: the result is "a,b" and "c", two
  // entries and not three.
  ASSERT_FALSE(cmd->ParseFlags({"--tag", "a,b", "--tag", "c"}));
  // No flags are given, so the reads from list below return the defaults of its table.
  ASSERT_FALSE(list->ParseFlags({}));

  const auto [tags, tagsGiven] = GetStringArrayFlag(*cmd, "tag");
  EXPECT_TRUE(tagsGiven);
  EXPECT_EQ(tags, (std::vector<std::string>{"a,b", "c"}));
  // The second result tells a flag that was given from one that just has its default: the value is
  // true here although the command line did not set it.
  const auto [parallel, parallelGiven] = GetBoolFlag(*cmd, "parallel-tool-calls");
  EXPECT_TRUE(parallel);
  EXPECT_FALSE(parallelGiven);
  EXPECT_EQ(list->FindFlag("limit").flag->Int64Value(), 20);
  EXPECT_EQ(GetStringFlag(*list, "order").first, "desc");
  EXPECT_EQ(cmd->Flags().Lookup("name")->ShorthandText(), "n");
}

// The table has rows for limit and order, but the root already has a persistent limit, so just
// order is added to the child.
TEST(RegisterFlags, InheritedNameIsSkipped) {
  Command root("vorn");
  root.PersistentFlags().Int64("limit", "", 5, "Global limit");
  // The root takes ownership of the child, so the returned pointer is valid for as long as root
  // is.
  Command* child = root.AddCommand(std::make_unique<Command>("list"));
  RegisterFlags(*child, kListAgentsFlags);

  EXPECT_EQ(OwnFlag(*child, "limit"), nullptr);
  // Skipping the row also means that its prompt annotations are not written to the parent's flag.
  EXPECT_EQ(root.PersistentFlags().Lookup("limit")->Annotation(kAnnotationPrompt), nullptr);
  ASSERT_NE(OwnFlag(*child, "order"), nullptr);
  // The skipped limit row still counts, so order keeps 1, its place in the table, and does not
  // move up to 0.
  EXPECT_EQ(AnnotationOf(*child, "order", kAnnotationPromptOrder), (std::vector<std::string>{"1"}));
}

// What is offered comes from HelpValues, and just for flags that take the text as it stands. The
// mode row has the same values, but a JSON flag would need them in quotes, so it gets no
// annotation.
TEST(RegisterFlags, ValuesTheHelpListsAreOfferedForTextValues) {
  constexpr std::string_view kLevels[] = {"low", "high"};
  const FlagMeta kRows[] = {
      {.FlagName = "level", .Kind = FlagKindEnum, .HelpValues = kLevels},
      {.FlagName = "mode", .Kind = FlagKindJSON, .HelpValues = kLevels},  // takes "\"low\"" or null
      {.FlagName = "name", .Kind = FlagKindString},
      {.FlagName = "order", .Kind = FlagKindEnum, .EnumValues = kLevels},  // values given to the row, none to its help
  };
  Command cmd("list");
  // Takes the rows without a request type, so they can leave out FieldPath.
  RegisterFlags(cmd, kRows);
  EXPECT_EQ(AnnotationOf(cmd, "level", cmdline::kFlagValuesAnnotation), (std::vector<std::string>{"low", "high"}));
  EXPECT_EQ(AnnotationOf(cmd, "mode", cmdline::kFlagValuesAnnotation), kAbsent);
  EXPECT_EQ(AnnotationOf(cmd, "name", cmdline::kFlagValuesAnnotation), kAbsent);
  EXPECT_EQ(AnnotationOf(cmd, "order", cmdline::kFlagValuesAnnotation), kAbsent);
}

// The region flag is defined on the root while the calls go through the child, so the results are
// read from the root's own flag.
TEST(AnnotatePromptFlag, UnknownAndInheritedFlags) {
  Command root("vorn");
  root.PersistentFlags().String("region", "", "", "Region");
  Command* child = root.AddCommand(std::make_unique<Command>("get"));

  EXPECT_EQ(AnnotatePromptFlag(*child, "nope", {}).Text(), "cannot annotate unknown flag --nope");
  // An inherited flag is annotated where it is defined.
  ASSERT_FALSE(AnnotatePromptFlag(*child, "region", {.Label = "Region", .Order = -2, .Env = "VORN_REGION"}));
  cmdline::Flag* region = root.PersistentFlags().Lookup("region");
  EXPECT_EQ(*region->Annotation(kAnnotationPromptLabel), std::vector<std::string>{"Region"});
  // The order is stored as text, and a negative number is kept as it is.
  EXPECT_EQ(*region->Annotation(kAnnotationPromptOrder), std::vector<std::string>{"-2"});
  EXPECT_EQ(*region->Annotation(kAnnotationEnv), std::vector<std::string>{"VORN_REGION"});
  // Empty texts leave earlier ones; false bools and empty lists delete.
  ASSERT_FALSE(AnnotatePromptFlag(*child, "region", {.Required = true, .Values = kOrderValues}));
  // The call before this one set Required and two values, so this one has something to delete. The
  // label was set earlier still and must survive both calls.
  ASSERT_FALSE(AnnotatePromptFlag(*child, "region", {}));
  EXPECT_EQ(*region->Annotation(kAnnotationPromptLabel), std::vector<std::string>{"Region"});
  EXPECT_EQ(region->Annotation(kAnnotationRequired), nullptr);
  EXPECT_EQ(region->Annotation(kAnnotationPromptValues), nullptr);
}

// Body matches itself and whatever follows it after a dot. A plain prefix test would also take
// BodyText for a body path.
TEST(IsBodyFieldPath, DottedPrefixOnly) {
  struct Case {
    std::string_view path, bodyField;
    bool want;
  };
  const Case kCases[] = {
      {"Body", "Body", true},     {"Body.Name", "Body", true}, {"BodyText", "Body", false},
      {"AgentID", "Body", false}, {"AgentID", "", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(isBodyFieldPath(c.path, c.bodyField), c.want) << c.path;
}

}  // namespace
}  // namespace vorn::flagutil
