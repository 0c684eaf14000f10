// Small string helpers shared across layers.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorn {

// The ASCII digits 0 to 9.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case; -1 for any other byte.
constexpr int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ASCII letters and digits.
constexpr bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII white space strings.TrimSpace removes: space, \t, \n, \v, \f, \r.
constexpr bool IsSpaceASCII(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr char ToLowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with ASCII letters lower-cased; other bytes unchanged.
inline std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToLowerASCII(c);
  return out;
}

// Makes room in out for n more bytes. A large run is given room beyond itself, so that what a writer appends after
// it does not make the string move, copying the run once more, right away; smaller ones grow out geometrically.
inline void ReserveFor(std::string& out, size_t n) {
  constexpr size_t kLargeRun = size_t{1} << 20;
  const size_t need = out.size() + n;
  if (need <= out.capacity()) return;
  out.reserve(n >= kLargeRun ? need + need / 8 : need);
}

// strings.TrimSpace for ASCII white space (IsSpaceASCII).
constexpr std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsSpaceASCII(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpaceASCII(s.back())) s.remove_suffix(1);
  return s;
}

// The text without its trailing ASCII white space (IsSpaceASCII).
constexpr std::string_view TrimRightSpace(std::string_view s) {
  while (!s.empty() && IsSpaceASCII(s.back())) s.remove_suffix(1);
  return s;
}

// strings.Join: the values with sep between them.
inline std::string Join(std::span<const std::string_view> values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += sep;
    out += values[i];
  }
  return out;
}

inline std::string Join(std::span<const std::string> values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += sep;
    out += values[i];
  }
  return out;
}

// strings.Repeat: n copies of s; none when n is 0 or less.
inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// strings.EqualFold restricted to ASCII: equal ignoring the case of ASCII letters.
constexpr bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLowerASCII(a[i]) != ToLowerASCII(b[i])) return false;
  }
  return true;
}

}  // namespace vorn
