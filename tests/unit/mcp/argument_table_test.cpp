// The table of a tool's arguments: what each name a call may give is to the tool (an input, a walk's or a wait's
// argument, one the server sets) or why it is refused, in the words a refusal says; and the files an input's value
// names, as its flag declares them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "mcp/input_schema.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

// The name has to be one of a tool there is: what is found is dereferenced right after the check.
// The schema comes back by reference, and the tests hold it as such while they look up roles in
// it.
const InputSchema& TableOf(std::string_view tool) {
  const Tool* found = ToolNamed(tool);
  EXPECT_NE(found, nullptr) << tool;
  // A command alone does not settle the schema: the tool's words go with it, the same pair the
  // walk over every tool passes below.
  return CommandInputSchema(*found->command, found->words);
}

// Looks the role up first and hands it to Refusal together with the name, so both answers come
// from one table. An Error that holds nothing tests false and becomes the empty string, which the
// cases read as "taken".
std::string RefusalText(const InputSchema& table, std::string_view name, bool endUserSet) {
  const Error err = table.Refusal(name, table.Role(name), endUserSet);
  return err ? err.Text() : std::string();
}

// Each row is held to three things that must agree: the kind of the name, the whole text of its
// refusal, and whether it has an index among the schema's arguments.
TEST(ArgumentTable, SaysWhatEveryNameIsAndWhyOneIsRefused) {
  struct Case {
    std::string_view tool, name;
    ArgumentIs is;
    std::string_view refused;  // the refusal, the server setting no end user; empty: none
  };
  // What a name is depends on the tool: "max-items" is a walk's argument for llm_batches_list and
  // refused for llm_batches_get, and "analytics-capture-key" is a credential for analytics_capture
  // but an unknown argument for llm_batches_get.
  const Case cases[] = {
      {"llm_batches_list", "after", ArgumentIs::kInput, ""},
      {"llm_batches_list", "all-pages", ArgumentIs::kWalk, ""},
      {"llm_batches_list", "max-items", ArgumentIs::kWalk, ""},
      {"llm_batches_get", "wait-for", ArgumentIs::kWait, ""},
      {"llm_batches_get", "wait-interval", ArgumentIs::kWait, ""},
      {"llm_batches_list", "wait", ArgumentIs::kRefused,
       "\"wait\" is not an argument of llm_batches_list: it has no job to wait for"},
      {"llm_batches_get", "max-items", ArgumentIs::kRefused,
       "\"max-items\" is not an argument of llm_batches_get: it has no pages to walk"},
      {"llm_batches_get", "help", ArgumentIs::kRefused,
       "\"help\" is not an argument: describe_operation gives a tool's whole definition"},
      {"llm_batches_get", "schema", ArgumentIs::kRefused,
       "\"schema\" is not an argument: describe_operation gives a tool's whole definition"},
      {"llm_batches_get", "bulk", ArgumentIs::kRefused, "\"bulk\" is a loop flag: a tool call is one call"},
      {"llm_batches_get", "server-url", ArgumentIs::kRefused,
       "\"server-url\" is a global flag: the server's command line sets it for every call"},
      {"llm_batches_get", "bearer-auth", ArgumentIs::kRefused,
       "\"bearer-auth\" is a credential: the server reads it once, at start, and never from a call"},
      {"analytics_capture", "analytics-capture-key", ArgumentIs::kRefused,
       "\"analytics-capture-key\" is a credential: the server takes it once, at start (--analytics-capture-key), "
       "and never from a call"},
      {"llm_batches_get", "analytics-capture-key", ArgumentIs::kRefused, "unknown argument \"analytics-capture-key\""},
      {"llm_batches_get", "output-file", ArgumentIs::kRefused, "unknown argument \"output-file\""},
      {"llm_batches_get", "batch-idd", ArgumentIs::kRefused,
       "unknown argument \"batch-idd\" (did you mean \"batch-id\"?)"},
      {"agent-runs_get", "x-on-behalf-of", ArgumentIs::kInput, ""},
      {"llm_batches_get", "x-on-behalf-of", ArgumentIs::kRefused, "unknown argument \"x-on-behalf-of\""},
  };
  for (const Case& c : cases) {
    const InputSchema& table = TableOf(c.tool);
    const ArgumentRole& role = table.Role(c.name);
    EXPECT_EQ(role.is, c.is) << c.tool << " " << c.name;
    // The text is compared whole, so a change of wording in a refusal has to be made here too.
    EXPECT_EQ(RefusalText(table, c.name, false), c.refused) << c.tool << " " << c.name;
    // An argument the tool takes is a row of its schema's; a refused one never is.
    EXPECT_EQ(role.argument >= 0, c.is == ArgumentIs::kInput || c.is == ArgumentIs::kWalk ||
                                      c.is == ArgumentIs::kWait)
        << c.tool << " " << c.name;
  }
}

TEST(ArgumentTable, TheEndUserIsTheServersWhenItSetsOne) {
  // Without a server's end user the first tool takes this name as an input and the second does not
  // know it; with one, both must give the same refusal.
  for (std::string_view tool : {"agent-runs_get", "llm_batches_get"}) {
    const InputSchema& table = TableOf(tool);
    // The role says so whether or not the server sets an end user; the last argument of Refusal
    // decides if it counts.
    EXPECT_TRUE(table.Role(kOnBehalfOfArgument).serverSets) << tool;
    EXPECT_EQ(RefusalText(table, kOnBehalfOfArgument, true),
              "\"x-on-behalf-of\" is set by the server's --on-behalf-of for every call")
        << tool;
  }
  // Another name is refused or taken as without the end user.
  EXPECT_EQ(RefusalText(TableOf("agent-runs_get"), "agent-id", true), "");
}

TEST(ArgumentTable, EveryArgumentOfTheSchemaIsInTheTable) {
  for (const Tool& tool : AllTools()) {
    const InputSchema& table = CommandInputSchema(*tool.command, tool.words);
    for (size_t i = 0; i < table.arguments.size(); ++i) {
      const Argument& a = table.arguments[i];
      const ArgumentRole& role = table.Role(a.name);
      // The index must lead back to the very row the name came from. Two arguments of one name in
      // a schema would fail here, since a lookup by name can give just one of their indexes.
      EXPECT_EQ(role.argument, static_cast<int>(i)) << tool.name << " " << a.name;
      EXPECT_EQ(role.is, a.is) << tool.name << " " << a.name;
      // Asked without the server's end user: with one, a tool that has "x-on-behalf-of" as an
      // input would be refused it.
      EXPECT_FALSE(table.Refusal(a.name, role, false)) << tool.name << " " << a.name;
    }
  }
}

TEST(ArgumentTable, AnInputsValueNamesTheFilesItsFlagDeclares) {
  struct Case {
    std::string_view tool, name, value;  // value: JSON
    std::vector<std::string_view> paths;
    std::vector<bool> whole;
    std::string_view refused;
  };
  // A body of "@batch.json" names a file whose content is the whole value, while "@@batch.json"
  // and a lone "@" name none. In a list of files the part from ";fileName=" on is no part of the
  // path, and a comma inside one string parts two paths.
  const Case cases[] = {
      {"llm_files_upload", "file", R"("data/a.jsonl")", {"data/a.jsonl"}, {false}, ""},
      {"llm_files_upload", "file", "5", {}, {}, ""},
      {"llm_skills_create", "files", R"(["a.md;fileName=b.md","c.md"])", {"a.md", "c.md"}, {false, false}, ""},
      {"llm_skills_create", "files", R"("a.md,c.md")", {"a.md", "c.md"}, {false, false}, ""},
      {"llm_batches_create", "body", R"("@batch.json")", {"batch.json"}, {true}, ""},
      {"llm_batches_create", "body", R"("@@batch.json")", {}, {}, ""},
      {"llm_batches_create", "body", R"("@")", {}, {}, ""},
      {"llm_batches_create", "body", R"("@-")", {}, {},
       "\"body\" cannot read standard input (\"@-\"): the server's standard input carries the protocol"},
      {"llm_batches_create", "endpoint", R"("@x")", {}, {}, ""},
  };
  for (const Case& c : cases) {
    const InputSchema& table = TableOf(c.tool);
    const ArgumentRole& role = table.Role(c.name);
    // An assertion that ends the test, since the index is used as a subscript below and a refused
    // name's is negative.
    ASSERT_GE(role.argument, 0) << c.tool << " " << c.name;
    auto value = json::Document::Parse(c.value);
    ASSERT_TRUE(value) << c.value;
    auto files = table.arguments[static_cast<size_t>(role.argument)].FilesIn(value->root());
    // A refused value has no list of files to read, so its error is compared and the loop goes on
    // before the result is dereferenced.
    if (!c.refused.empty()) {
      ASSERT_FALSE(files) << c.tool << " " << c.value;
      EXPECT_EQ(files.error().Text(), c.refused);
      continue;
    }
    ASSERT_TRUE(files) << files.error().Text();
    // Holds views of the paths found, so the result they come from has to stay in scope until the
    // comparisons below.
    std::vector<std::string_view> paths;
    std::vector<bool> whole;
    for (const NamedFile& f : *files) {
      paths.push_back(f.path);
      whole.push_back(f.whole);
    }
    // Order and number count as well: "a.md,c.md" must give a.md first and then c.md, with one
    // flag for each in the list compared next.
    EXPECT_EQ(paths, c.paths) << c.tool << " " << c.name << " " << c.value;
    EXPECT_EQ(whole, c.whole) << c.tool << " " << c.name << " " << c.value;
  }
}

}  // namespace
}  // namespace vorn::mcp
