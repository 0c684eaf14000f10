// The catalogue of tools over the whole command tables: names, kinds, definitions, the selection and the search.
#include "mcp/catalogue.h"

#include <gtest/gtest.h>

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
