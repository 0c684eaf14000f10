// The secret-name rules and the query masking shared by diagnostics and error texts.
#include "base/secrets.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/strings.h"
#include "base/urlescape.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, 10> kSecretParts = {"key",    "token",    "secret", "auth",      "session",
                                                           "cookie", "password", "passwd", "signature", "credential"};

constexpr std::array<std::string_view, 8> kSecretHeaders = {"authorization", "proxy-authorization", "x-api-key",
                                                            "api-key",       "x-session-token",     "cookie",
                                                            "set-cookie",    "x-analytics-key"};

// NormalizeSecretName handed to f: in a buffer on the stack for a name of usual length, since a long body's
// preview asks this of every member it writes.
template <class F>
bool WithNormalized(std::string_view name, F f) {
  char buf[64];
  if (name.size() > sizeof buf) {
    const std::string n = NormalizeSecretName(name);
    return f(std::string_view(n));
  }
  size_t len = 0;
  for (char c : name) {
    if (c == '_' || c == '-') continue;
    buf[len++] = ToLowerASCII(c);
  }
  return f(std::string_view(buf, len));
}

}  // namespace

std::string NormalizeSecretName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '_' || c == '-') continue;
    out += ToLowerASCII(c);
  }
  return out;
}

namespace {

// The credential names, each an end of a normalised name or (whole) the name itself. No counting end ("id", "ids",
// "count", "tokens") ends like any of them. A long body's preview asks this of every member it writes: each is
// looked at only when its last letter is the name's.
struct CredentialEnd {
  std::string_view end;
  bool whole;
};
constexpr CredentialEnd kCredentialEnds[] = {
    {"password", false},     {"secret", false}, {"token", false}, {"authorization", true},
    {"key", true},           {"apikey", false}, {"credentials", false}, {"cookie", true},
};

}  // namespace

bool IsCredentialName(std::string_view n) {
  if (n.empty()) return false;
  for (const CredentialEnd& c : kCredentialEnds) {
    if (c.end.back() == n.back() && (c.whole ? n == c.end : n.ends_with(c.end))) return true;
  }
  return false;
}

bool IsSecretName(std::string_view name) {
  return WithNormalized(name, [](std::string_view n) {
    if (n == "sig" || IsCredentialName(n)) return true;
    for (std::string_view part : kSecretParts) {
      if (n.find(part) != std::string_view::npos) return true;
    }
    return false;
  });
}

namespace {

bool IsSeparator(char c) { return c == '_' || c == '-'; }

// Whether name, normalised, ends with end (lower case, no separators), or is end where whole: read backwards on the
// name itself, which is never copied.
bool NormalizedEndsWith(std::string_view name, std::string_view end, bool whole) {
  // Normalising never lengthens a name.
  if (name.size() < end.size()) return false;
  size_t i = name.size();
  for (size_t j = end.size(); j > 0;) {
    do {
      if (i == 0) return false;
    } while (IsSeparator(name[--i]));
    if (ToLowerASCII(name[i]) != end[--j]) return false;
  }
  if (!whole) return true;
  while (i > 0) {
    if (!IsSeparator(name[--i])) return false;
  }
  return true;
}

}  // namespace

bool IsSecretMemberName(std::string_view name) {
  // "privatekey" or a credential name, of the normalised name, read on the name as written: a long body's preview
  // asks this of every member it writes.
  size_t last = name.size();
  do {
    if (last == 0) return false;
  } while (IsSeparator(name[--last]));
  const char letter = ToLowerASCII(name[last]);
  if (letter == 'y' && NormalizedEndsWith(name, "privatekey", true)) return true;
  for (const CredentialEnd& c : kCredentialEnds) {
    if (c.end.back() == letter && NormalizedEndsWith(name, c.end, c.whole)) return true;
  }
  return false;
}

bool IsSecretHeaderName(std::string_view name) {
  const std::string lower = ToLowerASCII(name);
  for (std::string_view exact : kSecretHeaders) {
    if (lower == exact) return true;
  }
  if (lower.ends_with("-secret") || lower.ends_with("-token")) return true;
  return IsSecretName(name);
}

std::string MaskSecretQuery(std::string_view query) {
  std::string out;
  out.reserve(query.size());
  size_t pos = 0;
  while (true) {
    // Servers that take ";" as a separator read "a=1;token=S" as two pieces, so the mask does too; each
    // separator is kept as written.
    const size_t amp = query.find_first_of("&;", pos);
    std::string_view piece = query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (pos > 0) out += query[pos - 1];
    std::string_view name = piece.substr(0, piece.find('='));
    // A name whose escapes do not decode is judged as written, so a malformed URL cannot show its secrets.
    const std::optional<std::string> decoded = QueryUnescape(name);
    if (IsSecretName(decoded ? std::string_view(*decoded) : name)) {
      out.append(name);
      out += '=';
      out += kRedactedValue;
    } else {
      out.append(piece);
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return out;
}

namespace {

// Whether an authority without user information has a port part that holds something other than digits.
bool PortIsNoNumber(std::string_view authority) {
  if (authority.starts_with('[')) return false;
  const size_t colon = authority.find(':');
  if (colon == std::string_view::npos) return false;
  return authority.find_first_not_of("0123456789", colon + 1) != std::string_view::npos;
}

// One reading of MaskURLSecrets; removed tells whether it took user information out.
std::string MaskURLOnce(std::string_view url, bool& removed) {
  constexpr size_t npos = std::string_view::npos;
  // The authority follows "scheme://" or a leading "//"; a text with neither (a slip like "user:pw@host") is
  // read as all authority up to its first "/", "?" or "#".
  size_t start = 0;
  const size_t colon = url.find(':');
  if (colon != npos && colon < url.find_first_of("/?#") && url.substr(colon + 1).starts_with("//")) {
    start = colon + 3;
  } else if (url.starts_with("//")) {
    start = 2;
  }
  size_t end = std::min(url.find_first_of("/?#", start), url.size());
  size_t at = url.substr(start, end - start).rfind('@');
  if (at != npos) {
    at += start;
  } else if (PortIsNoNumber(url.substr(start, end - start))) {
    // A password with a raw "/", "?" or "#" in it ends the authority early, at a port that is no number
    // ("u:p#ss@h" reads as host "u", port "p"): no URL reads so, and the password runs on to its "@".
    if (const size_t firstAt = url.find('@', end); firstAt != npos) {
      at = url.substr(0, url.find('/', firstAt)).rfind('@');
      end = std::min(url.find_first_of("/?#", at), url.size());
    }
  }
  std::string out;
  out.reserve(url.size());
  out.append(url.substr(0, start));
  // The user information goes whole, its "@" included: a user name alone can be the token.
  removed = at != npos;
  const size_t host = at == npos ? start : at + 1;
  out.append(url.substr(host, end - host));
  std::string_view rest = url.substr(end);
  const size_t hash = rest.find('#');
  const size_t q = rest.find('?');
  if (q == npos || (hash != npos && hash < q)) {
    out.append(rest);
    return out;
  }
  const size_t queryEnd = hash == npos ? rest.size() : hash;
  out.append(rest.substr(0, q + 1));
  out += MaskSecretQuery(rest.substr(q + 1, queryEnd - q - 1));
  out.append(rest.substr(queryEnd));
  return out;
}

}  // namespace

std::string MaskURLSecrets(std::string_view url) {
  bool removed = false;
  std::string out = MaskURLOnce(url, removed);
  // What is left once user information is out can read as a URL with user information of its own (a slip without
  // a scheme before a whole URL, "u:pw@s://v:pw@h"; a password with a raw "#" behind the host): it is read again
  // until nothing more comes out, each reading shorter than the last.
  while (removed) out = MaskURLOnce(out, removed);
  return out;
}

namespace {

constexpr std::string_view kHeaderSpace(" \t\r\n\v\f\0", 7);

// Whether text holds a second word after its first.
bool HasSecondWord(std::string_view text) {
  const size_t first = text.find_first_not_of(kHeaderSpace);
  if (first == std::string_view::npos) return false;
  const size_t firstEnd = text.find_first_of(kHeaderSpace, first);
  return firstEnd != std::string_view::npos && text.find_first_not_of(kHeaderSpace, firstEnd) != std::string_view::npos;
}

}  // namespace

std::string MaskHeaderName(std::string_view name) {
  if (!HasSecondWord(name)) return std::string(name);
  const size_t first = name.find_first_not_of(kHeaderSpace);
  std::string out(name.substr(first, name.find_first_of(kHeaderSpace, first) - first));
  out += ' ';
  out += kRedactedValue;
  return out;
}

std::string MaskHeaderEntry(std::string_view entry) {
  if (entry.find_first_not_of(kHeaderSpace) == std::string_view::npos) return std::string(entry);
  if (!HasSecondWord(entry)) return std::string(kRedactedValue);
  return MaskHeaderName(entry);
}

std::string MaskURLsInText(std::string_view text, std::string_view ends) {
  constexpr size_t npos = std::string_view::npos;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto schemeChar = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; };
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t sep = text.find("://"); sep != npos; sep = text.find("://", sep + 3)) {
    size_t start = sep;
    while (start > copied && schemeChar(text[start - 1])) --start;
    while (start < sep && !letter(text[start])) ++start;
    if (start == sep) continue;
    const size_t end = std::min(text.find_first_of(ends, sep), text.size());
    out.append(text.substr(copied, start - copied));
    out += MaskURLSecrets(text.substr(start, end - start));
    copied = end;
    sep = end - 3;  // the next search starts at end; "://" holds no end character, so end is past it
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace vorn
