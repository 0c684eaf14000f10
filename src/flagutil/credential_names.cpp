// The tree's credential flag names, the build's lists or the lister's, each listed once a process.
#include "flagutil/credential_names.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace vorn::flagutil {

namespace {

std::optional<BuiltCredentialFlags>& BuiltCredentialLists() {
  static std::optional<BuiltCredentialFlags> built;
  return built;
}

std::atomic<CredentialLister>& Lister() {
  static std::atomic<CredentialLister> lister{nullptr};
  return lister;
}

std::vector<std::string> CopiedNames(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

}  // namespace

void SetBuiltCredentialFlags(BuiltCredentialFlags flags) { BuiltCredentialLists() = flags; }

void SetCredentialLister(CredentialLister lister) { Lister().store(lister); }

const TreeCredentialFlags& TreeCredentials() {
  static const TreeCredentialFlags kNone;
  static std::mutex mu;
  static const TreeCredentialFlags* listed = nullptr;
  std::lock_guard<std::mutex> lock(mu);
  if (listed != nullptr) return *listed;
  if (const std::optional<BuiltCredentialFlags>& built = BuiltCredentialLists()) {
    listed = new TreeCredentialFlags{CopiedNames(built->everywhere), CopiedNames(built->somewhere)};
    return *listed;
  }
  // Nothing is kept before a lister is there: the first judge after the tree is built lists them.
  const CredentialLister lister = Lister().load();
  if (lister == nullptr) return kNone;
  Result<TreeCredentialFlags> made = lister();
  listed = new TreeCredentialFlags(made ? std::move(*made) : TreeCredentialFlags{});
  return *listed;
}

const std::vector<std::string>& TableCredentialNames() {
  static std::mutex mu;
  static const std::vector<std::string>* names = nullptr;
  const TreeCredentialFlags& tree = TreeCredentials();
  std::lock_guard<std::mutex> lock(mu);
  if (names != nullptr) return *names;
  auto* out = new std::vector<std::string>(tree.everywhere);
  out->insert(out->end(), tree.somewhere.begin(), tree.somewhere.end());
  std::sort(out->begin(), out->end());
  if (out->empty()) {
    static const std::vector<std::string> kEmpty;
    delete out;
    return kEmpty;
  }
  names = out;
  return *names;
}

bool IsTreeCredentialFlag(std::string_view name) {
  // A name of one letter is a shorthand bundle's ("-o"), which no credential flag of the tree has.
  if (name.size() < 2) return false;
  if (const std::optional<BuiltCredentialFlags>& built = BuiltCredentialLists()) {
    return std::binary_search(built->everywhere.begin(), built->everywhere.end(), name);
  }
  const std::vector<std::string>& everywhere = TreeCredentials().everywhere;
  return std::binary_search(everywhere.begin(), everywhere.end(), name);
}

}  // namespace vorn::flagutil
