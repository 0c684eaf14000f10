// The callers file: read once at start, every value's shape checked where it stands, so that a refusal can name the
// line a person fixes.
#include "mcp/callers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include <yaml-cpp/yaml.h>

#include "base/bytesize.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "config/config.h"
#include "http/http.h"
#include "mcp/catalogue.h"

namespace vorn::mcp {

namespace {

// A callers file is a few lines a caller; anything near this size is not one.
constexpr int64_t kMostBytes = int64_t{1} << 20;
// Compared with the name's size() in ReadName, after the character check there; a name of exactly
// 64 passes.
constexpr size_t kNameMost = 64;
// The one on-behalf-of value that is not sent as written: it stands for the subject of the
// request's own token.
constexpr std::string_view kSubject = "subject";
constexpr std::string_view kEveryToolset = "all";

// Puts the place in front of a refusal. It keeps only a view of the path, so the path's text must
// outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view path) : path_(path) {}
  Error At(int line, std::string_view text) const {
    return line > 0 ? NewError(Format("%s:%d: %s", path_, line, text)) : NewError(Format("%s: %s", path_, text));
  }
  Error At(const YAML::Node& node, std::string_view text) const { return At(LineOf(node), text); }
  // yaml-cpp counts lines from 0 and marks an unknown place with -1, so adding 1 gives a person's
  // line number, or the 0 that At leaves out.
  static int LineOf(const YAML::Node& node) { return node.Mark().line + 1; }

 private:
  std::string_view path_;
};

// Worded to end a sentence of the form "takes a text, not ...". A key with no value after it is
// null in YAML and comes out as "nothing".
std::string KindOf(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Sequence: return "a list";
    case YAML::NodeType::Map: return "a mapping";
    case YAML::NodeType::Scalar: return "a text";
    default: return "nothing";
  }
}

// A plain (unquoted) scalar: what YAML reads as a boolean or a number; a quoted one is text.
bool PlainScalar(const YAML::Node& node) { return node.IsScalar() && node.Tag() == "?"; }

// Quoted and plain scalars are both taken as their characters, so an unquoted number is a valid
// text here. The value is trimmed before the empty check, so a quoted run of spaces is refused
// too. Since success means a non-empty out, later checks can read an empty field as a key that was
// not given.
Error Text(const Reader& r, std::string_view key, const YAML::Node& v, std::string& out) {
  if (!v.IsScalar()) return r.At(v, Format("%s takes a text, not %s", key, KindOf(v)));
  out = std::string(TrimSpace(v.Scalar()));
  if (out.empty()) return r.At(v, Format("%s is empty", key));
  return {};
}

// A list of names: a YAML list, or one text of names separated by commas, as the flag takes them.
Error Names(const Reader& r, std::string_view key, const YAML::Node& v, std::vector<std::string>& out) {
  if (v.IsScalar()) {
    // Empty pieces are dropped: "a, ,b" gives a and b, and "," alone gives no name and is refused
    // below. At the last piece comma is npos, so substr takes the whole rest before the loop ends.
    for (std::string_view rest = v.Scalar();;) {
      const size_t comma = rest.find(',');
      if (std::string_view item = TrimSpace(rest.substr(0, comma)); !item.empty()) out.emplace_back(item);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else if (v.IsSequence()) {
    // Unlike the comma form, an empty item here is refused by Text, and an item is not split:
    // ["a,b"] is the single name "a,b".
    for (const YAML::Node& item : v) {
      std::string name;
      if (Error err = Text(r, Format("an item of %s", key), item, name)) return err;
      out.push_back(std::move(name));
    }
  } else {
    return r.At(v, Format("%s takes a list, not %s", key, KindOf(v)));
  }
  if (out.empty()) return r.At(v, Format("%s is empty", key));
  return {};
}

Error Toolsets(const Reader& r, std::string_view key, const YAML::Node& v, std::vector<std::string>& out) {
  if (Error err = Names(r, key, v, out)) return err;
  for (const std::string& name : out) {
    // An unknown toolset is refused at the line where the whole value starts, not the line of the
    // item; the message names the toolset.
    if (!IsToolset(name)) return r.At(v, Format("%s: %s", key, UnknownToolset("toolset", name)));
  }
  return {};
}

// yaml-cpp's decoder takes yes/no and on/off as well as true/false. The plain check comes first,
// so a quoted "true" is text and gives none.
std::optional<bool> BoolOf(const YAML::Node& v) {
  bool b = false;
  if (PlainScalar(v) && YAML::convert<bool>::decode(v, b)) return b;
  return std::nullopt;
}

Error Bool(const Reader& r, std::string_view key, const YAML::Node& v, std::optional<bool>& out) {
  // The optional keeps a given false apart from a key left out, which leaves the server's flag in
  // force.
  out = BoolOf(v);
  if (!out) return r.At(v, Format("%s takes true or false", key));
  return {};
}

// allow-writes, allow-destructive: true or all (every toolset), false, or the toolsets named.
Error Allow(const Reader& r, std::string_view key, const YAML::Node& v, std::optional<Allowance>& out) {
  // The boolean is tried first, then the word all, and only then names. The word counts only as
  // the whole text; inside a list it is judged as a toolset name like the others.
  Allowance a;
  if (const std::optional<bool> b = BoolOf(v)) {
    a.allowed = *b;
  } else if (v.IsScalar() && TrimSpace(v.Scalar()) == kEveryToolset) {
    a.allowed = true;
  } else {
    if (!v.IsScalar() && !v.IsSequence()) {
      return r.At(v, Format("%s takes true, false or a list of toolsets, not %s", key, KindOf(v)));
    }
    // Toolsets refuses an empty list, and this relies on it: allowed with no toolsets means every
    // one, so "allow-writes: []" let through would grant writes everywhere.
    if (Error err = Toolsets(r, key, v, a.toolsets)) return err;
    a.allowed = true;
  }
  out = std::move(a);
  return {};
}

Error ReadName(const Reader& r, const YAML::Node& v, Caller& c) {
  if (Error err = Text(r, "name", v, c.name)) return err;
  for (const char ch : c.name) {
    if (!IsAlnum(ch) && ch != '-' && ch != '_' && ch != '.' && ch != '@') {
      return r.At(v, "name: use letters, digits and - _ . @ only");
    }
  }
  if (c.name.size() > kNameMost) return r.At(v, Format("name is longer than %d characters", kNameMost));
  return {};
}

Error ReadTokenHash(const Reader& r, const YAML::Node& v, Caller& c) {
  std::string hex;
  if (Error err = Text(r, "token-sha256", v, hex)) return err;
  bool ok = hex.size() == 64;
  // One pass checks the digits and lowers their case. Distinct compares hashes as plain strings,
  // so without the lowering the same hash written AB... and ab... would pass as two callers.
  for (char& ch : hex) {
    ok = ok && HexValue(ch) >= 0;
    ch = ToLowerASCII(ch);
  }
  if (!ok) {
    // The refusal does not repeat the value, which may be a token pasted here by mistake.
    return r.At(v,
                "token-sha256 is not 64 hex digits: give the SHA-256 of the caller's token (sha256sum), never the "
                "token");
  }
  c.tokenSha256 = std::move(hex);
  return {};
}

// Keys given twice in one mapping: YAML leaves it to the reader, and the second would be read as if the first were
// not there.
Error Repeated(const Reader& r, const YAML::Node& map) {
  // Each key with the line it first stood on. emplace leaves an existing entry alone, so on a
  // repeat the iterator still gives the first line. Refusing keys that are not scalars here is
  // what lets the callers of this function use kv.first.Scalar() without a check.
  std::map<std::string, int> seen;
  for (const auto& kv : map) {
    if (!kv.first.IsScalar()) return r.At(kv.first, Format("a key is %s, not a name", KindOf(kv.first)));
    const auto [first, inserted] = seen.emplace(kv.first.Scalar(), Reader::LineOf(kv.first));
    if (!inserted) {
      return r.At(kv.first, Format("%s given twice (first at line %d)", Quote(kv.first.Scalar()), first->second));
    }
  }
  return {};
}

Error ReadOAuth(const Reader& r, const YAML::Node& v, Caller& c) {
  if (!v.IsMap()) return r.At(v, Format("oauth takes a mapping {claim: sub, equals: ...}, not %s", KindOf(v)));
  if (Error err = Repeated(r, v)) return err;
  for (const auto& kv : v) {
    const std::string& key = kv.first.Scalar();
    if (key != "claim" && key != "equals") {
      return r.At(kv.first, Format("unknown key %s in oauth: it takes claim and equals", Quote(key)));
    }
    // Only claim and equals get this far, so the choice between the two fields is complete.
    if (Error err = Text(r, "oauth " + key, kv.second, key == "claim" ? c.oauthClaim : c.oauthEquals)) return err;
  }
  // Text refuses empty values, so an empty field means the key is absent. With both absent, as in
  // {}, the message names claim.
  if (c.oauthClaim.empty() || c.oauthEquals.empty()) {
    return r.At(v, Format("oauth needs %s: the token's claim and the value that names this caller",
                          c.oauthClaim.empty() ? "claim" : "equals"));
  }
  return {};
}

Error ReadEntryOnBehalfOf(const Reader& r, const YAML::Node& v, Caller& c) {
  std::string id;
  if (Error err = Text(r, "on-behalf-of", v, id)) return err;
  // Judged while the file is read, so a bad value is refused with its line and not first met when
  // a request is sent.
  if (!http::ValidHeaderValue(id)) return r.At(v, "on-behalf-of: a header value cannot hold CR, LF or NUL");
  // Quotes are gone by now, so "subject" in quotes means the token's subject too. Only one of the
  // two policy fields is set.
  if (id == kSubject) {
    c.policy.onBehalfOfSubject = true;
  } else {
    c.policy.onBehalfOf = std::move(id);
  }
  return {};
}

Error ReadInFlight(const Reader& r, const YAML::Node& v, Caller& c) {
  long long n = 0;
  // Read as long long so that a number too large for int meets the bound before the cast below.
  // The order matters: n holds the file's value only once decode has succeeded. 0, 2.5 and a
  // quoted "4" are all refused.
  if (!PlainScalar(v) || !YAML::convert<long long>::decode(v, n) || n < 1 || n > kCallerInFlightMost) {
    return r.At(v, Format("in-flight takes 1 to %d calls under way at once", kCallerInFlightMost));
  }
  c.policy.inFlight = static_cast<int>(n);
  return {};
}

Error ReadRate(const Reader& r, const YAML::Node& v, Caller& c) {
  double n = 0;
  // YAML can spell infinity and not-a-number, and not-a-number would slip past n <= 0, hence
  // isfinite. 0 is refused although CallerLimits reads it as no bound: an entry cannot lift the
  // bound that way.
  if (!PlainScalar(v) || !YAML::convert<double>::decode(v, n) || !std::isfinite(n) || n <= 0) {
    return r.At(v, "rate takes calls a second, a number above 0 (0.5, 10)");
  }
  c.policy.rate = n;
  return {};
}

Error ReadEntryMaxAnswer(const Reader& r, const YAML::Node& v, Caller& c) {
  std::string text;
  if (Error err = Text(r, "max-answer", v, text)) return err;
  Result<uint64_t> size = ParseByteSize(text);
  if (!size) return r.At(v, Format("max-answer: %s", size.error().Text()));
  // A size of 0 parses, so it needs its own refusal.
  if (*size == 0) return r.At(v, "max-answer: at least 1 byte");
  c.policy.maxAnswer = *size;
  return {};
}

Error ReadProfile(const Reader& r, const YAML::Node& v, Caller& c) {
  std::string name;
  if (Error err = Text(r, "profile", v, name)) return err;
  c.policy.profile = std::move(name);
  return {};
}

Error ReadNamed(const Reader& r, std::string_view key, const YAML::Node& v,
                std::optional<std::vector<std::string>>& out, bool toolsets) {
  // Filled aside and moved into out only on success, so a set optional holds a complete, non-empty
  // list. Only toolset names are checked against the known ones; tools entries are taken as
  // written.
  std::vector<std::string> names;
  if (Error err = toolsets ? Toolsets(r, key, v, names) : Names(r, key, v, names)) return err;
  out = std::move(names);
  return {};
}

using KeyReader = Error (*)(const Reader&, const YAML::Node&, Caller&);

// One row of the table that drives ReadEntry. A new key needs only a row: lookup and the list in
// the unknown-key message both come from the table.
struct Key {
  std::string_view name;
  KeyReader read;
};

// The keys of an entry: how it is known, then the server's flags of the same names.
const Key kKeys[] = {
    {"name", ReadName},
    {"token-sha256", ReadTokenHash},
    {"oauth", ReadOAuth},
    {"profile", ReadProfile},
    {"toolsets",
     [](const Reader& r, const YAML::Node& v, Caller& c) { return ReadNamed(r, "toolsets", v, c.policy.toolsets, true); }},
    {"tools",
     [](const Reader& r, const YAML::Node& v, Caller& c) { return ReadNamed(r, "tools", v, c.policy.tools, false); }},
    {"read-only", [](const Reader& r, const YAML::Node& v, Caller& c) { return Bool(r, "read-only", v, c.policy.readOnly); }},
    {"allow-writes",
     [](const Reader& r, const YAML::Node& v, Caller& c) { return Allow(r, "allow-writes", v, c.policy.allowWrites); }},
    {"allow-destructive",
     [](const Reader& r, const YAML::Node& v, Caller& c) {
       return Allow(r, "allow-destructive", v, c.policy.allowDestructive);
     }},
    {"confirm-writes",
     [](const Reader& r, const YAML::Node& v, Caller& c) {
       return Bool(r, "confirm-writes", v, c.policy.confirmWrites);
     }},
    {"confirm-destructive",
     [](const Reader& r, const YAML::Node& v, Caller& c) {
       return Bool(r, "confirm-destructive", v, c.policy.confirmDestructive);
     }},
    {"on-behalf-of", ReadEntryOnBehalfOf},
    {"in-flight", ReadInFlight},
    {"rate", ReadRate},
    {"max-answer", ReadEntryMaxAnswer},
};

std::string KeyList() {
  std::string out;
  for (const Key& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

Result<Caller> ReadEntry(const Reader& r, const YAML::Node& entry) {
  if (!entry.IsMap()) return Fail(r.At(entry, Format("a caller is a mapping of its keys, not %s", KindOf(entry))));
  if (Error err = Repeated(r, entry)) return Fail(std::move(err));
  Caller c;
  // Kept for refusals about the entry as a whole, here and in Distinct, where no single key's line
  // fits.
  c.line = Reader::LineOf(entry);
  for (const auto& kv : entry) {
    const std::string& name = kv.first.Scalar();
    const Key* key = nullptr;
    // Walks the whole table without stopping; the names in it differ, so at most one row matches.
    for (const Key& k : kKeys) key = k.name == name ? &k : key;
    if (key == nullptr) {
      return Fail(r.At(kv.first, Format("unknown key %s; a caller takes %s", Quote(name), KeyList())));
    }
    if (Error err = key->read(r, kv.second, c)) return Fail(std::move(err));
  }
  if (c.name.empty()) return Fail(r.At(c.line, "a caller has no name"));
  // Two empties or two given values compare equal, so this one test catches both neither and both.
  // It waits until the loop is done because the keys may come in any order, as does the subject
  // check below.
  if (c.tokenSha256.empty() == c.oauthClaim.empty()) {
    return Fail(r.At(c.line, Format("caller %s: give either token-sha256 or oauth, %s", c.name,
                                    c.tokenSha256.empty() ? "not neither" : "not both")));
  }
  if (c.policy.onBehalfOfSubject && c.oauthClaim.empty()) {
    return Fail(r.At(c.line, Format("caller %s: on-behalf-of: subject needs oauth; a static token names no subject",
                                    c.name)));
  }
  return c;
}

// What sets callers apart: each name, token and claim once, so that a token is one caller's.
Error Distinct(const Reader& r, const YAML::Node& list, const std::vector<Caller>& callers) {
  for (size_t i = 0; i < callers.size(); ++i) {
    // Compares each caller with those before it, so the later one is refused. It counts on
    // callers[i] coming from list[i], which holds because ReadDocument adds one caller per list
    // item in order.
    for (size_t j = 0; j < i; ++j) {
      const Caller& a = callers[j];
      const Caller& b = callers[i];
      const int line = Reader::LineOf(list[i]["name"]);
      if (a.name == b.name) return r.At(line, Format("caller %s is named twice (first at line %d)", b.name, a.line));
      // The empty check is needed: two callers known by oauth both have an empty hash and would
      // otherwise count as sharing a token.
      if (!a.tokenSha256.empty() && a.tokenSha256 == b.tokenSha256) {
        return r.At(list[i]["token-sha256"], Format("caller %s has the token of caller %s", b.name, a.name));
      }
      // Two callers may use the same claim with different values; only the same pair of claim and
      // value clashes.
      if (!a.oauthClaim.empty() && a.oauthClaim == b.oauthClaim && a.oauthEquals == b.oauthEquals) {
        return r.At(list[i]["oauth"], Format("caller %s has the oauth claim of caller %s", b.name, a.name));
      }
    }
  }
  return {};
}

Result<std::vector<Caller>> ReadDocument(const Reader& r, const YAML::Node& root) {
  // An empty file loads as null and has no useful line, so 0 leaves the number out of the message.
  if (!root.IsMap()) return Fail(r.At(root.IsNull() ? 0 : Reader::LineOf(root), "give a mapping with a callers: list"));
  if (Error err = Repeated(r, root)) return Fail(std::move(err));
  for (const auto& kv : root) {
    if (kv.first.Scalar() != "callers") {
      return Fail(r.At(kv.first, Format("unknown key %s; the file holds only callers:", Quote(kv.first.Scalar()))));
    }
  }
  const YAML::Node list = root["callers"];
  if (!list.IsSequence()) {
    return Fail(r.At(list, Format("callers takes a list of callers, not %s", KindOf(list))));
  }
  if (list.size() == 0) return Fail(r.At(list, "callers lists no caller"));
  std::vector<Caller> callers;
  for (const YAML::Node& entry : list) {
    Result<Caller> c = ReadEntry(r, entry);
    if (!c) return Fail(c.error());
    callers.push_back(std::move(*c));
  }
  if (Error err = Distinct(r, list, callers)) return Fail(std::move(err));
  return callers;
}

std::string ModeText(mode_t mode) {
  char text[8];
  // The mask drops the file type bits: a regular file's 0100644 prints as 0644. Four octal digits
  // and the ending NUL fit the buffer.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

Result<std::vector<Caller>> ParseCallers(std::string_view text, std::string_view path) {
  const Reader r(path);
  if (Error err = config::CheckQuotedScalars(text)) return Fail(r.At(0, err.Text()));
  // yaml-cpp reports bad syntax, and some misuse of nodes, by throwing. Reading the document stays
  // inside the try so that both leave here as a Result.
  try {
    return ReadDocument(r, YAML::Load(std::string(text)));
  } catch (const YAML::Exception& e) {
    // The exception's mark counts from 0 like a node's, with -1 for no place, so the same + 1
    // applies.
    return Fail(r.At(e.mark.line + 1, e.msg));
  }
}

Result<std::vector<Caller>> ReadCallers(const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of programs started later; O_NOCTTY stops a terminal named
  // as the path from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(NewError(Format("cannot read the callers file %s: %s", path, SystemReason(errno))));
  std::string text;
  Error err;
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks below hold for the very file that
  // is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    err = NewError(Format("cannot read the callers file %s: %s", path, SystemReason(errno)));
  } else if (!S_ISREG(st.st_mode)) {
    err = NewError(Format("the callers file %s is not a regular file", path));
  } else if ((st.st_mode & 077) != 0) {
    // It says who may call and with which rights: nobody but its owner may read or change it.
    err = NewError(Format("the callers file %s may be read or changed by group or others (mode %s): run chmod 600 %s",
                          path, ModeText(st.st_mode), path));
  } else if (st.st_size > kMostBytes) {
    err = NewError(Format("the callers file %s is larger than 1 MiB", path));
  } else {
    char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = NewError(Format("cannot read the callers file %s: %s", path, SystemReason(errno)));
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      // Checked again while reading, since the file may have grown after fstat gave its size.
      if (static_cast<int64_t>(text.size()) > kMostBytes) {
        err = NewError(Format("the callers file %s is larger than 1 MiB", path));
        break;
      }
    }
  }
  ::close(fd);
  // The branches above only record their error, so the descriptor is closed once for all of them
  // before the result is decided.
  if (err) return Fail(std::move(err));
  return ParseCallers(text, path);
}

}  // namespace vorn::mcp
