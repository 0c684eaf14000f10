// Go-style text formatting: the %s %d %q %v %w verbs the messages are written with, and the
// number, time and header texts the wire formats and messages rely on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/timeval.h"

namespace vorn {

// One argument of Sprintf/Errorf.
class FmtArg {
 public:
  using Storage = std::variant<std::string_view, std::string, int64_t, uint64_t, double, bool, Error, DateTime>;
  FmtArg(std::string_view s) : v_(s) {}
  FmtArg(const std::string& s) : v_(std::string_view(s)) {}
  FmtArg(const char* s) : v_(std::string_view(s)) {}
  FmtArg(int v) : v_(int64_t{v}) {}
  FmtArg(long v) : v_(int64_t{v}) {}
  FmtArg(long long v) : v_(int64_t{v}) {}
  FmtArg(unsigned v) : v_(uint64_t{v}) {}
  FmtArg(unsigned long v) : v_(uint64_t{v}) {}
  FmtArg(unsigned long long v) : v_(uint64_t{v}) {}
  FmtArg(double v) : v_(v) {}
  FmtArg(bool v) : v_(v) {}
  FmtArg(const Error& e) : v_(e) {}
  FmtArg(const DateTime& t) : v_(t) {}
  const Storage& get() const { return v_; }

 private:
  Storage v_;
};

// Go's fmt.Sprintf for the verbs %s %d %q %v %w %x %% (and %t for booleans). %w prints the
// error's text. A verb that does not fit its argument prints Go's %!verb(type=value) form.
std::string Sprintf(std::string_view format, std::initializer_list<FmtArg> args);

// fmt.Errorf: the formatted text; every %w argument becomes a wrapped cause, in order.
Error ErrorfArgs(std::string_view format, std::initializer_list<FmtArg> args);

template <typename... A>
std::string Format(std::string_view format, const A&... args) {
  return Sprintf(format, {FmtArg(args)...});
}

template <typename... A>
Error Errorf(std::string_view format, const A&... args) {
  return ErrorfArgs(format, {FmtArg(args)...});
}

// strconv.Quote: double quotes, Go escapes, non-printable runes as \x / \u / \U.
std::string Quote(std::string_view s);
// The most bytes of a value from outside (a profile name, a protocol version) that a message repeats: a refusal of
// a 10 KB word says what it was without handing all of it back.
inline constexpr size_t kEchoedMost = 200;
// s as a message repeats it: whole up to kEchoedMost bytes; else its first bytes up to there (never half a
// character), "…" and how long s was: "aaaa… (10240 bytes)".
std::string Echoed(std::string_view s);
// The same quoted as Quote quotes: "\"aaaa…\" (10240 bytes)"; Quote(s) itself up to kEchoedMost bytes.
std::string QuoteEchoed(std::string_view s);
// strconv.QuoteToASCII: as Quote, with every non-ASCII rune escaped too.
std::string QuoteToASCII(std::string_view s);
// strconv.QuoteRune: a single-quoted rune literal; an invalid rune prints as U+FFFD.
std::string QuoteRune(char32_t r);
// strconv.CanBackquote: whether s can stand unchanged between back quotes.
bool CanBackquote(std::string_view s);
// strconv.Unquote of a double-quoted, back-quoted or single-quoted (one rune) literal; ErrSyntax otherwise.
Result<std::string> Unquote(std::string_view s);

// strconv.FormatFloat(f, fmt, prec, 64) for fmt 'b', 'e', 'E', 'f', 'g', 'G', 'x', 'X'; prec -1 means
// the fewest digits that read back to f.
std::string FormatFloat(double f, char fmt, int prec);
// strconv.FormatFloat(f, 'g', -1, 64): 1e+06, 100000, 1e-05, 0.25.
std::string FormatFloatG(double f);
// strconv.FormatFloat(f, 'f', -1, 64): plain notation, shortest round-trip digits.
std::string FormatFloatF(double f);
// The JSON number form (ECMAScript style): plain for 1e-6 <= |f| < 1e21, else exponent "1e+21", "1e-7"; negative
// zero is "0".
// NaN and the infinities have no JSON form: the caller refuses them (they come back as "NaN", "+Inf", "-Inf").
std::string FormatFloatJSON(double f);

// strconv.ErrSyntax ("invalid syntax") and strconv.ErrRange ("value out of range"): the causes a
// NumError wraps, and what Unquote fails with.
const Error& ErrSyntax();
const Error& ErrRange();

// strconv.NumError: "strconv.ParseInt: parsing \"abc\": invalid syntax"; unwraps to its cause.
class NumError final : public ErrorNode {
 public:
  NumError(std::string func, std::string num, Error err);
  std::string Message() const override;
  std::vector<Error> Unwrap() const override;

  std::string func;  // "ParseInt", "ParseFloat"
  std::string num;   // the text that was parsed
  Error err;         // ErrSyntax() or ErrRange()
};

// strconv.ParseInt(s, 0, 64): base prefixes 0x, 0o, 0b and a leading 0; underscores between digits
// (and after a prefix) as in Go literals: "1_000", "0x_1f".
Result<int64_t> ParseIntBase0(std::string_view s);
// strconv.Atoi: an optional sign and decimal digits, all of the text, within 64 bits; none for anything else.
std::optional<int64_t> Atoi(std::string_view s);
// strconv.ParseFloat(s, 64).
Result<double> ParseFloat(std::string_view s);

// net/textproto.CanonicalMIMEHeaderKey: "x-on-behalf-of" -> "X-On-Behalf-Of".
std::string CanonicalHeaderKey(std::string_view key);

}  // namespace vorn
