// The whole table layer checked at once: every command's operation row, its path placeholders against the
// request's path parameters, its result fields against the response type, its body schema, its end-to-end
// cases, and every group's number of commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/group.h"
#include "cmdline/command.h"
#include "flagutil/derive.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"
#include "support/schema_files.h"
#include "tables/rows.h"

namespace vorn::cli {
namespace {

namespace su = sdk::utils;

std::string Where(const GroupDesc& g, const CommandDesc& c) { return std::string(g.Name) + " " + std::string(c.Name); }

// Every group of the tree, nested ones included, with the words that lead to it.
struct GroupAt {
  const GroupDesc* group;
  std::vector<const GroupDesc*> path;  // from the root group down to group
};
void CollectGroups(const GroupDesc& g, std::vector<const GroupDesc*> path, std::vector<GroupAt>& out) {
  path.push_back(&g);
  out.push_back({&g, path});
  for (const GroupDesc* sub : Subgroups(g)) CollectGroups(*sub, path, out);
}
std::vector<GroupAt> AllGroups() {
  std::vector<GroupAt> out;
  for (const GroupDesc* g : CommandGroups()) CollectGroups(*g, {}, out);
  return out;
}

std::set<std::string> Placeholders(std::string_view path) {
  std::set<std::string> out;
  for (size_t open = path.find('{'); open != std::string_view::npos; open = path.find('{', open + 1)) {
    const size_t close = path.find('}', open);
    if (close == std::string_view::npos) break;
    out.emplace(path.substr(open + 1, close - open - 1));
  }
  return out;
}

std::set<std::string> PathParams(const su::TypeDesc* request) {
  std::set<std::string> out;
  if (request == nullptr) return out;
  for (const su::ResolvedField& f : su::Resolve(*request).fields) {
    if (auto tag = su::parseParamTag("pathParam", f, "simple", false)) out.insert(tag->ParamName);
  }
  return out;
}

bool HasField(const su::TypeDesc* record, std::string_view name) {
  return record != nullptr && su::Resolve(*record).FieldIndex(name) >= 0;
}

TEST(CommandTables, EveryCommandAgreesWithItsOperationRow) {
  std::set<std::string_view> operationIDs;
  for (const auto& [group, path] : AllGroups()) {
    for (const CommandDesc& cmd : group->Commands) {
      const std::string where = Where(*group, cmd);
      ASSERT_NE(cmd.Operation, nullptr) << where;
      const su::OperationDesc& op = *cmd.Operation;
      EXPECT_TRUE(operationIDs.insert(op.OperationID).second) << where << ": operation used twice";
      EXPECT_EQ(Placeholders(op.PathTemplate), PathParams(op.RequestType)) << where << ": " << op.PathTemplate;
      ASSERT_NE(op.ResponseType, nullptr) << where;
      for (const su::SuccessStatus& status : op.Success) {
        for (const su::ResponseContent& content : status.Contents) {
          if (content.Kind != su::ContentKind::None) {
            EXPECT_TRUE(HasField(op.ResponseType, content.Field)) << where << ": no response field " << content.Field;
          }
        }
        if (status.StoreHeaders) {
          EXPECT_TRUE(HasField(op.ResponseType, "Headers")) << where;
        }
      }
      if (op.Default != nullptr && op.Default->Kind != su::ContentKind::None) {
        EXPECT_TRUE(HasField(op.ResponseType, op.Default->Field)) << where;
      }
      if (cmd.Render == RenderKind::kStream) {
        EXPECT_TRUE(HasField(op.ResponseType, cmd.StreamField)) << where << ": no stream field " << cmd.StreamField;
      }
      for (const su::ErrorStatus& e : op.Errors) EXPECT_NE(e.Type, nullptr) << where << " " << e.Status;
      if (op.Body != nullptr) {
        EXPECT_NE(op.RequestType, nullptr) << where;
        if (op.Body->Field != "Request") {
          EXPECT_TRUE(HasField(op.RequestType, op.Body->Field)) << where;
        }
      }
      // A JSON body has its schema; nothing else has one.
      const bool jsonBody = HasBodyFlag(op) && op.Body->SerializationMethod != "raw";
      EXPECT_EQ(jsonBody, !su::BodySchema(op.OperationID).empty())
          << where << ": a body schema exists exactly for a JSON body";
    }
  }
}

// A flag row states only what is its own; what it states anyway agrees with the field it fills.
TEST(CommandTables, EveryFlagRowAgreesWithItsField) {
  for (const auto& [group, path] : AllGroups()) {
    for (const CommandDesc& cmd : group->Commands) {
      for (const std::string& d : flagutil::FlagDisagreements(cmd.Operation->RequestType, cmd.Flags)) {
        ADD_FAILURE() << Where(*group, cmd) << " " << d;
      }
    }
  }
}

// Every schema file is a draft 2020-12 document of an operation that a command runs.
TEST(CommandTables, EverySchemaFileIsADraft202012DocumentOfACommand) {
  std::set<std::string_view> operations;
  for (const auto& [group, path] : AllGroups()) {
    for (const CommandDesc& cmd : group->Commands) operations.insert(cmd.Operation->OperationID);
  }
  const std::vector<testing::SchemaFile> files = testing::SchemaFiles();
  ASSERT_FALSE(files.empty());
  for (const testing::SchemaFile& file : files) {
    EXPECT_TRUE(operations.count(file.OperationID)) << file.Path << ": no command runs " << file.OperationID;
    ASSERT_FALSE(file.Text.empty()) << file.Path << ": not stored";
    auto doc = json::Document::Parse(file.Text);
    ASSERT_TRUE(doc) << file.Path << ": " << doc.error().Text();
    const json::Node* draft = doc->root().Find("$schema");
    ASSERT_NE(draft, nullptr) << file.Path;
    EXPECT_EQ(draft->str(), "https://json-schema.org/draft/2020-12/schema") << file.Path;
  }
}

TEST(CommandTables, EveryGroupHasItsDeclaredNumberOfCommands) {
  std::set<const GroupDesc*> seen;
  size_t roots = 0;
  for (const GroupRegistration& r : GroupRegistrations()) {
    EXPECT_EQ(r.Group->Commands.size(), r.Commands) << r.Group->Name;
    EXPECT_TRUE(seen.insert(r.Group).second) << r.Group->Name << " registered twice";
    // A parent registers before the groups nested in it.
    if (r.Parent == nullptr) {
      ++roots;
    } else {
      EXPECT_TRUE(seen.count(r.Parent)) << r.Group->Name << " registered before its parent";
    }
  }
  EXPECT_EQ(roots, CommandGroups().size());
}

// The words of every end-to-end case's command line, from the case files.
std::vector<std::vector<std::string>> CaseCommandLines() {
  std::vector<std::vector<std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VORN_TEST_DATA_DIR) + "/e2e/cases")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::Document::Parse(text.str());
    EXPECT_TRUE(doc) << entry.path();
    if (!doc) continue;
    const json::Node* cases = doc->root().Find("cases");
    if (cases == nullptr) continue;
    for (const json::Node* c : cases->items()) {
      const json::Node* args = c->Find("args");
      if (args == nullptr) continue;
      std::vector<std::string> words;
      for (const json::Node* a : args->items()) words.emplace_back(a->str());
      out.push_back(std::move(words));
    }
  }
  return out;
}

bool Names(std::string_view word, std::string_view name, std::span<const std::string_view> aliases) {
  if (word == name) return true;
  for (std::string_view a : aliases) {
    if (word == a) return true;
  }
  return false;
}

TEST(CommandTables, EveryCommandHasAnEndToEndCase) {
  const auto lines = CaseCommandLines();
  ASSERT_FALSE(lines.empty());
  for (const auto& [group, path] : AllGroups()) {
    for (const CommandDesc& cmd : group->Commands) {
      // The group words in order, then the command's word.
      bool found = false;
      for (const auto& words : lines) {
        for (size_t i = 0; i + path.size() < words.size() && !found; ++i) {
          bool match = true;
          for (size_t k = 0; k < path.size() && match; ++k)
            match = Names(words[i + k], path[k]->Name, path[k]->Aliases);
          found = match && Names(words[i + path.size()], cmd.Name, cmd.Aliases);
        }
        if (found) break;
      }
      EXPECT_TRUE(found) << Where(*group, cmd) << " has no end-to-end case";
    }
  }
}

// Table files stay cheap to compile and apart from each other: a file of the API data includes the row and
// descriptor types, the shared records and its own group's folder, nothing of the runtime or of another group;
// and the runtime includes no file of the API data.
TEST(CommandTables, TableFilesIncludeOnlyTableHeaders) {
  const std::filesystem::path src = std::filesystem::path(VORN_TEST_DATA_DIR).parent_path() / "src";
  const std::set<std::string> kAllowed = {
      "<cstdint>",         "<span>",           "<string_view>", "\"sdk/utils/typedesc.h\"", "\"sdk/utils/operation.h\"",
      "\"tables/rows.h\"", "\"tables/meta.h\""};
  size_t tables = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), src).string();
    const bool table = rel.starts_with("api/");
    const std::string folder = std::filesystem::path(rel).parent_path().string() + "/";
    if (table) ++tables;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("#include ")) continue;
      const std::string header = line.substr(9);
      const bool api = header.starts_with("\"api/");
      if (!table) {
        EXPECT_FALSE(api) << rel << " includes " << header;
        continue;
      }
      const bool ownFolder =
          api && header.starts_with("\"" + folder) && header.find('/', folder.size() + 1) == std::string::npos;
      const bool shared = header.starts_with("\"api/shared/");
      const bool registration =
          rel == "api/groups.cpp" && (header == "\"cli/cli.h\"" || header == "\"api/groups.def\"");
      EXPECT_TRUE(kAllowed.count(header) > 0 || ownFolder || shared || registration) << rel << " includes " << header;
    }
  }
  EXPECT_GT(tables, 0u);
}

// The short alias a name gets: none for one word, else the first character of every word; a sibling
// that would repeat an alias taken by a sibling earlier in alphabetical order takes the first two letters of its
// last word in place of that word's initial.
std::map<std::string, std::string> RuleAliases(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::map<std::string, std::string> out;
  std::set<std::string> taken;
  for (const std::string& name : names) {
    std::vector<std::string_view> words;
    for (size_t start = 0; start <= name.size();) {
      const size_t dash = std::min(name.find('-', start), name.size());
      words.push_back(std::string_view(name).substr(start, dash - start));
      start = dash + 1;
    }
    if (words.size() < 2) continue;
    std::string alias;
    for (std::string_view w : words) alias += w.substr(0, 1);
    if (!taken.insert(alias).second) alias = alias.substr(0, alias.size() - 1) + std::string(words.back().substr(0, 2));
    out[name] = alias;
  }
  return out;
}

TEST(AliasRule, SiblingsInAlphabeticalOrder) {
  const auto got = RuleAliases({"list-samples", "list-schedules", "list-suites", "run-code", "run-command",
                                "compute-services", "compute-secrets", "schema-3-other", "get", "tracking"});
  const std::map<std::string, std::string> want = {
      {"list-samples", "ls"}, {"list-schedules", "lsc"}, {"list-suites", "lsu"},      {"run-code", "rc"},
      {"run-command", "rco"}, {"compute-secrets", "cs"}, {"compute-services", "cse"}, {"schema-3-other", "s3o"},
  };
  EXPECT_EQ(got, want);
}

// Siblings whose commands are not in the tree yet, by the path of their parent: an alias depends on every
// sibling's name, so the rule counts them already.
const std::map<std::string, std::vector<std::string>> kSiblingsToCome = {
    {"vorn", {"compute-secrets", "compute-services"}},
    {"vorn llm evals",
     {"create-schedule", "list-schedules", "get-schedule", "update-schedule", "delete-schedule", "trigger-schedule",
      "list-schedule-runs"}},
};

// Aliases are written in the rows; the whole tree, local commands included, holds the ones the rule gives.
void CheckAliases(cmdline::Command& parent) {
  std::vector<std::string> names;
  for (cmdline::Command* c : parent.Commands()) names.emplace_back(c->Name());
  if (auto more = kSiblingsToCome.find(parent.CommandPath()); more != kSiblingsToCome.end()) {
    for (const std::string& name : more->second) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  const auto want = RuleAliases(names);
  for (cmdline::Command* c : parent.Commands()) {
    const auto rule = want.find(std::string(c->Name()));
    const std::vector<std::string> expected =
        rule == want.end() ? std::vector<std::string>{} : std::vector<std::string>{rule->second};
    EXPECT_EQ(c->Aliases(), expected) << c->CommandPath();
    CheckAliases(*c);
  }
}

TEST(CommandNames, GeneratedNameIsTheOperationIDInKebabCase) {
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"getAgent", "get-agent"},
      {"listAPIKeys", "list-api-keys"},
      {"llm.grant", "llm.grant"},
      {"connect_api_v1_sandbox_github_oauth_connections_post", "connect-api-v1-sandbox-github-oauth-connections-post"},
      {"create_or_update_api_v1_sandbox_sessions__session_id__github_pull_request_post",
       "create-or-update-api-v1-sandbox-sessions-session-id-github-pull-request-post"},
  };
  for (const auto& [id, want] : kCases) EXPECT_EQ(GeneratedName(id), want) << id;
}

TEST(AliasRule, EveryCommandAndGroupHasTheRulesAlias) {
  auto root = NewRootCommand();
  ASSERT_TRUE(root) << root.error().Text();
  (*root)->BuildAll();
  ASSERT_FALSE((*root)->BuildError()) << (*root)->BuildError().Text();
  CheckAliases(**root);
}

}  // namespace
}  // namespace vorn::cli
