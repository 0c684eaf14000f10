// Go's strconv texts: quoting and unquoting, the float forms, and base-0 integer and float parsing.
// Exact digits come from std::to_chars/from_chars; the layout rules around them are Go's.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace vorn {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, unsigned char c) {
  out += "\\x";
  out.push_back(kLowerHex[c >> 4]);
  out.push_back(kLowerHex[c & 0xF]);
}

void AppendEscapedRune(std::string& out, char32_t r, char quote, bool asciiOnly) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (asciiOnly ? (r < 0x80 && utf8::IsPrint(r)) : utf8::IsPrint(r)) {
    utf8::AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    AppendHexByte(out, static_cast<unsigned char>(r));
    return;
  }
  if (!utf8::ValidRune(r)) r = utf8::kRuneError;
  const int digits = r < 0x10000 ? 4 : 8;
  out += digits == 4 ? "\\u" : "\\U";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kLowerHex[(r >> shift) & 0xF]);
}

std::string QuoteWith(std::string_view s, char quote, bool asciiOnly) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(quote);
  for (size_t i = 0; i < s.size();) {
    const utf8::DecodedRune r = utf8::Decode(s, i);
    if (utf8::IsInvalid(r)) {
      AppendHexByte(out, static_cast<unsigned char>(s[i]));
    } else {
      AppendEscapedRune(out, r.rune, quote, asciiOnly);
    }
    i += r.size;
  }
  out.push_back(quote);
  return out;
}

// strconv.UnquoteChar: one character or escape of a quoted literal. A \x or octal escape yields a
// single byte (which need not be UTF-8), marked by byteValue.
bool UnquoteChar(std::string_view& s, char quote, char32_t& value, bool& byteValue) {
  byteValue = false;
  if (s.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"')) return false;
  if (c >= 0x80) {
    const utf8::DecodedRune r = utf8::Decode(s);
    value = r.rune;
    s.remove_prefix(r.size);
    return true;
  }
  if (c != '\\') {
    value = c;
    s.remove_prefix(1);
    return true;
  }
  if (s.size() <= 1) return false;
  const char e = s[1];
  s.remove_prefix(2);
  switch (e) {
    case 'a':
      value = '\a';
      return true;
    case 'b':
      value = '\b';
      return true;
    case 'f':
      value = '\f';
      return true;
    case 'n':
      value = '\n';
      return true;
    case 'r':
      value = '\r';
      return true;
    case 't':
      value = '\t';
      return true;
    case 'v':
      value = '\v';
      return true;
    case '\\':
      value = '\\';
      return true;
    case '\'':
    case '"':
      if (e != quote) return false;
      value = static_cast<char32_t>(e);
      return true;
    case 'x':
    case 'u':
    case 'U': {
      const size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (s.size() < n) return false;
      char32_t v = 0;
      for (size_t j = 0; j < n; ++j) {
        const int x = HexValue(s[j]);
        if (x < 0) return false;
        v = v << 4 | static_cast<char32_t>(x);
      }
      s.remove_prefix(n);
      if (e == 'x') {
        value = v;
        byteValue = true;
        return true;
      }
      if (!utf8::ValidRune(v)) return false;
      value = v;
      return true;
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      char32_t v = static_cast<char32_t>(e - '0');
      if (s.size() < 2) return false;
      for (size_t j = 0; j < 2; ++j) {
        const int x = s[j] - '0';
        if (x < 0 || x > 7) return false;
        v = (v << 3) | static_cast<char32_t>(x);
      }
      s.remove_prefix(2);
      if (v > 255) return false;
      value = v;
      byteValue = true;
      return true;
    }
    default:
      return false;
  }
}

// ---- floats ----

// A decimal digit string d with the decimal point dp places from its start: the value is 0.d × 10^dp.
// Zero has no digits.
struct Decimal {
  std::string d;
  int dp = 0;
};

// Parses the digits of to_chars' scientific form "d.ddde±XX" (sign already removed) and drops
// trailing zeros, as Go's digit generators do.
Decimal FromScientific(std::string_view s) {
  Decimal dec;
  const size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (s[i] != '.') dec.d.push_back(s[i]);
  }
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  while (!dec.d.empty() && dec.d.back() == '0') dec.d.pop_back();
  dec.dp = dec.d.empty() ? 0 : exp + 1;
  return dec;
}

// The shortest digits that read back to |f|.
Decimal ShortestDigits(double f) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(f), std::chars_format::scientific);
  return FromScientific(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

// |f| correctly rounded to n >= 1 significant digits.
Decimal RoundedDigits(double f, int n) {
  std::string buf(static_cast<size_t>(n) + 32, '\0');
  const auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(f), std::chars_format::scientific, n - 1);
  return FromScientific(std::string_view(buf.data(), static_cast<size_t>(res.ptr - buf.data())));
}

// %e: d.ddddde±dd with prec digits after the point.
void FmtE(std::string& out, bool neg, const Decimal& dec, int prec, char fmt) {
  if (neg) out.push_back('-');
  out.push_back(dec.d.empty() ? '0' : dec.d[0]);
  if (prec > 0) {
    out.push_back('.');
    int i = 1;
    const int m = std::min(static_cast<int>(dec.d.size()), prec + 1);
    if (i < m) {
      out.append(dec.d, static_cast<size_t>(i), static_cast<size_t>(m - i));
      i = m;
    }
    for (; i <= prec; ++i) out.push_back('0');
  }
  out.push_back(fmt);
  int exp = dec.d.empty() ? 0 : dec.dp - 1;
  if (exp < 0) {
    out.push_back('-');
    exp = -exp;
  } else {
    out.push_back('+');
  }
  if (exp < 10) {
    out.push_back('0');
    out.push_back(static_cast<char>('0' + exp));
  } else {
    out += std::to_string(exp);
  }
}

// %f: plain notation with prec digits after the point.
void FmtF(std::string& out, bool neg, const Decimal& dec, int prec) {
  if (neg) out.push_back('-');
  const int nd = static_cast<int>(dec.d.size());
  if (dec.dp > 0) {
    const int m = std::min(nd, dec.dp);
    out.append(dec.d, 0, static_cast<size_t>(m));
    for (int i = m; i < dec.dp; ++i) out.push_back('0');
  } else {
    out.push_back('0');
  }
  if (prec > 0) {
    out.push_back('.');
    for (int i = 1; i <= prec; ++i) {
      const int j = dec.dp + i - 1;
      out.push_back(j >= 0 && j < nd ? dec.d[static_cast<size_t>(j)] : '0');
    }
  }
}

struct FloatBits {
  bool neg;
  uint64_t mant;  // with the implicit bit for normal numbers
  int exp;        // value = mant × 2^(exp - 52)
};

FloatBits Decompose(double f) {
  uint64_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  FloatBits fb{(bits >> 63) != 0, bits & ((uint64_t{1} << 52) - 1), static_cast<int>((bits >> 52) & 0x7FF)};
  if (fb.exp == 0) {
    fb.exp = 1;
  } else {
    fb.mant |= uint64_t{1} << 52;
  }
  fb.exp -= 1023;
  return fb;
}

// %b: mantissa "p" binary exponent, as -ddddp±ddd.
void FmtB(std::string& out, const FloatBits& fb) {
  if (fb.neg) out.push_back('-');
  out += std::to_string(fb.mant);
  out.push_back('p');
  const int exp = fb.exp - 52;
  if (exp >= 0) out.push_back('+');
  out += std::to_string(exp);
}

// %x: -0x1.yyyyp±dd, the fraction rounded to prec hex digits when prec >= 0.
void FmtX(std::string& out, int prec, char fmt, const FloatBits& fb) {
  uint64_t mant = fb.mant;
  int exp = mant == 0 ? 0 : fb.exp;
  mant <<= 60 - 52;
  while (mant != 0 && (mant & (uint64_t{1} << 60)) == 0) {
    mant <<= 1;
    --exp;
  }
  if (prec >= 0 && prec < 15) {
    const unsigned shift = static_cast<unsigned>(prec * 4);
    const uint64_t extra = (mant << shift) & ((uint64_t{1} << 60) - 1);
    mant >>= 60 - shift;
    if ((extra | (mant & 1)) > (uint64_t{1} << 59)) ++mant;
    mant <<= 60 - shift;
    if (mant & (uint64_t{1} << 61)) {
      mant >>= 1;
      ++exp;
    }
  }
  const char* hex = fmt == 'X' ? kUpperHex : kLowerHex;
  if (fb.neg) out.push_back('-');
  out.push_back('0');
  out.push_back(fmt);
  out.push_back(static_cast<char>('0' + ((mant >> 60) & 1)));
  mant <<= 4;
  if (prec < 0 && mant != 0) {
    out.push_back('.');
    while (mant != 0) {
      out.push_back(hex[(mant >> 60) & 15]);
      mant <<= 4;
    }
  } else if (prec > 0) {
    out.push_back('.');
    for (int i = 0; i < prec; ++i) {
      out.push_back(hex[(mant >> 60) & 15]);
      mant <<= 4;
    }
  }
  out.push_back(fmt == 'X' ? 'P' : 'p');
  if (exp < 0) {
    out.push_back('-');
    exp = -exp;
  } else {
    out.push_back('+');
  }
  if (exp < 10) out.push_back('0');
  out += std::to_string(exp);
}

// ---- parsing ----

Error NewNumError(std::string_view func, std::string_view num, const Error& cause) {
  return MakeError<NumError>(std::string(func), std::string(num), cause);
}

char Lower(char c) { return static_cast<char>(c | ('x' - 'X')); }

// Underscores may only separate digits, or follow a base prefix, as in Go literals.
bool UnderscoreOK(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! other
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// The float literal at the start of s, checked as strconv's readFloat does. clean receives the
// mantissa and exponent without sign, prefix or underscores, ready for from_chars; magnitude is the
// decimal (or, for hex, binary) exponent of the leading digit, which tells overflow from underflow.
struct FloatLiteral {
  bool ok = false;
  bool neg = false;
  bool hex = false;
  bool zero = true;
  size_t end = 0;
  std::string clean;
  long magnitude = 0;
};

FloatLiteral ReadFloat(std::string_view s) {
  FloatLiteral lit;
  size_t i = 0;
  bool underscores = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    lit.neg = s[i] == '-';
    ++i;
  }
  char expChar = 'e';
  if (i + 2 < s.size() && s[i] == '0' && Lower(s[i + 1]) == 'x') {
    lit.hex = true;
    expChar = 'p';
    i += 2;
  }
  bool sawDot = false, sawDigits = false;
  long nd = 0, dp = 0;  // significant digits seen; point position relative to them
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_') {
      underscores = true;
      continue;
    }
    if (c == '.') {
      if (sawDot) break;
      sawDot = true;
      dp = nd;
      lit.clean.push_back('.');
      continue;
    }
    const bool digit = (c >= '0' && c <= '9') || (lit.hex && Lower(c) >= 'a' && Lower(c) <= 'f');
    if (!digit) break;
    sawDigits = true;
    lit.clean.push_back(c);
    if (c == '0' && nd == 0) {
      --dp;
      continue;
    }
    ++nd;
    lit.zero = false;
  }
  if (!sawDigits) return lit;
  if (!sawDot) dp = nd;
  if (lit.hex) dp *= 4;
  if (i < s.size() && Lower(s[i]) == expChar) {
    ++i;
    if (i >= s.size()) return lit;
    int esign = 1;
    if (s[i] == '+') {
      ++i;
    } else if (s[i] == '-') {
      ++i;
      esign = -1;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return lit;
    long e = 0;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '_'); ++i) {
      if (s[i] == '_') {
        underscores = true;
        continue;
      }
      if (e < 1000000) e = e * 10 + (s[i] - '0');
    }
    dp += e * esign;
    lit.clean.push_back(expChar);
    lit.clean += std::to_string(e * esign);
  } else if (lit.hex) {
    return lit;  // a hex mantissa needs its binary exponent
  }
  if (underscores && !UnderscoreOK(s.substr(0, i))) return lit;
  lit.magnitude = dp;
  lit.end = i;
  lit.ok = true;
  return lit;
}

size_t CommonPrefixLenIgnoreCase(std::string_view s, std::string_view prefix) {
  size_t n = 0;
  while (n < s.size() && n < prefix.size() && Lower(s[n]) == prefix[n]) ++n;
  return n;
}

// "inf", "infinity" (either with a sign) and "nan", in any case; returns the length taken.
size_t Special(std::string_view s, double& value) {
  if (s.empty()) return 0;
  double sign = 1;
  size_t nsign = 0;
  std::string_view rest = s;
  if (s[0] == '+' || s[0] == '-') {
    sign = s[0] == '-' ? -1 : 1;
    nsign = 1;
    rest.remove_prefix(1);
  } else if (Lower(s[0]) == 'n') {
    if (CommonPrefixLenIgnoreCase(s, "nan") == 3) {
      value = std::numeric_limits<double>::quiet_NaN();
      return 3;
    }
    return 0;
  }
  size_t n = CommonPrefixLenIgnoreCase(rest, "infinity");
  if (n > 3 && n < 8) n = 3;
  if (n == 3 || n == 8) {
    value = sign * std::numeric_limits<double>::infinity();
    return nsign + n;
  }
  return 0;
}

}  // namespace

// ---- quoting ----

std::string Quote(std::string_view s) { return QuoteWith(s, '"', false); }

std::string QuoteToASCII(std::string_view s) { return QuoteWith(s, '"', true); }

namespace {

// The part of s a message repeats, and whether that is all of it.
std::string_view EchoedPart(std::string_view s) {
  if (s.size() <= kEchoedMost) return s;
  const std::string_view head = s.substr(0, kEchoedMost);
  return head.substr(0, utf8::WholeCharacters(head));
}

std::string EchoedLength(std::string_view s) { return " (" + std::to_string(s.size()) + " bytes)"; }

}  // namespace

std::string Echoed(std::string_view s) {
  const std::string_view part = EchoedPart(s);
  if (part.size() == s.size()) return std::string(s);
  return std::string(part) + "\xE2\x80\xA6" + EchoedLength(s);
}

std::string QuoteEchoed(std::string_view s) {
  const std::string_view part = EchoedPart(s);
  if (part.size() == s.size()) return Quote(s);
  return Quote(std::string(part) + "\xE2\x80\xA6") + EchoedLength(s);
}

std::string QuoteRune(char32_t r) {
  if (!utf8::ValidRune(r)) r = utf8::kRuneError;
  std::string out = "'";
  AppendEscapedRune(out, r, '\'', false);
  out.push_back('\'');
  return out;
}

bool CanBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const utf8::DecodedRune r = utf8::Decode(s, i);
    i += r.size;
    if (r.size > 1) {
      if (r.rune == 0xFEFF) return false;  // an invisible byte-order mark
      continue;
    }
    if (r.rune == utf8::kRuneError) return false;
    if ((r.rune < ' ' && r.rune != '\t') || r.rune == '`' || r.rune == 0x7F) return false;
  }
  return true;
}

Result<std::string> Unquote(std::string_view in) {
  if (in.size() < 2) return Fail(ErrSyntax());
  const char quote = in[0];
  if (in.back() != quote) return Fail(ErrSyntax());
  const std::string_view body = in.substr(1, in.size() - 2);
  if (quote == '`') {
    if (body.find('`') != std::string_view::npos) return Fail(ErrSyntax());
    // Carriage returns inside raw literals are discarded, as the Go language says.
    std::string out;
    for (char c : body) {
      if (c != '\r') out.push_back(c);
    }
    return out;
  }
  if (quote != '"' && quote != '\'') return Fail(ErrSyntax());
  std::string out;
  std::string_view rest = in.substr(1);
  size_t count = 0;
  while (!rest.empty() && rest[0] != quote) {
    if (rest[0] == '\n') return Fail(ErrSyntax());
    char32_t value = 0;
    bool byteValue = false;
    if (!UnquoteChar(rest, quote, value, byteValue)) return Fail(ErrSyntax());
    if (byteValue) {
      out.push_back(static_cast<char>(value));
    } else {
      utf8::AppendRune(out, value);
    }
    ++count;
    if (quote == '\'') break;
  }
  if (rest.size() != 1 || rest[0] != quote) return Fail(ErrSyntax());
  if (quote == '\'' && count != 1) return Fail(ErrSyntax());
  return out;
}

// ---- float formatting ----

std::string FormatFloat(double f, char fmt, int prec) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "+Inf" : "-Inf";
  const bool neg = std::signbit(f);
  std::string out;
  if (fmt == 'b') {
    FmtB(out, Decompose(f));
    return out;
  }
  if (fmt == 'x' || fmt == 'X') {
    FmtX(out, prec, fmt, Decompose(f));
    return out;
  }
  if (fmt == 'f' && prec >= 0) {
    // Exact decimal rounding at a fixed position, halfway cases to even.
    std::string buf(static_cast<size_t>(prec) + 330, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), f, std::chars_format::fixed, prec);
    buf.resize(static_cast<size_t>(res.ptr - buf.data()));
    return buf;
  }
  const bool shortest = prec < 0;
  Decimal dec;
  if (shortest) {
    dec = ShortestDigits(f);
    const int nd = static_cast<int>(dec.d.size());
    switch (fmt) {
      case 'e':
      case 'E':
        prec = std::max(nd - 1, 0);
        break;
      case 'f':
        prec = std::max(nd - dec.dp, 0);
        break;
      default:
        prec = nd;
        break;
    }
  } else if (fmt == 'e' || fmt == 'E') {
    dec = RoundedDigits(f, prec + 1);
  } else {
    if (prec == 0) prec = 1;
    dec = RoundedDigits(f, prec);
  }
  const int nd = static_cast<int>(dec.d.size());
  switch (fmt) {
    case 'e':
    case 'E':
      FmtE(out, neg, dec, prec, fmt);
      return out;
    case 'f':
      FmtF(out, neg, dec, prec);
      return out;
    case 'g':
    case 'G': {
      int eprec = prec;
      if (eprec > nd && nd >= dec.dp) eprec = nd;
      // Shortest output switches to exponent form from a million on, like %v.
      if (shortest) eprec = 6;
      const int exp = dec.dp - 1;
      if (exp < -4 || exp >= eprec) {
        if (prec > nd) prec = nd;
        FmtE(out, neg, dec, prec - 1, fmt == 'g' ? 'e' : 'E');
        return out;
      }
      if (prec > dec.dp) prec = nd;
      FmtF(out, neg, dec, std::max(prec - dec.dp, 0));
      return out;
    }
    default:
      out = "%";
      out.push_back(fmt);
      return out;
  }
}

std::string FormatFloatG(double f) { return FormatFloat(f, 'g', -1); }

std::string FormatFloatF(double f) { return FormatFloat(f, 'f', -1); }

std::string FormatFloatJSON(double f) {
  // ECMAScript writes negative zero as 0: no reader of the text tells the two apart by its sign.
  if (f == 0) return "0";
  const double abs = std::fabs(f);
  const bool exponent = abs != 0 && (abs < 1e-6 || abs >= 1e21);
  std::string s = FormatFloat(f, exponent ? 'e' : 'f', -1);
  if (exponent) {
    // "1e-07" becomes "1e-7", as ECMAScript writes it.
    const size_t n = s.size();
    if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') {
      s[n - 2] = s[n - 1];
      s.pop_back();
    }
  }
  return s;
}

// ---- parsing ----

const Error& ErrSyntax() {
  static const Error err = NewError("invalid syntax");
  return err;
}

const Error& ErrRange() {
  static const Error err = NewError("value out of range");
  return err;
}

NumError::NumError(std::string func, std::string num, Error err)
    : func(std::move(func)), num(std::move(num)), err(std::move(err)) {}

std::string NumError::Message() const { return "strconv." + func + ": parsing " + Quote(num) + ": " + err.Text(); }

std::vector<Error> NumError::Unwrap() const { return {err}; }

Result<int64_t> ParseIntBase0(std::string_view s0) {
  constexpr std::string_view kFunc = "ParseInt";
  if (s0.empty()) return Fail(NewNumError(kFunc, s0, ErrSyntax()));
  std::string_view s = s0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return Fail(NewNumError(kFunc, s0, ErrSyntax()));
  const std::string_view digitsWithPrefix = s;  // what the underscore rule looks at
  unsigned base = 10;
  if (s[0] == '0') {
    if (s.size() >= 3 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const uint64_t cutoff = kMax / base + 1;
  uint64_t n = 0;
  bool underscores = false;
  bool overflow = false;
  for (char c : s) {
    unsigned d;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
      d = static_cast<unsigned>(Lower(c) - 'a' + 10);
    } else {
      return Fail(NewNumError(kFunc, s0, ErrSyntax()));
    }
    if (d >= base) return Fail(NewNumError(kFunc, s0, ErrSyntax()));
    // Go reports overflow as soon as it happens, before looking at the rest of the text.
    if (n >= cutoff) {
      overflow = true;
      break;
    }
    n *= base;
    const uint64_t n1 = n + d;
    if (n1 < n) {
      overflow = true;
      break;
    }
    n = n1;
  }
  if (!overflow && underscores && !UnderscoreOK(digitsWithPrefix)) {
    return Fail(NewNumError(kFunc, s0, ErrSyntax()));
  }
  constexpr uint64_t kCutoff = uint64_t{1} << 63;
  if (overflow || (!neg && n >= kCutoff) || (neg && n > kCutoff)) return Fail(NewNumError(kFunc, s0, ErrRange()));
  if (neg) return static_cast<int64_t>(~n + 1);
  return static_cast<int64_t>(n);
}

std::optional<int64_t> Atoi(std::string_view s) {
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  // Unsigned: a second sign is no digit.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude > kMaxPositive + (negative ? 1 : 0)) return std::nullopt;
  if (negative) {
    return magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  }
  return static_cast<int64_t>(magnitude);
}

Result<double> ParseFloat(std::string_view s) {
  constexpr std::string_view kFunc = "ParseFloat";
  double special = 0;
  if (const size_t n = Special(s, special); n > 0) {
    if (n != s.size()) return Fail(NewNumError(kFunc, s, ErrSyntax()));
    return special;
  }
  const FloatLiteral lit = ReadFloat(s);
  if (!lit.ok || lit.end != s.size()) return Fail(NewNumError(kFunc, s, ErrSyntax()));
  if (lit.zero) return lit.neg ? -0.0 : 0.0;
  double value = 0;
  const char* first = lit.clean.data();
  const char* last = first + lit.clean.size();
  const auto res = std::from_chars(first, last, value, lit.hex ? std::chars_format::hex : std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is an error (±Inf); too small silently becomes zero, as in Go.
    if (lit.magnitude > 0) {
      return Fail(NewNumError(kFunc, s, ErrRange()));
    }
    value = 0;
  } else if (res.ec != std::errc() || res.ptr != last) {
    return Fail(NewNumError(kFunc, s, ErrSyntax()));
  }
  if (std::isinf(value)) return Fail(NewNumError(kFunc, s, ErrRange()));
  return lit.neg ? -value : value;
}

}  // namespace vorn
