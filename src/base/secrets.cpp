// The secret-name rules and the query masking shared by diagnostics and error texts.
#include "base/secrets.h"

#include <array>
#include <optional>

#include "base/strings.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, 10> kSecretParts = {"key",    "token",    "secret", "auth",      "session",
                                                           "cookie", "password", "passwd", "signature", "credential"};

constexpr std::array<std::string_view, 8> kSecretMembers = {"password",     "secret", "token",      "accesstoken",
                                                            "refreshtoken", "apikey", "privatekey", "clientsecret"};

constexpr std::array<std::string_view, 8> kSecretHeaders = {"authorization", "proxy-authorization", "x-api-key",
                                                            "api-key",       "x-session-token",     "cookie",
                                                            "set-cookie",    "x-analytics-key"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query unescaping: %XX decoded, "+" as a space; nullopt for a malformed escape.
std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = HexValue(s[i + 1]);
      int lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Names that count or identify rather than hold a secret (keyId, max_tokens, token_count).
bool CountsOrIdentifies(std::string_view n) {
  for (std::string_view end : {"id", "ids", "count", "tokens"}) {
    if (n.ends_with(end)) return true;
  }
  return false;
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

bool IsCredentialName(std::string_view n) {
  if (CountsOrIdentifies(n)) return false;
  for (std::string_view exact :
       {"key", "apikey", "token", "secret", "password", "authorization", "credentials", "cookie"}) {
    if (n == exact) return true;
  }
  for (std::string_view end : {"token", "secret", "password", "apikey", "credentials"}) {
    if (n.ends_with(end)) return true;
  }
  return false;
}

bool IsSecretName(std::string_view name) {
  const std::string n = NormalizeSecretName(name);
  if (n == "sig" || IsCredentialName(n)) return true;
  for (std::string_view part : kSecretParts) {
    if (n.find(part) != std::string::npos) return true;
  }
  return false;
}

bool IsSecretMemberName(std::string_view name) {
  const std::string n = NormalizeSecretName(name);
  for (std::string_view member : kSecretMembers) {
    if (n == member) return true;
  }
  return IsCredentialName(n);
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
    const size_t amp = query.find('&', pos);
    std::string_view piece = query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (pos > 0) out += '&';
    std::string_view name = piece.substr(0, piece.find('='));
    if (std::optional<std::string> decoded = Unescape(name); decoded && IsSecretName(*decoded)) {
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

}  // namespace vorn
