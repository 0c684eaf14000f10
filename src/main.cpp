// vorn: the command-line client of the gateway.
#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"


namespace {

// Set by the build (VORN_VERSION, VORN_BUILD_TIME); an empty value counts as not set.
const char* const version = VORN_VERSION;
const char* const buildTime = VORN_BUILD_TIME;

bool AlreadyRendered(const vorn::Error& err) {
  return vorn::Walk(err, [](const vorn::Error& e) { return e.node()->Rendered(); });
}

}  // namespace

int main(int argc, char** argv) {
  if (*version != '\0') vorn::cli::Version = version;
  if (*buildTime != '\0') vorn::cli::BuildTime = buildTime;
  const std::vector<std::string> args(argv + 1, argv + argc);
  vorn::Error err = vorn::cli::Execute(args);
  if (!err) return 0;
  if (!AlreadyRendered(err)) {
    const std::string text = err.Text() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return vorn::clierrors::ExitCode(err);
}
