// Fresh home directories and clean environments for the children of the end-to-end tests.
#include "runner/home.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vorn::e2e {

// Makes a private directory whose life is tied to its object, and builds a child's environment
// from a short base list that the caller's entries override by name.
TempHome::TempHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-e2e-XXXXXX";
  // mkdtemp fills in the X's within pattern itself, so path_ gets the final name.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempHome::~TempHome() {
  if (path_.empty() || std::getenv("VORN_E2E_KEEP") != nullptr) return;
  std::error_code ec;
  // With ec, a failed removal is ignored instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ChildEnvironment(const std::string& home, const EnvList& extra) {
  const char* path = std::getenv("PATH");
  EnvList env = {
      {"PATH", path && *path ? path : "/usr/local/bin:/usr/bin:/bin"},
      {"HOME", home},
  };
  for (const auto& [name, value] : extra) {
    auto it = std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == name; });
    if (it == env.end()) {
      env.emplace_back(name, value);
    } else {
      it->second = value;
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : env) {
    // A nullopt value drops its name only here, while an empty string still yields "NAME=".
    if (value) out.push_back(name + "=" + *value);
  }
  return out;
}

}  // namespace vorn::e2e
