// Walks of the command tree that several of the tree's tests share, and one command of a tree of its own with its
// flags parsed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "calls/operation_facts.h"
#include "cli/calls_layer.h"
#include "cli/cli.h"
#include "cmdline/command.h"
#include "flagutil/derive.h"
#include "tables/rows.h"

namespace vorn::cli {

// Every command of a group and of its subgroups, the group's own first.
inline void CollectCommands(const GroupDesc& g, std::vector<const CommandDesc*>& out) {
  for (const CommandDesc& c : g.Commands) out.push_back(&c);
  for (const GroupDesc* sub : Subgroups(g)) CollectCommands(*sub, out);
}

// The command the words name (a group's, a subgroup's), found in the tables.
inline const CommandDesc* FindDesc(std::span<const GroupDesc* const> groups, const std::vector<std::string>& words,
                                   size_t at = 0) {
  for (const GroupDesc* g : groups) {
    if (g->Name != words[at]) continue;
    if (at + 2 == words.size()) {
      for (const CommandDesc& c : g->Commands) {
        if (c.Name == words[at + 1]) return &c;
      }
    }
    const std::vector<const GroupDesc*> subs = Subgroups(*g);
    if (const CommandDesc* found = FindDesc(subs, words, at + 1)) return found;
  }
  return nullptr;
}

// One command of a tree of its own, its flags parsed from a command line.
struct Parsed {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* cmd = nullptr;
  const CommandDesc* desc = nullptr;
  std::shared_ptr<const flagutil::DerivedTable> table;
};

inline Parsed Parse(const std::vector<std::string>& words, const std::vector<std::string>& args) {
  Parsed p;
  auto root = NewRootCommand();
  EXPECT_TRUE(root);
  if (!root) return p;
  p.root = std::move(*root);
  std::vector<std::string> all = words;
  all.insert(all.end(), args.begin(), args.end());
  cmdline::Command::Found found = p.root->Find(all);
  EXPECT_FALSE(found.error) << found.error.Text();
  p.cmd = found.command;
  p.cmd->InitDefaultHelpFlag();
  EXPECT_FALSE(p.cmd->ParseFlags(found.args));
  p.desc = FindDesc(CommandGroups(), words);
  EXPECT_NE(p.desc, nullptr);
  p.table = flagutil::DeriveFlagTable(p.desc->Operation->RequestType, p.desc->Flags, p.desc->Operation);
  return p;
}

}  // namespace vorn::cli
