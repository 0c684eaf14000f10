// jq filtering through libjq. The library is loaded with dlopen on first use, so commands that never filter
// do not pay for it; each expression is compiled once per process and its compile errors are captured through
// the error callback instead of being printed by the library.
#include "output/jq.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>

#include "base/gofmt.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "json/json.h"
#include "json/words.h"
#include "output/encode.h"
#include "output/form.h"
#include "output/jq_guard.h"
#include "output/jqlib.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"

namespace vorn::output {

bool BindJqLib(void* handle, JqLib& lib) {
  bool found = true;
#define VORN_JQ_ENTRY_BIND(field, name) found = found && BindSymbol(handle, #name, lib.field);
  VORN_JQ_ENTRY_POINTS(VORN_JQ_ENTRY_BIND)
#undef VORN_JQ_ENTRY_BIND
  return found;
}

namespace {

namespace su = sdk::utils;

// The library as loaded: its entry points, and why it cannot be used (empty when it can).
struct LoadedJq : JqLib {
  void* handle = nullptr;
  std::string loadError;
};

const LoadedJq& JqLibrary() {
  static const LoadedJq loaded = [] {
    LoadedJq l;
    void* h = dlopen("libjq.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      l.loadError = e ? e : "libjq.so.1 not found";
      return l;
    }
    l.handle = h;
    l.loadError = BindJqLib(h, l) ? BindJqGuards(h, l) : "libjq.so.1 lacks an expected symbol";
    return l;
  }();
  return loaded;
}

// The text of a jq message (a string, or any value dumped as JSON); consumes msg.
std::string MessageText(const JqLib& l, jv msg) {
  std::string out;
  if (l.getKind(msg) == JV_KIND_STRING) {
    out.assign(l.stringValue(msg), static_cast<size_t>(l.stringLength(l.copy(msg))));
  } else {
    jv dumped = l.dumpString(l.copy(msg), 0);
    out.assign(l.stringValue(dumped), static_cast<size_t>(l.stringLength(l.copy(dumped))));
    l.free(dumped);
  }
  l.free(msg);
  return out;
}

void CollectError(void* data, jv msg) {
  const JqLib& l = JqLibrary();
  auto* messages = static_cast<std::vector<std::string>*>(data);
  messages->push_back(MessageText(l, l.formatError(msg)));
}

// What libjq calls when an allocation fails; without it the library aborts (or, with a state that never set one,
// calls whatever its handler field holds). Running out of memory ends a command with a message (main catches
// it), so here it is the exception every other allocation throws. The library's frames have unwind tables and
// hold nothing to clean up; what they were changing is left to the ending process, never torn down or run again.
void OutOfMemory(void*) { throw std::bad_alloc(); }

// A compiled program; a jq state runs one query at a time, so runs hold the mutex. The state is torn down with
// the program (at exit for the cached ones), through a pointer of its own: the library table may already be gone.
struct Program {
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (release != nullptr) {
      for (auto& [text, key] : keys) release(key);
    }
    if (state != nullptr && teardown != nullptr) teardown(&state);
  }
  jq_state* state = nullptr;
  decltype(&::jq_teardown) teardown = nullptr;
  Error compileError;
  // The object keys of the documents the program has read, made once and shared by every document after (the
  // events of a stream, the lines of a bulk run, the items of a long list all repeat theirs); each text is the key's
  // own. Freed with the program, unless a run ran out of memory (release is then cleared).
  std::unordered_map<std::string_view, jv> keys;
  decltype(&::jv_free) release = nullptr;
};

// A cache: a program compiles once a process, and runs under the one lock the process's guards of libjq need.
std::mutex programsMu;
std::map<std::string, std::unique_ptr<Program>, std::less<>> programs;
std::vector<std::string> compileMessages;
// What the guards' check found, run once a program has first compiled (one that does not compile never runs, and
// the probes compile as it does, with the user's own jq library): empty when libjq's calls reach every guard.
std::optional<std::string> guardsUnreached;

// Definitions put before every program, on its first line so that the program's own line numbers stay as they
// are. The answer is the program's only input, so input finds no more (libjq's own input would say "break").
// The rest stand in for libjq 1.6's builtins where those fail on their own (what libjq's C functions fault on is
// answered in jq_guard.cpp):
// - The date builtins check a number of seconds and the fields of a broken-down time, and say when a date is out
//   of range: past what a broken-down time holds gmtime and localtime fail, and strftime and strflocaltime then
//   take the failure for a broken-down time and assert; a field beyond an int is cast (undefined) into nonsense.
//   strftime and strflocaltime also check the format of a number input: libjq checks it only for an array input
//   and asserts on any other.
// - range gives no numbers up to nan, or from it (libjq's count never reaches nan and runs on without end).
// - limit of 0 or less gives nothing: libjq's gives the first result for 0 and every one below it.
// - sub and gsub replace the matches match gives, each once: libjq's own match again in the rest of the text after
//   each match, which after an empty match is the same text, for ever (and in which "^" or a look-behind sees the
//   start of a text at every match's end).
// Where a builtin's own definition calls one of these, it is defined again so that it calls this one.
constexpr std::string_view kPrelude =
    R"jq(def input: error("No more inputs"); )jq"
    R"jq(def _builtin_gmtime: gmtime; def _builtin_localtime: localtime; def _builtin_mktime: mktime; )jq"
    R"jq(def _builtin_strftime($f): strftime($f); def _builtin_strflocaltime($f): strflocaltime($f); )jq"
    R"jq(def _builtin_range($from; $upto): range($from; $upto); )jq"
    R"jq(def _builtin_limit($n; f): limit($n; f); )jq"
    R"jq(def _number_text: if isnan then "nan" elif isinfinite then (if . > 0 then "infinite" else "-infinite" end) )jq"
    R"jq(else tostring end; )jq"
    R"jq(def _date_error($name; $what): error("\($name): date out of range (\($what))"); )jq"
    R"jq(def _date_seconds($name; convert): if type == "number" then . as $t )jq"
    R"jq(| (if isnan or isinfinite or . >= 9223372036854775808 or . < -9223372036854775808 then null )jq"
    R"jq(else [try convert catch null][0] end) )jq"
    R"jq(| if . == null then _date_error($name; "\($t | _number_text) seconds since the epoch") else . end )jq"
    R"jq(else convert end; )jq"
    R"jq(def _date_fields($name): if type == "array" then . as $tm )jq"
    R"jq(| (first(range(0; [length, 8] | min) as $i | $tm[$i] | select(type == "number" and (isnan or isinfinite )jq"
    R"jq(or trunc > 2147483647 or trunc < (if $i == 0 then -2147481748 else -2147483648 end))) | [$i, .]) )jq"
    R"jq(// null) as $bad )jq"
    R"jq(| if $bad == null then $tm else _date_error($name; "\(["year", "month", "day of the month", "hours", )jq"
    R"jq("minutes", "seconds", "day of the week", "day of the year"][$bad[0]]) \($bad[1] | _number_text)") end )jq"
    R"jq(else . end; )jq"
    R"jq(def gmtime: _date_seconds("gmtime"; _builtin_gmtime); )jq"
    R"jq(def localtime: _date_seconds("localtime"; _builtin_localtime); )jq"
    R"jq(def mktime: _date_fields("mktime") | _builtin_mktime; )jq"
    R"jq(def _strftime($name; $f): if type == "number" then (if ($f | type) != "string" )jq"
    R"jq(then error("strftime/1 requires a string format") )jq"
    R"jq(else _date_seconds($name; _builtin_gmtime) | _builtin_strftime($f) end) )jq"
    R"jq(else _date_fields($name) | _builtin_strftime($f) end; )jq"
    R"jq(def strftime($f): _strftime("strftime/1"; $f); )jq"
    R"jq(def todateiso8601: _strftime("todateiso8601"; "%Y-%m-%dT%H:%M:%SZ"); )jq"
    R"jq(def todate: _strftime("todate"; "%Y-%m-%dT%H:%M:%SZ"); )jq"
    R"jq(def strflocaltime($f): if type == "number" then (if ($f | type) != "string" )jq"
    R"jq(then error("strflocaltime/1 requires a string format") )jq"
    R"jq(else _date_seconds("strflocaltime/1"; _builtin_localtime) | _builtin_strflocaltime($f) end) )jq"
    R"jq(else _date_fields("strflocaltime/1") | _builtin_strflocaltime($f) end; )jq"
    R"jq(def range($from; $upto): if ($from | type) == "number" and ($upto | type) == "number" )jq"
    R"jq(and (($from | isnan) or ($upto | isnan)) then empty else _builtin_range($from; $upto) end; )jq"
    R"jq(def range($upto): range(0; $upto); )jq"
    R"jq(def limit($n; f): if ($n | type) == "number" and $n <= 0 and ($n | isnan | not) then empty )jq"
    R"jq(else _builtin_limit($n; f) end; )jq"
    R"jq(def combinations(n): . as $dot | [range(n) | $dot] | combinations; )jq"
    R"jq(def sub($re; str; $flags): . as $in | [match($re; $flags)] as $edits | if $edits == [] then $in )jq"
    R"jq(else def _edited($i; $from): if $i == ($edits | length) then $in[$from:] else $edits[$i] as $e )jq"
    R"jq(| $in[$from:$e.offset] )jq"
    R"jq(+ ($e | reduce (.captures[] | select(.name != null) | {(.name): .string}) as $pair ({}; . + $pair) | str) )jq"
    R"jq(+ _edited($i + 1; $e.offset + $e.length) end; _edited(0; 0) end; )jq"
    R"jq(def sub($re; str): sub($re; str; ""); )jq"
    R"jq(def gsub($re; str; $flags): sub($re; str; $flags + "g"); )jq"
    R"jq(def gsub($re; str): sub($re; str; "g"); )jq";

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// Where a leading module directive ("module {...};") ends, 0 when the program has none: definitions may only
// follow it. Its metadata is a constant, so its end is the first semicolon outside strings and comments.
size_t ModuleDirectiveEnd(std::string_view p) {
  size_t i = 0;
  for (;;) {
    while (i < p.size() && IsSpaceASCII(p[i])) ++i;
    if (i < p.size() && p[i] == '#') {
      while (i < p.size() && p[i] != '\n') ++i;
      continue;
    }
    break;
  }
  constexpr std::string_view kModule = "module";
  if (p.substr(i, kModule.size()) != kModule) return 0;
  i += kModule.size();
  if (i < p.size() && IsIdentChar(p[i])) return 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == ';') return i + 1;
    if (c == '#') {
      while (i < p.size() && p[i] != '\n') ++i;
    } else if (c == '"') {
      for (++i; i < p.size() && p[i] != '"'; ++i) {
        if (p[i] == '\\') ++i;
      }
      ++i;
    } else {
      ++i;
    }
  }
  return 0;
}

// The problems of the last compile, as the library words them ("jq: error: TEXT at <top-level>, line N:" followed
// by the expression, then a count line): the problems' first lines.
std::string CompileProblems() {
  std::string text;
  for (std::string_view m : compileMessages) {
    if (m.starts_with("jq: ") && m.find("compile error") != std::string_view::npos &&
        m.find("jq: error") == std::string_view::npos) {
      continue;
    }
    if (m.starts_with("jq: error: ")) m.remove_prefix(11);
    m = m.substr(0, m.find('\n'));
    while (!m.empty() && (m.back() == ':' || m.back() == ' ')) m.remove_suffix(1);
    if (!text.empty()) text += "; ";
    text += m;
  }
  if (text.empty()) text = "compile error";
  return text;
}

bool CompileText(const JqLib& l, jq_state* state, const std::string& text) {
  compileMessages.clear();
  return l.compile(state, text.c_str()) != 0;
}

jv NoMoreInputs(jq_state*, void*);
void DebugLine(void* data, jv value);

// Looks up or compiles expression; the caller holds programsMu.
Result<Program*> CompiledProgram(std::string_view expression) {
  const LoadedJq& l = JqLibrary();
  if (!l.loadError.empty()) return Fail(Errorf("jq is unavailable: %s", l.loadError));
  if (guardsUnreached && !guardsUnreached->empty()) return Fail(Errorf("jq is unavailable: %s", *guardsUnreached));
  if (auto it = programs.find(expression); it != programs.end()) return it->second.get();
  auto p = std::make_unique<Program>();
  p->state = l.init();
  if (!p->state) return Fail(NewError("jq is unavailable: cannot create a jq state"));
  p->teardown = l.teardown;
  p->release = l.free;
  l.setNomemHandler(p->state, OutOfMemory, nullptr);
  l.setErrorCb(p->state, CollectError, &compileMessages);
  // A new state's input and debug callbacks hold whatever its memory held; a run gives debug its stream.
  l.setInputCb(p->state, NoMoreInputs, nullptr);
  l.setDebugCb(p->state, DebugLine, nullptr);
  // No module is ever found: without a search path at all the library asserts on an import instead of saying so.
  l.setAttr(p->state, l.stringSized("JQ_LIBRARY_PATH", 15), l.array());
  const size_t directiveEnd = ModuleDirectiveEnd(expression);
  std::string text(expression.substr(0, directiveEnd));
  text += kPrelude;
  // The guards' probes go before the program's own text, which reads and runs after them as it does after the
  // definitions alone. A text with no expression of its own (definitions only, or none at all), which the
  // definitions alone take as ".", has nothing to follow them: it is compiled without.
  const std::string probed = text + JqGuardProbeFilter() + std::string(expression.substr(directiveEnd));
  text += expression.substr(directiveEnd);
  std::string problems;
  bool carriesProbes = false;
  try {
    carriesProbes = CompileText(l, p->state, probed);
    if (!carriesProbes && !CompileText(l, p->state, text)) {
      // The program alone, for the library's own words about it (the definitions before it would change them,
      // an import or include coming after them).
      problems = CompileProblems();
      if (CompileText(l, p->state, std::string(expression))) {
        // Only with the definitions does it fail: it must not run without them.
        (void)CompileText(l, p->state, ".");
      } else {
        problems = CompileProblems();
      }
    }
  } catch (const std::bad_alloc&) {
    p->state = nullptr;
    throw;
  }
  if (!problems.empty()) {
    p->compileError = clierrors::WithCLIValidation(
        Errorf("invalid jq expression %q: %w", std::string(expression), NewError(std::move(problems))));
  } else if (!guardsUnreached) {
    try {
      guardsUnreached = JqGuardsUnreached(l, carriesProbes ? p->state : nullptr);
    } catch (const std::bad_alloc&) {
      if (carriesProbes) p->state = nullptr;
      throw;
    }
    if (!guardsUnreached->empty()) return Fail(Errorf("jq is unavailable: %s", *guardsUnreached));
  }
  Program* raw = p.get();
  programs.emplace(std::string(expression), std::move(p));
  return raw;
}

// The deepest nesting any form reads (the JSON reader's limit).
constexpr int kDeepestRead = json::ParseOptions{}.maxDepth;

// jq's value as compact JSON text. A value nested deeper than any form reads is written only to the first level
// past the limit, and false is returned: a program can build any depth, and walking all of it would cost this
// stack one frame a level. The text written then fails in the reader exactly as a deep answer does.
bool AppendJV(const JqLib& l, std::string& out, jv v, int depth = 0) {
  switch (l.getKind(v)) {
    case JV_KIND_NULL:
    case JV_KIND_INVALID:
      out += "null";
      return true;
    case JV_KIND_FALSE:
      out += "false";
      return true;
    case JV_KIND_TRUE:
      out += "true";
      return true;
    case JV_KIND_NUMBER: {
      double d = l.numberValue(v);
      if (std::isnan(d)) {
        out += "null";
        return true;
      }
      if (std::isinf(d)) d = d > 0 ? 1.7976931348623157e308 : -1.7976931348623157e308;
      (void)json::AppendDouble(out, d);
      return true;
    }
    case JV_KIND_STRING:
      json::AppendString(out, std::string_view(l.stringValue(v), static_cast<size_t>(l.stringLength(l.copy(v)))));
      return true;
    case JV_KIND_ARRAY: {
      out += '[';
      if (depth >= kDeepestRead) return false;
      const int n = l.arrayLength(l.copy(v));
      for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        jv item = l.arrayGet(l.copy(v), i);
        const bool whole = AppendJV(l, out, item, depth + 1);
        l.free(item);
        if (!whole) return false;
      }
      out += ']';
      return true;
    }
    case JV_KIND_OBJECT: {
      out += '{';
      if (depth >= kDeepestRead) return false;
      jv keys = l.keys(l.copy(v));  // sorted by code point, which is byte order in UTF-8
      const int n = l.arrayLength(l.copy(keys));
      bool whole = true;
      for (int i = 0; i < n && whole; ++i) {
        if (i) out += ',';
        jv key = l.arrayGet(l.copy(keys), i);
        json::AppendString(out, std::string_view(l.stringValue(key), static_cast<size_t>(l.stringLength(l.copy(key)))));
        out += ':';
        jv item = l.objectGet(l.copy(v), l.copy(key));
        whole = AppendJV(l, out, item, depth + 1);
        l.free(item);
        l.free(key);
      }
      l.free(keys);
      if (whole) out += '}';
      return whole;
    }
  }
  return true;
}

// The failure of a value AppendJV cut: the reader's own, as a deep answer gets it.
Error CutValueError(std::string_view what, const std::string& cut) {
  auto read = json::Document::ParseView(cut);
  return Errorf("failed to marshal %s: %w", what, read ? NewError("exceeded max depth") : read.error());
}

// A decoded JSON value as jq's own, with numbers as doubles. jq is handed the value itself rather than its text:
// its text parser stops at 256 levels of nesting and refuses lone surrogates, which every other output form takes
// (the reader's limit of 10,000 levels, U+FFFD for what is not a character). A number no double holds (its
// magnitude overflows) is refused as the decoding into doubles that jq works on refuses it.
Result<jv> ToJV(const JqLib& l, const json::Node& n) {
  switch (n.type) {
    case json::Type::Null:
      return l.null();
    case json::Type::Bool:
      return n.boolean ? l.yes() : l.no();
    case json::Type::Number: {
      auto d = ParseFloat(n.raw());
      if (!d) return Fail(Errorf("json: cannot unmarshal number %s into Go value of type float64", n.raw()));
      return l.number(*d);
    }
    case json::Type::String:
      return l.stringSized(n.str().data(), static_cast<int>(n.str().size()));
    case json::Type::Array: {
      jv out = l.arraySized(static_cast<int>(n.items().size()));
      for (const json::Node* item : n.items()) {
        auto v = ToJV(l, *item);
        if (!v) {
          l.free(out);
          return v;
        }
        out = l.arrayAppend(out, *v);
      }
      return out;
    }
    case json::Type::Object: {
      jv out = l.object();
      for (const json::Member& m : n.members()) {
        auto v = ToJV(l, *m.value);
        if (!v) {
          l.free(out);
          return v;
        }
        out = l.objectSet(out, l.stringSized(m.key.data(), static_cast<int>(m.key.size())), *v);
      }
      return out;
    }
  }
  return l.null();
}

// Builds jq's value straight from a text the reader has checked, so that no tree of our own stands beside jq's (on
// a list answer jq's tree is about five times the text, the reader's would be two more). The values are those
// ToJV makes from the reader's tree. Every token is known to be well formed and the nesting within the reader's
// limit, which leaves only strings to decode (the reader decodes those that are not plain, so both agree byte for
// byte) and numbers to read. The keys of records repeat in every element of a list: equal keys share one jq string,
// which is most of what a list's tree holds. nullopt when a number is out of the double range: ToJV over the
// reader's tree then names it as it always did (a repeated key keeps only its last value there, so an earlier one
// never counts).
class Builder {
 public:
  // keys: the program's, which the keys of the document join.
  Builder(const JqLib& l, std::string_view text, std::unordered_map<std::string_view, jv>& keys)
      : l_(l), text_(text), keys_(keys) {}
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder() {
    // Out of memory inside libjq: the value it was changing may be half made, so nothing is freed.
    if (std::uncaught_exceptions() > 0) return;
    for (Frame& f : stack_) {
      l_.free(f.container);
      if (f.object) l_.free(f.key);
    }
  }

  std::optional<jv> Build() {
    for (;;) {
      skipSpace();
      std::optional<jv> value;
      switch (text_[pos_]) {
        case '{':
        case '[': {
          // Deeper than the reader goes: the reader, which the caller falls back to, says so as it would.
          if (stack_.size() >= static_cast<size_t>(json::ParseOptions{}.maxDepth)) return std::nullopt;
          const bool object = text_[pos_] == '{';
          ++pos_;
          skipSpace();
          if (text_[pos_] == (object ? '}' : ']')) {
            ++pos_;
            value = object ? l_.object() : l_.array();
            break;
          }
          stack_.push_back(Frame{object ? l_.object() : l_.array(), l_.null(), object});
          if (object) readKey();
          continue;
        }
        case '"':
          value = string(false);
          break;
        case 't':
          pos_ += 4;
          value = l_.yes();
          break;
        case 'f':
          pos_ += 5;
          value = l_.no();
          break;
        case 'n':
          pos_ += 4;
          value = l_.null();
          break;
        default:
          value = number();
          if (!value) return std::nullopt;
          break;
      }
      // Attach the value to its container, closing those that end after it.
      for (;;) {
        if (stack_.empty()) return value;
        Frame& top = stack_.back();
        if (top.object) {
          top.container = l_.objectSet(top.container, top.key, *value);
          top.key = l_.null();
        } else {
          top.container = l_.arrayAppend(top.container, *value);
        }
        skipSpace();
        if (text_[pos_++] == ',') {
          if (top.object) readKey();
          break;
        }
        value = top.container;
        stack_.pop_back();
      }
    }
  }

 private:
  struct Frame {
    jv container;
    jv key;  // the member being read (objects)
    bool object;
  };

  void skipSpace() {
    while (pos_ < text_.size() && json::IsSpace(text_[pos_])) ++pos_;
  }

  // pos_ is on the first byte after white space; reads the key and the colon after it.
  void readKey() {
    skipSpace();
    stack_.back().key = string(true);
    skipSpace();
    ++pos_;  // ':'
  }

  // pos_ is on the opening quote; leaves it past the closing one.
  jv string(bool key) {
    const size_t start = ++pos_;
    bool plain = true;
    for (;; ++pos_) {
      pos_ = static_cast<size_t>(skipPlain(text_.data() + pos_) - text_.data());
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') break;
      if (c == '\\') {
        plain = false;
        ++pos_;
      } else if (c >= 0x80) {
        plain = false;
      }
    }
    const std::string_view content = text_.substr(start, pos_ - start);
    ++pos_;
    if (plain) return key ? sharedKey(content) : l_.stringSized(content.data(), static_cast<int>(content.size()));
    // The text is checked, so its escapes are decoded in place, as the reader decodes them.
    decoded_.clear();
    json::AppendDecodedString(content, decoded_);
    return key ? sharedKey(decoded_) : l_.stringSized(decoded_.data(), static_cast<int>(decoded_.size()));
  }

  // The first byte from p that is a quote, a backslash or from 0x80 on (a closing quote is known to come).
  const char* skipPlain(const char* p) const {
    namespace w = json::words;
    const char* end = text_.data() + text_.size();
    p = w::SkipBlocks(p, end, [](w::Block b) {
      return w::BlockOr(w::BlockHigh(b), w::BlockOr(w::BlockEq(b, '"'), w::BlockEq(b, '\\')));
    });
    p = w::SkipWords(p, end, [](uint64_t x) { return w::HasByte(x, '"') | w::HasByte(x, '\\') | w::HasHigh(x); });
    while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) < 0x80) ++p;
    return p;
  }

  jv sharedKey(std::string_view text) {
    if (auto it = keys_.find(text); it != keys_.end()) return l_.copy(it->second);
    jv key = l_.stringSized(text.data(), static_cast<int>(text.size()));
    // A map's keys may all differ: past a bound new keys are not kept (nor looked for, beyond this find), nor is a
    // long one, which is seldom a name.
    if (keys_.size() < kSharedKeys && text.size() <= kSharedKeyLength) {
      const std::string_view own(l_.stringValue(key), text.size());
      keys_.emplace(own, l_.copy(key));
    }
    return key;
  }

  std::optional<jv> number() {
    const size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
      ++pos_;
    }
    auto d = ParseFloat(text_.substr(start, pos_ - start));
    if (!d) return std::nullopt;
    return l_.number(*d);
  }

  static constexpr size_t kSharedKeys = 4096;
  static constexpr size_t kSharedKeyLength = 256;
  const JqLib& l_;
  std::string_view text_;
  size_t pos_ = 0;
  std::vector<Frame> stack_;
  std::unordered_map<std::string_view, jv>& keys_;
  std::string decoded_;  // the last escaped string's text, its room kept for the next
};

// What a run's program writes itself goes to the command's error stream; the first write that fails ends the run.
struct RunHost {
  std::ostream* errOut = nullptr;
  Error writeFailure;
};

// The answer is the only input: there is never a next one.
jv NoMoreInputs(jq_state*, void*) { return JqLibrary().invalid(); }

// debug's line, as jq writes it: ["DEBUG:",<value>] and a newline; on a terminal escaped as any text of the answer.
void DebugLine(void* data, jv value) {
  const JqLib& l = JqLibrary();
  auto* host = static_cast<RunHost*>(data);
  if (host == nullptr) {
    l.free(value);
    return;
  }
  std::string line = "[\"DEBUG:\",";
  const bool whole = AppendJV(l, line, value);
  l.free(value);
  if (!whole) {
    if (!host->writeFailure) host->writeFailure = CutValueError("jq debug message", line);
    return;
  }
  line += "]\n";
  if (!host->writeFailure) host->writeFailure = WriteShown(*host->errOut, line, ShownText::kJSON);
}

// What the builtin stderr writes, as jq writes it (compact, no newline); on a terminal escaped as debug's line is.
void StderrText(void* data, std::string_view text) {
  auto* host = static_cast<RunHost*>(data);
  if (!host->writeFailure) host->writeFailure = WriteShown(*host->errOut, text, ShownText::kJSON);
}

// How a halted program asked to end.
Result<JqHalt> HaltOf(const JqLib& l, jq_state* state) {
  JqHalt halt;
  jv code = l.getExitCode(state);  // none for halt
  if (l.getKind(code) == JV_KIND_NUMBER) {
    // jq exits with the code's integer part.
    const double d = l.numberValue(code);
    halt.exitCode = std::isfinite(d) && std::trunc(d) == 0 ? 0 : 1;
  } else if (l.getKind(code) != JV_KIND_INVALID) {
    halt.exitCode = 1;
  }
  l.free(code);
  jv message = l.getErrorMessage(state);
  switch (l.getKind(message)) {
    case JV_KIND_INVALID:
    case JV_KIND_NULL:
      break;
    case JV_KIND_STRING:
      halt.message.assign(l.stringValue(message), static_cast<size_t>(l.stringLength(l.copy(message))));
      break;
    default:
      if (!AppendJV(l, halt.message, message)) {
        l.free(message);
        return Fail(CutValueError("jq halt_error message", halt.message));
      }
      halt.message += '\n';
      break;
  }
  l.free(message);
  return halt;
}

// A program that ended itself with a code other than 0: its own message is all that is shown.
class HaltedError final : public ErrorNode {
 public:
  std::string Message() const override { return "jq program halted with an error"; }
  std::optional<int> ExitCode() const override { return 1; }
  bool Rendered() const override { return true; }
};

// Builds jq's value of a checked text and runs the program over it.
Result<JqOutput> FilterText(const JqLib& l, Program& prog, std::string_view jsonText, std::string_view context,
                            std::string* owned, std::ostream& errOut) {
  std::optional<jv> built = Builder(l, jsonText, prog.keys).Build();
  if (!built) {
    auto doc = json::Document::ParseView(jsonText);
    if (!doc) return Fail(Errorf("%s: %w", context, doc.error()));
    auto converted = ToJV(l, doc->root());
    if (!converted) return Fail(Errorf("%s: %w", context, converted.error()));
    built = *converted;
  }
  if (owned != nullptr) std::string().swap(*owned);
  RunHost host{&errOut, {}};
  l.setDebugCb(prog.state, DebugLine, &host);
  SetJqStderrSink(StderrText, &host);
  // The host lives for this run only.
  struct Unhost {
    const JqLib& l;
    jq_state* state;
    ~Unhost() {
      l.setDebugCb(state, DebugLine, nullptr);
      SetJqStderrSink(nullptr, nullptr);
    }
  } unhost{l, prog.state};
  l.start(prog.state, *built, 0);
  JqOutput output;
  std::vector<JqResult>& results = output.results;
  for (;;) {
    jv r = l.next(prog.state);
    if (host.writeFailure) {
      l.free(r);
      return Fail(host.writeFailure);
    }
    if (l.getKind(r) == JV_KIND_INVALID) {
      if (l.invalidHasMsg(l.copy(r))) {
        // The next start resets the state; the query is not resumed after an error.
        std::string msg = MessageText(l, l.invalidGetMsg(r));
        return Fail(Errorf("jq error: %w", NewError(msg)));
      }
      l.free(r);
      break;
    }
    JqResult res;
    if (!AppendJV(l, res.json, r)) {
      l.free(r);
      return Fail(CutValueError("jq result", res.json));
    }
    if (l.getKind(r) == JV_KIND_STRING) {
      res.str.emplace(l.stringValue(r), static_cast<size_t>(l.stringLength(l.copy(r))));
    }
    l.free(r);
    results.push_back(std::move(res));
    if (l.halted(prog.state)) break;
  }
  if (l.halted(prog.state)) {
    auto halt = HaltOf(l, prog.state);
    if (!halt) return Fail(halt.error());
    output.halt = std::move(*halt);
  }
  return output;
}

// Runs expression over a JSON text; a text that does not read fails with "<context>: %w". When given, owned holds
// jsonText and is taken over, freed once jq has its own tree of it. A text the codec wrote (written) is JSON by
// construction and is not checked again; only its depth is, as the builder goes.
Result<JqOutput> RunJq(std::string_view jsonText, std::string_view expression, std::string_view context,
                       std::ostream& errOut, std::string* owned = nullptr, bool written = false) {
  // jq's strings and arrays are sized by an int.
  if (jsonText.size() > static_cast<size_t>(INT_MAX)) {
    return Fail(Errorf("%s: %w", context, NewError("input larger than 2 GiB")));
  }
  std::lock_guard<std::mutex> lock(programsMu);
  if (!written) {
    if (auto checked = json::Validate(jsonText); !checked) return Fail(Errorf("%s: %w", context, checked.error()));
  }
  auto p = CompiledProgram(expression);
  if (!p) return Fail(p.error());
  if ((*p)->compileError) return Fail((*p)->compileError);
  try {
    auto out = FilterText(JqLibrary(), **p, jsonText, context, owned, errOut);
    // A halted state holds its message until it is torn down: done here, on this thread, whose stack takes
    // libjq's recursive free of a deep one, rather than at exit on the main thread's smaller stack.
    if (JqLibrary().halted((*p)->state)) {
      if (auto it = programs.find(expression); it != programs.end()) programs.erase(it);
    }
    return out;
  } catch (const std::bad_alloc&) {
    // The state may be half changed: it is dropped without being torn down, and the keys are not freed.
    (*p)->state = nullptr;
    (*p)->release = nullptr;
    if (auto it = programs.find(expression); it != programs.end()) programs.erase(it);
    throw;
  }
}

}  // namespace

Error ValidateJqExpression(std::string_view expression) {
  std::lock_guard<std::mutex> lock(programsMu);
  auto p = CompiledProgram(expression);
  if (!p) return p.error();
  return (*p)->compileError;
}

Result<JqOutput> ApplyJqFilter(const su::Value& v, const su::TypeDesc& type, std::string_view expression,
                               std::ostream& errOut) {
  // What jq reads is shown to the user, as the other output forms are: a union an answer lacks reads as null.
  const su::EncodeOptions shown{.emptyUnionsAsNull = true};
  auto bytes = su::MarshalJSON(v, type, {}, true, shown);
  if (!bytes) return Fail(Errorf("failed to marshal for jq: %w", bytes.error()));
  return RunJq(*bytes, expression, "failed to prepare data for jq", errOut, &*bytes, true);
}

Result<JqOutput> ApplyJqFilterToEncoded(std::string&& encoded, std::string_view expression, std::ostream& errOut) {
  std::string bytes = std::move(encoded);
  return RunJq(bytes, expression, "failed to prepare data for jq", errOut, &bytes, true);
}

Result<JqOutput> ApplyJqFilter(std::string_view jsonText, std::string_view expression, std::ostream& errOut) {
  return RunJq(jsonText, expression, "failed to prepare data for jq", errOut);
}

Error WriteJqHalt(std::ostream& w, std::ostream& errOut, const JqHalt& halt) {
  errno = 0;
  w.flush();
  if (!w) return WriteError(w, errno);
  if (!halt.message.empty()) {
    if (Error err = WriteShown(errOut, halt.message)) return err;
  }
  if (halt.exitCode == 0) return {};
  return MakeError<HaltedError>();
}

Error outputJqResults(std::ostream& w, const JqOutput& output, bool color, bool rawOutput, std::ostream& errOut) {
  const FormWriting how{.color = color, .json = JSONLayout::kIndentAsIs, .rawStrings = rawOutput};
  if (Error err = WriteForm(w, settings::OutputForm::kJSON, JqResults{&output.results}, how)) return err;
  if (output.halt) return WriteJqHalt(w, errOut, *output.halt);
  return {};
}

constexpr std::string_view kRawContext = "failed to parse response JSON for jq";

Error applyJqToRawJSON(std::ostream& w, std::string&& bytes, std::string_view expression, bool color, bool rawOutput,
                       std::ostream& errOut) {
  const std::string_view text = bytes;
  auto results = RunJq(text, expression, kRawContext, errOut, &bytes);
  if (!results) return results.error();
  return outputJqResults(w, *results, color, rawOutput, errOut);
}

Error applyJqToTyped(std::ostream& w, const su::Value& v, const su::TypeDesc& type, std::string_view expression,
                     bool color, bool rawOutput, std::ostream& errOut) {
  auto results = ApplyJqFilter(v, type, expression, errOut);
  if (!results) return results.error();
  return outputJqResults(w, *results, color, rawOutput, errOut);
}

Error applyJqToTyped(std::ostream& w, std::string_view jsonText, std::string_view expression, bool color,
                     bool rawOutput, std::ostream& errOut) {
  auto results = ApplyJqFilter(jsonText, expression, errOut);
  if (!results) return results.error();
  return outputJqResults(w, *results, color, rawOutput, errOut);
}

Error applyJqToTyped(std::ostream& w, std::string&& jsonText, std::string_view expression, bool color, bool rawOutput,
                     std::ostream& errOut) {
  const std::string_view text = jsonText;
  auto results = RunJq(text, expression, "failed to prepare data for jq", errOut, &jsonText);
  if (!results) return results.error();
  return outputJqResults(w, *results, color, rawOutput, errOut);
}

}  // namespace vorn::output
