// Loader of end-to-end case files: JSON read with our own reader, checked field by field so that a typo
// in one of a thousand cases is reported with its line instead of silently checking nothing.
#include "runner/case.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>
#include <cctype>
#include <charconv>
#include <csignal>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>

#include "base/strings.h"
#include "json/json.h"

namespace vorn::e2e {
namespace {

using json::Node;
using json::Type;

// ---- generated texts ----

// The mark in a generated text's "within" where the generated part goes.
constexpr std::string_view kGeneratedMark = "$generated";
// What one generated text may grow to; a larger one is a mistake in the case, not a test.
constexpr size_t kMaxGenerated = size_t{64} << 20;

// JSON text without the white space between its tokens; strings and numbers are kept as written. The offsets of
// the string tokens that are exactly "$generated" (quotes included) in the result go to marks.
std::string CompactJSON(std::string_view raw, std::vector<size_t>* marks) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char ch = raw[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
    if (ch != '"') {
      out += ch;
      continue;
    }
    const size_t start = i++;
    while (i < raw.size() && raw[i] != '"') i += raw[i] == '\\' ? 2 : 1;
    const std::string_view token = raw.substr(start, i - start + 1);
    if (marks != nullptr && token.size() == kGeneratedMark.size() + 2 &&
        token.substr(1, kGeneratedMark.size()) == kGeneratedMark) {
      marks->push_back(out.size());
    }
    out += token;
  }
  return out;
}

// A repeated element cut at its {index} and {index:WIDTH} marks, so that each copy is put together without a
// search.
struct IndexedText {
  std::vector<std::string> pieces;  // one more than widths
  std::vector<int> widths;          // 0: the plain number

  static IndexedText Of(std::string_view text) {
    IndexedText t;
    t.pieces.emplace_back();
    for (size_t i = 0; i < text.size();) {
      int width = -1;
      size_t end = std::string_view::npos;
      if (text.substr(i, 7) == "{index}") {
        width = 0;
        end = i + 7;
      } else if (text.substr(i, 7) == "{index:") {
        size_t j = i + 7;
        int w = 0;
        while (j < text.size() && j < i + 9 && std::isdigit(static_cast<unsigned char>(text[j])))
          w = w * 10 + (text[j++] - '0');
        if (j > i + 7 && j < text.size() && text[j] == '}' && w > 0) {
          width = w;
          end = j + 1;
        }
      }
      if (width < 0) {
        t.pieces.back() += text[i++];
        continue;
      }
      t.widths.push_back(width);
      t.pieces.emplace_back();
      i = end;
    }
    return t;
  }

  void AppendCopy(std::string& out, size_t index) const {
    out += pieces[0];
    for (size_t k = 0; k < widths.size(); ++k) {
      out += fmt::format("{:0{}}", index, widths[k]);
      out += pieces[k + 1];
    }
  }
};

constexpr std::pair<std::string_view, int> kSignals[] = {
    {"SIGPIPE", SIGPIPE}, {"SIGABRT", SIGABRT}, {"SIGSEGV", SIGSEGV}, {"SIGKILL", SIGKILL},
    {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},   {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT},
    {"SIGALRM", SIGALRM}, {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}};
constexpr std::string_view kSignalList =
    "SIGPIPE, SIGABRT, SIGSEGV, SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2";

int SignalNamed(std::string_view name) {
  for (const auto& [n, number] : kSignals) {
    if (n == name) return number;
  }
  return 0;
}

class Loader {
 public:
  Loader(std::string_view content, std::string path) : content_(content), path_(std::move(path)) {}

  Result<CaseFile> Load() {
    CaseFile file;
    file.path = path_;
    file.group = GroupOf(path_);
    auto doc = json::Document::ParseView(content_);
    if (!doc) return Fail(NewError(fmt::format("{}: not valid JSON: {}", path_, doc.error().Text())));
    const Node& root = doc->root();
    if (root.type != Type::Object) {
      Problem(root, "a case file is an object with \"cases\"");
      return Finish(std::move(file));
    }
    Defaults defaults;
    const Node* cases = nullptr;
    for (const auto& m : root.members()) {
      if (m.key == "cases") {
        cases = m.value;
      } else if (m.key == "defaults") {
        ReadDefaults(*m.value, defaults);
      } else {
        Unknown(*m.value, m.key, "the file", {"cases", "defaults"});
      }
    }
    if (cases == nullptr || cases->type != Type::Array) {
      Problem(cases ? *cases : root, "\"cases\" must be an array of cases");
      return Finish(std::move(file));
    }
    std::set<std::string> names;
    for (const Node* item : cases->items()) {
      Case c;
      if (!ReadCase(*item, defaults, c)) continue;
      if (!names.insert(c.testName).second) {
        Problem(*item, fmt::format("case name \"{}\" is not unique in the file (as test name {})", c.name, c.testName));
        continue;
      }
      file.cases.push_back(std::move(c));
    }
    return Finish(std::move(file));
  }

 private:
  struct Defaults {
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<int> timeoutMs;
  };

  static std::string GroupOf(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (base.size() > 5 && base.substr(base.size() - 5) == ".json") base.remove_suffix(5);
    return std::string(base);
  }

  Result<CaseFile> Finish(CaseFile file) {
    if (errors_.empty()) return file;
    std::string text;
    for (const auto& e : errors_) {
      if (!text.empty()) text += '\n';
      text += e;
    }
    return Fail(NewError(std::move(text)));
  }

  int LineOf(const Node& n) const {
    auto offset = static_cast<size_t>(std::max<std::ptrdiff_t>(0, n.raw().data() - content_.data()));
    offset = std::min(offset, content_.size());
    return 1 + static_cast<int>(std::count(content_.begin(), content_.begin() + offset, '\n'));
  }

  void Problem(const Node& at, std::string_view what) {
    errors_.push_back(fmt::format("{}:{}: {}", path_, LineOf(at), what));
  }

  void Unknown(const Node& at, std::string_view key, std::string_view where, std::initializer_list<const char*> known) {
    std::string list;
    for (const char* k : known) {
      if (!list.empty()) list += ", ";
      list += k;
    }
    Problem(at, fmt::format("unknown field \"{}\" in {} (known: {})", key, where, list));
  }

  bool Text(const Node& n, std::string_view field, std::string& out) {
    if (n.type != Type::String) {
      Problem(n, fmt::format("\"{}\" must be a text", field));
      return false;
    }
    out = std::string(n.str());
    return true;
  }

  bool Int(const Node& n, std::string_view field, int low, int high, int& out) {
    int v = 0;
    if (n.type == Type::Number && n.IsIntegerLiteral()) {
      auto [end, ec] = std::from_chars(n.raw().data(), n.raw().data() + n.raw().size(), v);
      if (ec == std::errc() && end == n.raw().data() + n.raw().size() && v >= low && v <= high) {
        out = v;
        return true;
      }
    }
    Problem(n, fmt::format("\"{}\" must be an integer from {} to {}", field, low, high));
    return false;
  }

  bool Bool(const Node& n, std::string_view field, bool& out) {
    if (n.type != Type::Bool) {
      Problem(n, fmt::format("\"{}\" must be true or false", field));
      return false;
    }
    out = n.boolean;
    return true;
  }

  // A text or a list of texts; a single text reads as a list of one.
  bool Texts(const Node& n, std::string_view field, std::vector<std::string>& out) {
    out.clear();
    if (n.type == Type::String) {
      out.emplace_back(n.str());
      return true;
    }
    if (n.type == Type::Array) {
      bool ok = true;
      for (const Node* item : n.items()) {
        if (item->type == Type::String) {
          out.emplace_back(item->str());
        } else {
          Problem(*item, fmt::format("\"{}\" must hold texts only", field));
          ok = false;
        }
      }
      return ok;
    }
    Problem(n, fmt::format("\"{}\" must be a text or a list of texts", field));
    return false;
  }

  // A text, or a list of pieces: each a text or {"text": ..., "repeat": N, "delay_ms": M} (delays only where
  // the text is written onto a connection).
  bool Pieces(const Node& n, std::string_view field, bool delays, std::vector<Piece>& out) {
    out.clear();
    if (n.type == Type::String) {
      out.push_back({std::string(n.str()), 1, 0});
      return true;
    }
    if (n.type != Type::Array) {
      Problem(n, fmt::format("\"{}\" must be a text or a list of pieces", field));
      return false;
    }
    bool ok = true;
    for (const Node* item : n.items()) {
      Piece piece;
      if (item->type == Type::String) {
        piece.text = std::string(item->str());
      } else if (item->type == Type::Object) {
        for (const auto& m : item->members()) {
          int times = 1;
          if (m.key == "text") {
            ok = Text(*m.value, "text", piece.text) && ok;
          } else if (m.key == "repeat") {
            ok = Int(*m.value, "repeat", 0, 1 << 30, times) && ok;
            piece.times = static_cast<size_t>(times);
          } else if (m.key == "delay_ms" && delays) {
            ok = Int(*m.value, "delay_ms", 0, 600000, piece.delayMs) && ok;
          } else {
            if (delays) {
              Unknown(*m.value, m.key, "a piece", {"text", "repeat", "delay_ms"});
            } else {
              Unknown(*m.value, m.key, "a piece", {"text", "repeat"});
            }
            ok = false;
          }
        }
      } else {
        Problem(*item, fmt::format("a piece of \"{}\" is a text or {{\"text\": ..., \"repeat\": N}}", field));
        ok = false;
      }
      out.push_back(std::move(piece));
    }
    return ok;
  }

  bool PiecesText(const Node& n, std::string_view field, std::string& out) {
    std::vector<Piece> pieces;
    if (!Pieces(n, field, false, pieces)) return false;
    out.clear();
    for (const Piece& p : pieces) {
      for (size_t i = 0; i < p.times; ++i) out += p.text;
    }
    return true;
  }

  bool Object(const Node& n, std::string_view field) {
    if (n.type == Type::Object) return true;
    Problem(n, fmt::format("\"{}\" must be an object", field));
    return false;
  }

  void ReadEnv(const Node& n, std::vector<std::pair<std::string, std::optional<std::string>>>& env) {
    if (!Object(n, "env")) return;
    for (const auto& m : n.members()) {
      if (m.key.empty() || m.key.find('=') != std::string_view::npos) {
        Problem(*m.value, fmt::format("environment name \"{}\" is not valid", m.key));
        continue;
      }
      std::optional<std::string> value;
      if (m.value->type == Type::String) {
        value = std::string(m.value->str());
      } else if (m.value->type != Type::Null) {
        Problem(*m.value, fmt::format("\"env\" value of {} must be a text or null", m.key));
        continue;
      }
      Put(env, std::string(m.key), std::move(value));
    }
  }

  bool InsideHome(const Node& at, std::string_view p) {
    bool escapes = p.empty() || p.front() == '/' || p == ".." || p.substr(0, 3) == "../" ||
                   p.find("/../") != std::string_view::npos || (p.size() >= 3 && p.substr(p.size() - 3) == "/..");
    if (escapes) Problem(at, fmt::format("file path \"{}\" must stay inside the home directory", p));
    return !escapes;
  }

  void ReadFiles(const Node& n, std::vector<std::pair<std::string, std::string>>& files) {
    if (!Object(n, "files")) return;
    for (const auto& m : n.members()) {
      if (!InsideHome(*m.value, m.key)) continue;
      std::string content;
      if (!Payload(*m.value, "files", content)) continue;
      Put(files, std::string(m.key), std::move(content));
    }
  }

  // Expected files after the run: a text is the whole content, null means the path must not exist.
  void ReadExpectedFiles(const Node& n, std::vector<std::pair<std::string, std::optional<std::string>>>& files) {
    if (!Object(n, "files")) return;
    for (const auto& m : n.members()) {
      if (!InsideHome(*m.value, m.key)) continue;
      std::optional<std::string> content;
      if (IsFilePattern(m.key) && m.value->type != Type::Null) {
        Problem(*m.value, fmt::format("\"files\" pattern {} takes null (nothing may match it)", m.key));
        continue;
      }
      if (m.value->type == Type::String || m.value->type == Type::Object) {
        if (!Payload(*m.value, "files", content.emplace())) continue;
      } else if (m.value->type != Type::Null) {
        Problem(*m.value, fmt::format("\"files\" value of {} must be a text or null", m.key));
        continue;
      }
      Put(files, std::string(m.key), std::move(content));
    }
  }

  template <typename V>
  static void Put(std::vector<std::pair<std::string, V>>& list, std::string key, V value) {
    for (auto& [k, v] : list) {
      if (k == key) {
        v = std::move(value);
        return;
      }
    }
    list.emplace_back(std::move(key), std::move(value));
  }

  void ReadDefaults(const Node& n, Defaults& d) {
    if (!Object(n, "defaults")) return;
    for (const auto& m : n.members()) {
      if (m.key == "env") {
        ReadEnv(*m.value, d.env);
      } else if (m.key == "files") {
        ReadFiles(*m.value, d.files);
      } else if (m.key == "timeout_ms") {
        int v = 0;
        if (Int(*m.value, m.key, 1, 600000, v)) d.timeoutMs = v;
      } else {
        Unknown(*m.value, m.key, "\"defaults\"", {"env", "files", "timeout_ms"});
      }
    }
  }

  bool ReadCase(const Node& n, const Defaults& defaults, Case& c) {
    size_t before = errors_.size();
    c.line = LineOf(n);
    if (n.type != Type::Object) {
      Problem(n, "a case must be an object");
      return false;
    }
    c.env = defaults.env;
    c.files = defaults.files;
    if (defaults.timeoutMs) c.timeoutMs = *defaults.timeoutMs;
    bool named = false;
    const Node* stdinNode = nullptr;
    const Node* requestNode = nullptr;
    const Node* responseNode = nullptr;
    for (const auto& m : n.members()) {
      const Node& v = *m.value;
      if (m.key == "name") {
        named = Text(v, m.key, c.name);
      } else if (m.key == "args") {
        if (v.type != Type::Array) {
          Problem(v, "\"args\" must be a list of texts");
        } else {
          Payloads(v, m.key, c.args);
        }
      } else if (m.key == "env") {
        ReadEnv(v, c.env);
      } else if (m.key == "stdin" || m.key == "stdin_file") {
        if (stdinNode != nullptr) Problem(v, "give one of \"stdin\" and \"stdin_file\"");
        stdinNode = &v;
        std::string text;
        if (!(m.key == "stdin" ? Payload(v, m.key, text) : Text(v, m.key, text))) continue;
        if (m.key == "stdin") {
          c.stdinText = std::move(text);
        } else if (text.empty() || text.front() == '/' || text.find("..") != std::string::npos) {
          Problem(v, "\"stdin_file\" must be a path inside tests/e2e/fixtures");
        } else {
          c.stdinFile = std::move(text);
        }
      } else if (m.key == "files") {
        ReadFiles(v, c.files);
      } else if (m.key == "stdout_to" || m.key == "stderr_to") {
        Sink(v, m.key, m.key == "stdout_to" ? c.stdoutTo : c.stderrTo);
      } else if (m.key == "response" || m.key == "responses") {
        if (responseNode != nullptr) Problem(v, "give one of \"response\" and \"responses\"");
        responseNode = &v;
        if (m.key == "response") {
          ReadResponse(v, c.responses.emplace_back());
        } else if (v.type != Type::Array) {
          Problem(v, "\"responses\" must be a list of responses");
        } else {
          for (const Node* item : v.items()) ReadResponse(*item, c.responses.emplace_back());
        }
      } else if (m.key == "request" || m.key == "requests" || m.key == "no_request") {
        if (requestNode != nullptr) Problem(v, "give one of \"request\", \"requests\" and \"no_request\"");
        requestNode = &v;
        if (m.key == "request") {
          c.checkRequests = true;
          ReadRequest(v, c.requests.emplace_back());
        } else if (m.key == "requests") {
          c.checkRequests = true;
          if (v.type != Type::Array) {
            Problem(v, "\"requests\" must be a list of requests");
          } else {
            for (const Node* item : v.items()) ReadRequest(*item, c.requests.emplace_back());
          }
        } else {
          bool none = false;
          if (Bool(v, m.key, none) && !none) Problem(v, "\"no_request\" is either true or left out");
          c.checkRequests = true;
        }
      } else if (m.key == "expect") {
        ReadExpect(v, c.expect);
      } else if (m.key == "timeout_ms") {
        Int(v, m.key, 1, 600000, c.timeoutMs);
      } else if (m.key == "skip") {
        if (Text(v, m.key, c.skip) && c.skip.empty()) Problem(v, "\"skip\" needs a reason");
      } else if (m.key == "memory_limit_mb") {
        Int(v, m.key, 16, 1 << 20, c.memoryLimitMb);
      } else if (m.key == "send_signal") {
        ReadSendSignal(v, c);
      } else if (m.key == "setup") {
        if (Text(v, m.key, c.setup) && c.setup.empty()) Problem(v, "\"setup\" is a shell command");
      } else if (m.key == "unprivileged") {
        Bool(v, m.key, c.unprivileged);
      } else if (m.key == "sigpipe_ignored") {
        bool ignored = false;
        if (Bool(v, m.key, ignored) && !ignored) Problem(v, "\"sigpipe_ignored\" is either true or left out");
        c.sigpipeIgnored = ignored;
      } else {
        Unknown(v, m.key, "a case",
                {"name",      "args",       "env",      "stdin",           "stdin_file",  "files",    "sigpipe_ignored",
                 "stdout_to", "stderr_to",  "response", "responses",       "request",     "requests", "no_request",
                 "expect",    "timeout_ms", "skip",     "memory_limit_mb", "send_signal", "setup",    "unprivileged"});
      }
    }
    // Raw answers come from a listener of their own, so a case's answers are all raw or none.
    if (std::any_of(c.responses.begin(), c.responses.end(), [](const CannedResponse& r) { return r.raw; }) &&
        !std::all_of(c.responses.begin(), c.responses.end(), [](const CannedResponse& r) { return r.raw; })) {
      Problem(n, "either every response of a case is \"raw\" or none is");
    }
    // A stream that is not read back has nothing to check.
    auto unread = [](StreamSink s) { return s != StreamSink::kPipe && s != StreamSink::kTerminal; };
    if (unread(c.stdoutTo) && StreamGiven(c.expect.out)) Problem(n, "stdout is not read back with this \"stdout_to\"");
    if (unread(c.stderrTo) && StreamGiven(c.expect.err)) Problem(n, "stderr is not read back with this \"stderr_to\"");
    if (c.sigpipeIgnored && c.expect.signal == SIGPIPE) Problem(n, "a child that ignores SIGPIPE never ends by it");
    if (!named) {
      Problem(n, "a case needs a \"name\"");
    } else {
      c.testName = TestNameOf(c.name);
      if (c.testName.empty()) Problem(n, fmt::format("case name \"{}\" has no letter or digit", c.name));
    }
    return errors_.size() == before;
  }

  static bool StreamGiven(const ExpectedStream& s) { return s.text || !s.contains.empty() || s.json; }

  void Sink(const Node& n, std::string_view field, StreamSink& out) {
    static constexpr std::pair<std::string_view, StreamSink> kSinks[] = {
        {"pipe", StreamSink::kPipe},     {"terminal", StreamSink::kTerminal},      {"full", StreamSink::kFull},
        {"closed", StreamSink::kClosed}, {"broken_pipe", StreamSink::kBrokenPipe},
    };
    std::string text;
    if (!Text(n, field, text)) return;
    for (const auto& [name, sink] : kSinks) {
      if (text == name) {
        out = sink;
        return;
      }
    }
    Problem(n, fmt::format("\"{}\" is one of pipe, terminal, full, closed, broken_pipe", field));
  }

  void ReadSendSignal(const Node& n, Case& c) {
    if (!Object(n, "send_signal")) return;
    for (const auto& m : n.members()) {
      std::string text;
      if (m.key == "signal") {
        if (!Text(*m.value, m.key, text)) continue;
        c.sendSignal = SignalNamed(text);
        if (c.sendSignal == 0) Problem(*m.value, fmt::format("\"signal\" is one of {}", kSignalList));
      } else if (m.key == "when_file") {
        if (Text(*m.value, m.key, text) && InsideHome(*m.value, text)) c.signalWhenFile = std::move(text);
      } else {
        Unknown(*m.value, m.key, "\"send_signal\"", {"signal", "when_file"});
      }
    }
    if (c.sendSignal == 0 || c.signalWhenFile.empty()) Problem(n, "\"send_signal\" needs \"signal\" and \"when_file\"");
  }

  void ReadResponse(const Node& n, CannedResponse& r) {
    if (!Object(n, "response")) return;
    const Node* bodyNode = nullptr;
    std::string defaultType;
    for (const auto& m : n.members()) {
      const Node& v = *m.value;
      if (m.key == "status") {
        Int(v, m.key, 100, 999, r.status);
      } else if (m.key == "headers") {
        if (!Object(v, "headers")) continue;
        for (const auto& h : v.members()) {
          std::vector<std::string> values;
          if (!Texts(*h.value, "headers", values)) continue;
          for (auto& value : values) r.headers.emplace_back(std::string(h.key), std::move(value));
        }
      } else if (m.key == "body" || m.key == "body_text" || m.key == "chunks" || m.key == "raw") {
        if (bodyNode != nullptr) Problem(v, "give one of \"body\", \"body_text\", \"chunks\" and \"raw\"");
        bodyNode = &v;
        if (m.key == "body") {
          r.body = std::string(v.raw());
          defaultType = "application/json";
        } else if (m.key == "body_text") {
          Payload(v, m.key, r.body);
          defaultType = "text/plain; charset=utf-8";
        } else if (m.key == "raw") {
          r.raw = true;
          Pieces(v, m.key, true, r.rawPieces);
        } else {
          r.streamed = true;
          defaultType = "text/event-stream";
          ReadChunks(v, r.chunks);
        }
      } else if (m.key == "delay_ms") {
        Int(v, m.key, 0, 600000, r.delayMs);
      } else if (m.key == "until_at_once") {
        Int(v, m.key, 1, 1000, r.untilAtOnce);
      } else if (m.key == "for") {
        std::string text;
        if (!Text(v, m.key, text)) continue;
        if (text.empty()) Problem(v, "\"for\" is a text the request holds, never empty");
        r.forText = std::move(text);
      } else {
        Unknown(v, m.key, "a response",
                {"for", "status", "headers", "body", "body_text", "chunks", "raw", "delay_ms", "until_at_once"});
      }
    }
    if (r.raw && n.members().size() != (r.forText ? 2u : 1u)) {
      Problem(n, "a \"raw\" response has no other field but \"for\"");
    }
    r.contentType = defaultType;
    for (const auto& [name, value] : r.headers) {
      if (EqualFoldASCII(name, "Content-Type")) r.contentType = value;
    }
  }

  void ReadChunks(const Node& n, std::vector<Chunk>& chunks) {
    if (n.type != Type::Array) {
      Problem(n, "\"chunks\" must be a list");
      return;
    }
    for (const Node* item : n.items()) {
      Chunk chunk;
      if (item->type == Type::String) {
        chunk.text = std::string(item->str());
      } else if (item->type == Type::Object) {
        bool hasText = false;
        for (const auto& m : item->members()) {
          if (m.key == "text") {
            if (hasText) Problem(*m.value, "give one of \"text\" and \"pieces\"");
            hasText = Payload(*m.value, "chunks.text", chunk.text);
          } else if (m.key == "pieces") {
            if (hasText) Problem(*m.value, "give one of \"text\" and \"pieces\"");
            hasText = ReadPieces(*m.value, chunk.text);
          } else if (m.key == "delay_ms") {
            Int(*m.value, "chunks.delay_ms", 0, 600000, chunk.delayMs);
          } else if (m.key == "end") {
            std::string end;
            if (!Text(*m.value, "chunks.end", end)) continue;
            if (end == "close") {
              chunk.end = Chunk::End::kClose;
            } else if (end == "reset") {
              chunk.end = Chunk::End::kReset;
            } else if (end == "stall") {
              chunk.end = Chunk::End::kStall;
            } else {
              Problem(*m.value, "\"chunks.end\" is \"close\", \"reset\" or \"stall\"");
            }
          } else {
            Unknown(*m.value, m.key, "a chunk", {"text", "pieces", "delay_ms", "end"});
          }
        }
        if (!hasText && chunk.end == Chunk::End::kNone) {
          Problem(*item, "a chunk object needs a \"text\", \"pieces\" or an \"end\"");
        }
      } else {
        Problem(*item, "a chunk is a text or {\"text\" or \"pieces\", \"delay_ms\", \"end\"}");
      }
      chunks.push_back(std::move(chunk));
    }
  }

  // A chunk's text built from pieces, each a text or {"text": ..., "repeat": N}: large or deep bodies without
  // pasting them into the case.
  bool ReadPieces(const Node& n, std::string& out) {
    if (n.type != Type::Array) {
      Problem(n, "\"chunks.pieces\" must be a list");
      return false;
    }
    for (const Node* item : n.items()) {
      if (item->type == Type::String) {
        out += item->str();
        continue;
      }
      if (item->type != Type::Object) {
        Problem(*item, "a piece is a text or {\"text\": ..., \"repeat\": N}");
        continue;
      }
      std::string text;
      int repeat = 1;
      for (const auto& m : item->members()) {
        if (m.key == "text") {
          Text(*m.value, "pieces.text", text);
        } else if (m.key == "repeat") {
          Int(*m.value, "pieces.repeat", 1, 100000000, repeat);
        } else {
          Unknown(*m.value, m.key, "a piece", {"text", "repeat"});
        }
      }
      out.reserve(out.size() + text.size() * static_cast<size_t>(repeat));
      for (int i = 0; i < repeat; ++i) out += text;
    }
    return true;
  }

  void ReadRequest(const Node& n, ExpectedRequest& r) {
    if (!Object(n, "request")) return;
    bool body = false;
    for (const auto& m : n.members()) {
      const Node& v = *m.value;
      std::string text;
      if (m.key == "method") {
        if (Text(v, m.key, text)) r.method = std::move(text);
      } else if (m.key == "path") {
        if (Text(v, m.key, text)) r.path = std::move(text);
      } else if (m.key == "query_text") {
        if (Text(v, m.key, text)) r.queryText = std::move(text);
      } else if (m.key == "query") {
        if (!Object(v, "query")) continue;
        std::vector<QueryParam> params;
        for (const auto& q : v.members()) {
          std::vector<std::string> values;
          if (Texts(*q.value, "query", values)) params.emplace_back(std::string(q.key), std::move(values));
        }
        r.query = std::move(params);
      } else if (m.key == "headers") {
        if (!Object(v, "headers")) continue;
        for (const auto& h : v.members()) {
          if (h.value->type == Type::Null) {
            r.headers.emplace_back(std::string(h.key), std::nullopt);
          } else if (Text(*h.value, "headers", text)) {
            r.headers.emplace_back(std::string(h.key), std::move(text));
          }
        }
      } else if (m.key == "body" || m.key == "body_text") {
        if (body) Problem(v, "give one of \"body\", \"body_text\" and \"multipart\"");
        body = true;
        if (m.key == "body") {
          r.bodyJson = std::string(v.raw());
        } else if (Payload(v, m.key, text)) {
          r.bodyText = std::move(text);
        }
      } else if (m.key == "multipart") {
        if (body) Problem(v, "give one of \"body\", \"body_text\" and \"multipart\"");
        body = true;
        if (v.type != Type::Array) {
          Problem(v, "\"multipart\" must be a list of parts");
          continue;
        }
        std::vector<ExpectedPart> parts;
        for (const Node* itemPtr : v.items()) {
          const Node& item = *itemPtr;
          if (!Object(item, "a part")) continue;
          ExpectedPart part;
          bool named = false;
          bool hasBody = false;
          for (const auto& pm : item.members()) {
            const Node& pv = *pm.value;
            std::string t;
            if (pm.key == "name") {
              named = Text(pv, pm.key, part.name);
            } else if (pm.key == "filename" || pm.key == "content_type") {
              auto& slot = pm.key == "filename" ? part.filename : part.contentType;
              if (pv.type == Type::Null) {
                slot.emplace(std::nullopt);
              } else if (Text(pv, pm.key, t)) {
                slot.emplace(std::move(t));
              }
            } else if (pm.key == "body") {
              Payload(pv, pm.key, part.body);
              hasBody = true;
            } else if (pm.key == "size") {
              int size = 0;
              if (Int(pv, pm.key, 0, std::numeric_limits<int>::max(), size)) part.size = size;
            } else {
              Unknown(pv, pm.key, "a part", {"name", "filename", "content_type", "body", "size"});
            }
          }
          if (!named) Problem(item, "a part needs \"name\"");
          if (hasBody && part.size) Problem(item, "give one of \"body\" and \"size\" of a part");
          parts.push_back(std::move(part));
        }
        r.multipart = std::move(parts);
      } else {
        Unknown(v, m.key, "a request",
                {"method", "path", "query", "query_text", "headers", "body", "body_text", "multipart"});
      }
    }
  }

  void ReadExpect(const Node& n, Expectation& e) {
    if (!Object(n, "expect")) return;
    for (const auto& m : n.members()) {
      const Node& v = *m.value;
      std::string_view key = m.key;
      ExpectedStream* stream = nullptr;
      if (key.substr(0, 6) == "stdout") {
        stream = &e.out;
        key.remove_prefix(6);
      } else if (key.substr(0, 6) == "stderr") {
        stream = &e.err;
        key.remove_prefix(6);
      }
      std::string text;
      if (m.key == "exit") {
        Int(v, m.key, 0, 255, e.exit);
      } else if (m.key == "signal") {
        if (!Text(v, m.key, text)) continue;
        if (int number = SignalNamed(text); number != 0) e.signal = number;
        if (!e.signal) Problem(v, fmt::format("\"signal\" is one of {}", kSignalList));
      } else if (stream != nullptr && key.empty()) {
        if (Payload(v, m.key, text)) stream->text = std::move(text);
      } else if (stream != nullptr && key == "_contains") {
        Payloads(v, m.key, stream->contains);
      } else if (stream != nullptr && key == "_json") {
        stream->json = std::string(v.raw());
      } else if (stream != nullptr && key == "_matches") {
        if (!Text(v, m.key, text)) continue;
        try {
          (void)std::regex(text);
          stream->matches = std::move(text);
        } catch (const std::regex_error& err) {
          Problem(v, fmt::format("\"{}\" is no regular expression: {}", m.key, err.what()));
        }
      } else if (m.key == "files") {
        ReadExpectedFiles(v, e.files);
      } else if (m.key == "at_once") {
        ReadAtOnce(v, e);
      } else {
        Unknown(v, m.key, "\"expect\"",
                {"exit", "signal", "stdout", "stdout_contains", "stdout_json", "stdout_matches", "stderr",
                 "stderr_contains", "stderr_json", "stderr_matches", "files", "at_once"});
      }
    }
  }

  // {"most": N} and/or {"least": N}: bounds of the most requests answered at one moment.
  void ReadAtOnce(const Node& n, Expectation& e) {
    if (!Object(n, "at_once")) return;
    for (const auto& m : n.members()) {
      int bound = 0;
      if (m.key == "most" || m.key == "least") {
        if (Int(*m.value, "at_once." + std::string(m.key), 1, 1000, bound)) {
          (m.key == "most" ? e.atOnceMost : e.atOnceLeast) = bound;
        }
      } else {
        Unknown(*m.value, m.key, "\"at_once\"", {"most", "least"});
      }
    }
    if (!e.atOnceMost && !e.atOnceLeast) Problem(n, "\"at_once\" needs \"most\" or \"least\"");
    if (e.atOnceMost && e.atOnceLeast && *e.atOnceLeast > *e.atOnceMost) {
      Problem(n, "\"at_once.least\" is more than \"at_once.most\"");
    }
  }

  // ---- generated texts ----

  // A text of the case, or a generated one: {"repeat": ..., "count": N} or {"nest": [OPEN, CLOSE], "depth": N}.
  bool Payload(const Node& n, std::string_view field, std::string& out) {
    if (n.type == Type::String) {
      out = std::string(n.str());
      return true;
    }
    if (n.type == Type::Object) return Generated(n, field, out);
    if (n.type == Type::Array) return PiecesText(n, field, out);
    Problem(n, fmt::format("\"{}\" must be a text, a generated text or a list of pieces", field));
    return false;
  }

  // A payload or a list of them; a single one reads as a list of one.
  bool Payloads(const Node& n, std::string_view field, std::vector<std::string>& out) {
    out.clear();
    if (n.type != Type::Array) return Payload(n, field, out.emplace_back());
    bool ok = true;
    for (const Node* item : n.items()) {
      if (item->type != Type::String && item->type != Type::Object) {
        Problem(*item, fmt::format("\"{}\" must hold texts only (a text may be generated)", field));
        ok = false;
        continue;
      }
      ok = Payload(*item, field, out.emplace_back()) && ok;
    }
    return ok;
  }

  // A part of a generated text: a text as it stands, any other JSON value written compactly.
  static std::string PieceOf(const Node& n) {
    return n.type == Type::String ? std::string(n.str()) : CompactJSON(n.raw(), nullptr);
  }

  bool Generated(const Node& n, std::string_view field, std::string& out) {
    if (const Node* parts = n.Find("join")) return Joined(n, *parts, field, out);
    const Node *repeat = nullptr, *nest = nullptr, *count = nullptr, *depth = nullptr, *separator = nullptr,
               *inner = nullptr, *within = nullptr;
    for (const auto& m : n.members()) {
      const Node* v = m.value;
      if (m.key == "repeat") {
        repeat = v;
      } else if (m.key == "count") {
        count = v;
      } else if (m.key == "separator") {
        separator = v;
      } else if (m.key == "nest") {
        nest = v;
      } else if (m.key == "depth") {
        depth = v;
      } else if (m.key == "inner") {
        inner = v;
      } else if (m.key == "within") {
        within = v;
      } else {
        Unknown(*v, m.key, fmt::format("the generated text of \"{}\"", field),
                {"repeat", "count", "separator", "nest", "depth", "inner", "within", "join"});
        return false;
      }
    }
    if ((repeat == nullptr) == (nest == nullptr)) {
      Problem(n, fmt::format("a generated text of \"{}\" gives one of \"repeat\" and \"nest\"", field));
      return false;
    }
    const Node* times = repeat != nullptr ? count : depth;
    const std::string_view timesName = repeat != nullptr ? "count" : "depth";
    if (times == nullptr) {
      Problem(n, fmt::format("\"{}\" needs \"{}\"", repeat != nullptr ? "repeat" : "nest", timesName));
      return false;
    }
    int copies = 0;
    if (!Int(*times, timesName, 0, 10000000, copies)) return false;
    if (repeat != nullptr && inner != nullptr) return Misplaced(*inner, "inner", "nest");
    if (nest != nullptr && separator != nullptr) return Misplaced(*separator, "separator", "repeat");

    std::string before, after;
    if (within != nullptr && !Within(*within, before, after)) return false;
    std::string generated;
    if (repeat != nullptr) {
      std::string sep;
      if (separator != nullptr && !Text(*separator, "separator", sep)) return false;
      const IndexedText item = IndexedText::Of(PieceOf(*repeat));
      size_t itemSize = sep.size() + 16;
      for (const auto& p : item.pieces) itemSize += p.size();
      if (!Fits(n, itemSize, copies)) return false;
      generated.reserve(itemSize * static_cast<size_t>(copies));
      for (int i = 0; i < copies; ++i) {
        if (i > 0) generated += sep;
        item.AppendCopy(generated, static_cast<size_t>(i));
      }
    } else {
      std::string open, close;
      if (nest->type != Type::Array || nest->items().size() != 2 || !Text(*nest->items()[0], "nest", open) ||
          !Text(*nest->items()[1], "nest", close)) {
        Problem(*nest, "\"nest\" must be [OPEN, CLOSE], two texts");
        return false;
      }
      const std::string middle = inner != nullptr ? PieceOf(*inner) : std::string();
      if (!Fits(n, open.size() + close.size(), copies)) return false;
      generated.reserve((open.size() + close.size()) * static_cast<size_t>(copies) + middle.size());
      for (int i = 0; i < copies; ++i) generated += open;
      generated += middle;
      for (int i = 0; i < copies; ++i) generated += close;
    }
    out = before + generated + after;
    return true;
  }

  // {"join": [PART, ...]}: the parts one after another, each a text or a generated text.
  bool Joined(const Node& n, const Node& parts, std::string_view field, std::string& out) {
    const Node* within = nullptr;
    for (const auto& m : n.members()) {
      if (m.key == "within") {
        within = m.value;
      } else if (m.key != "join") {
        Problem(*m.value, fmt::format("\"{}\" does not go with \"join\"", m.key));
        return false;
      }
    }
    if (parts.type != Type::Array) {
      Problem(parts, "\"join\" must be a list of texts and generated texts");
      return false;
    }
    std::string before, after;
    if (within != nullptr && !Within(*within, before, after)) return false;
    out = std::move(before);
    for (const Node* part : parts.items()) {
      std::string text;
      if (!Payload(*part, field, text)) return false;
      if (!Fits(*part, out.size() + text.size(), 1)) return false;
      out += text;
    }
    out += after;
    return true;
  }

  bool Misplaced(const Node& at, std::string_view key, std::string_view with) {
    Problem(at, fmt::format("\"{}\" belongs to a \"{}\"", key, with));
    return false;
  }

  bool Fits(const Node& at, size_t each, int copies) {
    if (each * static_cast<size_t>(copies) <= kMaxGenerated) return true;
    Problem(at, fmt::format("a generated text grows beyond {} MiB", kMaxGenerated >> 20));
    return false;
  }

  // What a generated text is put inside: a text holding $generated once, or a JSON value holding the string
  // "$generated" once (written compactly).
  bool Within(const Node& n, std::string& before, std::string& after) {
    std::string text;
    size_t at = 0, length = 0;
    if (n.type == Type::String) {
      text = std::string(n.str());
      at = text.find(kGeneratedMark);
      length = kGeneratedMark.size();
      if (at == std::string::npos || text.find(kGeneratedMark, at + 1) != std::string::npos) {
        Problem(n, "\"within\" must hold $generated once");
        return false;
      }
    } else {
      std::vector<size_t> marks;
      text = CompactJSON(n.raw(), &marks);
      if (marks.size() != 1) {
        Problem(n, "\"within\" must hold the string \"$generated\" once");
        return false;
      }
      at = marks[0];
      length = kGeneratedMark.size() + 2;
    }
    before = text.substr(0, at);
    after = text.substr(at + length);
    return true;
  }

  std::string_view content_;
  std::string path_;
  std::vector<std::string> errors_;
};

}  // namespace

bool IsFilePattern(std::string_view path) { return path.find_first_of("*?[") != std::string_view::npos; }

std::string TestNameOf(std::string_view name) {
  std::string out;
  bool gap = false;
  for (char ch : name) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      if (gap && !out.empty()) out += '_';
      out += ch;
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

Result<CaseFile> ParseCaseFile(std::string_view content, std::string path) {
  return Loader(content, std::move(path)).Load();
}

Result<CaseFile> LoadCaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(NewError(fmt::format("{}: cannot be read", path)));
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  return ParseCaseFile(content, path);
}

}  // namespace vorn::e2e
