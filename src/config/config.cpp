// The configuration file's loading and saving, the environment and file lookups of settings, and the
// credential's resolution through flag, environment, keyring and file.
#include "config/config.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml-cpp/anchor.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "base/gofmt.h"
#include "base/links.h"
#include "base/tempfile.h"
#include "json/json.h"
#include "settings/settings.h"
#include "yaml/writer.h"

namespace vorn::config {

namespace {

// ---- files ----

Error OpError(std::string_view op, std::string_view path, int err) {
  return NewError(std::string(op) + " " + std::string(path) + ": " + SystemReason(err));
}

// home/.config/name, without a doubled separator when home ends in one.
std::string ConfigDir(std::string home, std::string_view appName) {
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (home != "/") home += '/';
  return home + ".config/" + std::string(appName);
}

constexpr std::string_view kProfilesDir = "profiles";
constexpr std::string_view kConfigFile = "config.yaml";

// A settings file is a few lines; anything near this size is not one.
constexpr int64_t kMaxConfigSize = int64_t{1} << 20;

// The whole file; ENOENT is reported as such so that the caller can tell a missing file apart. Only a regular
// file of at most kMaxConfigSize bytes is read: a pipe would hang every command and a device would never end.
// The open does not wait for a writer on a pipe.
Result<std::string> ReadConfigFile(const std::string& path, int* errnoOut) {
  *errnoOut = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *errnoOut = errno;
    return Fail(OpError("open", path, errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Error err = OpError("stat", path, errno);
    ::close(fd);
    return Fail(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(NewError("not a regular file"));
  }
  const Error tooLarge = NewError(Sprintf("larger than %d bytes", {kMaxConfigSize}));
  if (st.st_size > kMaxConfigSize) {
    ::close(fd);
    return Fail(tooLarge);
  }
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      *errnoOut = errno;
      Error err = OpError("read", path, errno);
      ::close(fd);
      return Fail(err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (static_cast<int64_t>(data.size()) > kMaxConfigSize) {
      ::close(fd);
      return Fail(tooLarge);
    }
  }
  ::close(fd);
  return data;
}

// What makes a location of the configuration unsafe to take settings from: another user may have written it.
std::string Foreignness(const struct stat& st) {
  if (st.st_uid != ::geteuid()) return "is owned by another user";
  if ((st.st_mode & 022) != 0) return "is writable by other users";
  return {};
}

// The places whose modes decide who can change the configuration: the file as the links lead to it, the
// directory holding config.yaml and, for a link, the directory of the file it leads to. A place that does
// not exist yet is skipped: it will be created as ours.
std::vector<std::pair<std::string, std::string>> ForeignPlaces(const std::string& path) {
  std::vector<std::string> places = {path, DirOf(path)};
  if (FollowedPath target = FollowLinks(path, LinkWalk::kFinal); target.error == 0 && target.path != path) {
    places.push_back(DirOf(target.path));
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& place : places) {
    struct stat st {};
    if (::stat(place.c_str(), &st) != 0) continue;
    if (std::string why = Foreignness(st); !why.empty()) out.emplace_back(place, std::move(why));
  }
  return out;
}

// Creates dir and any missing parents with mode 0700.
Error MkdirAll(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return OpError("mkdir", dir, ENOTDIR);
  }
  if (auto slash = dir.find_last_of('/'); slash != std::string::npos && slash > 0) {
    if (Error err = MkdirAll(dir.substr(0, slash))) return err;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return OpError("mkdir", dir, errno);
  return {};
}

constexpr std::string_view kTempPrefix = ".config.yaml.";

// A name mkstemp made from our pattern: the prefix and six letters or digits.
bool IsOurTempName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || name.size() != kTempPrefix.size() + 6) return false;
  for (char c : name.substr(kTempPrefix.size())) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files an earlier save left when it was killed between writing and renaming: each may
// hold a credential. Only regular files of ours are touched; the caller holds the directory lock, so no save
// in progress owns one of them.
void RemoveStaleTempFiles(int dirFd) {
  int scanFd = ::dup(dirFd);
  if (scanFd < 0) return;
  DIR* d = ::fdopendir(scanFd);
  if (d == nullptr) {
    ::close(scanFd);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    if (!IsOurTempName(e->d_name)) continue;
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) (void)::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(d);
}

// Holds an exclusive lock on the configuration directory while one process saves, so that a concurrent save
// never sees another's temporary file as stale.
class DirLock {
 public:
  explicit DirLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~DirLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Writes data to a new owner-only file beside path and renames it over path, so that neither a failure half-way
// nor an earlier file's looser mode leaves the credential readable by others. A path that is a symbolic link is
// written through: the file it leads to is replaced, beside itself, and the link stays.
Error WriteFileAtomic(const std::string& linkPath, std::string_view data) {
  const FollowedPath target = FollowLinks(linkPath, LinkWalk::kFinal);
  if (target.error != 0) return OpError("open", linkPath, target.error);
  const std::string& path = target.path;
  const std::string dir = DirOf(path);
  DirLock lock(dir);
  if (lock.fd() >= 0) RemoveStaleTempFiles(lock.fd());
  // Removed on every way out short of the rename, an ending signal included: it may hold a credential.
  TempFile file;
  if (int err = file.Create(dir + "/" + std::string(kTempPrefix) + "XXXXXX"); err != 0) {
    return OpError("open", file.path(), err);
  }
  const std::string& tmp = file.path();
  auto fail = [&](std::string_view op, int err) {
    file.Remove();
    return OpError(op, tmp, err);
  };
  if (::fchmod(file.fd(), 0600) != 0) return fail("chmod", errno);
  for (size_t done = 0; done < data.size();) {
    ssize_t n = ::write(file.fd(), data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(file.fd()) != 0) return fail("sync", errno);
  if (int err = file.Close(); err != 0) return fail("close", err);
  if (int err = file.RenameTo(path); err != 0) {
    file.Remove();
    return NewError("rename " + tmp + " " + path + ": " + SystemReason(err));
  }
  return {};
}

// ---- YAML ----

Error YamlError(const YAML::Exception& e) { return NewError(e.what()); }

std::string ScalarText(const YAML::Node& node) {
  if (!node || node.IsNull()) return {};
  return node.as<std::string>();
}

// The first line of text at or after pos, as [start, end) without its line break, and where the next one starts.
struct Line {
  size_t start = 0, end = 0, next = 0;
  size_t indent = 0;  // leading spaces
  size_t blanks = 0;  // leading spaces and tabs: how far a continuation line of a scalar is indented
};
Line LineAt(std::string_view text, size_t pos) {
  Line l;
  l.start = pos;
  l.end = text.find('\n', pos);
  l.next = l.end == std::string_view::npos ? text.size() : l.end + 1;
  if (l.end == std::string_view::npos) l.end = text.size();
  if (l.end > l.start && text[l.end - 1] == '\r') --l.end;
  while (l.start + l.indent < l.end && text[l.start + l.indent] == ' ') ++l.indent;
  l.blanks = l.indent;
  while (l.start + l.blanks < l.end && (text[l.start + l.blanks] == ' ' || text[l.start + l.blanks] == '\t'))
    ++l.blanks;
  return l;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

// yaml-cpp reads a quoted scalar that is never closed as running to the end of the file, and one that goes on
// over less indented lines as taking them in: `bearer_auth: "abc` then swallows the settings below it. Both are
// errors in YAML; this finds them before yaml-cpp sees the text. A quote opens a scalar only where a node may
// start: at the start of a line's content, after ": ", after a "- " that itself stands where a node may start,
// and inside a flow collection after "[", "{" or ","; its further lines must be indented more than the line it
// opened on. Anywhere else a quote is a character of a plain scalar, as yaml-cpp reads `a,"b` or `x - 'y`. A flow
// collection opens with a "[" or "{" where a node may start and goes on over lines until its bracket closes.
// Block scalars ("|", ">") and comments are skipped.
Error CheckQuotedScalars(std::string_view text) {
  int64_t lineNo = 0;
  int64_t blockIndent = -1;  // inside a block scalar: the lines indented more than this belong to it
  int flowDepth = 0;         // the flow collections open at this point
  for (size_t pos = 0; pos < text.size();) {
    Line l = LineAt(text, pos);
    ++lineNo;
    pos = l.next;
    if (blockIndent >= 0) {
      if (IsBlank(text.substr(l.start, l.end - l.start)) || static_cast<int64_t>(l.indent) > blockIndent) continue;
      blockIndent = -1;
    }
    bool nodeStart = true;  // a node may start at the next character that is not white space
    size_t end = l.end;
    for (size_t i = l.start + l.indent; i < end;) {
      const char c = text[i];
      const bool afterSpace = i == l.start || text[i - 1] == ' ' || text[i - 1] == '\t';
      if (c == '#' && afterSpace) break;
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (nodeStart && (c == '|' || c == '>')) {
        blockIndent = static_cast<int64_t>(l.indent);
        break;
      }
      if (!nodeStart || (c != '"' && c != '\'')) {
        const bool blankNext = i + 1 == end || text[i + 1] == ' ' || text[i + 1] == '\t';
        if (c == ':' && blankNext) {
          nodeStart = true;
        } else if (c == '-' && blankNext) {
          // nodeStart stays as it is: a block entry where a node may start, a character of a plain scalar elsewhere
        } else if ((c == '[' || c == '{') && (nodeStart || flowDepth > 0)) {
          ++flowDepth;
          nodeStart = true;
        } else if (c == ',' && flowDepth > 0) {
          nodeStart = true;
        } else if ((c == ']' || c == '}') && flowDepth > 0) {
          --flowDepth;
          nodeStart = false;
        } else {
          nodeStart = false;
        }
        ++i;
        continue;
      }
      const Error unterminated = NewError(Sprintf("yaml-cpp: error at line %d, column %d: unterminated quoted scalar",
                                                  {lineNo, static_cast<int64_t>(i - l.start + 1)}));
      size_t j = i + 1;
      for (;;) {
        while (j < end && text[j] != c) j += (c == '"' && text[j] == '\\') ? 2 : 1;
        if (j < end && c == '\'' && j + 1 < end && text[j + 1] == '\'') {
          j += 2;  // '' is a quote inside the scalar
          continue;
        }
        if (j < end) break;
        if (pos >= text.size()) return unterminated;
        Line more = LineAt(text, pos);
        ++lineNo;
        pos = more.next;
        if (!IsBlank(text.substr(more.start, more.end - more.start)) && more.blanks <= l.indent) return unterminated;
        j = more.start;
        end = more.end;
      }
      nodeStart = false;
      i = j + 1;
    }
  }
  return {};
}

namespace {

// Whether yaml-cpp would read a plain scalar as something other than a text: null, a boolean or a number in the
// spellings it knows. Such a key is another key than the same characters quoted.
bool PlainIsTyped(const std::string& value) {
  if (YAML::IsNullString(value)) return true;
  const YAML::Node node(value);
  bool b = false;
  long long i = 0;
  unsigned long long u = 0;
  long double d = 0;
  return YAML::convert<bool>::decode(node, b) || YAML::convert<long long>::decode(node, i) ||
         YAML::convert<unsigned long long>::decode(node, u) || YAML::convert<long double>::decode(node, d);
}

// Finds a key given twice in one mapping, at any depth, from the document's events: yaml-cpp keeps both and its
// lookup answers the first, so the second would be dropped without a word. Two scalar keys are the same when they
// read as the same value (a plain and a quoted text alike); a key that is a mapping or a sequence is compared by
// its events, and an alias by what it names, an alias of a collection being the same key as another alias of it.
class RepeatedKeys final : public YAML::EventHandler {
 public:
  // The first key given twice, in yaml-cpp's words; none when every mapping's keys differ.
  Error found;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Leaf(mark, anchor, "~", "null"); }
  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    if (anchor == YAML::NullAnchor && capturing_ == 0 && !AtKey()) {
      Leaf(mark, anchor, {}, {});  // a value: never compared
      return;
    }
    std::string identity;
    if (tag == "?") {
      identity = YAML::IsNullString(value) ? "~" : (PlainIsTyped(value) ? "=" : "\"") + value;
    } else if (tag == "!" || tag == "tag:yaml.org,2002:str") {
      identity = "\"" + value;
    } else {
      identity = "!" + std::to_string(tag.size()) + tag + value;
    }
    Leaf(mark, anchor, identity, Quote(value));
  }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) {
      Leaf(mark, YAML::NullAnchor, "*" + std::to_string(anchor), "an alias");
    } else {
      const Anchored named = it->second;  // Leaf may add to anchors_
      Leaf(mark, YAML::NullAnchor, named.identity, named.shown);
    }
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    Open(mark, anchor, false);
  }
  void OnSequenceEnd() override { Close(); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    Open(mark, anchor, true);
  }
  void OnMapEnd() override { Close(); }

 private:
  struct Anchored {
    std::string identity, shown;
  };
  struct Collection {
    bool map = false;
    YAML::Mark mark;
    YAML::anchor_t anchor = YAML::NullAnchor;
    bool atKey = true;   // a mapping's next node is a key
    bool isKey = false;  // this collection is its mapping's key, written into keyText_ from keyStart on
    size_t keyStart = 0;
    std::unordered_map<std::string, int> keys;  // a key's identity and the line it was first given on
  };

  // Whether the next node is a mapping's key.
  bool AtKey() const { return !open_.empty() && open_.back().map && open_.back().atKey; }

  // A node without nodes inside it, written into the complex keys being read.
  void Leaf(const YAML::Mark& mark, YAML::anchor_t anchor, const std::string& identity, const std::string& shown) {
    if (capturing_ > 0) keyText_ += std::to_string(identity.size()) + ":" + identity;
    Ended(mark, anchor, identity, shown);
  }

  // A node has ended: a key is checked against its mapping's others; an anchored one is remembered for its aliases.
  void Ended(const YAML::Mark& mark, YAML::anchor_t anchor, const std::string& identity, const std::string& shown) {
    if (anchor != YAML::NullAnchor) anchors_[anchor] = {identity, shown};
    if (open_.empty() || !open_.back().map) return;
    Collection& parent = open_.back();
    parent.atKey = !parent.atKey;
    if (parent.atKey || found) return;
    auto [first, inserted] = parent.keys.emplace(identity, mark.line + 1);
    if (!inserted) {
      found = NewError(Sprintf("yaml-cpp: error at line %d, column %d: duplicate key %s, first given at line %d",
                               {int64_t{mark.line} + 1, int64_t{mark.column} + 1, shown, int64_t{first->second}}));
    }
  }
  void Open(const YAML::Mark& mark, YAML::anchor_t anchor, bool map) {
    Collection c;
    c.map = map;
    c.mark = mark;
    c.anchor = anchor;
    if (AtKey()) {
      c.isKey = true;
      c.keyStart = keyText_.size();
      ++capturing_;
    }
    if (capturing_ > 0) keyText_ += map ? '{' : '[';
    open_.push_back(std::move(c));
  }
  void Close() {
    if (open_.empty()) return;
    Collection c = std::move(open_.back());
    open_.pop_back();
    if (capturing_ > 0) keyText_ += c.map ? '}' : ']';
    std::string identity = "*" + std::to_string(c.anchor);
    if (c.isKey) {
      identity = keyText_.substr(c.keyStart);
      if (--capturing_ == 0) keyText_.clear();
    }
    // A collection's identity is needed only as a key or for an alias that is one; others are never compared.
    Ended(c.mark, c.anchor, identity, c.map ? "(a mapping)" : "(a sequence)");
  }

  std::vector<Collection> open_;
  std::unordered_map<YAML::anchor_t, Anchored> anchors_;
  std::string keyText_;  // the events of the complex keys being read, outermost first
  int capturing_ = 0;    // how many of them
};

// The settings the file holds, in the order they are written: the setting's key, the mapping it sits in (empty:
// the top level) and its name there, and its member of Config (of Config::Security for the "security" mapping).
struct FileKey {
  std::string_view key;
  std::string_view section;
  std::string_view name;
  std::string Config::*member = nullptr;
  std::string SecurityConfig::*securityMember = nullptr;
};
constexpr FileKey kFileKeys[] = {
    {kBearerAuthKey, "security", "bearer_auth", nullptr, &SecurityConfig::BearerAuth},
    {kOutputFormatKey, "", "output_format", &Config::OutputFormat},
    {kTimeoutKey, "", "timeout", &Config::Timeout},
    {kServerURLKey, "", "server_url", &Config::ServerURL},
};
constexpr std::string_view kVersionName = "version";

template <typename C>
auto& FieldOf(const FileKey& k, C& cfg) {
  return k.member != nullptr ? cfg.*k.member : cfg.Security.*k.securityMember;
}

}  // namespace

bool ValidProfileName(std::string_view name) {
  if (name.empty() || name.size() > kProfileNameMost || name.front() == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// ---- the file's text ----

Result<Config> ParseConfig(const std::string& text) {
  Config cfg;
  if (Error err = CheckQuotedScalars(text)) return Fail(err);
  try {
    std::istringstream in(text);
    YAML::Parser parser(in);
    RepeatedKeys repeated;
    parser.HandleNextDocument(repeated);
    if (repeated.found) return Fail(repeated.found);
    YAML::Node root = YAML::Load(text);
    if (!root || root.IsNull()) return cfg;
    if (!root.IsMap()) {
      return Fail(NewError(Sprintf("yaml-cpp: error at line %d, column %d: the document is not a mapping",
                                   {root.Mark().line + 1, root.Mark().column + 1})));
    }
    if (YAML::Node v = root[std::string(kVersionName)]; v && !v.IsNull()) cfg.Version = v.as<int64_t>();
    for (const FileKey& k : kFileKeys) {
      if (k.section.empty()) {
        FieldOf(k, cfg) = ScalarText(root[std::string(k.name)]);
        continue;
      }
      YAML::Node sec = root[std::string(k.section)];
      if (!sec || sec.IsNull()) continue;
      if (!sec.IsMap()) {
        return Fail(NewError(Sprintf("yaml-cpp: error at line %d, column %d: %s is not a mapping",
                                     {sec.Mark().line + 1, sec.Mark().column + 1, std::string(k.section)})));
      }
      FieldOf(k, cfg) = ScalarText(sec[std::string(k.name)]);
    }
  } catch (const YAML::Exception& e) {
    return Fail(YamlError(e));
  }
  return cfg;
}

std::string EncodeConfig(const Config& cfg) {
  // The file as a JSON value for the YAML writer; its nodes point into cfg, version and the tables of members.
  constexpr size_t kKeys = std::size(kFileKeys);
  const std::string version = std::to_string(cfg.Version);
  json::Node versionNode, root;
  versionNode.type = json::Type::Number;
  versionNode.SetRaw(version);
  std::array<json::Node, kKeys> valueNodes, sectionNodes;
  std::array<std::vector<json::Member>, kKeys> sectionMembers;  // by the index of the section's first key
  std::vector<json::Member> members;
  if (cfg.Version != 0) members.push_back({kVersionName, &versionNode});
  for (size_t i = 0; i < kKeys; ++i) {
    const FileKey& k = kFileKeys[i];
    const std::string& value = FieldOf(k, cfg);
    if (value.empty()) continue;
    valueNodes[i].type = json::Type::String;
    valueNodes[i].SetStr(value);
    if (k.section.empty()) {
      members.push_back({k.name, &valueNodes[i]});
      continue;
    }
    size_t first = 0;
    while (kFileKeys[first].section != k.section) ++first;
    if (sectionMembers[first].empty()) members.push_back({k.section, &sectionNodes[first]});
    sectionMembers[first].push_back({k.name, &valueNodes[i]});
  }
  for (size_t i = 0; i < kKeys; ++i) {
    if (sectionMembers[i].empty()) continue;
    sectionNodes[i].type = json::Type::Object;
    sectionNodes[i].SetMembers(sectionMembers[i]);
  }
  root.type = json::Type::Object;
  root.SetMembers(members);
  std::string text;
  yaml::Write(text, root, {.quoting = yaml::Quoting::kConfig, .sortKeys = false});
  return text;
}

// ---- loading and saving ----

Sources::Sources(std::string appName, std::string envPrefix, Variables vars, std::shared_ptr<KeyringBackend> keyring)
    : appName_(std::move(appName)),
      envPrefix_(std::move(envPrefix)),
      vars_(std::move(vars)),
      keyring_(std::move(keyring)) {}

Result<std::string> Sources::HomeDir() const {
  const std::string home = vars_.Get("HOME");
  if (home.empty()) return Fail(NewError("$HOME is not defined"));
  return home;
}

Error Sources::Load() {
  if (loaded_) return loadErr_;
  auto cfg = std::make_shared<Config>();
  Error err;
  if (Result<std::string> home = HomeDir()) {
    const std::string path = SelectedDir(*home) + "/" + std::string(kConfigFile);
    int readErrno = 0;
    Result<std::string> data = ReadConfigFile(path, &readErrno);
    if (!data) {
      if (readErrno != ENOENT) {
        err = MakeError<ConfigValidationError>(Errorf("failed to read config file %s: %w", path, data.error()));
      }
    } else if (Result<Config> parsed = ParseConfig(*data)) {
      *cfg = std::move(*parsed);
      WarnIfForeign(path);
    } else {
      err = MakeError<ConfigValidationError>(Errorf("failed to parse config file %s: %w", path, parsed.error()));
    }
  }
  current_ = std::move(cfg);
  loaded_ = true;
  loadErr_ = err;
  return err;
}

std::string Sources::SelectedDir(const std::string& home) const {
  std::string dir = ConfigDir(home, appName_);
  if (!profile_.empty()) dir += "/" + std::string(kProfilesDir) + "/" + profile_;
  return dir;
}

std::string Sources::GetConfigPath() const {
  Result<std::string> home = HomeDir();
  if (!home) return {};
  return SelectedDir(*home) + "/" + std::string(kConfigFile);
}

std::vector<std::string> Sources::ListProfiles() const {
  std::vector<std::string> out;
  Result<std::string> home = HomeDir();
  if (!home) return out;
  const std::string dir = ConfigDir(*home, appName_) + "/" + std::string(kProfilesDir);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!ValidProfileName(name)) continue;
    struct stat st {};
    if (::stat((dir + "/" + name + "/" + std::string(kConfigFile)).c_str(), &st) == 0) out.push_back(name);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<Sources> Sources::ForProfile(std::string name) {
  auto other = std::make_unique<Sources>(appName_, envPrefix_, vars_, keyring_);
  other->SelectProfile(std::move(name));
  // The keychain was asked already: the answer holds for every profile.
  other->keyringAvailable_ = keyringAvailable_;
  other->keyringAbsent_ = keyringAbsent_;
  return other;
}

Error Sources::RemoveProfile(const std::string& name) {
  std::unique_ptr<Sources> profile = ForProfile(name);
  Error keyringErr;
  if (profile->KeyringAvailable()) {
    if (Error err = profile->DeleteKeyringValue(kBearerAuthKey);
        err && !Is(err, ErrKeyringNotFound()) && !Is(err, ErrKeyringAbsent())) {
      keyringErr = err;
    }
  } else if (!profile->KeyringAbsent()) {
    keyringErr = NewError("the OS keychain could not be reached");
  }
  keyringAvailable_ = profile->keyringAvailable_;
  keyringAbsent_ = profile->keyringAbsent_;
  // The file stays while the entry may: the profile is still listed, and removing it again can finish the job.
  if (keyringErr) {
    if (Is(keyringErr, ErrKeyringLocked())) return keyringErr;
    return Errorf("its credential could not be removed from the OS keychain: %w", keyringErr);
  }
  const std::string path = profile->GetConfigPath();
  if (path.empty()) return Errorf("failed to get home directory: %w", HomeDir().error());
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Errorf("failed to remove %s: %s", path, std::string(std::strerror(errno)));
  }
  // Anything else a person keeps in the folder stays, and the folder with it.
  (void)::rmdir(path.substr(0, path.rfind('/')).c_str());
  return {};
}

Error Sources::SaveConfig(Config& cfg) {
  Result<std::string> home = HomeDir();
  if (!home) return Errorf("failed to get home directory: %w", home.error());
  const std::string dir = SelectedDir(*home);
  if (Error err = MkdirAll(dir)) return Errorf("failed to create config directory: %w", err);
  cfg.Version = 1;
  const std::string path = dir + "/" + std::string(kConfigFile);
  if (Error err = WriteFileAtomic(path, EncodeConfig(cfg))) {
    return Errorf("failed to write config file: %w", err);
  }
  WarnIfForeign(path);
  current_ = std::make_shared<Config>(cfg);
  return {};
}

// Says on standard error, once per place, that another local user could have written the settings or the
// credential the command is about to use or has just stored.
void Sources::WarnIfForeign(const std::string& path) {
  for (const auto& [place, why] : ForeignPlaces(path)) {
    if (!warned_.insert(place).second) continue;
    const std::string line =
        Sprintf("Warning: %s %s; the settings and credential in it may not be yours\n", {place, why});
    std::fputs(line.c_str(), stderr);
  }
  std::fflush(stderr);
}

// ---- settings ----

std::string Sources::EnvName(std::string_view key) const {
  std::string name = envPrefix_;
  name += '_';
  for (char c : key) {
    if (c == '-') c = '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    name += c;
  }
  return name;
}

std::string Sources::GetEnvValue(std::string_view key) const {
  if (!loaded_ || envPrefix_.empty()) return {};
  return vars_.Get(EnvName(key));
}

std::string Sources::GetConfigValue(std::string_view key) const {
  if (current_ == nullptr) return {};
  for (const FileKey& k : kFileKeys) {
    if (k.key == key) return FieldOf(k, *current_);
  }
  return {};
}

std::string Sources::GetString(std::string_view key) const {
  if (std::string v = GetEnvValue(key); !v.empty()) return v;
  return GetConfigValue(key);
}

// ---- credentials ----

Credential Sources::Resolve(std::string_view flagName, std::string_view flagValue, bool keyring, bool environment) {
  if (!flagValue.empty()) return {std::string(flagValue), "flag", {}};
  if (std::string v = environment ? GetEnvValue(flagName) : std::string(); !v.empty()) {
    // A profile chosen for its credential would otherwise be passed over without a word.
    if (!profile_.empty() && warned_.insert(EnvName(flagName)).second) {
      const std::string line = Sprintf("Warning: %s overrides the profile's credential\n", {EnvName(flagName)});
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
    }
    return {std::move(v), "env", {}};
  }
  if (keyring) {
    Result<std::string> v = LookupKeyringValue(flagName);
    if (v && !v->empty()) return {std::move(*v), "keyring", {}};
    // The entry is there and comes before the file: falling through to the file, or to no credential, would
    // act on a credential the user did not choose.
    if (!v && Is(v.error(), ErrKeyringLocked())) {
      return {std::string(), "keyring",
              WrapWithText(Format("the OS keychain is locked, so the credential stored there cannot be read: unlock "
                                  "the keychain, or give the credential with --%s or %s",
                                  flagName, EnvName(flagName)),
                           {ErrKeyringLocked()})};
    }
  }
  if (std::string v = GetConfigValue(flagName); !v.empty()) return {std::move(v), "config", {}};
  return {std::string(), "unset", {}};
}

Credential Sources::ResolveCredential(const settings::RunSettings& run, std::string_view flagName,
                                      std::string_view flagValue, bool forRequest) {
  // A dry run sends nothing, so it has no business with the keyring.
  return Resolve(flagName, flagValue, !(forRequest && run.dryRun));
}

Credential Sources::ResolveStoredCredential(const settings::RunSettings& run, std::string_view flagName,
                                            bool forRequest) {
  return Resolve(flagName, {}, !(forRequest && run.dryRun), false);
}

void Sources::WarnFileFallback(std::string_view why) const {
  const std::string path = GetConfigPath();
  // Owner-only modes keep the file private only where no one else can replace it.
  const bool privateHere = !path.empty() && ForeignPlaces(path).empty();
  const std::string line = Sprintf("Warning: %s; the credential will be stored in %s%s\n",
                                   {why, path.empty() ? std::string("the config file") : path,
                                    std::string(privateHere ? " (readable only by you)" : "")});
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// ---- keyring ----

KeyringBackend& Sources::Keyring() {
  if (!keyring_) keyring_ = std::make_shared<defaultKeyring>(vars_);
  return *keyring_;
}

bool Sources::KeyringAvailable() {
  if (keyringAvailable_) return *keyringAvailable_;
  Result<std::string> probe = Keyring().Get(appName_ + "-probe", "availability-check");
  keyringAvailable_ = probe.has_value() || Is(probe.error(), ErrKeyringNotFound());
  keyringAbsent_ = !*keyringAvailable_ && Is(probe.error(), ErrKeyringAbsent());
  if (const std::string address = Keyring().Address(); !*keyringAvailable_ && !address.empty()) {
    keyringUnreached_ = Format("the OS keychain could not be reached at %s (%s)", address, probe.error().Text());
  }
  return *keyringAvailable_;
}

bool Sources::KeyringAbsent() { return !KeyringAvailable() && keyringAbsent_; }

std::string Sources::KeyringUnreached() {
  KeyringAvailable();
  return keyringUnreached_;
}

std::string Sources::KeyringUser(std::string_view key) const {
  if (profile_.empty()) return std::string(key);
  return std::string(kProfilesDir) + "/" + profile_ + "/" + std::string(key);
}

Result<std::string> Sources::LookupKeyringValue(std::string_view key) {
  if (!KeyringAvailable()) return Fail(NewError("OS keychain unavailable"));
  return Keyring().Get(appName_, KeyringUser(key));
}

Error Sources::SetKeyringValue(std::string_view key, std::string_view secret) {
  return Keyring().Set(appName_, KeyringUser(key), secret);
}

Error Sources::DeleteKeyringValue(std::string_view key) { return Keyring().Delete(appName_, KeyringUser(key)); }

Error Sources::StoreSecret(std::string_view key, std::string_view secret, SecurityConfig& security) {
  if (KeyringAvailable()) {
    Error err = SetKeyringValue(key, secret);
    if (!err) return {};
    if (Is(err, ErrKeyringLocked())) {
      // Reads ask the keyring before the file: while it holds an entry for key, or may, a copy in the file would
      // never be used.
      Result<std::string> held = LookupKeyringValue(key);
      if (held || !Is(held.error(), ErrKeyringNotFound())) return err;
      // The keyring holds no entry for key, so the file's copy is the one reads will find: the error keeps the
      // keyring's words without the lock, which would say that nothing was stored.
      err = NewError(err.Text());
    }
    security.BearerAuth = std::string(secret);
    // An empty secret clears the file's copy: nothing is stored there to warn about.
    if (!secret.empty()) WarnFileFallback(Sprintf("the OS keychain did not take the credential (%v)", {err}));
    return err;
  }
  security.BearerAuth = std::string(secret);
  if (!secret.empty()) WarnFileFallback("OS keychain unavailable");
  return NewError("OS keychain unavailable");
}

}  // namespace vorn::config
