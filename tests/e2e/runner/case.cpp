// Loader of end-to-end case files: JSON read with our own reader, checked field by field so that a typo
// in one of a thousand cases is reported with its line instead of silently checking nothing.
#include "runner/case.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "json/json.h"

namespace vorn::e2e {
namespace {

using json::Node;
using json::Type;

bool IEquals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

constexpr std::pair<std::string_view, int> kSignals[] = {{"SIGPIPE", SIGPIPE}, {"SIGABRT", SIGABRT},
                                                         {"SIGSEGV", SIGSEGV}, {"SIGKILL", SIGKILL},
                                                         {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
constexpr std::string_view kSignalList = "SIGPIPE, SIGABRT, SIGSEGV, SIGKILL, SIGTERM, SIGINT";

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

  // A text, or a list of pieces: each a text or {"text": ..., "times": N, "delay_ms": M} (delays only where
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
          } else if (m.key == "times") {
            ok = Int(*m.value, "times", 0, 1 << 30, times) && ok;
            piece.times = static_cast<size_t>(times);
          } else if (m.key == "delay_ms" && delays) {
            ok = Int(*m.value, "delay_ms", 0, 600000, piece.delayMs) && ok;
          } else {
            if (delays) {
              Unknown(*m.value, m.key, "a piece", {"text", "times", "delay_ms"});
            } else {
              Unknown(*m.value, m.key, "a piece", {"text", "times"});
            }
            ok = false;
          }
        }
      } else {
        Problem(*item, fmt::format("a piece of \"{}\" is a text or {{\"text\": ..., \"times\": N}}", field));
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
      if (!Text(*m.value, "files", content)) continue;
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
      if (m.value->type == Type::String) {
        content = std::string(m.value->str());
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
          Texts(v, m.key, c.args);
        }
      } else if (m.key == "env") {
        ReadEnv(v, c.env);
      } else if (m.key == "stdin" || m.key == "stdin_file") {
        if (stdinNode != nullptr) Problem(v, "give one of \"stdin\" and \"stdin_file\"");
        stdinNode = &v;
        std::string text;
        if (!Text(v, m.key, text)) continue;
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
      } else {
        Unknown(v, m.key, "a case",
                {"name",       "args",        "env",        "stdin",     "stdin_file",      "files",
                 "stdout_to",  "stderr_to",   "response",   "responses", "request",         "requests",
                 "no_request", "expect",      "timeout_ms", "skip",      "memory_limit_mb", "send_signal",
                 "setup",      "unprivileged"});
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
          PiecesText(v, m.key, r.body);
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
      } else {
        Unknown(v, m.key, "a response", {"status", "headers", "body", "body_text", "chunks", "raw", "delay_ms"});
      }
    }
    if (r.raw && n.members().size() != 1) Problem(n, "a \"raw\" response has no other field");
    r.contentType = defaultType;
    for (const auto& [name, value] : r.headers) {
      if (IEquals(name, "Content-Type")) r.contentType = value;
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
            hasText = Text(*m.value, "chunks.text", chunk.text);
          } else if (m.key == "delay_ms") {
            Int(*m.value, "chunks.delay_ms", 0, 600000, chunk.delayMs);
          } else {
            Unknown(*m.value, m.key, "a chunk", {"text", "delay_ms"});
          }
        }
        if (!hasText) Problem(*item, "a chunk object needs a \"text\"");
      } else {
        Problem(*item, "a chunk is a text or {\"text\": ..., \"delay_ms\": ...}");
      }
      chunks.push_back(std::move(chunk));
    }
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
        } else if (Text(v, m.key, text)) {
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
              Text(pv, pm.key, part.body);
            } else {
              Unknown(pv, pm.key, "a part", {"name", "filename", "content_type", "body"});
            }
          }
          if (!named) Problem(item, "a part needs \"name\"");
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
        if (Text(v, m.key, text)) stream->text = std::move(text);
      } else if (stream != nullptr && key == "_contains") {
        Texts(v, m.key, stream->contains);
      } else if (stream != nullptr && key == "_json") {
        stream->json = std::string(v.raw());
      } else if (m.key == "files") {
        ReadExpectedFiles(v, e.files);
      } else {
        Unknown(v, m.key, "\"expect\"",
                {"exit", "signal", "stdout", "stdout_contains", "stdout_json", "stderr", "stderr_contains",
                 "stderr_json", "files"});
      }
    }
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
