// The tool server reads its tools' schemas from the program's own command tree, which the server's start hands it:
// these tests hand it one tree, built once for the whole binary before any test runs.
#include <gtest/gtest.h>

#include <memory>

#include "cli/cli.h"
#include "mcp/input_schema.h"

namespace vorn::mcp {
namespace {

class CommandTree final : public testing::Environment {
 public:
  void SetUp() override {
    auto made = cli::NewRootCommand();
    ASSERT_TRUE(made) << made.error().Text();
    root_ = std::move(*made);
    UseCommandTree(*root_);
  }

 private:
  std::unique_ptr<cmdline::Command> root_;
};

const testing::Environment* const kTree = testing::AddGlobalTestEnvironment(new CommandTree);

}  // namespace
}  // namespace vorn::mcp
