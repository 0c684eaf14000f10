// Whole-body input: resolving the --body text, reading the run's standard input without blocking on a terminal
// (and, in agent mode, without waiting long for a pipe), and merging one-of defaults into bodies.
#include "flagutil/body.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "base/filecontent.h"
#include "base/gofmt.h"
#include "base/process.h"
#include "base/strings.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "json/json.h"

namespace vorn::flagutil {

namespace utils = sdk::utils;

namespace {

// The one-slot hand-over between the abandoned-or-awaited reader and the command's thread.
struct ReadSlot {
  std::mutex m;
  std::condition_variable cv;
  std::optional<Result<std::string>> result;
  std::exception_ptr thrown;  // what the reader ran into (memory running out), thrown again on the command's thread
};

std::vector<std::string_view> SplitDots(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    out.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

// The file at path opened for reading, with the system's error text ("open PATH: no such file or directory"); with
// opened, its descriptor of the file path names.
Result<int> OpenForReading(const std::string& path, int flags = 0, const OpenedFiles* opened = nullptr) {
  int fd;
  do {
    fd = opened != nullptr ? opened->Open(path) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(NewError(Format("open %s: %s", path, SystemReason(errno))));
  return fd;
}

Error OverWholeFileLimit(const std::string& path) {
  return NewError(Format("%s is over 64 MiB, the most a file read whole may hold", path));
}

Error NotRegularFile(const std::string& path) {
  return NewError(Format("%s is not a regular file, which a file read more than once must be", path));
}

Result<std::string> ReadOpenedFile(int fd, const std::string& path) {
  auto data = ReadToEnd(fd, path, kWholeFileLimit);
  ssize_t more = 0;
  if (data && data->size() == kWholeFileLimit) {
    // A byte past the limit is asked for on its own, so that the text never grows past it.
    char probe;
    do {
      more = ::read(fd, &probe, 1);
    } while (more < 0 && errno == EINTR);
  }
  const int reason = errno;
  ::close(fd);
  if (more < 0) return Fail(NewError(Format("read %s: %s", path, SystemReason(reason))));
  if (more > 0) return Fail(OverWholeFileLimit(path));
  return data;
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path, const OpenedFiles* opened) {
  auto fd = OpenForReading(path, 0, opened);
  if (!fd) return Fail(fd.error());
  return ReadOpenedFile(*fd, path);
}

Result<std::string> ReadRegularFile(const std::string& path) {
  // Looked at before it is opened: opening a FIFO would wait for a writer, or start one.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(NotRegularFile(path));
  auto fd = OpenForReading(path, O_NONBLOCK);
  if (!fd) return Fail(fd.error());
  Error refused;
  if (::fstat(*fd, &st) != 0) {
    refused = NewError(Format("stat %s: %s", path, SystemReason(errno)));
  } else if (!S_ISREG(st.st_mode)) {
    refused = NotRegularFile(path);
  } else if (static_cast<uint64_t>(st.st_size) > kWholeFileLimit) {
    refused = OverWholeFileLimit(path);
  }
  if (refused) {
    ::close(*fd);
    return Fail(refused);
  }
  return ReadOpenedFile(*fd, path);
}

namespace {

// The file systems whose files the kernel writes as they are read: the size they report (0, or a page) is not
// their length.
bool MadeAsRead(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Whether the size a regular file reports is what a read of it returns. A file that reports none but has bytes
// (one of a file system the kernel or a user-space driver fills on reading) is found by reading its first byte.
bool SizeIsLength(int fd, const struct stat& st) {
  if (MadeAsRead(fd)) return false;
  if (st.st_size != 0) return true;
  char probe;
  ssize_t k;
  do {
    k = ::pread(fd, &probe, 1, 0);
  } while (k < 0 && errno == EINTR);
  // A failed read is left to the sending, which reports it.
  return k == 0;
}

}  // namespace

Result<utils::Value> ReadFileContent(const std::string& path, const OpenedFiles* files) {
  // A FIFO is opened without waiting for a writer: the wait moves into the content's reads, which the request's time
  // limit bounds, and which wait for a writer themselves on a descriptor that does not block.
  auto opened = OpenForReading(path, O_NONBLOCK, files);
  if (!opened) return Fail(opened.error());
  const int fd = *opened;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  std::shared_ptr<ByteStream> content;
  if (known && S_ISREG(st.st_mode) && SizeIsLength(fd, st)) {
    content = std::make_shared<FileContent>(fd, static_cast<int64_t>(st.st_size), path);
  } else if (known && S_ISREG(st.st_mode)) {
    // Sent as a read returns it, its length known at its end.
    content = std::make_shared<PipeContent>(fd, path);
  } else if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(NewError(Format("read %s: %s", path, SystemReason(EISDIR))));
  } else {
    // A pipe, a FIFO or a device: its size shows only at its end, so it is read as the request is sent.
    content = std::make_shared<PipeContent>(fd, path);
  }
  return utils::Value::Stream(utils::StreamHandle{std::move(content)});
}

std::vector<FileArrayItem> SplitFileArray(std::string_view text) {
  constexpr std::string_view kName = ";fileName=";
  std::vector<FileArrayItem> out;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item =
        TrimSpace(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (const size_t at = item.find(kName); at != std::string_view::npos) {
      out.push_back({item.substr(0, at), item.substr(at + kName.size())});
    } else if (!item.empty()) {
      out.push_back({item, {}});
    }
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

namespace {

// Whether a read of path could start: the error the opening for it would give, or a directory's read error.
Error CheckReadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
      return NewError(Format("open %s: %s", path, SystemReason(errno)));
    }
    return {};
  }
  auto opened = OpenForReading(path, O_NONBLOCK);
  if (!opened) return opened.error();
  const bool directory = ::fstat(*opened, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(*opened);
  if (directory) return NewError(Format("read %s: %s", path, SystemReason(EISDIR)));
  return {};
}

}  // namespace

Error CheckFileFlagText(const FlagMeta& row, std::string_view text) {
  if (text.empty()) return {};
  switch (row.Kind) {
    case FlagKindFile:
      if (Error err = CheckReadable(std::string(text))) {
        return Errorf("failed to read file for --%s: %w", row.FlagName, err);
      }
      return {};
    case FlagKindFileArray:
      for (const FileArrayItem& item : SplitFileArray(text)) {
        if (Error err = CheckReadable(std::string(item.path))) {
          return Errorf("failed to read file %q for --%s: %w", item.path, row.FlagName, err);
        }
      }
      return {};
    case FlagKindBytes:
      if (!text.starts_with("file:")) return {};
      if (Error err = CheckReadable(std::string(text.substr(5)))) {
        return Errorf("failed to read file for --%s: %w", row.FlagName, err);
      }
      return {};
    default:
      return {};
  }
}

namespace {

// An input of the request that names a file, as a message names it ("--files \"/dev/stdin\"").
struct NamedInput {
  std::string label;
  std::string path;  // empty: the process's standard input
};

void CollectFileInputs(const CallInputs& inputs, std::span<const FlagMeta> rows, std::vector<NamedInput>& out) {
  for (const FlagMeta& row : rows) {
    if (row.Kind == FlagKindUnion && row.Union != nullptr) {
      for (const UnionVariantMeta& v : row.Union->Variants) CollectFileInputs(inputs, v.Fields, out);
      continue;
    }
    if (row.Kind != FlagKindFile && row.Kind != FlagKindFileArray && row.Kind != FlagKindBytes) continue;
    auto [text, given] = inputs.Text(row);
    if (!given || text.empty()) continue;
    if (row.Kind == FlagKindFile) {
      out.push_back({Format("--%s %q", row.FlagName, text), text});
    } else if (row.Kind == FlagKindFileArray) {
      for (const FileArrayItem& item : SplitFileArray(text)) {
        out.push_back({Format("--%s %q", row.FlagName, item.path), std::string(item.path)});
      }
    } else if (text.starts_with("file:")) {
      out.push_back({Format("--%s %q", row.FlagName, text), text.substr(5)});
    }
  }
}

}  // namespace

Error RefuseRepeatedStreams(const CallInputs& given, const BuildEnv& env, std::span<const FlagMeta> table,
                            std::string_view bodyFlag, bool bodyRowGiven, bool stdinBody) {
  // Files opened before the build are regular files, which may be named any number of times.
  if (env.opened != nullptr) return {};
  std::vector<NamedInput> inputs;
  if (!bodyFlag.empty() && !bodyRowGiven) {
    // Standard input counts when it is a pipe or a socket.
    const bool stdinOnce = env.stdinSource != nullptr && env.stdinSource->Stat() == StdinSource::Kind::kOther;
    const auto [text, bodyGiven] = given.Text(bodyFlag);
    if (bodyGiven && text == "@-") {
      if (stdinOnce) inputs.push_back({Format("--%s %q", bodyFlag, text), ""});
    } else if (bodyGiven && text.size() > 1 && text[0] == '@' && text[1] != '@') {
      inputs.push_back({Format("--%s %q", bodyFlag, text), text.substr(1)});
    } else if (text.empty() && stdinOnce && stdinBody) {
      inputs.push_back({"the request body on standard input", ""});
    }
  }
  CollectFileInputs(given, table, inputs);
  struct Seen {
    dev_t dev;
    ino_t ino;
    const NamedInput* input;
  };
  std::vector<Seen> seen;
  for (const NamedInput& input : inputs) {
    struct stat st {};
    const int r = input.path.empty() ? ::fstat(STDIN_FILENO, &st) : ::stat(input.path.c_str(), &st);
    // What cannot be looked at fails where it is opened; what can be read again may be named again.
    if (r != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) continue;
    for (const Seen& s : seen) {
      if (s.dev != st.st_dev || s.ino != st.st_ino) continue;
      return WithCLIValidation(NewError(Format("%s and %s name the same %s, which can be read only once",
                                               s.input->label, input.label, S_ISSOCK(st.st_mode) ? "socket" : "pipe")));
    }
    seen.push_back({st.st_dev, st.st_ino, &input});
  }
  return {};
}

Result<std::string> ResolveBodyFlagValue(const cmdline::Command& cmd, std::string_view flagName,
                                         std::string_view text) {
  return ResolveBodyFlagValue(BuildEnvOf(cmd), flagName, text);
}

Result<std::string> ResolveBodyFlagValue(const BuildEnv& env, std::string_view flagName, std::string_view text) {
  if (text.starts_with("@@")) return std::string(text.substr(1));
  if (text == "@-") {
    auto data = env.stdinSource != nullptr ? env.stdinSource->ReadAll() : Result<std::string>(std::string());
    if (!data) return Fail(WithCLIValidation(Errorf("failed to read stdin for --%s @-: %w", flagName, data.error())));
    return data;
  }
  if (text.size() > 1 && text[0] == '@') {
    auto data = ReadWholeFile(std::string(text.substr(1)), env.opened);
    if (!data) return Fail(WithCLIValidation(Errorf("failed to read file for --%s: %w", flagName, data.error())));
    return data;
  }
  return std::string(text);
}

Result<std::string> ReadStdinBody(const cmdline::Command& cmd, std::string_view flagName) {
  return ReadStdinBody(BuildEnvOf(cmd), flagName);
}

Result<std::string> ReadStdinBody(const BuildEnv& env, std::string_view flagName) {
  std::shared_ptr<StdinSource> source = env.stdinSource;
  if (source == nullptr) return std::string();
  switch (source->Stat()) {
    case StdinSource::Kind::kUnknown:
    case StdinSource::Kind::kCharDevice:
      return std::string();
    case StdinSource::Kind::kRegularFile:
      return source->ReadAll();
    case StdinSource::Kind::kOther:
      break;
  }
  if (!env.agentMode) {
    auto data = source->ReadAll();
    if (!data) return Fail(Errorf("failed to read stdin: %w", data.error()));
    return data;
  }
  // The reader owns standard input from here on: if the timer wins, it is left to finish (or not) on its own,
  // holding its own references so that nothing it touches goes away under it.
  auto slot = std::make_shared<ReadSlot>();
  std::thread([slot, source] {
    std::optional<Result<std::string>> data;
    std::exception_ptr thrown;
    try {
      data.emplace(source->ReadAll());
    } catch (...) {
      thrown = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(slot->m);
    slot->result = std::move(data);
    slot->thrown = thrown;
    slot->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(slot->m);
  if (!slot->cv.wait_for(lock, env.stdinDeadline, [&] { return slot->result.has_value() || slot->thrown; })) {
    return Fail(MakeError<StdinTimeoutError>(std::string(flagName)));
  }
  if (slot->thrown) std::rethrow_exception(slot->thrown);
  Result<std::string> data = std::move(*slot->result);
  if (!data) return Fail(Errorf("failed to read stdin: %w", data.error()));
  return data;
}

BodyJSON::BodyJSON(json::Document given) : given_(std::move(given)), merged_(&given_.root()) {}

const json::Node* BodyJSON::MergedAt(const json::Node& node, std::span<const std::string> keys, const UnionMeta& u) {
  if (node.type != json::Type::Object) return nullptr;
  std::vector<json::Member> members(node.members().begin(), node.members().end());
  if (!keys.empty()) {
    for (json::Member& m : members) {
      if (m.key != keys[0]) continue;
      const json::Node* merged = MergedAt(*m.value, keys.subspan(1), u);
      if (merged == nullptr) return nullptr;
      m.value = merged;
      return &made_.Make(std::move(members));
    }
    return nullptr;
  }
  for (std::string_view key : u.VariantKeys) {
    if (node.Find(key) != nullptr) return nullptr;
  }
  auto defaults = json::Document::ParseView(u.DefaultJSON);
  if (!defaults || defaults->root().type != json::Type::Object) return nullptr;
  for (const json::Member& d : defaults->root().members()) {
    if (node.Find(d.key) == nullptr) members.push_back(d);
  }
  defaults_.push_back(std::move(*defaults));
  return &made_.Make(std::move(members));
}

void BodyJSON::MergeUnionDefaults(std::span<const std::string> keys, const UnionMeta& u) {
  if (u.DefaultJSON.empty() || u.VariantKeys.empty()) return;
  if (const json::Node* merged = MergedAt(*merged_, keys, u)) merged_ = merged;
}

void applyUnionDefaults(BodyJSON& body, const UnionMeta* u) {
  if (u != nullptr) body.MergeUnionDefaults({}, *u);
}

std::pair<std::vector<std::string>, bool> jsonKeyPathForFields(const utils::TypeDesc* type,
                                                               std::span<const std::string_view> names) {
  std::vector<std::string> keys;
  for (std::string_view name : names) {
    type = utils::Deref(type);
    if (type == nullptr || type->kind != utils::Kind::Record) return {{}, false};
    const utils::ResolvedType& rt = utils::Resolve(*type);
    int idx = rt.FieldIndex(name);
    if (idx < 0) return {{}, false};
    const utils::ResolvedField& f = rt.fields[static_cast<size_t>(idx)];
    std::string key = utils::LookupTag(f.tag, "json").value_or("");
    key = key.substr(0, key.find(','));
    if (key.empty() || key == "-") return {{}, false};
    keys.push_back(std::move(key));
    type = f.type;
  }
  return {std::move(keys), true};
}

void applyNestedUnionDefaults(BodyJSON& body, std::span<const FlagMeta> table, std::string_view bodyField,
                              const utils::TypeDesc* bodyType) {
  for (const FlagMeta& row : table) {
    if (row.Kind != FlagKindUnion || row.Union == nullptr || row.Union->DefaultJSON.empty() ||
        row.Union->VariantKeys.empty()) {
      continue;
    }
    std::string_view rel;
    if (!bodyField.empty()) {
      if (row.FieldPath.size() <= bodyField.size() + 1 || !row.FieldPath.starts_with(bodyField) ||
          row.FieldPath[bodyField.size()] != '.') {
        continue;
      }
      rel = row.FieldPath.substr(bodyField.size() + 1);
    } else {
      if (row.FieldPath.empty()) continue;
      rel = row.FieldPath;
    }
    std::vector<std::string_view> names = SplitDots(rel);
    auto [keys, ok] = jsonKeyPathForFields(bodyType, names);
    if (!ok) continue;
    body.MergeUnionDefaults(keys, *row.Union);
  }
}

}  // namespace vorn::flagutil
