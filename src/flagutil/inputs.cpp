// A call's inputs by flag name, read as the row builders read a flag (the given value, else the row's default), the
// inputs a parsed command line gave, and what a build reads of its run.
#include "flagutil/inputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/gofmt.h"
#include "flagutil/keys.h"
#include "flagutil/runsettings.h"

namespace vorn::flagutil {

Result<FlagValue> FlagValueOfTexts(cmdline::FlagType type, bool joinsRepeats, std::span<const std::string> texts) {
  switch (type) {
    case cmdline::FlagType::kString: {
      if (!joinsRepeats) return texts.empty() ? std::string() : texts.back();
      std::string joined;
      for (size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : ",") + texts[i];
      return joined;
    }
    case cmdline::FlagType::kStringArray:
      return std::vector<std::string>(texts.begin(), texts.end());
    case cmdline::FlagType::kBool:
    case cmdline::FlagType::kInt64:
    case cmdline::FlagType::kFloat64:
      break;
  }
  // Each text is parsed, as each would be typed: a bad one is refused even when a later one would do.
  FlagValue value;
  if (type == cmdline::FlagType::kBool) value = false;
  if (type == cmdline::FlagType::kInt64) value = int64_t{0};
  if (type == cmdline::FlagType::kFloat64) value = 0.0;
  for (const std::string& text : texts) {
    if (type == cmdline::FlagType::kBool) {
      Result<bool> v = cmdline::ParseBool(text);
      if (!v) return Fail(v.error());
      value = *v;
    } else if (type == cmdline::FlagType::kInt64) {
      Result<int64_t> v = ParseIntBase0(text);
      if (!v) return Fail(v.error());
      value = *v;
    } else {
      Result<double> v = ParseFloat(text);
      if (!v) return Fail(v.error());
      value = *v;
    }
  }
  return value;
}

const FlagValue* CallInputs::Find(std::string_view name) const {
  for (const CallInputs* set = this; set != nullptr; set = set->under_) {
    if (auto it = set->given_.find(name); it != set->given_.end()) return &it->second;
  }
  return nullptr;
}

bool CallInputs::AnyGivenWithPrefix(std::string_view prefix) const {
  for (const CallInputs* set = this; set != nullptr; set = set->under_) {
    for (auto it = set->given_.lower_bound(prefix); it != set->given_.end() && it->first.starts_with(prefix); ++it) {
      return true;
    }
  }
  return false;
}

namespace {

// The value given to name as a T, the zero value for a value of another type; and whether name was given.
template <typename T>
std::pair<T, bool> GivenAs(const CallInputs& inputs, std::string_view name, T fallback) {
  const FlagValue* v = inputs.Find(name);
  if (v == nullptr) return {std::move(fallback), false};
  const T* held = std::get_if<T>(v);
  return {held != nullptr ? *held : T{}, true};
}

}  // namespace

std::pair<std::string, bool> CallInputs::Text(const FlagMeta& row) const {
  // A union row registers its flag without the row's default text.
  return GivenAs(*this, row.FlagName, row.Kind == FlagKindUnion ? std::string() : std::string(row.DefaultStr));
}

std::pair<std::string, bool> CallInputs::Text(std::string_view name) const {
  return GivenAs(*this, name, std::string());
}

std::pair<bool, bool> CallInputs::Bool(const FlagMeta& row) const {
  return GivenAs(*this, row.FlagName, row.DefaultBool);
}

std::pair<int64_t, bool> CallInputs::Int64(const FlagMeta& row) const {
  return GivenAs(*this, row.FlagName, row.DefaultInt);
}

std::pair<double, bool> CallInputs::Float64(const FlagMeta& row) const {
  return GivenAs(*this, row.FlagName, row.DefaultFloat);
}

std::pair<std::vector<std::string>, bool> CallInputs::List(const FlagMeta& row) const {
  // A list row registers its flag empty.
  return GivenAs(*this, row.FlagName, std::vector<std::string>());
}

namespace {

FlagValue ValueOfFlag(const cmdline::Flag& f) {
  switch (f.type) {
    case cmdline::FlagType::kBool:
      return f.BoolValue();
    case cmdline::FlagType::kInt64:
      return f.Int64Value();
    case cmdline::FlagType::kFloat64:
      return f.Float64Value();
    case cmdline::FlagType::kStringArray:
      return f.StringArrayValue();
    case cmdline::FlagType::kString:
      break;
  }
  return f.StringValue();
}

}  // namespace

CallInputs GivenInputs(const cmdline::Command& cmd) {
  CallInputs out;
  auto add = [&](const cmdline::FlagSet& set) {
    // A name means the flag its lookup finds: an ancestor's only where the command has none of its own.
    for (const cmdline::Flag* f : set.Flags()) {
      if (f->changed && cmd.LookupFlag(f->name) == f) out.Set(f->name, ValueOfFlag(*f));
    }
  };
  add(cmd.Flags());
  add(cmd.PersistentFlags());
  for (const cmdline::Command* p = cmd.Parent(); p != nullptr; p = p->Parent()) add(p->PersistentFlags());
  return out;
}

OpenedFiles::~OpenedFiles() {
  for (const auto& [name, fd] : files_) ::close(fd);
}

void OpenedFiles::Add(std::string name, int fd) {
  if (!files_.emplace(std::move(name), fd).second) ::close(fd);
}

int OpenedFiles::Open(std::string_view name) const {
  const auto found = files_.find(name);
  if (found == files_.end()) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::fcntl(found->second, F_DUPFD_CLOEXEC, 0);
  // The copy shares the position of every other: a file named twice is read from its start each time.
  if (fd >= 0) ::lseek(fd, 0, SEEK_SET);
  return fd;
}

BuildEnv BuildEnvOf(const cmdline::Command& cmd) {
  const ProcessEnv& process = ProcessOf(cmd);
  return BuildEnv{.stdinSource = process.stdinSource,
                  .stdinDeadline = process.stdinDeadline,
                  .agentMode = RunSettingsOf(cmd).agentMode,
                  .strict = strictBodyKeys(&cmd),
                  .warnings = &cmd.ErrOrStderr()};
}

}  // namespace vorn::flagutil
