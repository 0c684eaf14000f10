// The catalogue of tools over the whole command tables: one tool per operation command with a valid, unique name
// spelled as the command line spells it, its kind a fact checked against its operation, its definition, the three
// meta-tools, the selection by toolset and glob, and the search.
#include "mcp/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calls/bulk_policy.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "mcp/resources.h"
#include "tool_server.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

using Names = std::set<std::string>;

std::string_view Method(const Tool& tool) { return tool.command->Operation->HTTPMethod; }

json::Document Parsed(std::string_view text) {
  auto doc = json::Document::Parse(text);
  EXPECT_TRUE(doc) << text.substr(0, 200);
  return doc ? std::move(*doc) : std::move(*json::Document::Parse("{}"));
}

Names NamesOf(std::span<const Tool* const> tools) {
  Names out;
  for (const Tool* t : tools) out.insert(t->name);
  return out;
}

TEST(Catalogue, EveryOperationCommandIsOneToolNamedAsTheCommandLineSpellsIt) {
  auto root = cli::NewRootCommand();
  ASSERT_TRUE(root);
  const std::regex pattern("^[A-Za-z0-9_-]{1,64}$");
  Names names;
  for (const Tool& tool : AllTools()) {
    EXPECT_TRUE(std::regex_match(tool.name, pattern)) << tool.name;
    EXPECT_TRUE(names.insert(tool.name).second) << "twice: " << tool.name;
    EXPECT_EQ(ToolNamed(tool.name), &tool);
    // The words reach the command of the tool's operation in the tree a run builds.
    cmdline::Command* cmd = root->get();
    for (const std::string& word : tool.words) cmd = cmd != nullptr ? cmd->FindChild(word) : nullptr;
    ASSERT_NE(cmd, nullptr) << tool.name;
    const std::string* operation = cmd->Annotation(flagutil::kOperationAnnotation);
    ASSERT_NE(operation, nullptr) << tool.name;
    EXPECT_EQ(*operation, tool.command->Operation->OperationID) << tool.name;
    // The name is the words joined, a generated word's "-api-vN-..." tail cut.
    std::string joined;
    for (const std::string& word : tool.words) {
      joined += (joined.empty() ? "" : "_") + word.substr(0, word.find("-api-v"));
    }
    EXPECT_EQ(tool.name, joined);
    std::string group;
    for (size_t i = 0; i + 1 < tool.words.size(); ++i) group += (i > 0 ? "." : "") + tool.words[i];
    EXPECT_EQ(tool.group, group);
  }
  EXPECT_EQ(AllTools().size(), 415u);
  for (const char* local : {"configure", "explore", "help", "version", "whoami", "completion", "auth_login",
                            "auth_logout", "auth_whoami", "mcp"}) {
    EXPECT_EQ(ToolNamed(local), nullptr) << local;
  }
  EXPECT_EQ(ToolNamed("agents_get")->words, (std::vector<std::string>{"agents", "get"}));
  EXPECT_EQ(ToolNamed("llm_vector-stores_create-file")->group, "llm.vector-stores");
  EXPECT_NE(ToolNamed("schema-3-other_delete-environment"), nullptr);
}

// The POSTs whose operation only reads, and those that cancel, terminate, revoke, roll back or delete: every other
// kind is its method's.
const Names kReadPosts = {
    "analytics_query",                             // counts events
    "compute-catalog_create-compute-quote",        // a price quote
    "llm_feedback_batch-get-completion-feedback",  // batch gets
    "llm_feedback_batch-get-response-feedback",
    "llm_mcp-vault_test-server",        // connects and lists the server's tools
    "llm_models_check-catalog-health",  // a health probe
    "llm_vector-stores_search",
    "sandbox_download-archive",  // a zip of workspace paths
    "schema-3-other_resolve-reference",
    "tracking_experiments_search",
    "tracking_runs_search",
};
const Names kDestructivePosts = {
    "agent-versions_rollback",
    "auth_api-keys_regenerate",  // the old secret stops working
    "auth_cluster_suspend-org",  // every member loses access
    "auth_service-accounts_regenerate-api-key",
    "compute-jobs_terminate-job",
    "compute-services_terminate-service",
    "llm_batches_cancel",
    "llm_evals_cancel-run",
    "llm_fine-tuning_cancel",
    "llm_prompts_rollback",
    "llm_responses_cancel",
    "llm_vector-stores_cancel-file-batch",
    "permissions_llm_revoke",
    "sandbox_terminate",
    "tracking_experiments_delete",
    "tracking_runs_delete",
    "tracking_runs_delete-tag",
};

TEST(Catalogue, KindsAreTheMethodsButWhereTheOperationSaysOtherwise) {
  const std::regex ends("cancel|terminat|revoke|rollback|roll-back|delete|purge", std::regex::icase);
  Names readPosts, destructivePosts;
  for (const Tool& tool : AllTools()) {
    const std::string_view method = Method(tool);
    const OperationKind byMethod = method == "GET"      ? OperationKind::kRead
                                   : method == "DELETE" ? OperationKind::kDestructive
                                   : method == "PUT"    ? OperationKind::kIdempotentWrite
                                                        : OperationKind::kWrite;
    // Every GET reads, every DELETE destroys, PUT and PATCH keep their method's kind.
    EXPECT_TRUE(method == "POST" || tool.kind == byMethod) << tool.name;
    EXPECT_TRUE(tool.kind != OperationKind::kRead || method == "GET" || method == "POST") << tool.name;
    EXPECT_TRUE(tool.kind != OperationKind::kDestructive || method == "DELETE" || method == "POST") << tool.name;
    const std::string words = tool.words.back() + " " + std::string(tool.command->Operation->PathTemplate);
    EXPECT_TRUE(!std::regex_search(words, ends) || tool.kind == OperationKind::kDestructive) << tool.name;
    if (method == "POST" && tool.kind == OperationKind::kRead) readPosts.insert(tool.name);
    if (method == "POST" && tool.kind == OperationKind::kDestructive) destructivePosts.insert(tool.name);
    // A row states a kind only where its method's is wrong.
    if (tool.command->Kind != cli::OperationKind::kByMethod) {
      EXPECT_TRUE(method == "POST" && tool.kind != OperationKind::kWrite) << tool.name << " states its method's kind";
    }
  }
  EXPECT_EQ(readPosts, kReadPosts);
  EXPECT_EQ(destructivePosts, kDestructivePosts);
  EXPECT_EQ(KindName(OperationKind::kRead), "read");
  EXPECT_EQ(KindName(OperationKind::kWrite), "write");
  EXPECT_EQ(KindName(OperationKind::kIdempotentWrite), "idempotent write");
  EXPECT_EQ(KindName(OperationKind::kDestructive), "destructive");
  EXPECT_EQ(KindName(OperationKind::kCompute), "compute");
}

// The operations that compute an answer from their input and keep nothing the gateway holds, by operation id.
const Names kComputeOperations = {
    "classifyText",                // labels for a text
    "createChatCompletion",        // a completion, and its stream
    "createChatCompletionStream",  //
    "createImage",                 // images from a prompt
    "embed",                       // vectors
    "extract",                     // structured data from a file, with an inline schema ...
    "extractWithSchema",           // ... or a stored one, which it only reads
    "testGuardrails",              // a moderation report on the content given
    "textToSpeech",                // audio, kept in the history only when asked to store it
    "textToSpeechStreaming",       //
    "transcribe",                  // a transcript, the same
};

TEST(Catalogue, ComputeCallsKeepNothingTheGatewayHolds) {
  std::set<std::string> gets;
  for (const Tool& tool : AllTools()) {
    if (Method(tool) == "GET") gets.insert(std::string(tool.command->Operation->PathTemplate));
  }
  Names compute;
  for (const Tool& tool : AllTools()) {
    const sdk::utils::OperationDesc& op = *tool.command->Operation;
    if (tool.kind != OperationKind::kCompute) {
      EXPECT_FALSE(kComputeOperations.contains(std::string(op.OperationID))) << tool.name;
      continue;
    }
    compute.insert(std::string(op.OperationID));
    EXPECT_EQ(tool.command->Kind, cli::OperationKind::kCompute) << tool.name;
    EXPECT_EQ(Method(tool), "POST") << tool.name;
    // Sent once, as a write is: never again once it may have reached the gateway.
    EXPECT_TRUE(calls::NeedsSentRecord({.kind = calls::KindOf(*tool.command)})) << tool.name;
    // What it answers is no resource: nothing reads it back under the operation's own path.
    const std::string path(op.PathTemplate);
    for (const std::string& get : gets) {
      EXPECT_FALSE(get.starts_with(path + "/{")) << tool.name << " answers what " << get << " reads back";
    }
    // Where the gateway keeps a history of such answers, the call keeps one only when its "store" asks for it.
    const bool history = std::any_of(gets.begin(), gets.end(), [&](const std::string& get) {
      return get.starts_with(path + "/history") || get.starts_with(path.substr(0, path.rfind('/')) + "/history");
    });
    const auto flags = tool.command->Flags;
    const bool storeFlag =
        std::any_of(flags.begin(), flags.end(), [](const flagutil::FlagMeta& row) { return row.FlagName == "store"; });
    EXPECT_EQ(history, storeFlag) << tool.name;
    // Its summary tells of no thing it makes to keep (it may read one: "using saved schema template").
    std::string summary(tool.command->Short);
    for (char& c : summary) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"store", "upload", "register", "schedule", "start"}) {
      EXPECT_EQ(summary.find(word), std::string::npos) << tool.name << ": " << summary;
    }
  }
  EXPECT_EQ(compute, kComputeOperations);
  // A response is stored unless its request says otherwise, and the tables hold it by its id: a write.
  const Tool* responses = ToolNamed("llm_responses_create");
  ASSERT_NE(responses, nullptr);
  EXPECT_EQ(responses->kind, OperationKind::kWrite);
  // A definition says a computation is neither read-only nor idempotent, and destroys nothing.
  const json::Document d = Parsed(ToolDefinition(*ToolNamed("llm_embeddings_embed")));
  const json::Node* a = d.root().Find("annotations");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->raw(),
            R"({"readOnlyHint":false,"destructiveHint":false,"idempotentHint":false,"openWorldHint":true})");
}

TEST(Catalogue, DefinitionsNameDescribeAndAnnotateEachTool) {
  for (const Tool& tool : AllTools()) {
    const std::string text = ToolDefinition(tool);
    json::Document doc = Parsed(text);
    const json::Node& d = doc.root();
    ASSERT_EQ(d.type, json::Type::Object) << tool.name;
    std::vector<std::string_view> keys;
    for (const json::Member& m : d.members()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"name", "title", "description", "inputSchema", "annotations"}));
    EXPECT_EQ(d.Find("name")->str(), tool.name);
    EXPECT_EQ(d.Find("title")->str(), tool.command->Short);
    const std::string_view description = d.Find("description")->str();
    EXPECT_TRUE(description.starts_with(tool.command->Short)) << tool.name;
    EXPECT_NE(description.find(tool.command->Long), std::string::npos) << tool.name;
    std::string path = "vorn";
    for (const std::string& w : tool.words) path += " " + w;
    const std::string where =
        "(" + path + "; " + std::string(Method(tool)) + " " + std::string(tool.command->Operation->PathTemplate) + ")";
    // The command's line, then the tools an agent calls next where the tables name them.
    const NextTools next = NextToolsOf(tool);
    EXPECT_TRUE(description.ends_with(next.text.empty() ? where : where + "\n\n" + next.text)) << description;
    const json::Node* a = d.Find("annotations");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Find("readOnlyHint")->boolean, tool.kind == OperationKind::kRead) << tool.name;
    EXPECT_EQ(a->Find("destructiveHint")->boolean, tool.kind == OperationKind::kDestructive) << tool.name;
    EXPECT_EQ(a->Find("idempotentHint")->boolean,
              tool.kind == OperationKind::kRead || tool.kind == OperationKind::kIdempotentWrite)
        << tool.name;
    EXPECT_TRUE(a->Find("openWorldHint")->boolean);
  }
  const std::string_view where = "(vorn agents get; GET /api/v1/agents/{agent_id})";
  EXPECT_NE(ToolDefinition(*ToolNamed("agents_get")).find(where), std::string::npos);
}

// The tools a description names next: a create's get (the read of its path and one key), a job's wait (the get the
// wait polls, which takes wait too); a tool that is its own wait's get names none for it.
TEST(Catalogue, DescriptionsEndWithTheToolsCalledNextWhereTheTablesNameThem) {
  size_t creates = 0, waits = 0;
  for (const Tool& tool : AllTools()) {
    const NextTools next = NextToolsOf(tool);
    for (const Tool* t : next.tools) {
      ASSERT_NE(t, nullptr) << tool.name;
      EXPECT_EQ(ToolNamed(t->name), t) << tool.name;
      EXPECT_EQ(t->kind, OperationKind::kRead) << tool.name << " -> " << t->name;
      EXPECT_EQ(Method(*t), "GET") << tool.name << " -> " << t->name;
      EXPECT_NE(t, &tool) << tool.name;
      EXPECT_NE(next.text.find(t->name), std::string::npos) << next.text;
    }
    EXPECT_EQ(next.text.empty(), next.tools.empty()) << tool.name;
    const std::string path(tool.command->Operation->PathTemplate);
    if (!next.tools.empty() && Method(tool) == "POST" && tool.kind == OperationKind::kWrite &&
        std::string(next.tools.front()->command->Operation->PathTemplate).starts_with(path + "/{")) {
      ++creates;
    }
    if (const cli::WaitUse* use = tool.command->Wait; use != nullptr) {
      const bool polls = Join(tool.words, " ") == use->Wait->Poll;
      const bool named = std::any_of(next.tools.begin(), next.tools.end(),
                                     [&](const Tool* t) { return Join(t->words, " ") == use->Wait->Poll; });
      EXPECT_EQ(named, !polls) << tool.name;
      if (named) {
        ++waits;
        EXPECT_NE(next.text.find("(wait: true waits for the " + std::string(use->Wait->Noun) + ")"),
                  std::string::npos)
            << next.text;
      }
    } else {
      EXPECT_EQ(next.text.find("wait"), std::string::npos) << tool.name << ": " << next.text;
    }
  }
  EXPECT_GT(creates, 30u);
  EXPECT_GT(waits, 15u);
  struct Case {
    std::string tool, text;
  };
  const std::vector<Case> cases = {
      {"llm_batches_create", "Next: llm_batches_get (wait: true waits for the batch)."},
      {"llm_batches_cancel", "Next: llm_batches_get (wait: true waits for the batch)."},
      {"llm_batches_get", ""},
      {"llm_batches_list", ""},
      {"agents_create", "Next: agents_get."},
      {"llm_conversations_create-items", "Next: llm_conversations_get-item."},
      {"agents_delete", ""},
  };
  for (const Case& c : cases) {
    const Tool* tool = ToolNamed(c.tool);
    ASSERT_NE(tool, nullptr) << c.tool;
    EXPECT_EQ(NextToolsOf(*tool).text, c.text) << c.tool;
  }
}

// A "Next:" line and a way on name what the server offers: the tool listed, else call_operation with the operation
// it reaches, else nothing.
TEST(Catalogue, TheToolsCalledNextAreNamedAsTheServerOffersThem) {
  const Tool* create = ToolNamed("llm_batches_create");
  const Tool* get = ToolNamed("llm_batches_get");
  ASSERT_NE(create, nullptr);
  ASSERT_NE(get, nullptr);
  const std::vector<const Tool*> both = {create, get}, createOnly = {create};
  struct Case {
    std::string_view name;
    Offered offered;
    std::string next, call;
  } const cases[] = {
      {"listed", Offered(both, both), "Next: llm_batches_get (wait: true waits for the batch).",
       R"(llm_batches_get {"batch-id":"b"})"},
      {"reached by call_operation", Offered({}, both),
       "Next: call_operation with operation llm_batches_get (wait: true waits for the batch).",
       R"(call_operation {"operation":"llm_batches_get","arguments":{"batch-id":"b"}})"},
      {"not offered", Offered(createOnly, createOnly), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextToolsOf(*create, c.offered).text, c.next) << c.name;
    EXPECT_EQ(c.offered.Call(*get, R"({"batch-id":"b"})"), c.call) << c.name;
  }
}

// The definitions a server under --all --files-root lists, as the compact array of its tools/list answer, within a
// quarter more than they were before arguments said what to pass (769,200 bytes), and the size --all's help states
// is the one measured: kilobytes to the nearest ten, tokens as a quarter of the bytes to the nearest 5k.
TEST(Catalogue, TheDefinitionsOfAllStayWithinTheirSizeAndTheHelpSaysIt) {
  std::string array = "[";
  for (const std::string& meta : MetaToolDefinitions()) array += (array.size() > 1 ? "," : "") + meta;
  for (const Tool* tool : OfferableTools(true)) array += "," + ToolDefinition(*tool);
  array += ']';
  ASSERT_TRUE(json::Valid(array));
  EXPECT_LE(array.size(), 961500u);
  const size_t kilobytes = (array.size() + 5000) / 10000 * 10;
  const size_t tokens = (array.size() / 4 + 2500) / 5000 * 5;
  const cli::ToolServer server = ProgramToolServer();
  auto root = cli::NewRootCommand(&server);
  ASSERT_TRUE(root);
  cmdline::Command* mcp = (*root)->FindChild("mcp");
  ASSERT_NE(mcp, nullptr);
  const cmdline::Flag* all = mcp->LocalFlags().Lookup("all");
  ASSERT_NE(all, nullptr);
  EXPECT_NE(all->usage.find("(about " + std::to_string(kilobytes) + " kB of definitions, some " +
                            std::to_string(tokens) + "k tokens)"),
            std::string::npos)
      << all->usage << " / " << array.size() << " bytes";
}

TEST(Catalogue, HiddenArgumentsLeaveTheDefinition) {
  const Tool& tool = *ToolNamed("agents_get");
  EXPECT_TRUE(TakesArgument(tool, "agent-id"));
  EXPECT_TRUE(TakesArgument(tool, "x-on-behalf-of"));
  EXPECT_FALSE(TakesArgument(tool, "server-url"));
  const std::string_view hidden[] = {"x-on-behalf-of"};
  EXPECT_NE(ToolDefinition(tool).find("\"x-on-behalf-of\""), std::string::npos);
  EXPECT_EQ(ToolDefinition(tool, hidden).find("\"x-on-behalf-of\""), std::string::npos);
  EXPECT_NE(ToolDefinition(tool, hidden).find("\"agent-id\""), std::string::npos);
}

TEST(Catalogue, MetaToolsAreSmallAndSayHowToUseThem) {
  const std::vector<std::string> meta = MetaToolDefinitions();
  ASSERT_EQ(meta.size(), 3u);
  size_t total = 0;
  const char* names[] = {"search_operations", "describe_operation", "call_operation"};
  const std::vector<std::vector<std::string_view>> properties = {
      {"query", "group", "limit"}, {"operation"}, {"operation", "arguments"}};
  for (size_t i = 0; i < meta.size(); ++i) {
    total += meta[i].size();
    json::Document doc = Parsed(meta[i]);
    const json::Node& d = doc.root();
    EXPECT_EQ(d.Find("name")->str(), names[i]);
    EXPECT_FALSE(d.Find("title")->str().empty());
    EXPECT_FALSE(d.Find("description")->str().empty());
    const json::Node* schema = d.Find("inputSchema");
    EXPECT_EQ(schema->Find("type")->str(), "object");
    std::vector<std::string_view> props;
    for (const json::Member& m : schema->Find("properties")->members()) props.push_back(m.key);
    EXPECT_EQ(props, properties[i]);
    EXPECT_EQ(d.Find("annotations")->Find("readOnlyHint")->boolean, i < 2) << names[i];
    EXPECT_EQ(ToolNamed(names[i]), nullptr);
  }
  EXPECT_LT(total, 1638u);
  EXPECT_NE(meta[0].find("\"maximum\":" + std::to_string(kSearchLimitMax)), std::string::npos);
  EXPECT_NE(meta[0].find("\"default\":" + std::to_string(kSearchLimitDefault)), std::string::npos);
}

TEST(Catalogue, ToolsetsGlobsAndAllSelectInTableOrder) {
  struct Case {
    std::string name;
    std::vector<std::string> toolsets, globs;
    bool all = false;
    size_t count;
    Names some;  // names among those selected
    std::string error;
  };
  const std::vector<Case> cases = {
      {"nothing asked offers none", {}, {}, false, 0, {}, ""},
      {"all", {}, {}, true, 415, {"agents_get", "llm_batches_cancel"}, ""},
      {"a group", {"llm.batches"}, {}, false, 4, {"llm_batches_create", "llm_batches_cancel"}, ""},
      {"a parent takes its subgroups",
       {"auth"},
       {},
       false,
       41,
       {"auth_api-keys_create", "auth_api-key_get-jwt-from-key"},
       ""},
      {"comma-separated and repeated",
       {"agents,llm.batches", "repos"},
       {},
       false,
       14,
       {"repos_create", "agents_get"},
       ""},
      {"a group name is no prefix of another", {"agent"}, {}, false, 0, {}, "unknown toolset \"agent\""},
      {"globs",
       {},
       {"*_cancel*"},
       false,
       5,
       {"llm_batches_cancel", "llm_vector-stores_cancel-file-batch"},
       ""},
      {"a glob that matches no tool, \"?\" being itself", {}, {"*_cancel*", "agents_ge?"}, false, 0, {},
       "--tools \"agents_ge?\" matches no tool: a tool's name is its command path joined by \"_\" (agents_get, "
       "llm_batches_cancel), starting with a group's name: permissions, llm, "},
      {"toolsets and globs together", {"agents"}, {"agents_*", "repos_get"}, false, 6, {"repos_get"}, ""},
      {"an unknown toolset", {"agents", "llm.bathces"}, {}, false, 0, {},
       "unknown toolset \"llm.bathces\" (did you mean \"llm.batches\"?): the toolsets are permissions, "
       "permissions.llm, llm, llm.batches, "},
  };
  for (const Case& c : cases) {
    auto selected = SelectTools(c.toolsets, c.globs, c.all, true);
    if (!c.error.empty()) {
      ASSERT_FALSE(selected) << c.name;
      EXPECT_NE(selected.error().Text().find(c.error), std::string::npos) << selected.error().Text();
      EXPECT_EQ(clierrors::ExitCode(selected.error()), 2) << c.name;
      continue;
    }
    ASSERT_TRUE(selected) << c.name << ": " << selected.error().Text();
    EXPECT_EQ(selected->size(), c.count) << c.name;
    const Names names = NamesOf(*selected);
    EXPECT_EQ(names.size(), selected->size()) << c.name << ": a tool twice";
    for (const std::string& n : c.some) EXPECT_TRUE(names.count(n)) << c.name << ": " << n;
    for (size_t i = 1; i < selected->size(); ++i) EXPECT_LT((*selected)[i - 1], (*selected)[i]) << c.name;
  }
  EXPECT_TRUE(SelectTools(std::vector<std::string>{"llm.bathces"}, {}, false, true)
                  .error()
                  .Text()
                  .starts_with("unknown toolset \"llm.bathces\" (did you mean \"llm.batches\"?): the toolsets are permissions, "));
  EXPECT_TRUE(GlobMatches("*", "agents_get"));
  EXPECT_TRUE(GlobMatches("a*s_*t", "agents_get"));
  EXPECT_FALSE(GlobMatches("agents", "agents_get"));
  EXPECT_FALSE(GlobMatches("agents_ge?", "agents_get"));
  }

// The operations that answer with bytes are tools only where the server writes them, under --files-root: without
// it they are neither selected nor offered to the meta-tools; a CSV export, whose answer is text, always is.
TEST(Catalogue, BinaryAnswersAreToolsOnlyWithAFilesRoot) {
  const Names bytes = {
      "llm_files_content",
      "llm_skills_content",
      "llm_skills_version-content",
      "llm_speech_speak",
      "llm_speech_speak-streaming",
      "llm_speech_get-tts-history-content",
      "llm_speech_get-transcription-history-content",
      "sandbox_download-file",
      "sandbox_download-archive",
  };
  const Names csv = {"llm_feedback_export-completion-feedback", "llm_feedback_export-response-feedback"};
  Names answersBytes;
  for (const Tool& tool : AllTools()) {
    if (AnswersBytes(tool)) answersBytes.insert(tool.name);
    EXPECT_TRUE(Offerable(tool, true)) << tool.name;
    EXPECT_EQ(Offerable(tool, false), !AnswersBytes(tool)) << tool.name;
  }
  EXPECT_EQ(answersBytes, bytes);
  for (const std::string& name : csv) {
    ASSERT_NE(ToolNamed(name), nullptr) << name;
    EXPECT_EQ(ToolNamed(name)->command->Render, cli::RenderKind::kBinary) << name;
  }

  EXPECT_EQ(OfferableTools(true).size(), 415u);
  const std::vector<const Tool*> without = OfferableTools(false);
  EXPECT_EQ(without.size(), 415u - bytes.size());
  for (const std::string& name : bytes) EXPECT_FALSE(NamesOf(without).count(name)) << name;
  for (const std::string& name : csv) EXPECT_TRUE(NamesOf(without).count(name)) << name;
  EXPECT_EQ(SelectTools({}, {}, true, false)->size(), 415u - bytes.size());
  EXPECT_EQ(NamesOf(*SelectTools({}, std::vector<std::string>{"llm_files_*"}, false, false)),
            (Names{"llm_files_upload", "llm_files_list", "llm_files_get", "llm_files_delete"}));
  EXPECT_TRUE(
      NamesOf(*SelectTools({}, std::vector<std::string>{"llm_files_*"}, false, true)).count("llm_files_content"));
  // What is not offered is not found.
  for (const Tool* found : SearchTools(without, "speak", "", kSearchLimitMax)) {
    EXPECT_FALSE(NamesOf(without).count(found->name) == 0 || found->name == "llm_speech_speak") << found->name;
  }
}

// A tool whose call must name a file (an argument it requires is a file, as its flag's row declares) says so in its
// description, before the line naming its command, and is offered either way (a server without --files-root refuses
// its call); one whose file is optional (a body that may name one) keeps its description as it was.
TEST(Catalogue, AToolThatNeedsAFileSaysWhereItMayLie) {
  const Tool* upload = ToolNamed("llm_files_upload");
  ASSERT_NE(upload, nullptr);
  EXPECT_TRUE(Offerable(*upload, true));
  EXPECT_TRUE(Offerable(*upload, false));
  const std::string definition = ToolDefinition(*upload);
  EXPECT_NE(definition.find(R"(\n\nIt reads a file: its \"file\" argument names one under the server's )"
                            R"(--files-root DIR (where a relative path starts), through no symbolic link; a server )"
                            R"(started without --files-root refuses the call.\n\n(vorn llm files upload; POST )"),
            std::string::npos)
      << definition;
  const Tool* create = ToolNamed("agents_create");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(Offerable(*create, false));
  EXPECT_EQ(ToolDefinition(*create).find("It reads a file"), std::string::npos);
}

// With VORN_MCP_TOOLS_OUT set, every tool's definition is written there, one a line, for the schema checks of
// outside validators.
TEST(Catalogue, WritesEveryDefinitionWhereAsked) {
  const char* path = std::getenv("VORN_MCP_TOOLS_OUT");
  if (path == nullptr) GTEST_SKIP() << "VORN_MCP_TOOLS_OUT not set";
  std::ofstream out(path);
  for (const Tool& tool : AllTools()) out << ToolDefinition(tool) << "\n";
  EXPECT_TRUE(out.good());
}

}  // namespace
}  // namespace vorn::mcp
