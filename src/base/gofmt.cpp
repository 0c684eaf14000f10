// The printf engine behind Sprintf and Errorf, following Go's fmt: flags, width, precision, argument
// indexes, the %!verb(type=value) forms for misfits, and %w collecting wrapped causes.
#include "base/gofmt.h"

#include <algorithm>
#include <type_traits>

#include "base/utf8.h"

namespace vorn {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdefx";
constexpr char kUpperDigits[] = "0123456789ABCDEFX";

bool IsNilError(const FmtArg& arg) {
  const auto* err = std::get_if<Error>(&arg.get());
  return err != nullptr && !*err;
}

// The Go type an argument stands for, as %T and the misfit forms print it.
const char* TypeName(const FmtArg& arg) {
  switch (arg.get().index()) {
    case 0:
    case 1:
      return "string";
    case 2:
      return "int";
    case 3:
      return "uint";
    case 4:
      return "float64";
    case 5:
      return "bool";
    case 6:
      return "error";
    default:
      return "time.Time";
  }
}

bool TooLarge(int64_t x) {
  constexpr int64_t kMax = 1000000;
  return x > kMax || x < -kMax;
}

// A number at s[start, end): its value, whether there was one, and where it stopped.
struct ParsedNum {
  int num = 0;
  bool isNum = false;
  size_t next = 0;
};

ParsedNum ParseNum(std::string_view s, size_t start, size_t end) {
  ParsedNum p{0, false, end};
  if (start >= end) return p;
  size_t i = start;
  for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (TooLarge(p.num)) return ParsedNum{0, false, end};
    p.num = p.num * 10 + (s[i] - '0');
    p.isNum = true;
  }
  p.next = i;
  return p;
}

class Printer {
 public:
  Printer(std::string_view format, std::initializer_list<FmtArg> args) : format_(format), args_(args) {}

  void Run();
  const std::string& text() const { return buf_; }
  std::vector<Error> WrappedErrors();

 private:
  struct Flags {
    bool plus = false, minus = false, sharp = false, space = false, zero = false;
    bool plusV = false, sharpV = false;
    bool widPresent = false, precPresent = false;
    int wid = 0, prec = 0;
  };

  const FmtArg& Arg(size_t i) const { return *(args_.begin() + i); }
  size_t NumArgs() const { return args_.size(); }

  void ArgNumber(size_t& argNum, size_t& i, bool& found);
  bool IntFromArg(size_t& argNum, int& num);

  void PrintArg(const FmtArg& arg, char32_t verb);
  void BadVerb(const FmtArg* arg, char32_t verb);
  void WriteRune(char32_t r) { utf8::AppendRune(buf_, r); }

  void WritePadding(int n);
  void Pad(std::string_view s);
  std::string_view Truncate(std::string_view s) const;

  void FmtString(std::string_view s, char32_t verb, const FmtArg& arg);
  void FmtS(std::string_view s) { Pad(Truncate(s)); }
  void FmtQ(std::string_view s);
  void FmtSx(std::string_view s, const char* digits);
  void FmtBool(bool b, char32_t verb, const FmtArg& arg);
  void FmtInteger(uint64_t u, bool isSigned, char32_t verb, const FmtArg& arg);
  void FmtIntegerBase(uint64_t u, unsigned base, bool isSigned, char32_t verb, const char* digits);
  void FmtFloatVerb(double v, char32_t verb, const FmtArg& arg);
  void FmtFloat(double v, char verb, int prec);
  void FmtText(const std::string& text, char32_t verb, const FmtArg& arg);

  std::string_view format_;
  std::initializer_list<FmtArg> args_;
  std::string buf_;
  Flags f_;
  bool reordered_ = false;
  bool goodArgNum_ = true;
  std::vector<size_t> wrapped_;
};

void Printer::ArgNumber(size_t& argNum, size_t& i, bool& found) {
  found = false;
  if (i >= format_.size() || format_[i] != '[') return;
  reordered_ = true;
  // An index needs at least "[n]".
  const std::string_view rest = format_.substr(i);
  size_t width = 1;
  bool ok = false;
  int index = 0;
  if (rest.size() >= 3) {
    for (size_t j = 1; j < rest.size(); ++j) {
      if (rest[j] == ']') {
        const ParsedNum p = ParseNum(rest, 1, j);
        width = j + 1;
        if (p.isNum && p.next == j) {
          ok = true;
          index = p.num - 1;  // indexes count from one
        }
        break;
      }
    }
  }
  i += width;
  if (ok && index >= 0 && static_cast<size_t>(index) < NumArgs()) {
    argNum = static_cast<size_t>(index);
    found = true;
    return;
  }
  goodArgNum_ = false;
  found = ok;
}

bool Printer::IntFromArg(size_t& argNum, int& num) {
  num = 0;
  if (argNum >= NumArgs()) return false;
  bool isInt = false;
  const auto& v = Arg(argNum).get();
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (!TooLarge(*i)) {
      num = static_cast<int>(*i);
      isInt = true;
    }
  } else if (const auto* u = std::get_if<uint64_t>(&v)) {
    if (*u <= 1000000) {
      num = static_cast<int>(*u);
      isInt = true;
    }
  }
  ++argNum;
  return isInt;
}

void Printer::Run() {
  const size_t end = format_.size();
  size_t argNum = 0;
  bool afterIndex = false;
  for (size_t i = 0; i < end;) {
    goodArgNum_ = true;
    const size_t lasti = i;
    while (i < end && format_[i] != '%') ++i;
    buf_.append(format_.substr(lasti, i - lasti));
    if (i >= end) break;
    ++i;  // the '%'

    f_ = Flags{};
    for (bool flags = true; flags && i < end;) {
      switch (format_[i]) {
        case '#':
          f_.sharp = true;
          break;
        case '0':
          f_.zero = !f_.minus;
          break;  // zero padding only on the left
        case '+':
          f_.plus = true;
          break;
        case '-':
          f_.minus = true;
          f_.zero = false;
          break;
        case ' ':
          f_.space = true;
          break;
        default:
          flags = false;
          continue;
      }
      ++i;
    }

    ArgNumber(argNum, i, afterIndex);

    if (i < end && format_[i] == '*') {
      ++i;
      f_.widPresent = IntFromArg(argNum, f_.wid);
      if (!f_.widPresent) buf_ += "%!(BADWIDTH)";
      if (f_.wid < 0) {
        f_.wid = -f_.wid;
        f_.minus = true;
        f_.zero = false;
      }
      afterIndex = false;
    } else {
      const ParsedNum p = ParseNum(format_, i, end);
      f_.wid = p.num;
      f_.widPresent = p.isNum;
      i = p.next;
      if (afterIndex && f_.widPresent) goodArgNum_ = false;
    }

    if (i + 1 <= end && format_[i] == '.') {
      ++i;
      if (afterIndex) goodArgNum_ = false;
      ArgNumber(argNum, i, afterIndex);
      if (i < end && format_[i] == '*') {
        ++i;
        f_.precPresent = IntFromArg(argNum, f_.prec);
        if (f_.prec < 0) {
          f_.prec = 0;
          f_.precPresent = false;
        }
        if (!f_.precPresent) buf_ += "%!(BADPREC)";
        afterIndex = false;
      } else {
        const ParsedNum p = ParseNum(format_, i, end);
        f_.prec = p.num;
        f_.precPresent = true;  // a lone '.' means precision zero
        i = p.next;
      }
    }

    if (!afterIndex) ArgNumber(argNum, i, afterIndex);

    if (i >= end) {
      buf_ += "%!(NOVERB)";
      break;
    }
    const utf8::DecodedRune verb = utf8::Decode(format_, i);
    i += verb.size;

    if (verb.rune == '%') {
      buf_.push_back('%');  // takes no argument and ignores width and precision
    } else if (!goodArgNum_) {
      buf_ += "%!";
      WriteRune(verb.rune);
      buf_ += "(BADINDEX)";
    } else if (argNum >= NumArgs()) {
      buf_ += "%!";
      WriteRune(verb.rune);
      buf_ += "(MISSING)";
    } else {
      if (verb.rune == 'w') wrapped_.push_back(argNum);
      if (verb.rune == 'v' || verb.rune == 'w') {
        f_.sharpV = f_.sharp;
        f_.sharp = false;
        f_.plusV = f_.plus;
        f_.plus = false;
      }
      PrintArg(Arg(argNum), verb.rune);
      ++argNum;
    }
  }

  if (!reordered_ && argNum < NumArgs()) {
    f_ = Flags{};
    buf_ += "%!(EXTRA ";
    for (size_t k = argNum; k < NumArgs(); ++k) {
      if (k > argNum) buf_ += ", ";
      if (IsNilError(Arg(k))) {
        buf_ += "<nil>";
      } else {
        buf_ += TypeName(Arg(k));
        buf_.push_back('=');
        PrintArg(Arg(k), 'v');
      }
    }
    buf_.push_back(')');
  }
}

std::vector<Error> Printer::WrappedErrors() {
  if (reordered_) std::sort(wrapped_.begin(), wrapped_.end());
  std::vector<Error> errs;
  for (size_t k = 0; k < wrapped_.size(); ++k) {
    if (k > 0 && wrapped_[k - 1] == wrapped_[k]) continue;
    const auto* err = std::get_if<Error>(&Arg(wrapped_[k]).get());
    if (err != nullptr && *err) errs.push_back(*err);
  }
  return errs;
}

void Printer::BadVerb(const FmtArg* arg, char32_t verb) {
  buf_ += "%!";
  WriteRune(verb);
  buf_.push_back('(');
  if (arg != nullptr && !IsNilError(*arg)) {
    buf_ += TypeName(*arg);
    buf_.push_back('=');
    PrintArg(*arg, 'v');
  } else {
    buf_ += "<nil>";
  }
  buf_.push_back(')');
}

void Printer::WritePadding(int n) {
  if (n <= 0) return;
  buf_.append(static_cast<size_t>(n), f_.zero ? '0' : ' ');
}

void Printer::Pad(std::string_view s) {
  if (!f_.widPresent || f_.wid == 0) {
    buf_.append(s);
    return;
  }
  const int width = f_.wid - static_cast<int>(utf8::RuneCount(s));
  if (!f_.minus) {
    WritePadding(width);
    buf_.append(s);
  } else {
    buf_.append(s);
    WritePadding(width);
  }
}

std::string_view Printer::Truncate(std::string_view s) const {
  if (!f_.precPresent) return s;
  int n = f_.prec;
  for (size_t i = 0; i < s.size();) {
    if (--n < 0) return s.substr(0, i);
    i += utf8::Decode(s, i).size;
  }
  return s;
}

void Printer::PrintArg(const FmtArg& arg, char32_t verb) {
  if (IsNilError(arg)) {
    if (verb == 'T' || verb == 'v') {
      Pad("<nil>");
    } else {
      BadVerb(nullptr, verb);
    }
    return;
  }
  if (verb == 'T') {
    FmtS(TypeName(arg));
    return;
  }
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) {
          FmtString(v, verb, arg);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          FmtInteger(static_cast<uint64_t>(v), true, verb, arg);
        } else if constexpr (std::is_same_v<T, uint64_t>) {
          FmtInteger(v, false, verb, arg);
        } else if constexpr (std::is_same_v<T, double>) {
          FmtFloatVerb(v, verb, arg);
        } else if constexpr (std::is_same_v<T, bool>) {
          FmtBool(v, verb, arg);
        } else if constexpr (std::is_same_v<T, Error>) {
          // An error prints as its text; %w is %v of it.
          FmtText(v.Text(), verb == 'w' ? 'v' : verb, arg);
        } else {
          if (verb == 'w') {
            BadVerb(&arg, verb);
          } else {
            FmtText(FormatRFC3339Nano(v), verb, arg);
          }
        }
      },
      arg.get());
}

// A value with a text form (an error, a time) takes the string verbs; others are misfits.
void Printer::FmtText(const std::string& text, char32_t verb, const FmtArg& arg) {
  switch (verb) {
    case 'v':
    case 's':
    case 'x':
    case 'X':
    case 'q':
      FmtString(text, verb, arg);
      return;
    default:
      BadVerb(&arg, verb);
      return;
  }
}

void Printer::FmtString(std::string_view s, char32_t verb, const FmtArg& arg) {
  switch (verb) {
    case 'v':
      if (f_.sharpV) {
        FmtQ(s);
      } else {
        FmtS(s);
      }
      return;
    case 's':
      FmtS(s);
      return;
    case 'x':
      FmtSx(s, kLowerDigits);
      return;
    case 'X':
      FmtSx(s, kUpperDigits);
      return;
    case 'q':
      FmtQ(s);
      return;
    default:
      BadVerb(&arg, verb);
      return;
  }
}

void Printer::FmtQ(std::string_view s) {
  s = Truncate(s);
  if (f_.sharp && CanBackquote(s)) {
    Pad("`" + std::string(s) + "`");
    return;
  }
  Pad(f_.plus ? QuoteToASCII(s) : Quote(s));
}

void Printer::FmtSx(std::string_view s, const char* digits) {
  size_t length = s.size();
  if (f_.precPresent && static_cast<size_t>(f_.prec) < length) length = static_cast<size_t>(f_.prec);
  int width = 2 * static_cast<int>(length);
  if (width == 0) {
    if (f_.widPresent) WritePadding(f_.wid);
    return;
  }
  if (f_.space) {
    if (f_.sharp) width *= 2;
    width += static_cast<int>(length) - 1;
  } else if (f_.sharp) {
    width += 2;
  }
  if (f_.widPresent && f_.wid > width && !f_.minus) WritePadding(f_.wid - width);
  if (f_.sharp) {
    buf_.push_back('0');
    buf_.push_back(digits[16]);
  }
  for (size_t i = 0; i < length; ++i) {
    if (f_.space && i > 0) {
      buf_.push_back(' ');
      if (f_.sharp) {
        buf_.push_back('0');
        buf_.push_back(digits[16]);
      }
    }
    const auto c = static_cast<unsigned char>(s[i]);
    buf_.push_back(digits[c >> 4]);
    buf_.push_back(digits[c & 0xF]);
  }
  if (f_.widPresent && f_.wid > width && f_.minus) WritePadding(f_.wid - width);
}

void Printer::FmtBool(bool b, char32_t verb, const FmtArg& arg) {
  if (verb == 't' || verb == 'v') {
    Pad(b ? "true" : "false");
  } else {
    BadVerb(&arg, verb);
  }
}

void Printer::FmtInteger(uint64_t u, bool isSigned, char32_t verb, const FmtArg& arg) {
  switch (verb) {
    case 'v':
      if (f_.sharpV && !isSigned) {
        const bool sharp = f_.sharp;
        f_.sharp = true;
        FmtIntegerBase(u, 16, false, 'v', kLowerDigits);
        f_.sharp = sharp;
      } else {
        FmtIntegerBase(u, 10, isSigned, verb, kLowerDigits);
      }
      return;
    case 'd':
      FmtIntegerBase(u, 10, isSigned, verb, kLowerDigits);
      return;
    case 'b':
      FmtIntegerBase(u, 2, isSigned, verb, kLowerDigits);
      return;
    case 'o':
    case 'O':
      FmtIntegerBase(u, 8, isSigned, verb, kLowerDigits);
      return;
    case 'x':
      FmtIntegerBase(u, 16, isSigned, verb, kLowerDigits);
      return;
    case 'X':
      FmtIntegerBase(u, 16, isSigned, verb, kUpperDigits);
      return;
    case 'c': {
      std::string s;
      utf8::AppendRune(s, u > utf8::kMaxRune ? utf8::kRuneError : static_cast<char32_t>(u));
      Pad(s);
      return;
    }
    case 'q': {
      const char32_t r = u > utf8::kMaxRune ? utf8::kRuneError : static_cast<char32_t>(u);
      Pad(QuoteRune(r));
      return;
    }
    case 'U': {
      std::string s = "U+";
      std::string hex;
      for (uint64_t v = u; v > 0; v >>= 4) hex.insert(hex.begin(), kUpperDigits[v & 0xF]);
      while (hex.size() < 4) hex.insert(hex.begin(), '0');
      s += hex;
      Pad(s);
      return;
    }
    default:
      BadVerb(&arg, verb);
      return;
  }
}

void Printer::FmtIntegerBase(uint64_t u, unsigned base, bool isSigned, char32_t verb, const char* digits) {
  const bool negative = isSigned && static_cast<int64_t>(u) < 0;
  if (negative) u = ~u + 1;
  // Two ways to ask for leading zeros: %.3d and %03d; an explicit precision wins.
  int prec = 0;
  if (f_.precPresent) {
    prec = f_.prec;
    if (prec == 0 && u == 0) {
      const bool zero = f_.zero;
      f_.zero = false;
      WritePadding(f_.wid);
      f_.zero = zero;
      return;
    }
  } else if (f_.zero && !f_.minus && f_.widPresent) {
    prec = f_.wid;
    if (negative || f_.plus || f_.space) --prec;  // room for the sign
  }
  std::string num;
  do {
    num.push_back(digits[u % base]);
    u /= base;
  } while (u > 0);
  while (static_cast<int>(num.size()) < prec) num.push_back('0');
  if (f_.sharp) {
    if (base == 2) {
      num += "b0";
    } else if (base == 8) {
      if (num.back() != '0') num.push_back('0');
    } else if (base == 16) {
      num.push_back(digits[16]);
      num.push_back('0');
    }
  }
  if (verb == 'O') num += "o0";
  if (negative) {
    num.push_back('-');
  } else if (f_.plus) {
    num.push_back('+');
  } else if (f_.space) {
    num.push_back(' ');
  }
  std::reverse(num.begin(), num.end());
  const bool zero = f_.zero;
  f_.zero = false;
  Pad(num);
  f_.zero = zero;
}

void Printer::FmtFloatVerb(double v, char32_t verb, const FmtArg& arg) {
  switch (verb) {
    case 'v':
      FmtFloat(v, 'g', -1);
      return;
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X':
      FmtFloat(v, static_cast<char>(verb), -1);
      return;
    case 'f':
    case 'e':
    case 'E':
      FmtFloat(v, static_cast<char>(verb), 6);
      return;
    case 'F':
      FmtFloat(v, 'f', 6);
      return;
    default:
      BadVerb(&arg, verb);
      return;
  }
}

void Printer::FmtFloat(double v, char verb, int prec) {
  if (f_.precPresent) prec = f_.prec;
  std::string num = FormatFloat(v, verb, prec);
  if (num[0] != '-' && num[0] != '+') num.insert(num.begin(), '+');
  if (f_.space && num[0] == '+' && !f_.plus) num[0] = ' ';
  // Infinities and NaN are not padded with zeros; NaN shows a sign only when asked.
  if (num[1] == 'I' || num[1] == 'N') {
    const bool zero = f_.zero;
    f_.zero = false;
    if (num[1] == 'N' && !f_.space && !f_.plus) num.erase(0, 1);
    Pad(num);
    f_.zero = zero;
    return;
  }
  if (f_.plus || num[0] != '+') {
    // With zero padding the sign goes before the zeros.
    if (f_.zero && !f_.minus && f_.widPresent && f_.wid > static_cast<int>(num.size())) {
      buf_.push_back(num[0]);
      WritePadding(f_.wid - static_cast<int>(num.size()));
      buf_.append(num, 1);
      return;
    }
    Pad(num);
    return;
  }
  Pad(std::string_view(num).substr(1));
}

}  // namespace

std::string Sprintf(std::string_view format, std::initializer_list<FmtArg> args) {
  Printer p(format, args);
  p.Run();
  return p.text();
}

Error ErrorfArgs(std::string_view format, std::initializer_list<FmtArg> args) {
  Printer p(format, args);
  p.Run();
  return WrapWithText(p.text(), p.WrappedErrors());
}

namespace {

// A byte of an HTTP token (RFC 7230): letters, digits and !#$%&'*+-.^_`|~.
bool ValidHeaderFieldByte(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view key) {
  // A key that is not a token is left as it is, so an invalid name is never made to look valid.
  for (char c : key) {
    if (!ValidHeaderFieldByte(c)) return std::string(key);
  }
  std::string out(key);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

}  // namespace vorn
