// URL references as the HTTP stack's URL parser reads them: the check of one, with the parser's own reasons, its
// parts, a reference resolved against a base, whether two URLs share an origin, and the credential of a URL's user
// information.
#include "base/url.h"

#include <algorithm>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "base/urlescape.h"

namespace vorn {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsHex(char c) { return HexValue(c) >= 0; }

// Percent escapes must be complete; in a host only the characters a host may hold are allowed.
Error CheckEscapes(std::string_view s, bool host) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) {
        return NewError(Format("invalid URL escape %q", s.substr(i, 3)));
      }
      i += 2;
      continue;
    }
    if (host && static_cast<unsigned char>(c) < 0x80 && !IsAlnum(c) &&
        std::string_view("-._~!$&'()*+,;=:[]<>\"").find(c) == std::string_view::npos) {
      return NewError(Format("invalid character %q in host name", std::string_view(&s[i], 1)));
    }
  }
  return {};
}

bool ValidPort(std::string_view port) {  // ":digits" or empty
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// atFollows: an "@" comes later in the text, so a port that is no number may be the start of a password that
// holds a raw "/", "?" or "#" ("u:p#ss@h"); it is not quoted then.
Error CheckAuthority(std::string_view authority, bool atFollows) {
  std::string_view host = authority;
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view user = authority.substr(0, at);
    for (char c : user) {
      if (!IsAlnum(c) && std::string_view("-._:~!$&'()*+,;=%@").find(c) == std::string_view::npos) {
        return NewError("net/url: invalid userinfo");
      }
    }
    // A bad escape in the user information is not quoted: its characters are part of the credential, the user
    // name's as well as the password's.
    if (CheckEscapes(user, false)) return NewError("invalid URL escape \"***\"");
    host = authority.substr(at + 1);
  }
  if (!host.empty() && host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return NewError("missing ']' in host");
    std::string_view port = host.substr(close + 1);
    if (!ValidPort(port)) return NewError(Format("invalid port %q after host", port));
    return CheckEscapes(host.substr(0, close + 1), true);
  }
  if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    std::string_view port = host.substr(colon);
    if (!ValidPort(port)) {
      return NewError(Format("invalid port %q after host", at == std::string_view::npos && atFollows ? ":***" : port));
    }
  }
  return CheckEscapes(host, true);
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  auto popSegment = [&out] {
    size_t slash = out.rfind('/');
    out.erase(slash == npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      popSegment();
    } else if (in == "/..") {
      in = "/";
      popSegment();
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      size_t end = std::min(in.find('/', in.starts_with('/') ? 1 : 0), in.size());
      out.append(in.substr(0, end));
      in.remove_prefix(end);
    }
  }
  return out;
}

// Escapes the bytes a request line cannot carry as they are; escapes already written stay.
std::string EscapeUnsafe(std::string_view s, bool query) {
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/%[]";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsAlnum(c) || kKept.find(c) != npos || (query && c == '?')) {
      out += c;
    } else {
      out += Format("%%%02X", static_cast<unsigned char>(c));
    }
  }
  return out;
}

// A "%" that starts no escape written "%25".
std::string EscapeStrayPercents(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '%' && !(i + 2 < s.size() && IsHex(s[i + 1]) && IsHex(s[i + 2]))) out += "25";
  }
  return out;
}

std::string Compose(const URLParts& u) {
  std::string out = u.scheme + ":";
  if (u.hasAuthority) out += "//" + u.authority;
  // Without an authority, a path that starts with "//" would read as one: "/." keeps it a path (RFC 3986, 5.2.4).
  if (!u.hasAuthority && u.path.starts_with("//")) out += "/.";
  // An opaque part ("x:.//f%.") is never checked for escapes; once its dot segments are removed it may be a path from
  // the root, which is, so a "%" there that starts no escape is written as the byte it stood for.
  if (u.hasAuthority || u.path.starts_with('/')) {
    out += EscapeUnsafe(EscapeStrayPercents(u.path), false);
  } else {
    out += EscapeUnsafe(u.path, false);
  }
  if (u.hasQuery) out += "?" + EscapeUnsafe(u.query, true);
  return out;
}

// The authority's host, brackets kept, and its port, empty when none is written.
std::pair<std::string_view, std::string_view> SplitHostPort(std::string_view authority) {
  if (size_t at = authority.rfind('@'); at != npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == npos) return {authority, {}};
    std::string_view rest = authority.substr(close + 1);
    return {authority.substr(0, close + 1), rest.starts_with(':') ? rest.substr(1) : std::string_view()};
  }
  size_t colon = authority.rfind(':');
  if (colon == npos) return {authority, {}};
  return {authority.substr(0, colon), authority.substr(colon + 1)};
}

struct Origin {
  std::string scheme, host, port;
  friend bool operator==(const Origin&, const Origin&) = default;
};

std::optional<Origin> OriginOf(std::string_view url) {
  Result<URLParts> u = ParseURL(url);
  if (!u || u->scheme.empty() || !u->hasAuthority) return std::nullopt;
  auto [host, port] = SplitHostPort(u->authority);
  Origin o{u->scheme, ToLowerASCII(host), std::string(port)};
  if (o.port.empty()) o.port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
  return o;
}

}  // namespace

Error CheckURLReference(std::string_view raw) {
  for (char c : raw) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return NewError("net/url: invalid control character in URL");
  }
  std::string_view rest = raw;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    if (Error e = CheckEscapes(rest.substr(hash + 1), false)) return e;
    rest = rest.substr(0, hash);
  }
  if (rest == "*") return {};
  // Scheme: a letter, then letters, digits, "+", "-", "."; anything else before ":" means there is none.
  std::string_view scheme;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return NewError("missing protocol scheme");
      scheme = rest.substr(0, i);
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) rest = rest.substr(0, q);
  if (!rest.starts_with('/')) {
    if (!scheme.empty()) return {};  // opaque: "mailto:x"
    size_t slash = rest.find('/');
    if (rest.substr(0, slash).find(':') != std::string_view::npos) {
      return NewError("first path segment in URL cannot contain colon");
    }
  }
  if ((!scheme.empty() || !rest.starts_with("///")) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    size_t slash = authority.find('/');
    const std::string_view hostPart = authority.substr(0, slash);
    const size_t after = static_cast<size_t>(hostPart.data() - raw.data()) + hostPart.size();
    if (Error e = CheckAuthority(hostPart, raw.find('@', after) != std::string_view::npos)) return e;
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
  }
  return CheckEscapes(rest, false);
}

bool URLHasHost(std::string_view url) {
  std::string_view rest = url.substr(0, url.find_first_of("?#"));
  const size_t colon = rest.find(':');
  const size_t slash = rest.find('/');
  // A reference without a scheme ("gw.example.com") is a path: the transport could not reach it either.
  if (colon == std::string_view::npos || colon == 0 || (slash != std::string_view::npos && slash < colon)) {
    return false;
  }
  rest.remove_prefix(colon + 1);
  if (!rest.starts_with("//")) return false;
  std::string_view host = rest.substr(2, rest.find('/', 2) - 2);
  if (size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with('[')) return host.find(']') > 1;
  return !host.substr(0, host.rfind(':')).empty();
}

Result<URLParts> ParseURL(std::string_view text) {
  if (Error why = CheckURLReference(text))
    return Fail(NewError(Format("parse %q: %s", MaskURLSecrets(text), why.Text())));
  std::string_view s = text.substr(0, text.find('#'));
  URLParts u;
  if (!s.empty() && IsAlpha(s[0])) {
    size_t i = 1;
    while (i < s.size() && (IsAlnum(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.')) ++i;
    if (i < s.size() && s[i] == ':') {
      u.scheme = ToLowerASCII(s.substr(0, i));
      s.remove_prefix(i + 1);
    }
  }
  // As the check reads it: without a scheme, "///" starts a path.
  if (s.starts_with("//") && (!u.scheme.empty() || !s.starts_with("///"))) {
    s.remove_prefix(2);
    const size_t end = std::min(s.find_first_of("/?"), s.size());
    u.hasAuthority = true;
    u.authority = std::string(s.substr(0, end));
    s.remove_prefix(end);
  }
  const size_t q = s.find('?');
  u.path = std::string(s.substr(0, q));
  if (q != npos) {
    u.hasQuery = true;
    u.query = std::string(s.substr(q + 1));
  }
  return u;
}

Result<std::string> ResolveURLReference(std::string_view base, std::string_view ref) {
  Result<URLParts> b = ParseURL(base);
  if (!b) return Fail(b.error());
  Result<URLParts> r = ParseURL(ref);
  if (!r) return Fail(r.error());
  URLParts t;
  if (!r->scheme.empty()) {
    t = std::move(*r);
    t.path = RemoveDotSegments(t.path);
  } else if (r->hasAuthority) {
    t = std::move(*r);
    t.scheme = b->scheme;
    t.path = RemoveDotSegments(t.path);
  } else {
    t.scheme = b->scheme;
    t.hasAuthority = b->hasAuthority;
    t.authority = b->authority;
    if (r->path.empty()) {
      t.path = b->path;
      t.hasQuery = r->hasQuery || b->hasQuery;
      t.query = r->hasQuery ? r->query : b->query;
    } else {
      if (r->path.starts_with('/')) {
        t.path = RemoveDotSegments(r->path);
      } else if (b->hasAuthority && b->path.empty()) {
        t.path = RemoveDotSegments("/" + r->path);
      } else {
        t.path = RemoveDotSegments(b->path.substr(0, b->path.rfind('/') + 1) + r->path);
      }
      t.hasQuery = r->hasQuery;
      t.query = r->query;
    }
  }
  return Compose(t);
}

bool SameOrigin(std::string_view a, std::string_view b) {
  std::optional<Origin> x = OriginOf(a);
  std::optional<Origin> y = OriginOf(b);
  return x && y && *x == *y;
}

std::optional<UserInfoSplit> SplitUserInfo(std::string_view url) {
  if (CheckURLReference(url)) return std::nullopt;
  const size_t sep = url.find("://");
  if (sep == npos || sep == 0 || sep > url.find_first_of("/?#")) return std::nullopt;
  const size_t start = sep + 3;
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const size_t at = url.substr(start, end - start).rfind('@');
  if (at == npos) return std::nullopt;
  const std::string_view info = url.substr(start, at);
  const size_t colon = info.find(':');
  std::optional<std::string> user = PercentUnescape(info.substr(0, colon), false);
  std::optional<std::string> password = colon == npos ? std::string() : PercentUnescape(info.substr(colon + 1), false);
  if (!user || !password) return std::nullopt;
  std::string rest(url.substr(0, start));
  rest.append(url.substr(start + at + 1));
  return UserInfoSplit{std::move(*user), std::move(*password), std::move(rest)};
}

}  // namespace vorn
