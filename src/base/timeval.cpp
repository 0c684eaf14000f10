// Civil-time arithmetic on the proleptic Gregorian calendar, RFC 3339 and full-date texts parsed and
// printed the way Go's time package does (error texts included), and Go's duration texts.
#include "base/timeval.h"

#include <algorithm>
#include <array>

#include "base/strings.h"
#include "base/utf8.h"

namespace vorn {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a civil date; month 1..12.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Go's appendInt: a sign, then at least width digits.
void AppendInt(std::string& out, int64_t x, int width) {
  uint64_t u = static_cast<uint64_t>(x);
  if (x < 0) {
    out.push_back('-');
    u = ~u + 1;
  }
  std::string digits = std::to_string(u);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

// The time package's own quoting for error texts: bytes outside printable ASCII as \x escapes.
std::string TimeQuote(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const utf8::DecodedRune r = utf8::Decode(s, i);
    if (r.rune >= 0x80 || r.rune < ' ') {
      // An invalid byte is one escape; a valid rune escapes each of its bytes.
      for (size_t j = 0; j < r.size; ++j) {
        const auto c = static_cast<unsigned char>(s[i + j]);
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
      }
    } else {
      if (r.rune == '"' || r.rune == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(r.rune));
    }
    i += r.size;
  }
  out.push_back('"');
  return out;
}

// ---- layout-driven parsing, as time.Parse walks its layout ----

enum class Elem { kEnd, kLongYear, kZeroMonth, kZeroDay, kHour, kZeroMinute, kZeroSecond, kColonTZ };

struct Chunk {
  std::string_view prefix;  // literal text before the element
  Elem elem;
  std::string_view elemText;  // the element as the layout spells it
};

constexpr std::string_view kRFC3339 = "2006-01-02T15:04:05Z07:00";
constexpr std::array<Chunk, 8> kRFC3339Chunks = {{
    {"", Elem::kLongYear, "2006"},
    {"-", Elem::kZeroMonth, "01"},
    {"-", Elem::kZeroDay, "02"},
    {"T", Elem::kHour, "15"},
    {":", Elem::kZeroMinute, "04"},
    {":", Elem::kZeroSecond, "05"},
    {"", Elem::kColonTZ, "Z07:00"},
    {"", Elem::kEnd, ""},
}};

constexpr std::string_view kDateOnly = "2006-01-02";
constexpr std::array<Chunk, 4> kDateOnlyChunks = {{
    {"", Elem::kLongYear, "2006"},
    {"-", Elem::kZeroMonth, "01"},
    {"-", Elem::kZeroDay, "02"},
    {"", Elem::kEnd, ""},
}};

bool DigitAt(std::string_view s, size_t i) { return i < s.size() && IsDigit(s[i]); }

// One or two digits; fixed demands two.
bool GetNum(std::string_view& s, bool fixed, int& n) {
  if (!DigitAt(s, 0)) return false;
  if (!DigitAt(s, 1)) {
    if (fixed) return false;
    n = s[0] - '0';
    s.remove_prefix(1);
    return true;
  }
  n = (s[0] - '0') * 10 + (s[1] - '0');
  s.remove_prefix(2);
  return true;
}

Error CannotParse(std::string_view layout, std::string_view value, std::string_view valueElem,
                  std::string_view layoutElem) {
  return NewError("parsing time " + TimeQuote(value) + " as " + TimeQuote(layout) + ": cannot parse " +
                  TimeQuote(valueElem) + " as " + TimeQuote(layoutElem));
}

Error ParseProblem(std::string_view value, const std::string& message) {
  return NewError("parsing time " + TimeQuote(value) + message);
}

template <size_t N>
Result<DateTime> ParseLayout(std::string_view layout, const std::array<Chunk, N>& chunks, std::string_view input) {
  std::string_view value = input;
  int64_t year = 0;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int32_t nanos = 0;
  int32_t zoneOffset = 0;
  for (const Chunk& chunk : chunks) {
    for (char c : chunk.prefix) {
      if (value.empty() || value[0] != c) return Fail(CannotParse(layout, input, value, chunk.prefix));
      value.remove_prefix(1);
    }
    if (chunk.elem == Elem::kEnd) {
      if (!value.empty()) return Fail(ParseProblem(input, ": extra text: " + TimeQuote(value)));
      break;
    }
    const std::string_view hold = value;
    bool ok = true;
    const char* range = nullptr;
    switch (chunk.elem) {
      case Elem::kLongYear: {
        if (value.size() < 4 || !DigitAt(value, 0)) {
          ok = false;
          break;
        }
        year = 0;
        for (size_t i = 0; i < 4 && ok; ++i) {
          if (!DigitAt(value, i)) ok = false;
          year = year * 10 + (value[i] - '0');
        }
        value.remove_prefix(4);
        break;
      }
      case Elem::kZeroMonth:
        ok = GetNum(value, true, month);
        if (ok && (month <= 0 || month > 12)) range = "month";
        break;
      case Elem::kZeroDay:
        // Any two digits here; the day is checked against the month once the date is complete.
        ok = GetNum(value, true, day);
        break;
      case Elem::kHour:
        ok = GetNum(value, false, hour);
        if (hour >= 24) range = "hour";
        break;
      case Elem::kZeroMinute:
        ok = GetNum(value, true, minute);
        if (minute >= 60) range = "minute";
        break;
      case Elem::kZeroSecond: {
        ok = GetNum(value, true, second);
        if (!ok) break;
        if (second >= 60) {
          range = "second";
          break;
        }
        // A fraction the layout does not name is still taken, after a point or a comma; digits past
        // the ninth are dropped.
        if (value.size() >= 2 && (value[0] == '.' || value[0] == ',') && DigitAt(value, 1)) {
          size_t n = 2;
          while (DigitAt(value, n)) ++n;
          int32_t ns = 0;
          size_t digits = 0;
          for (size_t i = 1; i < n && digits < 9; ++i, ++digits) ns = ns * 10 + (value[i] - '0');
          for (; digits < 9; ++digits) ns *= 10;
          nanos = ns;
          value.remove_prefix(n);
        }
        break;
      }
      case Elem::kColonTZ: {
        if (!value.empty() && value[0] == 'Z') {
          value.remove_prefix(1);
          zoneOffset = 0;
          break;
        }
        if (value.size() < 6 || value[3] != ':') {
          ok = false;
          break;
        }
        std::string_view hh = value.substr(1, 2), mm = value.substr(4, 2);
        const char sign = value[0];
        value.remove_prefix(6);
        int hr = 0, mi = 0;
        ok = GetNum(hh, true, hr) && GetNum(mm, true, mi);
        // Offsets of 24 hours or 60 minutes do occur in the wild and are taken.
        if (hr > 24) range = "time zone offset hour";
        if (mi > 60) range = "time zone offset minute";
        zoneOffset = (hr * 60 + mi) * 60;
        if (sign == '-') {
          zoneOffset = -zoneOffset;
        } else if (sign != '+') {
          ok = false;
        }
        break;
      }
      case Elem::kEnd:
        break;
    }
    if (range != nullptr) return Fail(ParseProblem(input, std::string(": ") + range + " out of range"));
    if (!ok) return Fail(CannotParse(layout, input, hold, chunk.elemText));
  }
  if (day < 1 || day > DaysInMonth(year, month)) return Fail(ParseProblem(input, ": day out of range"));
  return FromCivil(year, month, day, hour, minute, second, nanos, zoneOffset);
}

}  // namespace

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeap(year)) return 29;
  return kDays[month - 1];
}

CivilTime ToCivil(const DateTime& t) {
  const int64_t local = t.seconds + t.offsetSeconds;
  const int64_t days = FloorDiv(local, 86400);
  const int64_t secOfDay = local - days * 86400;
  CivilTime c{};
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(secOfDay / 3600);
  c.minute = static_cast<int>(secOfDay / 60 % 60);
  c.second = static_cast<int>(secOfDay % 60);
  c.nanos = t.nanos;
  return c;
}

DateTime FromCivil(int64_t year, int month, int day, int hour, int minute, int second, int32_t nanos,
                   int32_t offsetSeconds) {
  // Fields out of range carry over, as time.Date normalises them (month 13 is January next year).
  const int64_t m0 = static_cast<int64_t>(month) - 1;
  year += FloorDiv(m0, 12);
  const int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
  const int64_t carry = FloorDiv(nanos, 1000000000);
  DateTime t;
  t.nanos = static_cast<int32_t>(nanos - carry * 1000000000);
  t.seconds = (DaysFromCivil(year, m, 1) + day - 1) * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second +
              carry - offsetSeconds;
  t.offsetSeconds = offsetSeconds;
  return t;
}

std::string FormatFullDate(const DateTime& t) {
  const CivilTime c = ToCivil(t);
  std::string out;
  AppendInt(out, c.year, 4);
  out.push_back('-');
  AppendInt(out, c.month, 2);
  out.push_back('-');
  AppendInt(out, c.day, 2);
  return out;
}

std::string FormatRFC3339Nano(const DateTime& t) {
  const CivilTime c = ToCivil(t);
  std::string out = FormatFullDate(t);
  out.push_back('T');
  AppendInt(out, c.hour, 2);
  out.push_back(':');
  AppendInt(out, c.minute, 2);
  out.push_back(':');
  AppendInt(out, c.second, 2);
  if (c.nanos != 0) {
    std::string frac;
    AppendInt(frac, c.nanos, 9);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out.push_back('.');
    out += frac;
  }
  if (t.offsetSeconds == 0) {
    out.push_back('Z');
  } else {
    // Minutes of offset only; seconds in an offset are not shown.
    int zone = t.offsetSeconds / 60;
    if (zone < 0) {
      out.push_back('-');
      zone = -zone;
    } else {
      out.push_back('+');
    }
    AppendInt(out, zone / 60, 2);
    out.push_back(':');
    AppendInt(out, zone % 60, 2);
  }
  return out;
}

Result<DateTime> ParseRFC3339(std::string_view s) { return ParseLayout(kRFC3339, kRFC3339Chunks, s); }

Result<DateTime> ParseFullDate(std::string_view s) { return ParseLayout(kDateOnly, kDateOnlyChunks, s); }

// ---- durations ----

namespace {

// Writes v's last prec decimal digits as a fraction, trailing zeros (and a bare point) left out, into
// the reversed buffer; returns v without them.
uint64_t AppendFracReversed(std::string& rev, uint64_t v, int prec) {
  bool print = false;
  for (int i = 0; i < prec; ++i) {
    const uint64_t digit = v % 10;
    print = print || digit != 0;
    if (print) rev.push_back(static_cast<char>('0' + digit));
    v /= 10;
  }
  if (print) rev.push_back('.');
  return v;
}

void AppendIntReversed(std::string& rev, uint64_t v) {
  do {
    rev.push_back(static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v > 0);
}

}  // namespace

std::string Duration::String() const {
  uint64_t u = static_cast<uint64_t>(nanos);
  const bool neg = nanos < 0;
  if (neg) u = ~u + 1;
  std::string rev;  // built from the end, as the digits come
  if (u < static_cast<uint64_t>(kSecond)) {
    // Under a second the unit shrinks: "1.5ms", "2µs", "3ns".
    int prec = 0;
    rev.push_back('s');
    if (u == 0) return "0s";
    if (u < static_cast<uint64_t>(kMicrosecond)) {
      prec = 0;
      rev.push_back('n');
    } else if (u < static_cast<uint64_t>(kMillisecond)) {
      prec = 3;
      rev += "\xB5\xC2";  // U+00B5 MICRO SIGN, reversed
    } else {
      prec = 6;
      rev.push_back('m');
    }
    u = AppendFracReversed(rev, u, prec);
    AppendIntReversed(rev, u);
  } else {
    rev.push_back('s');
    u = AppendFracReversed(rev, u, 9);
    AppendIntReversed(rev, u % 60);
    u /= 60;
    if (u > 0) {
      rev.push_back('m');
      AppendIntReversed(rev, u % 60);
      u /= 60;
      // Hours are the largest unit: days differ in length.
      if (u > 0) {
        rev.push_back('h');
        AppendIntReversed(rev, u);
      }
    }
  }
  if (neg) rev.push_back('-');
  std::reverse(rev.begin(), rev.end());
  return rev;
}

Result<Duration> ParseDuration(std::string_view s) {
  const std::string_view orig = s;
  const auto invalid = [&] { return Fail(NewError("time: invalid duration " + TimeQuote(orig))); };
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t d = 0;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "0") return Duration{0};
  if (s.empty()) return invalid();
  while (!s.empty()) {
    if (!(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return invalid();
    // The whole part; overflow is an invalid duration.
    uint64_t v = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (v > kLimit / 10) return invalid();
      v = v * 10 + static_cast<uint64_t>(s[i] - '0');
      if (v > kLimit) return invalid();
    }
    const bool pre = i > 0;
    s.remove_prefix(i);
    // The fraction keeps as many digits as fit and ignores the rest.
    uint64_t f = 0;
    double scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      size_t j = 0;
      bool overflow = false;
      for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
        if (overflow) continue;
        if (f > (kLimit - 1) / 10) {
          overflow = true;
          continue;
        }
        const uint64_t y = f * 10 + static_cast<uint64_t>(s[j] - '0');
        if (y > kLimit) {
          overflow = true;
          continue;
        }
        f = y;
        scale *= 10;
      }
      post = j > 0;
      s.remove_prefix(j);
    }
    if (!pre && !post) return invalid();  // no digits, as in ".s"
    size_t u = 0;
    while (u < s.size() && s[u] != '.' && !(s[u] >= '0' && s[u] <= '9')) ++u;
    if (u == 0) return Fail(NewError("time: missing unit in duration " + TimeQuote(orig)));
    const std::string_view unitText = s.substr(0, u);
    s.remove_prefix(u);
    uint64_t unit = 0;
    if (unitText == "ns") {
      unit = Duration::kNanosecond;
    } else if (unitText == "us" || unitText == "\xC2\xB5s" || unitText == "\xCE\xBCs") {  // micro sign, Greek mu
      unit = Duration::kMicrosecond;
    } else if (unitText == "ms") {
      unit = Duration::kMillisecond;
    } else if (unitText == "s") {
      unit = Duration::kSecond;
    } else if (unitText == "m") {
      unit = Duration::kMinute;
    } else if (unitText == "h") {
      unit = Duration::kHour;
    } else {
      return Fail(NewError("time: unknown unit " + TimeQuote(unitText) + " in duration " + TimeQuote(orig)));
    }
    if (v > kLimit / unit) return invalid();
    v *= unit;
    if (f > 0) {
      // A double is exact enough here: the fraction of an hour is at most 3.6e12 nanoseconds.
      v += static_cast<uint64_t>(static_cast<double>(f) * (static_cast<double>(unit) / scale));
      if (v > kLimit) return invalid();
    }
    d += v;
    if (d > kLimit) return invalid();
  }
  if (neg) return Duration{static_cast<int64_t>(~d + 1)};
  if (d > kLimit - 1) return invalid();
  return Duration{static_cast<int64_t>(d)};
}

}  // namespace vorn
