// The surroundings of one run of vorn: a fresh home directory and a clean environment, so that nothing of
// the machine running the tests (proxies, terminals, agents, keyrings, a user's configuration) leaks in.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::e2e {

// A fresh empty directory under $TMPDIR (or /tmp), removed with everything in it on destruction; kept for a
// look afterwards when VORN_E2E_KEEP is set. path() is empty when it could not be made.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Environment variables a run adds to the clean environment; nullopt removes one.
using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

// "NAME=value" entries for a child: PATH (the runner's), HOME, then env merged over them.
std::vector<std::string> ChildEnvironment(const std::string& home, const EnvList& env);

}  // namespace vorn::e2e
