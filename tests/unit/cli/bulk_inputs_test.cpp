// What every line of a bulk run shares, over real commands of the tables: the flags kept, those left out, the values
// kept only as digests; and the refusal of a rerun, naming each input that changed.
#include "cli/bulk_inputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "cli/bulk_flags.h"
#include "cli/cli.h"
#include "tables/rows.h"

#include "unit/cli/commands.h"

namespace vorn::cli {
namespace {

using Words = std::vector<std::string>;

std::string Sha(std::string_view text) { return "sha256:" + HexDigest(Sha256Of(text)); }

// The run record's object of a command line.
std::string InputsOf(const Words& words, const Words& args) {
  auto root = NewRootCommand();
  EXPECT_TRUE(root);
  if (!root) return {};
  Words all = words;
  all.insert(all.end(), args.begin(), args.end());
  cmdline::Command::Found found = (*root)->Find(all);
  EXPECT_FALSE(found.error) << found.error.Text();
  found.command->InitDefaultHelpFlag();
  EXPECT_FALSE(found.command->ParseFlags(found.args));
  const CommandDesc* desc = FindDesc(CommandGroups(), words);
  EXPECT_NE(desc, nullptr);
  return BulkRunInputs(*found.command, desc->Flags);
}

TEST(BulkRunInputs, WhatEveryLineSharesAndNothingOfHowTheRunGoes) {
  const Words embed = {"llm", "embeddings", "embed"};
  struct Case {
    std::string name;
    Words args;
    std::string inputs;
  };
  const Case kCases[] = {
      {"the command's own flags, headers, the server and the filter",
       {"--model", "m1", "--encoding-format", "float", "-H", "X-Team: t1", "--header", "Cookie: s=abc", "--server-url",
        "http://127.0.0.1:9/v1", "--jq", ".data"},
       R"({"header":["X-Team: t1","Cookie: )" + Sha("s=abc") +
           R"("],"jq":".data","model":"m1","encoding-format":"float","server-url":"http://127.0.0.1:9/v1"})"},
      {"the loop's flags, the form, the time limit and the debug log are left out",
       {"--model",
        "m1",
        "--bulk",
        "in.jsonl",
        "--bulk-results",
        "r.jsonl",
        "--bulk-in-flight",
        "2",
        "--bulk-rate",
        "5",
        "--bulk-max-failures",
        "3",
        "--bulk-resend",
        "failed",
        "-o",
        "json",
        "--timeout",
        "5s",
        "--debug",
        "--no-interactive"},
       R"({"model":"m1"})"},
      {"a credential is left out, a server URL's password kept only as a digest",
       {"--model", "m1", "--bearer-auth", "sk-1", "--server-url", "http://u:pw@127.0.0.1:9"},
       R"({"model":"m1","server-url":")" + Sha("http://u:pw@127.0.0.1:9") + R"("})"},
      {"a JSON value by the digest of its canonical text",
       {"--body", R"({ "model": "m1", "input": "x" })"},
       R"({"body":")" + Sha(R"({"input":"x","model":"m1"})") + R"("})"},
      {"nothing given", {}, "{}"},
  };
  for (const Case& c : kCases) {
    const std::string run = InputsOf(embed, c.args);
    // Members in the order the object writer sorts them.
    auto want = json::Canonical(R"({"command":"vorn llm embeddings embed","inputs":)" + c.inputs + "}");
    ASSERT_TRUE(want) << c.name;
    EXPECT_EQ(run, *want) << c.name;
  }
}

TEST(BulkRunInputs, FlagsTheTablesMarkAreNeverKeptInTheClear) {
  // Every command that takes a bulk run and has a flag holding a credential or a secret: a credential is left out,
  // another secret kept as its digest.
  auto root = NewRootCommand();
  ASSERT_TRUE(root);
  (*root)->BuildAll();
  int credentials = 0, secrets = 0;
  std::vector<cmdline::Command*> todo = {root->get()};
  while (!todo.empty()) {
    cmdline::Command* cmd = todo.back();
    todo.pop_back();
    for (cmdline::Command* child : cmd->Commands()) todo.push_back(child);
    if (cmd->Flags().Lookup(kBulkFlag) == nullptr) continue;
    for (cmdline::Flag* f : cmd->LocalFlags().InDefinitionOrder()) {
      if (!(f->credential || f->secret) || f->type != cmdline::FlagType::kString) continue;
      const cmdline::Flag::Saved saved = f->Save();
      ASSERT_FALSE(cmd->Flags().Set(f->name, "s3cr3t-value"));
      const std::string run = BulkRunInputs(*cmd, {});
      f->Restore(saved);
      EXPECT_EQ(run.find("s3cr3t-value"), std::string::npos) << cmd->CommandPath() << " --" << f->name;
      if (f->credential) {
        ++credentials;
        EXPECT_EQ(run.find("\"" + f->name + "\""), std::string::npos) << cmd->CommandPath() << " --" << f->name;
      } else {
        ++secrets;
        EXPECT_NE(run.find(Sha("s3cr3t-value")), std::string::npos) << cmd->CommandPath() << " --" << f->name;
      }
    }
  }
  EXPECT_GT(credentials, 0);
}

TEST(CompareBulkRun, NamesEachInputThatChanged) {
  const std::string recorded =
      R"({"command":"vorn llm embeddings embed","inputs":{"header":["X-Team: t1"],"model":"m1","server-url":")" +
      Sha("http://u:pw@gw") + R"("}})";
  struct Case {
    std::string name;
    std::string now;
    std::string changes;  // empty: the same
  };
  const Case kCases[] = {
      {"the same", recorded, ""},
      {"the same in another order of members",
       R"({"inputs":{"server-url":")" + Sha("http://u:pw@gw") +
           R"(","model":"m1","header":["X-Team: t1"]},"command":"vorn llm embeddings embed"})",
       ""},
      {"another model",
       R"({"command":"vorn llm embeddings embed","inputs":{"header":["X-Team: t1"],"model":"m2","server-url":")" +
           Sha("http://u:pw@gw") + R"("}})",
       R"(--model: "m1" there, "m2" now)"},
      {"a filter added, a header dropped, another server",
       R"({"command":"vorn llm embeddings embed","inputs":{"jq":".id","model":"m1","server-url":")" +
           Sha("http://u:pw2@gw") + R"("}})",
       "--header: none now; --jq: none there; --server-url: another value there"},
      {"another command", R"({"command":"vorn llm batches create","inputs":{}})",
       R"(the command: "vorn llm embeddings embed" there, "vorn llm batches create" now; --header: none now; )"
       "--model: none now; --server-url: none now"},
  };
  for (const Case& c : kCases) {
    const Error err = CompareBulkRun(recorded, c.now, "r.jsonl");
    if (c.changes.empty()) {
      EXPECT_FALSE(err) << c.name << ": " << err.Text();
      continue;
    }
    EXPECT_EQ(err.Text(), "the results file r.jsonl was written by a run with other shared inputs (" + c.changes +
                              "): give this run a new results file, or resume with the inputs that run had")
        << c.name;
  }
}

}  // namespace
}  // namespace vorn::cli
