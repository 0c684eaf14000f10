// The tools' input schemas over the whole tables: each an object of exactly the keys a bulk line of its command
// takes, every argument typed as the line builder reads it, and the shape strict validators ask for (no keyword they
// do not know, definitions at the root); then a few arguments of each kind as they are written.
#include "flagutil/credential_names.h"
#include "mcp/input_schema.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/bulk_flags.h"
#include "calls/line_builder.h"
#include "cli/cli.h"
#include "calls/operation_facts.h"
#include "flagutil/derive.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/resources.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

json::Document ParsedText(std::string_view text) {
  auto doc = json::Document::Parse(text);
  EXPECT_TRUE(doc) << text.substr(0, 200);
  return doc ? std::move(*doc) : std::move(*json::Document::Parse("{}"));
}

std::string SchemaOf(const Tool& tool, std::span<const std::string_view> hidden = {}) {
  return InputSchemaText(CommandInputSchema(*tool.command, tool.words), hidden);
}

// The JSON types a schema takes at its top, from its "type" and its alternatives; empty: any.
std::set<std::string> TopTypes(const json::Node& schema) {
  std::set<std::string> out;
  if (const json::Node* type = schema.Find("type")) {
    if (type->type == json::Type::String) out.insert(std::string(type->str()));
    for (const json::Node* t : type->items()) out.insert(std::string(t->str()));
    return out;
  }
  for (std::string_view key : {"anyOf", "oneOf"}) {
    const json::Node* alternatives = schema.Find(key);
    if (alternatives == nullptr) continue;
    for (const json::Node* alt : alternatives->items()) {
      const std::set<std::string> types = TopTypes(*alt);
      if (types.empty()) return {};
      out.insert(types.begin(), types.end());
    }
  }
  return out;
}

struct Probe {
  std::string_view json;
  std::string_view type;
};
constexpr Probe kProbes[] = {{R"("x")", "string"},  {"1", "integer"}, {"1.5", "number"}, {"true", "boolean"},
                             {R"(["a"])", "array"}, {"{}", "object"}, {"null", "null"}};

bool TypeTakes(const std::set<std::string>& types, std::string_view probe) {
  return types.empty() || types.count(std::string(probe)) > 0 || (probe == "integer" && types.count("number") > 0);
}

// The line builder's refusals of a key itself, whatever its value.
bool RefusedByKey(const std::string& text) {
  for (std::string_view refusal :
       {"unknown flag", "is a global flag", "is a credential", "asks for", "is a loop flag"}) {
    if (text.find(refusal) != std::string::npos) return true;
  }
  return false;
}

// Each tool's schema holds exactly the keys its command's line builder takes, but the flags of a union's variants,
// and never takes a JSON type of a value that the builder refuses; an argument that is not JSON takes exactly the
// types the builder takes.
TEST(InputSchema, TakesTheKeysAndTypesTheLineBuilderTakes) {
  size_t checked = 0, typed = 0;
  auto made = cli::NewRootCommand();
  ASSERT_TRUE(made);
  cmdline::Command& root = **made;
  for (const Tool& tool : AllTools()) {
    cmdline::Command::Found found = root.Find(tool.words);
    ASSERT_FALSE(found.error) << tool.name;
    cmdline::Command& cmd = *found.command;
    cmd.InitDefaultHelpFlag();
    ASSERT_FALSE(cmd.ParseFlags({})) << tool.name;
    const sdk::utils::OperationDesc& op = *tool.command->Operation;
    auto table = flagutil::DeriveFlagTable(op.RequestType, tool.command->Flags, &op);
    // The server takes a body's secret fields as data.
    calls::LineBuilder builder(cmd, *tool.command, table->rows(), true);
    const auto refusal = [&](std::string_view key, std::string_view value) {
      std::string line = "{" + json::QuoteString(key) + ":" + std::string(value) + "}";
      auto built = builder.BuildLine(line, flagutil::BuildMode::kCheck);
      return built ? std::string() : built.error().Text();
    };

    json::Document doc = ParsedText(SchemaOf(tool));
    const json::Node* properties = doc.root().Find("properties");
    ASSERT_NE(properties, nullptr) << tool.name;
    std::set<std::string> keys;
    cmd.MergePersistentFlags();
    for (const cmdline::Flag* f : cmd.Flags().Flags()) {
      if (f->name.find('.') != std::string::npos) continue;
      // Where an answer's bytes go is the server's to say.
      const bool output = f->name == "output-file" || f->name == "output-b64";
      if (!output && !RefusedByKey(refusal(f->name, R"("x")"))) keys.insert(f->name);
      // A walk's and a wait's flags are a call's arguments where the command can walk or wait, never a line's.
      if ((tool.command->Paging != nullptr && IsWalkArgument(f->name)) ||
          (tool.command->Wait != nullptr && IsWaitArgument(f->name))) {
        keys.insert(f->name);
      }
    }
    std::set<std::string> arguments;
    for (const json::Member& m : properties->members()) arguments.insert(std::string(m.key));
    EXPECT_EQ(arguments, keys) << tool.name;

    for (const json::Member& m : properties->members()) {
      const std::set<std::string> types = TopTypes(*m.value);
      bool anyType = true;
      std::vector<std::pair<std::string_view, bool>> seen;
      for (const Probe& probe : kProbes) {
        const std::string text = refusal(m.key, probe.json);
        const bool byType = text.find(json::QuoteString(m.key) + " takes") != std::string::npos;
        anyType = anyType && !byType;
        seen.emplace_back(probe.type, !byType);
        EXPECT_FALSE(byType && TypeTakes(types, probe.type))
            << tool.name << " " << m.key << " takes " << probe.json << ", which the builder refuses: " << text;
      }
      ++checked;
      if (anyType) continue;  // a JSON value or the body: its field's schema says more than the builder's type check
      ++typed;
      for (const auto& [type, taken] : seen) {
        EXPECT_EQ(TypeTakes(types, type), taken) << tool.name << " " << m.key << " " << type;
      }
    }
  }
  // Most arguments are not JSON: their types are checked both ways.
  EXPECT_GT(checked, 1500u);
  EXPECT_GT(typed, checked / 2);
}

// Walks a schema: calls out on every keyword that a strict validator or an agent host refuses, and on every "$ref"
// that does not name one of the root's definitions.
void CheckSchema(const json::Node& schema, const json::Node* defs, bool root, const std::string& where,
                 std::vector<std::string>& problems) {
  if (schema.type == json::Type::Bool) return;
  if (schema.type != json::Type::Object) {
    problems.push_back(where + ": not a schema");
    return;
  }
  for (const json::Member& m : schema.members()) {
    const std::string at = where + "/" + std::string(m.key);
    if (m.key == "discriminator" || m.key.starts_with("x-") || m.key == "$schema" || m.key == "$id") {
      problems.push_back(at + ": left in");
    }
    if (m.key == "$defs" && !root) problems.push_back(at + ": definitions below the root");
    if (m.key == "$ref") {
      constexpr std::string_view kDefs = "#/$defs/";
      const std::string_view ref = m.value->str();
      if (!ref.starts_with(kDefs) || defs == nullptr || defs->Find(ref.substr(kDefs.size())) == nullptr) {
        problems.push_back(at + ": names no definition: " + std::string(ref));
      }
    }
    if (m.key == "properties" || m.key == "$defs" || m.key == "patternProperties" || m.key == "dependentSchemas") {
      for (const json::Member& p : m.value->members())
        CheckSchema(*p.value, defs, false, at + "/" + std::string(p.key), problems);
    } else if (m.key == "items" || m.key == "additionalProperties" || m.key == "propertyNames" || m.key == "not" ||
               m.key == "if" || m.key == "then" || m.key == "else" || m.key == "contains") {
      CheckSchema(*m.value, defs, false, at, problems);
    } else if (m.key == "anyOf" || m.key == "oneOf" || m.key == "allOf" || m.key == "prefixItems") {
      for (size_t i = 0; i < m.value->items().size(); ++i) {
        CheckSchema(*m.value->items()[i], defs, false, at + "/" + std::to_string(i), problems);
      }
    }
    // A required name is one of the same object's properties, as strict validators ask.
    if (m.key == "required") {
      const json::Node* props = schema.Find("properties");
      for (const json::Node* name : m.value->items()) {
        if (props == nullptr || props->Find(name->str()) == nullptr) {
          problems.push_back(at + ": " + std::string(name->str()) + " is no property");
        }
      }
    }
  }
}

TEST(InputSchema, AnOperationsOwnCredentialIsNoArgumentAndABodysSecretFieldIsOne) {
  const Tool* capture = ToolNamed("analytics_capture");
  ASSERT_NE(capture, nullptr);
  EXPECT_FALSE(TakesArgument(*capture, "analytics-capture-key"));
  const Tool* budget = ToolNamed("budgets_set-org");
  ASSERT_NE(budget, nullptr);
  EXPECT_TRUE(TakesArgument(*budget, "webhook-secret"));
  EXPECT_TRUE(TakesArgument(*budget, "body"));
}

TEST(InputSchema, EverySchemaIsAClosedObjectOfArgumentsOnly) {
  auto made = cli::NewRootCommand();
  ASSERT_TRUE(made);
  std::set<std::string> global;
  for (const cmdline::Flag* f : (*made)->PersistentFlags().Flags()) global.insert(f->name);
  ASSERT_TRUE(global.count("server-url"));
  const std::set<std::string> credentials(flagutil::TreeCredentials().everywhere.begin(),
                                          flagutil::TreeCredentials().everywhere.end());
  ASSERT_FALSE(credentials.empty());
  for (const Tool& tool : AllTools()) {
    json::Document doc = ParsedText(SchemaOf(tool));
    const json::Node& s = doc.root();
    EXPECT_EQ(s.Find("type")->str(), "object") << tool.name;
    ASSERT_NE(s.Find("additionalProperties"), nullptr) << tool.name;
    EXPECT_EQ(s.Find("additionalProperties")->type, json::Type::Bool);
    EXPECT_FALSE(s.Find("additionalProperties")->boolean);
    EXPECT_EQ(s.Find("outputSchema"), nullptr);
    for (const json::Member& m : s.Find("properties")->members()) {
      const std::string name(m.key);
      const bool loop = calls::IsLoopFlagName(name) && !(tool.command->Paging != nullptr && IsWalkArgument(name)) &&
                        !(tool.command->Wait != nullptr && IsWaitArgument(name));
      // A credential the operation sends is the server's; a field the model marks secret is data a call sets.
      const bool credential = calls::IsOwnCredentialFlag(*tool.command->Operation, name) || name == "bearer-auth";
      EXPECT_FALSE(global.count(name) || credential || name == "help" || name == "schema" || loop ||
                   name.find('.') != std::string::npos)
          << tool.name << " takes " << name;
      EXPECT_TRUE(TakesArgument(tool, name));
    }
    std::vector<std::string> problems;
    CheckSchema(s, s.Find("$defs"), true, tool.name, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

TEST(InputSchema, ArgumentsAreWrittenAsTheirKindsSay) {
  struct Case {
    std::string tool, argument;
    std::string schema;  // canonical
    bool required;
  };
  const std::vector<Case> cases = {
      // A path parameter: what it names and which tools give one.
      {"agents_get", "agent-id",
       R"({"description":"The agent's id, as agents_list or agents_create return it","type":"string"})", true},
      {"llm_vector-stores_search", "max-num-results",
       R"({"default":10,"description":"The maximum number of results to return. This number should be between 1 )"
       R"(and 50 inclusive.","maximum":50,"minimum":1,"type":"integer"})",
       false},
      // A query parameter that takes null is a JSON flag of its field's type.
      {"sandbox_download-archive", "session-token",
       R"({"anyOf":[{"type":"string"},{"type":"null"}],"description":"The query parameter session_token"})", false},
      // A member a whole body stands in for: an enumeration, required unless the body is given.
      {"llm_batches_create", "endpoint",
       R"({"description":"The body's endpoint. Required unless body is given.","enum":["/v1/chat/completions","/v1/responses",)"
       R"("/v1/embeddings","/v1/images/generations"],"type":"string"})",
       false},
      {"llm_batches_create", "body",
       // The body's own summary (its members, where its schema has no description) and the members it requires.
       R"({"$ref":"#/$defs/CreateBatchRequest","description":"Members: completion_window, endpoint, input_file_id, )"
       R"(metadata. Required: input_file_id, endpoint, completion_window. The whole request body, in place of the )"
       R"(arguments that fill its members."})",
       false},
      {"llm_skills_create", "files",
       R"j({"anyOf":[{"type":"string"},{"items":{"type":"string"},"type":"array"}],"description":"Skill files to )j"
       R"j(upload (must include SKILL.md)"})j",
       false},
      {"auth_cluster_update-invite", "expires-at",
       R"({"description":"The body's expiresAt","format":"date-time","type":"string"})", false},
      // A key whose flag has help of its own: then the tools that give one.
      {"analytics_projects_get", "id",
       R"({"description":"ID of the analytics project. Given by analytics_projects_list or analytics_projects_create.",)"
       R"("minLength":1,"type":"string"})",
       true},
      // A key whose own collection is listed nowhere: the collection of the same noun.
      // Given only by an admin listing: what it needs, and where the caller's own shows.
      {"auth_orgs_get-by-id", "org-id",
       R"j({"description":"The org's id, as auth_cluster_list-orgs returns it (it needs cluster-admin rights; the )j"
       R"j(caller's own org's id is orgId in auth_api-keys_list's answer)","type":"string"})j", true},
      // A key of two parts names its collection's item.
      {"repos_get", "name",
       R"j({"description":"The repository name (URL label). Given by repos_list or repos_create.","type":"string"})j",
       true},
      {"llm_mcp-vault_delete-credential", "credential-id",
       R"({"description":"The credential's id, as llm_mcp-vault_list-credentials or llm_mcp-vault_create-credential )"
       R"(return it","type":"string"})",
       true},
      // A walk's cursor and page size.
      {"llm_batches_list", "after",
       R"({"description":"The page to start at: the last_id of the page before","type":"string"})", false},
      {"llm_batches_list", "limit",
       R"({"default":20,"description":"How many items a page holds","maximum":100,"minimum":1,"type":"integer"})",
       false},
  };
  for (const Case& c : cases) {
    const Tool* tool = ToolNamed(c.tool);
    ASSERT_NE(tool, nullptr) << c.tool;
    const InputSchema& schema = CommandInputSchema(*tool->command, tool->words);
    const Argument* argument = nullptr;
    for (const Argument& a : schema.arguments) {
      if (a.name == c.argument) argument = &a;
    }
    ASSERT_NE(argument, nullptr) << c.tool << " " << c.argument;
    EXPECT_EQ(json::Canonical(ParsedText(argument->schema).root()), c.schema) << c.tool << " " << c.argument;
    EXPECT_EQ(argument->required, c.required) << c.tool << " " << c.argument;
  }
  for (std::string_view name : {"output-file", "output-b64"}) {
    EXPECT_FALSE(TakesArgument(*ToolNamed("sandbox_download-archive"), name)) << name;
    EXPECT_FALSE(TakesArgument(*ToolNamed("llm_feedback_export-completion-feedback"), name)) << name;
  }
  EXPECT_EQ(SchemaOf(*ToolNamed("agents_get")),
            R"({"type":"object","properties":{"agent-id":{"type":"string","description":"The agent's id, as )"
            R"(agents_list or agents_create return it"},"x-on-behalf-of":{"type":"string",)"
            R"("description":"Optional external end-user identifier forwarded by the API gateway."}},)"
            R"("required":["agent-id"],"additionalProperties":false})");
  const std::string_view hidden[] = {"agent-id"};
  EXPECT_EQ(SchemaOf(*ToolNamed("agents_get"), hidden),
            R"({"type":"object","properties":{"x-on-behalf-of":{"type":"string",)"
            R"("description":"Optional external end-user identifier forwarded by the API gateway."}},)"
            R"("additionalProperties":false})");
}

// The walkable lists take a walk's arguments and the commands that can wait for their job a wait's, each as the
// tool server bounds it; no other tool takes either, nor any tool a bulk run's flags.
TEST(InputSchema, WalksAndWaitsTakeTheirArgumentsWhereTheRowsSay) {
  const std::vector<std::string_view> walk = {"all-pages", "max-items"};
  const std::vector<std::string_view> wait = {"wait", "wait-for", "wait-interval", "wait-timeout"};
  size_t walkable = 0, waitable = 0;
  for (const Tool& tool : AllTools()) {
    const bool walks = tool.command->Paging != nullptr;
    const bool waits = tool.command->Wait != nullptr;
    walkable += walks;
    waitable += waits;
    for (std::string_view name : walk) {
      EXPECT_EQ(TakesArgument(tool, name), walks) << tool.name << " " << name;
      EXPECT_EQ(IsWalkArgument(name), true);
      EXPECT_EQ(IsWaitArgument(name), false);
    }
    for (std::string_view name : wait) {
      EXPECT_EQ(TakesArgument(tool, name), waits) << tool.name << " " << name;
      EXPECT_EQ(IsWaitArgument(name), true);
      EXPECT_EQ(IsWalkArgument(name), false);
    }
    for (std::string_view name : calls::kBulkFlags) EXPECT_FALSE(TakesArgument(tool, name)) << tool.name << " " << name;
    json::Document doc = ParsedText(SchemaOf(tool));
    const json::Node* props = doc.root().Find("properties");
    if (walks) {
      const json::Node& max = *props->Find("max-items");
      EXPECT_EQ(max.Find("type")->str(), "integer");
      EXPECT_EQ(max.Find("default")->raw(), "1000") << tool.name;
      EXPECT_EQ(max.Find("minimum")->raw(), "1");
      EXPECT_EQ(max.Find("maximum")->raw(), "10000");
      EXPECT_EQ(props->Find("all-pages")->Find("type")->str(), "boolean");
    }
    if (waits) {
      EXPECT_EQ(props->Find("wait")->Find("type")->str(), "boolean");
      EXPECT_EQ(props->Find("wait-timeout")->Find("default")->str(), "50s") << tool.name;
      EXPECT_EQ(props->Find("wait-interval")->Find("default"), nullptr) << tool.name;
      EXPECT_NE(props->Find("wait-for")->Find("pattern"), nullptr) << tool.name;
      for (std::string_view name : wait) {
        const std::string_view help = props->Find(name)->Find("description")->str();
        EXPECT_EQ(help.find("--"), std::string_view::npos) << tool.name << " " << name << ": " << help;
      }
    }
  }
  EXPECT_EQ(walkable, 57u);
  EXPECT_EQ(waitable, 39u);

  struct Case {
    std::string tool, argument, schema;  // canonical
  };
  const std::vector<Case> cases = {
      {"llm_batches_list", "all-pages",
       R"j({"description":"Fetch every page of the list and print them as one document (at most max-items items: )j"
       R"j(1000 unless given)","type":"boolean"})j"},
      {"llm_batches_list", "max-items",
       R"j({"default":1000,"description":"Fetch pages until this many items are printed, as one document that says )j"
       R"j(where to go on (at most 10000)","maximum":10000,"minimum":1,"type":"integer"})j"},
      {"llm_batches_get", "wait-timeout",
       R"j({"default":"50s","description":"The longest the whole wait may take, such as 30m (implies wait; default )j"
       R"j(50s). Without a progressToken a call waits 50s at most; a longer wait runs as a task or with one",)j"
       R"j("type":"string"})j"},
      {"llm_batches_get", "wait-interval",
       R"j({"description":"The first pause between reads of the batch while waiting, which grows while nothing )j"
       R"j(changes (needs wait, wait-for or wait-timeout; default 2s)","type":"string"})j"},
  };
  for (const Case& c : cases) {
    const Tool* tool = ToolNamed(c.tool);
    ASSERT_NE(tool, nullptr) << c.tool;
    json::Document doc = ParsedText(SchemaOf(*tool));
    const json::Node* argument = doc.root().Find("properties")->Find(c.argument);
    ASSERT_NE(argument, nullptr) << c.tool << " " << c.argument;
    EXPECT_EQ(json::Canonical(*argument), c.schema) << c.tool << " " << c.argument;
  }
  // wait-for takes the job's states, comma-separated, as the flag does.
  json::Document batch = ParsedText(SchemaOf(*ToolNamed("llm_batches_get")));
  const json::Node& waitFor = *batch.root().Find("properties")->Find("wait-for");
  constexpr std::string_view kStates =
      "(?:completed|failed|expired|cancelled|validating|in_progress|finalizing|cancelling)";
  EXPECT_EQ(waitFor.Find("pattern")->str(), "^ *" + std::string(kStates) + " *(?:, *" + std::string(kStates) + " *)*$");
  EXPECT_NE(waitFor.Find("description")->str().find("comma-separated (implies wait); options: "), std::string::npos);
}

// Over every operation: every argument has a description; every path parameter, and every query parameter that
// names one thing by its id, says what it names and the tools that give one (its collection's list and create), each
// a tool there is; those the tables relate to no such tool are these.
TEST(InputSchema, EveryArgumentSaysWhatToPassAndEveryKeyWhichToolsGiveOne) {
  const std::set<std::string> kGivenByNone = {
      // Budgets of a user or an external user, whom no operation lists.
      "budgets_delete-external-user {id}",
      "budgets_delete-user {id}",
      "budgets_external-user-events {id}",
      "budgets_get-external-user {id}",
      "budgets_get-user {id}",
      "budgets_set-external-user {id}",
      "budgets_set-user {id}",
      "budgets_user-events {id}",
      // Users, external users, eval tasks and the resources a permission names, which no operation lists.
      "llm_evals_get-sample-audio ?task_id",
      "llm_evals_get-sample-trajectory ?task_id",
      "llm_evals_list-samples ?task_id",
      "llm_evals_upload-sample-trajectory ?task_id",
      "llm_usage-stats_classify ?external_user_ids",
      "llm_usage-stats_classify ?user_ids",
      "llm_usage-stats_completions ?external_user_ids",
      "llm_usage-stats_completions ?user_ids",
      "llm_usage-stats_conversations ?external_user_ids",
      "llm_usage-stats_conversations ?user_ids",
      "llm_usage-stats_embeddings ?external_user_ids",
      "llm_usage-stats_embeddings ?user_ids",
      "llm_usage-stats_extract ?external_user_ids",
      "llm_usage-stats_extract ?user_ids",
      "llm_usage-stats_files ?external_user_ids",
      "llm_usage-stats_files ?user_ids",
      "llm_usage-stats_responses ?external_user_ids",
      "llm_usage-stats_responses ?user_ids",
      "llm_usage-stats_vector-stores ?external_user_ids",
      "llm_usage-stats_vector-stores ?user_ids",
      "permissions_llm_check ?resourceId",
      // Experiments are created and searched at paths of their own verbs, which key no collection.
      "tracking_experiments_get ?experiment_id",
  };
  const std::regex named(
      "(?:, as |Given by )([a-z0-9-]+_[a-z0-9_-]+(?:(?:, | or )[a-z0-9-]+_[a-z0-9_-]+)*)(?: returns? (?:it|them)|\\.)");
  std::set<std::string> givenByNone;
  size_t keys = 0, given = 0, arguments = 0, adminOnly = 0;
  for (const Tool& tool : AllTools()) {
    const sdk::utils::OperationDesc& op = *tool.command->Operation;
    json::Document doc = ParsedText(SchemaOf(tool));
    const json::Node* properties = doc.root().Find("properties");
    ASSERT_NE(properties, nullptr) << tool.name;
    for (const json::Member& m : properties->members()) {
      ++arguments;
      const json::Node* description = m.value->Find("description");
      ASSERT_NE(description, nullptr) << tool.name << " " << m.key;
      EXPECT_FALSE(description->str().empty()) << tool.name << " " << m.key;
      // Every tool a description names is one there is.
      const std::string text(description->str());
      for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
        std::string list = (*it)[1];
        for (size_t at; (at = list.find(" or ")) != std::string::npos;) list.replace(at, 4, ", ");
        for (size_t start = 0; start <= list.size();) {
          const size_t comma = std::min(list.find(", ", start), list.size());
          const std::string name = list.substr(start, comma - start);
          EXPECT_NE(ToolNamed(name), nullptr) << tool.name << " " << m.key << " names " << name << ": " << text;
          start = comma + 2;
        }
      }
    }
    // The keys: the rows filling a path or query parameter, by their fields' tags.
    if (op.RequestType == nullptr) continue;
    auto table = flagutil::DeriveFlagTable(op.RequestType, tool.command->Flags, &op);
    const sdk::utils::ResolvedType& request = sdk::utils::Resolve(*op.RequestType);
    for (const flagutil::FlagMeta& row : table->rows()) {
      const int index = request.FieldIndex(row.FieldPath);
      if (index < 0) continue;
      const sdk::utils::ResolvedField& field = request.fields[static_cast<size_t>(index)];
      KeySource key;
      std::string where;
      if (auto path = sdk::utils::parseParamTag("pathParam", field, "simple", false)) {
        key = PathKey(tool, path->ParamName);
        where = "{" + path->ParamName + "}";
      } else if (auto query = sdk::utils::parseParamTag("queryParam", field, "form", true)) {
        key = QueryKey(tool, query->ParamName);
        where = "?" + query->ParamName;
      }
      if (key.text.empty()) continue;
      ++keys;
      const json::Node* argument = properties->Find(row.FlagName);
      ASSERT_NE(argument, nullptr) << tool.name << " " << row.FlagName;
      const std::string_view text = argument->Find("description")->str();
      EXPECT_TRUE(text.find(key.text) != std::string_view::npos ||
                  (!key.given.empty() && text.find(key.given) != std::string_view::npos))
          << tool.name << " " << row.FlagName << ": " << text;
      if (key.givers.empty()) {
        givenByNone.insert(tool.name + " " + where);
        continue;
      }
      ++given;
      // A tool outside the admin paths names givers outside them, or says what those it names need and where
      // else the key shows.
      const auto admin = [](const Tool& t) {
        return ("/" + std::string(t.command->Operation->PathTemplate) + "/").find("/admin/") != std::string::npos;
      };
      if (!admin(tool) && std::all_of(key.givers.begin(), key.givers.end(), [&](const Tool* t) { return admin(*t); })) {
        ++adminOnly;
        EXPECT_NE(text.find("cluster-admin rights"), std::string_view::npos) << tool.name << " " << row.FlagName;
        EXPECT_NE(text.find("the caller's own"), std::string_view::npos) << tool.name << " " << row.FlagName;
      }
      for (const Tool* giver : key.givers) {
        EXPECT_EQ(ToolNamed(giver->name), giver);
        EXPECT_NE(text.find(giver->name), std::string_view::npos) << tool.name << " " << row.FlagName << ": " << text;
        // A list (a read of the collection) or a create (a write posted there).
        const std::string_view method = giver->command->Operation->HTTPMethod;
        EXPECT_TRUE((method == "GET" && giver->kind == OperationKind::kRead) ||
                    (method == "POST" && giver->kind == OperationKind::kWrite))
            << giver->name;
      }
    }
  }
  EXPECT_GT(arguments, 1800u);
  EXPECT_GT(keys, 340u);
  EXPECT_GT(given, keys - 40);
  EXPECT_EQ(givenByNone, kGivenByNone);
  // The org ids of the tools an org member calls, and the tools a cluster admin calls outside the admin paths.
  EXPECT_EQ(adminOnly, 68u);
}

// What a body's stored schema becomes: its definitions at the root, a union flag's schema its member's, the variant
// flags left out, and a required name that an alternative of an object names beside the object's properties.
TEST(InputSchema, BodiesKeepTheirSchemaWithTheDefinitionsAtTheRoot) {
  json::Document search = ParsedText(SchemaOf(*ToolNamed("llm_vector-stores_search")));
  const json::Node* props = search.root().Find("properties");
  EXPECT_NE(props->Find("filters"), nullptr);
  EXPECT_EQ(props->Find("filters.eq"), nullptr);
  EXPECT_NE(props->Find("filters")->Find("anyOf"), nullptr);
  EXPECT_NE(search.root().Find("$defs")->Find("SearchVectorStoreRequest"), nullptr);

  json::Document agent = ParsedText(SchemaOf(*ToolNamed("agents_create")));
  const json::Node* mcp = agent.root().Find("$defs")->Find("ToolDefinition")->Find("anyOf")->items()[2];
  EXPECT_EQ(json::Canonical(*mcp->Find("anyOf")->items()[0]),
            R"({"properties":{"server_label":true},"required":["server_label"]})");

  // The stored schema holds a discriminator; the tool's does not.
  const Tool& connector = *ToolNamed("agent-connectors_create");
  ASSERT_NE(sdk::utils::BodySchema(connector.command->Operation->OperationID).find("\"discriminator\""),
            std::string::npos);
  EXPECT_EQ(SchemaOf(connector).find("\"discriminator\""), std::string::npos);
}

}  // namespace
}  // namespace vorn::mcp
