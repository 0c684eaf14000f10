// A call's inputs as values by flag name (what a command line's parse or a bulk line's keys gave) and what a build
// reads beside them of its run, so that a request is built from values and the command's rows, never by setting
// flags on a command: many requests of one command may be built at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "cmdline/command.h"
#include "tables/meta.h"

namespace vorn::flagutil {

// The value of one given flag as its flag's type holds it: a text (a file list's, its items joined by commas), a
// switch, an integer, a number or a list of texts.
using FlagValue = std::variant<std::string, bool, int64_t, double, std::vector<std::string>>;

// The value the texts give a flag of type, as typing them one after another would (the first replacing the default):
// a text flag keeps the last, one that joins its repeats all of them joined by commas, a list all of them; a switch,
// an integer or a number parses the last as the command line does (an integer in base 0). No texts: an empty text
// or list, the zero value of a scalar.
Result<FlagValue> FlagValueOfTexts(cmdline::FlagType type, bool joinsRepeats, std::span<const std::string> texts);

// The flags one call was given, by name. A set may stand over another (a bulk line's keys over the command line's
// flags): a name it gives replaces the other's value, lists included.
class CallInputs {
 public:
  CallInputs() = default;
  explicit CallInputs(const CallInputs* under) : under_(under) {}

  void Set(std::string name, FlagValue value) { given_.insert_or_assign(std::move(name), std::move(value)); }
  // The given value of the flag; nullptr when it was not given.
  const FlagValue* Find(std::string_view name) const;
  bool Given(std::string_view name) const { return Find(name) != nullptr; }
  // Whether a given flag's name begins with prefix (byte-wise).
  bool AnyGivenWithPrefix(std::string_view prefix) const;

  // What a row's builder reads: the given value, else the default its row registers, and whether it was given. A
  // value of another type reads as the zero value of the one asked for, as a flag's typed reads do. A name no row
  // registers (a union's variant flag, the whole-body flag) defaults to the empty text.
  std::pair<std::string, bool> Text(const FlagMeta& row) const;
  std::pair<std::string, bool> Text(std::string_view name) const;
  std::pair<bool, bool> Bool(const FlagMeta& row) const;
  std::pair<int64_t, bool> Int64(const FlagMeta& row) const;
  std::pair<double, bool> Float64(const FlagMeta& row) const;
  std::pair<std::vector<std::string>, bool> List(const FlagMeta& row) const;

 private:
  std::map<std::string, FlagValue, std::less<>> given_;
  const CallInputs* under_ = nullptr;
};

// The flags the parsed command line gave cmd: its own and those it inherits.
CallInputs GivenInputs(const cmdline::Command& cmd);

// The files a build reads by the names its inputs give, each opened before the build by what checked it (a tool
// server opens them beneath its root): the build reads each name from its descriptor, never opening a name itself,
// so that what is read is what was checked, whatever the name has come to name since.
class OpenedFiles {
 public:
  OpenedFiles() = default;
  ~OpenedFiles();
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  // Takes over fd, open for reading, as the file name names; a name that names one already keeps its first.
  void Add(std::string name, int fd);
  // A descriptor of the caller's own on the file name names, positioned at its start, or -1 (errno ENOENT) when
  // name names none of them.
  int Open(std::string_view name) const;
  bool empty() const { return files_.empty(); }

 private:
  std::map<std::string, int, std::less<>> files_;
};

// What a build reads of the run it is part of, besides its inputs.
struct BuildEnv {
  // Standard input (none: nothing is read from it), and how long agent mode waits for a piped body to end.
  std::shared_ptr<StdinSource> stdinSource;
  std::chrono::nanoseconds stdinDeadline{0};
  bool agentMode = false;
  // A dropped key, a length or a bound problem refuses the request instead of warning.
  bool strict = false;
  // Where a warning of the pass that sends goes; none: nowhere.
  std::ostream* warnings = nullptr;
  // The files the inputs name, opened already (none: each name is opened where it is); a name not among them is
  // not read.
  const OpenedFiles* opened = nullptr;
};

// The run of cmd's tree: its process, its settings, the command's strictness and error stream.
BuildEnv BuildEnvOf(const cmdline::Command& cmd);

}  // namespace vorn::flagutil
