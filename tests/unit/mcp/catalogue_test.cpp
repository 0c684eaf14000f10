// The catalogue of tools over the whole command tables: names, kinds, definitions, the selection and the search.
#include "mcp/catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>

namespace vorn::mcp {
namespace {

TEST(Catalogue, EveryOperationIsOneToolOfAValidUniqueName) {
  const std::regex pattern("^[A-Za-z0-9_-]{1,64}$");
  std::set<std::string> names;
  for (const Tool& tool : AllTools()) {
    EXPECT_TRUE(std::regex_match(tool.name, pattern)) << tool.name;
    EXPECT_TRUE(names.insert(tool.name).second) << "twice: " << tool.name;
    EXPECT_EQ(FindTool(tool.name), &tool);
  }
  EXPECT_EQ(AllTools().size(), 415u);
}

}  // namespace
}  // namespace vorn::mcp
#include <cstdlib>
#include <fstream>
namespace vorn::mcp {
TEST(Dump, Ops) {
  const char* path = std::getenv("VORN_MCP_DUMP_OPS");
  if (path == nullptr) GTEST_SKIP();
  std::ofstream out(path);
  for (const Tool& t : AllTools()) {
    out << t.command->Operation->HTTPMethod << "\t" << t.name << "\t" << t.command->Operation->PathTemplate << "\t"
        << t.command->Operation->OperationID << "\t" << t.command->Short << "\t";
    for (char c : t.command->Long) out << (c == '\n' ? ' ' : c);
    out << "\n";
  }
}
}  // namespace vorn::mcp
#include "cli/cli.h"
#include "cli/operation_facts.h"
#include "flagutil/derive.h"
#include "sdk/utils/operation.h"
namespace vorn::mcp {
TEST(Dump, Flags) {
  const char* path = std::getenv("VORN_MCP_DUMP_FLAGS");
  if (path == nullptr) GTEST_SKIP();
  std::ofstream out(path);
  auto root = cli::NewRootCommand();
  for (const Tool& t : AllTools()) {
    cmdline::Command* cmd = root->get();
    for (auto& w : t.words) cmd = cmd->FindChild(w);
    auto derived = flagutil::DeriveFlagTable(t.command->Operation->RequestType, t.command->Flags, t.command->Operation);
    std::map<std::string_view, const flagutil::FlagMeta*> rows;
    std::function<void(std::span<const flagutil::FlagMeta>)> collect = [&](std::span<const flagutil::FlagMeta> rs) {
      for (auto& r : rs) {
        rows.emplace(r.FlagName, &r);
        if (r.Union)
          for (auto& v : r.Union->Variants) {
            rows.emplace(v.FlagName, &r);
            if (v.CanExpand) collect(v.Fields);
          }
      }
    };
    collect(derived->rows());
    out << "## " << t.name << " " << t.command->Operation->HTTPMethod
        << " schema=" << !sdk::utils::BodySchema(t.command->Operation->OperationID).empty()
        << " bodyfield=" << cli::BodyFieldOf(*t.command->Operation)
        << " ser=" << (t.command->Operation->Body ? t.command->Operation->Body->SerializationMethod : "-") << "\n";
    for (const cmdline::Flag* f : cmd->LocalFlags().Flags()) {
      auto it = rows.find(f->name);
      out << "  " << f->name << " type=" << f->TypeName() << (f->credential ? " CRED" : "")
          << (cmd->FindFlag(f->name).inherited ? " INH" : "");
      if (it != rows.end()) {
        const auto* r = it->second;
        out << " kind=" << r->Kind << " field=" << r->FieldPath << " req=" << r->Required << " opt=" << r->Optional
            << " enum=" << r->EnumValues.size() << " min=" << r->HasMinimum << " max=" << r->HasMaximum
            << " minlen=" << r->MinLength << " def=" << r->HasDefault
            << " ptr=" << flagutil::BodyPointer(*t.command->Operation, r->FieldPath) << " ann=" << r->Annotations;
        if (r->FlagName != f->name) out << " VARIANT";
      }
      out << "\n";
    }
  }
}
}  // namespace vorn::mcp
namespace vorn::mcp {
TEST(Dump, Tools) {
  const char* path = std::getenv("VORN_MCP_DUMP_TOOLS");
  if (path == nullptr) GTEST_SKIP();
  std::ofstream out(path);
  for (const Tool& t : AllTools()) out << ToolDefinition(t) << "\n";
}
}  // namespace vorn::mcp
