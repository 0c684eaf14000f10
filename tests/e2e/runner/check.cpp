// Checks of an end-to-end run: exit status, output streams, and the requests the mock gateway saw.
// Messages name the field, then the expected and the actual value, so a failure reads without a debugger.
#include "runner/check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstring>
#include <optional>
#include <regex>

#include "base/strings.h"
#include "json/json.h"

namespace vorn::e2e {
namespace {

constexpr size_t kMaxDifferences = 20;
constexpr size_t kMaxShownLines = 400;
constexpr size_t kShortText = 100;

// Control bytes as escapes; quotes and backslashes too when the text is shown between quotes.
void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
  for (char ch : text) {
    auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
      case '\\':
        if (quoted) out += '\\';
        out += ch;
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          out += fmt::format("\\x{:02x}", u);
        } else {
          out += ch;
        }
    }
  }
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  AppendEscaped(out, text, true);
  out += '"';
  return out;
}

// A numbered block of lines; markLine (1-based, 0 for none) gets a ">" in front.
std::string Block(std::string_view text, size_t markLine) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  std::string out = fmt::format("({} bytes, {} lines)", text.size(), lines.size());
  size_t first = 0;
  if (markLine > kMaxShownLines) first = markLine - kMaxShownLines / 2;
  if (first > 0) out += fmt::format("\n      ... {} lines before", first);
  size_t last = std::min(lines.size(), first + kMaxShownLines);
  for (size_t i = first; i < last; ++i) {
    out += fmt::format("\n    {}{:>4}| ", i + 1 == markLine ? '>' : ' ', i + 1);
    AppendEscaped(out, lines[i], false);
  }
  if (last < lines.size()) out += fmt::format("\n      ... {} more lines", lines.size() - last);
  if (!text.empty() && text.back() != '\n') out += "  [no newline at end]";
  return out;
}

bool IsShort(std::string_view text) {
  if (text.size() > kShortText) return false;
  size_t nl = text.find('\n');
  return nl == std::string_view::npos || nl == text.size() - 1;
}

// Where two texts first differ, as 1-based line and column of the expected text.
std::pair<size_t, size_t> FirstDifference(std::string_view expected, std::string_view actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t k = 0; k < at; ++k) {
    if (expected[k] == '\n') {
      ++line;
      lineStart = k + 1;
    }
  }
  return {line, at - lineStart + 1};
}

std::string TextDifference(std::string_view label, std::string_view expected, std::string_view actual) {
  auto [line, column] = FirstDifference(expected, actual);
  std::string out = fmt::format("{} differs at line {}, column {}:", label, line, column);
  if (IsShort(expected) && IsShort(actual)) {
    out += fmt::format("\n  expected: {}\n  actual:   {}", Quote(expected), Quote(actual));
  } else {
    out += fmt::format("\n  expected: {}\n  actual:   {}", Block(expected, line), Block(actual, line));
  }
  return out;
}

std::string Compact(std::string_view raw, size_t limit = 120) {
  std::string out;
  if (!json::AppendCompact(out, raw, json::WriteOptions{false})) out = std::string(raw);
  if (out.size() > limit) {
    out.resize(limit);
    out += "...";
  }
  return out;
}

std::string ShowJson(std::string_view raw) {
  auto indented = json::Indent(raw);
  return ShowText(indented ? *indented + "\n" : std::string(raw));
}

bool IsIdentifier(std::string_view key) {
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key.front()))) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

std::string MemberPath(const std::string& path, std::string_view key) {
  if (IsIdentifier(key)) return fmt::format("{}.{}", path, key);
  return fmt::format("{}[{}]", path, json::QuoteString(key, json::WriteOptions{false}));
}

// The value of a number literal in one spelling: digits without leading or trailing zeros and a
// decimal exponent, so that 1, 1.0 and 10e-1 read the same. nullopt for an exponent out of range.
std::optional<std::string> CanonicalNumber(std::string_view lit) {
  size_t i = 0;
  bool negative = false;
  if (i < lit.size() && lit[i] == '-') {
    negative = true;
    ++i;
  }
  std::string digits;
  int64_t exponent = 0;
  while (i < lit.size() && std::isdigit(static_cast<unsigned char>(lit[i]))) digits += lit[i++];
  if (i < lit.size() && lit[i] == '.') {
    ++i;
    while (i < lit.size() && std::isdigit(static_cast<unsigned char>(lit[i]))) {
      digits += lit[i++];
      --exponent;
    }
  }
  if (i < lit.size() && (lit[i] == 'e' || lit[i] == 'E')) {
    ++i;
    if (i < lit.size() && lit[i] == '+') ++i;
    int64_t e = 0;
    auto [end, ec] = std::from_chars(lit.data() + i, lit.data() + lit.size(), e);
    if (ec != std::errc() || end != lit.data() + lit.size() || e > (int64_t{1} << 50) || e < -(int64_t{1} << 50)) {
      return std::nullopt;
    }
    exponent += e;
  }
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return std::string("0");
  digits.erase(0, lead);
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return fmt::format("{}{}e{}", negative ? "-" : "", digits, exponent);
}

bool SameNumber(std::string_view a, std::string_view b) {
  auto ca = CanonicalNumber(a);
  auto cb = CanonicalNumber(b);
  if (ca && cb) return *ca == *cb;
  return a == b;
}

void Diff(const json::Node& e, const json::Node& a, const std::string& path, std::vector<std::string>& out) {
  if (out.size() >= kMaxDifferences) return;
  auto mismatch = [&] {
    out.push_back(fmt::format("at {}: expected {}, got {}", path, Compact(e.raw()), Compact(a.raw())));
  };
  if (e.type != a.type) return mismatch();
  switch (e.type) {
    case json::Type::Null:
      return;
    case json::Type::Bool:
      if (e.boolean != a.boolean) mismatch();
      return;
    case json::Type::Number:
      if (!SameNumber(e.raw(), a.raw())) mismatch();
      return;
    case json::Type::String:
      if (e.str() != a.str()) mismatch();
      return;
    case json::Type::Array: {
      size_t common = std::min(e.items().size(), a.items().size());
      for (size_t i = 0; i < common; ++i) Diff(*e.items()[i], *a.items()[i], fmt::format("{}[{}]", path, i), out);
      if (e.items().size() > common) {
        out.push_back(fmt::format("at {}: expected {} items, got {}; first missing: {}", path, e.items().size(),
                                  a.items().size(), Compact(e.items()[common]->raw())));
      } else if (a.items().size() > common) {
        out.push_back(fmt::format("at {}: expected {} items, got {}; first extra: {}", path, e.items().size(),
                                  a.items().size(), Compact(a.items()[common]->raw())));
      }
      return;
    }
    case json::Type::Object:
      for (const auto& m : e.members()) {
        const json::Node* got = a.Find(m.key);
        if (got == nullptr) {
          if (out.size() < kMaxDifferences) {
            out.push_back(fmt::format("at {}: missing, expected {}", MemberPath(path, m.key), Compact(m.value->raw())));
          }
        } else {
          Diff(*m.value, *got, MemberPath(path, m.key), out);
        }
      }
      for (const auto& m : a.members()) {
        if (e.Find(m.key) == nullptr && out.size() < kMaxDifferences) {
          out.push_back(fmt::format("at {}: not expected, got {}", MemberPath(path, m.key), Compact(m.value->raw())));
        }
      }
      return;
  }
}

std::string JsonDifference(std::string_view label, std::string_view expected, std::string_view actual) {
  auto diffs = JsonDifferences(expected, actual);
  if (diffs.empty()) return {};
  std::string out = fmt::format("{} differs as JSON:", label);
  for (const auto& d : diffs) out += "\n  " + d;
  out += "\n  expected: " + ShowJson(expected);
  out += "\n  actual:   " + ShowJson(actual);
  return out;
}

void CheckStream(std::string_view label, const ExpectedStream& e, const std::string& actual,
                 std::vector<std::string>& failures) {
  if (e.text && *e.text != actual) failures.push_back(TextDifference(label, *e.text, actual));
  for (const auto& part : e.contains) {
    if (actual.find(part) == std::string::npos) {
      failures.push_back(fmt::format("{} does not contain {}\n  {}: {}", label, Quote(part), label, ShowText(actual)));
    }
  }
  if (e.json) {
    std::string d = JsonDifference(label, *e.json, actual);
    if (!d.empty()) failures.push_back(std::move(d));
  }
  if (e.matches && !std::regex_match(actual, std::regex(*e.matches))) {
    failures.push_back(fmt::format("{} does not match {}\n  {}: {}", label, Quote(*e.matches), label, ShowText(actual)));
  }
}

bool StreamChecked(const ExpectedStream& e) { return e.text || !e.contains.empty() || e.json || e.matches; }

std::string Target(const RecordedRequest& r) { return r.query.empty() ? r.path : r.path + "?" + r.query; }

void CheckMultipart(const std::string& prefix, const std::vector<ExpectedPart>& want, const RecordedRequest& a,
                    std::vector<std::string>& failures) {
  std::string contentType;
  for (const auto& [n, v] : a.headers) {
    if (EqualFoldASCII(n, "Content-Type")) contentType = v;
  }
  if (!contentType.starts_with("multipart/form-data;")) {
    failures.push_back(
        fmt::format("{}body: expected multipart/form-data, Content-Type is {}", prefix, Quote(contentType)));
    return;
  }
  if (a.partsBroken) {
    failures.push_back(fmt::format("{}body: the multipart/form-data body does not parse", prefix));
    return;
  }
  const auto& got = a.parts;
  if (got.size() != want.size()) {
    failures.push_back(fmt::format("{}body: expected {} parts, got {}", prefix, want.size(), got.size()));
    return;
  }
  auto show = [](const std::optional<std::string>& v) { return v ? Quote(*v) : std::string("none"); };
  auto held = [](const std::string& v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };
  for (size_t i = 0; i < want.size(); ++i) {
    const std::string label = fmt::format("{}part {}", prefix, i + 1);
    const RecordedPart& g = got[i];
    if (g.name != want[i].name) {
      failures.push_back(fmt::format("{} name: expected {}, got {}", label, Quote(want[i].name), Quote(g.name)));
    }
    if (want[i].filename && held(g.filename) != *want[i].filename) {
      failures.push_back(
          fmt::format("{} filename: expected {}, got {}", label, show(*want[i].filename), show(held(g.filename))));
    }
    if (want[i].contentType && held(g.contentType) != *want[i].contentType) {
      failures.push_back(fmt::format("{} Content-Type: expected {}, got {}", label, show(*want[i].contentType),
                                     show(held(g.contentType))));
    }
    if (want[i].size) {
      if (g.body.size() != static_cast<size_t>(*want[i].size)) {
        failures.push_back(fmt::format("{} body: expected {} bytes, got {}", label, *want[i].size, g.body.size()));
      }
    } else if (g.body != want[i].body) {
      failures.push_back(TextDifference(label + " body", want[i].body, g.body));
    }
  }
}

std::string DescribeRequest(const RecordedRequest& r) {
  std::string out = r.method + " " + Target(r);
  if (!r.body.empty()) out += " body " + ShowText(r.body);
  return out;
}

std::string ShowValues(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += Quote(values[i]);
  }
  return out + "]";
}

void CheckRequest(size_t index, const ExpectedRequest& e, const RecordedRequest& a,
                  std::vector<std::string>& failures) {
  std::string prefix = fmt::format("request {} ({} {}): ", index + 1, a.method, Target(a));
  auto exact = [&](std::string_view field, const std::optional<std::string>& want, const std::string& got) {
    if (want && *want != got)
      failures.push_back(fmt::format("{}{}: expected {}, got {}", prefix, field, Quote(*want), Quote(got)));
  };
  exact("method", e.method, a.method);
  exact("path", e.path, a.path);
  exact("query_text", e.queryText, a.query);
  if (e.query) {
    auto got = ParseQuery(a.query);
    auto find = [](const std::vector<QueryParam>& list, const std::string& name) -> const QueryParam* {
      for (const auto& p : list) {
        if (p.first == name) return &p;
      }
      return nullptr;
    };
    for (const auto& [name, values] : *e.query) {
      const QueryParam* g = find(got, name);
      if (g == nullptr) {
        failures.push_back(
            fmt::format("{}query parameter {} missing, expected {}", prefix, Quote(name), ShowValues(values)));
      } else if (g->second != values) {
        failures.push_back(fmt::format("{}query parameter {}: expected {}, got {}", prefix, Quote(name),
                                       ShowValues(values), ShowValues(g->second)));
      }
    }
    for (const auto& [name, values] : got) {
      if (find(*e.query, name) == nullptr) {
        failures.push_back(
            fmt::format("{}query parameter {} not expected, got {}", prefix, Quote(name), ShowValues(values)));
      }
    }
  }
  for (const auto& [name, want] : e.headers) {
    std::vector<std::string> values;
    for (const auto& [n, v] : a.headers) {
      if (EqualFoldASCII(n, name)) values.push_back(v);
    }
    std::string joined;
    for (const auto& v : values) joined += (joined.empty() ? "" : ", ") + v;
    if (!want && !values.empty()) {
      failures.push_back(fmt::format("{}header {} must be absent, got {}", prefix, name, Quote(joined)));
    } else if (want && values.empty()) {
      std::string received;
      for (const auto& [n, v] : a.headers) received += fmt::format("\n    {}: {}", n, Quote(v));
      failures.push_back(fmt::format("{}header {} missing, expected {}; received:{}", prefix, name, Quote(*want),
                                     received.empty() ? " none" : received));
    } else if (want && joined != *want) {
      failures.push_back(fmt::format("{}header {}: expected {}, got {}", prefix, name, Quote(*want), Quote(joined)));
    }
  }
  if (e.bodyJson) {
    std::string d = JsonDifference(prefix + "body", *e.bodyJson, a.body);
    if (!d.empty()) failures.push_back(std::move(d));
  }
  if (e.bodyText && *e.bodyText != a.body) failures.push_back(TextDifference(prefix + "body", *e.bodyText, a.body));
  if (e.multipart) CheckMultipart(prefix, *e.multipart, a, failures);
}

void CheckRequests(const Case& c, const Outcome& o, std::vector<std::string>& failures) {
  const auto& got = o.requests;
  if (c.checkRequests && got.size() != c.requests.size()) {
    std::string msg =
        fmt::format("expected {} request{}, got {}", c.requests.size(), c.requests.size() == 1 ? "" : "s", got.size());
    for (size_t i = 0; i < got.size(); ++i) msg += fmt::format("\n  {}. {}", i + 1, DescribeRequest(got[i]));
    failures.push_back(std::move(msg));
  } else {
    std::vector<bool> used(c.responses.size(), false);
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i].response >= 0 && static_cast<size_t>(got[i].response) < used.size()) {
        used[static_cast<size_t>(got[i].response)] = true;
      } else {
        failures.push_back(
            fmt::format("request {} had no canned response and was answered 599: {}", i + 1, DescribeRequest(got[i])));
      }
    }
    const auto taken = static_cast<size_t>(std::count(used.begin(), used.end(), true));
    if (taken < c.responses.size()) {
      std::string msg =
          fmt::format("only {} of the {} canned responses were asked for; never:", taken, c.responses.size());
      const char* separator = " ";
      for (size_t i = 0; i < used.size(); ++i) {
        if (used[i]) continue;
        msg += fmt::format("{}response {}", std::exchange(separator, ", "), i + 1);
        if (c.responses[i].forText) msg += fmt::format(" (for {})", Quote(*c.responses[i].forText));
      }
      failures.push_back(std::move(msg));
    }
  }
  if (!c.checkRequests) return;
  for (size_t i = 0; i < std::min(got.size(), c.requests.size()); ++i) CheckRequest(i, c.requests[i], got[i], failures);
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      int v = 0;
      std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
      out += static_cast<char>(v);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string ShowText(std::string_view text) {
  if (text.empty()) return "(empty)";
  if (IsShort(text)) return Quote(text);
  return Block(text, 0);
}

namespace {

// The length of "{now}" or "{now+N}" at the start of text; 0 when it starts with neither.
size_t NowPlaceholderLength(std::string_view text) {
  if (text.starts_with("{now}")) return 5;
  if (!text.starts_with("{now+")) return 0;
  const size_t close = text.find('}');
  if (close == std::string_view::npos || close == 5 || close > 20) return 0;
  const std::string_view digits = text.substr(5, close - 5);
  return digits.find_first_not_of("0123456789") == std::string_view::npos ? close + 1 : 0;
}

}  // namespace

std::string ExpandText(std::string_view text, const Placeholders& p) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string_view rest = text.substr(open);
    if (rest.substr(0, 8) == "{server}") {
      out += p.server;
      i = open + 8;
    } else if (rest.substr(0, 6) == "{port}") {
      out += p.port;
      i = open + 6;
    } else if (rest.substr(0, 6) == "{home}") {
      out += p.home;
      i = open + 6;
    } else if (const size_t n = NowPlaceholderLength(rest); n > 0 && !p.now.empty()) {
      // "{now}", or "{now+N}" N seconds later: an instant of the gateway's just after the command started.
      const long long later = n == 5 ? 0 : std::stoll(std::string(rest.substr(5, n - 6)));
      out += std::to_string(std::stoll(p.now) + later);
      i = open + n;
    } else {
      out += '{';
      i = open + 1;
    }
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

void Expand(Case& c, const Placeholders& p) {
  auto x = [&](std::string& s) { s = ExpandText(s, p); };
  auto xo = [&](std::optional<std::string>& s) {
    if (s) x(*s);
  };
  for (auto& a : c.args) x(a);
  for (auto& [name, value] : c.env) xo(value);
  xo(c.stdinText);
  for (auto& [path, content] : c.files) x(content);
  for (auto& r : c.responses) {
    xo(r.forText);
    for (auto& [name, value] : r.headers) x(value);
    x(r.contentType);
    x(r.body);
    for (auto& chunk : r.chunks) x(chunk.text);
    for (auto& piece : r.rawPieces) x(piece.text);
  }
  for (auto& r : c.requests) {
    xo(r.path);
    xo(r.queryText);
    if (r.query) {
      for (auto& [name, values] : *r.query) {
        for (auto& v : values) x(v);
      }
    }
    for (auto& [name, value] : r.headers) xo(value);
    xo(r.bodyJson);
    xo(r.bodyText);
    if (r.multipart) {
      for (ExpectedPart& part : *r.multipart) {
        x(part.name);
        if (part.filename && *part.filename) xo(*part.filename);
        if (part.contentType && *part.contentType) xo(*part.contentType);
        x(part.body);
      }
    }
  }
  for (auto& [path, content] : c.expect.files) xo(content);
  for (ExpectedStream* s : {&c.expect.out, &c.expect.err}) {
    xo(s->text);
    for (auto& part : s->contains) x(part);
    xo(s->json);
  }
}

std::vector<std::string> JsonDifferences(std::string_view expected, std::string_view actual) {
  auto e = json::Document::Parse(expected);
  if (!e) return {fmt::format("the expected value is not JSON: {}", e.error().Text())};
  auto a = json::Document::Parse(actual);
  if (!a) return {fmt::format("not JSON: {}", a.error().Text())};
  std::vector<std::string> out;
  Diff(e->root(), a->root(), "$", out);
  return out;
}

std::vector<QueryParam> ParseQuery(std::string_view raw) {
  std::vector<QueryParam> out;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t amp = raw.find('&', start);
    std::string_view piece = raw.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      std::string name = PercentDecode(piece.substr(0, eq));
      std::string value = eq == std::string_view::npos ? std::string() : PercentDecode(piece.substr(eq + 1));
      auto it = std::find_if(out.begin(), out.end(), [&](const QueryParam& q) { return q.first == name; });
      if (it == out.end()) {
        out.emplace_back(std::move(name), std::vector<std::string>{std::move(value)});
      } else {
        it->second.push_back(std::move(value));
      }
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return out;
}

namespace {

void CheckFiles(const Case& c, const Outcome& o, std::vector<std::string>& failures) {
  for (const auto& [path, want] : c.expect.files) {
    auto found = std::find_if(o.files.begin(), o.files.end(), [&](const auto& f) { return f.first == path; });
    const std::optional<std::string> got = found == o.files.end() ? std::nullopt : found->second;
    if (!want && got && IsFilePattern(path)) {
      failures.push_back(fmt::format("no file may match {}, found {}", path, *got));
    } else if (!want && got) {
      failures.push_back(fmt::format("file {} must not exist, it holds {}", path, ShowText(*got)));
    } else if (want && !got) {
      failures.push_back(fmt::format("file {} does not exist", path));
    } else if (want && *want != *got) {
      failures.push_back(fmt::format("file {}: expected {}, got {}", path, ShowText(*want), ShowText(*got)));
    }
  }
}

}  // namespace

std::vector<std::string> CheckOutcome(const Case& c, const Outcome& o) {
  std::vector<std::string> failures;
  if (!o.startError.empty()) {
    failures.push_back("vorn could not be started: " + o.startError);
    return failures;
  }
  std::string status;
  if (o.timedOut) {
    status = fmt::format("vorn did not finish within {} ms and was killed", c.timeoutMs);
  } else if (c.expect.signal) {
    if (o.signal != *c.expect.signal) {
      const char* want = strsignal(*c.expect.signal);
      status = o.signal != 0 ? fmt::format("vorn was killed by signal {} instead of {} ({})", o.signal,
                                           *c.expect.signal, want ? want : "?")
                             : fmt::format("vorn exited with {} instead of ending by signal {} ({})", o.exitCode,
                                           *c.expect.signal, want ? want : "?");
    }
  } else if (o.signal != 0) {
    const char* name = strsignal(o.signal);
    status = fmt::format("vorn was killed by signal {} ({})", o.signal, name ? name : "?");
  } else if (o.exitCode != c.expect.exit) {
    status = fmt::format("exit code: expected {}, got {}", c.expect.exit, o.exitCode);
  }
  if (!status.empty()) {
    // The streams nobody checks are what explains an unexpected exit.
    if (!StreamChecked(c.expect.err)) status += "\n  stderr: " + ShowText(o.err);
    if (!StreamChecked(c.expect.out)) status += "\n  stdout: " + ShowText(o.out);
    failures.push_back(std::move(status));
  }
  CheckStream("stdout", c.expect.out, o.out, failures);
  CheckStream("stderr", c.expect.err, o.err, failures);
  CheckFiles(c, o, failures);
  CheckRequests(c, o, failures);
  if (c.expect.atOnceMost && o.mostAtOnce > *c.expect.atOnceMost) {
    failures.push_back(fmt::format("at most {} requests at once expected: the gateway was answering {} at one moment",
                                   *c.expect.atOnceMost, o.mostAtOnce));
  }
  if (c.expect.atOnceLeast && o.mostAtOnce < *c.expect.atOnceLeast) {
    failures.push_back(
        fmt::format("at least {} requests at once expected: the gateway was answering at most {} at one moment",
                    *c.expect.atOnceLeast, o.mostAtOnce));
  }
  return failures;
}

}  // namespace vorn::e2e
