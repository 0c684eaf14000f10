// libjq 1.6 faults on values a jq program can make, and counts where a text is found in bytes, in functions it
// reaches through its dynamic symbol table: the executable defines and exports the same names (the list in
// output/jq_guard_names.h), so the loader binds libjq's calls to these, which answer what the library would fault on
// or get wrong and pass every other call on to the library's own function. Each counts its calls, which is how a
// probe run through the library tells that its calls do reach them.
#include "output/jq_guard.h"

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <new>
#include <vector>

#include "output/jqlib.h"

// The regex library's search, as libjq calls it (its types are pointers and an option word).
extern "C" int onig_search(void* reg, const unsigned char* str, const unsigned char* end, const unsigned char* start,
                           const unsigned char* range, void* region, unsigned int option);

namespace vorn::output {
namespace {

// What the search answers when nothing matches.
constexpr int kOnigMismatch = -1;

// The library's own functions of the guarded names, which each guard passes on to.
struct Originals {
#define VORN_JQ_GUARD_ORIGINAL(name) decltype(&::name) name = nullptr;
  VORN_JQ_GUARDS(VORN_JQ_GUARD_ORIGINAL)
#undef VORN_JQ_GUARD_ORIGINAL
};

// The guards stand in for library functions, which take no pointer of ours: what they keep is the process's.
// Filled once, before libjq runs anything.
Originals original;
// The library's own entry points, which the guards work with.
JqLib real;

// libjq runs under one lock (output/jq.cpp), so a count needs no read-modify-write of its own.
std::atomic<uint64_t> calls[std::size(kJqGuards)];

void CountCall(JqGuard guard) {
  auto& count = calls[static_cast<size_t>(guard)];
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Each guard's probe, in the list's order: a call libjq makes on the way to the result, with values every
// function answers as the library does (or, for stderr, as the sink the check sets takes them). The probes compile
// with the user's own jq library (~/.jq), which may define a builtin's name again: they reach the builtins through
// operators and internal names where they can.
struct Probe {
  JqGuard guard;
  std::string_view program;
};
constexpr Probe kProbes[] = {
    {JqGuard::onig_search, R"jq("a" | _match_impl("a"; null; true))jq"},
    {JqGuard::jv_get, R"jq(null | .a)jq"},
    {JqGuard::jv_set, R"jq(null | .a = 1)jq"},
    {JqGuard::jv_delpaths, R"jq({"a": 1} | .a |= empty)jq"},
    {JqGuard::jv_string_indexes, R"jq("a" | _strindices("a"))jq"},
    // Only where the guards answer (the text's indices count characters, the library's bytes), so that a library
    // that goes past them writes nothing of the probes' own.
    {JqGuard::jv_dumpf, R"jq(if ("\u00e9a" | _strindices("a")) == [1] then 0 | stderr else empty end)jq"},
};
constexpr bool ProbesFollowTheList() {
  if (std::size(kProbes) != std::size(kJqGuards)) return false;
  for (size_t i = 0; i < std::size(kProbes); ++i) {
    if (kProbes[i].guard != kJqGuards[i]) return false;
  }
  return true;
}
static_assert(ProbesFollowTheList(), "every guard of output/jq_guard_names.h has its probe, in the list's order");

// libjq names no version of its own (no function or text of the library says it). 1.6 is the first with halt
// (output/jq.cpp needs jq_halted and jq_get_exit_code) and the last without jq_set_stderr_cb, which came with 1.7;
// the guards answer 1.6's faults in 1.6's words, and a later library's differ.
constexpr const char* kLaterJqSymbol = "jq_set_stderr_cb";

// Where the last search found its match (the search's return value is the match's offset), to tell a search that
// goes on after it.
struct LastMatch {
  const void* reg = nullptr;
  const unsigned char* str = nullptr;
  const unsigned char* end = nullptr;
  const void* region = nullptr;
  const unsigned char* at = nullptr;
};
LastMatch lastMatch;

JqStderrSink stderrSink = nullptr;
void* stderrSinkData = nullptr;

// Whether a slice's start or end is nan, which the library turns into an index out of its range and asserts on.
bool HasNanBound(jv slice) {
  for (const char* name : {"start", "end"}) {
    jv bound = real.objectGet(real.copy(slice), real.string(name));
    const bool nan = real.getKind(bound) == JV_KIND_NUMBER && std::isnan(real.numberValue(bound));
    real.free(bound);
    if (nan) return true;
  }
  return false;
}

// In the words the library uses for a slice whose bounds are not numbers.
jv NanSliceError(jv_kind container) {
  return real.invalidWithMsg(real.string(container == JV_KIND_STRING
                                             ? "Start and end indices of a string slice must not be nan"
                                             : "Start and end indices of an array slice must not be nan"));
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of the character at p, as the library steps over a text when it counts its length and slices it: a
// byte that cannot start a character is one, a sequence cut short by a byte that cannot continue it ends there.
size_t JqCharLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  size_t want = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    want = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    want = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    want = 4;
  }
  if (want > static_cast<size_t>(end - p)) return static_cast<size_t>(end - p);
  size_t len = 1;
  while (len < want && IsContinuationByte(p[len])) ++len;
  return len;
}

}  // namespace

uint64_t JqGuardCalls(JqGuard guard) { return calls[static_cast<size_t>(guard)].load(std::memory_order_relaxed); }

std::string BindJqGuards(void* handle, const JqLib& lib) {
  bool found = true;
#define VORN_JQ_GUARD_BIND(name) found = found && BindSymbol(handle, #name, original.name);
  VORN_JQ_GUARDS(VORN_JQ_GUARD_BIND)
#undef VORN_JQ_GUARD_BIND
  if (!found) return "libjq.so.1 lacks an expected symbol";
  real = lib;
  if (dlsym(handle, kLaterJqSymbol) != nullptr) {
    return std::string("libjq.so.1 is later than jq 1.6 (it has ") + kLaterJqSymbol + ")";
  }
  // The loader looks in the executable first: a guard it finds there is one libjq can be bound to.
  const struct {
    const char* name;
    void* own;
  } guards[] = {
#define VORN_JQ_GUARD_OWN(name) {#name, reinterpret_cast<void*>(&::name)},
      VORN_JQ_GUARDS(VORN_JQ_GUARD_OWN)
#undef VORN_JQ_GUARD_OWN
  };
  for (const auto& g : guards) {
    if (dlsym(RTLD_DEFAULT, g.name) != g.own) return std::string("the executable does not export ") + g.name;
  }
  return {};
}

namespace {

const char* JqGuardName(JqGuard guard) {
  static constexpr const char* kNames[] = {
#define VORN_JQ_GUARD_NAME(name) #name,
      VORN_JQ_GUARDS(VORN_JQ_GUARD_NAME)
#undef VORN_JQ_GUARD_NAME
  };
  return kNames[static_cast<size_t>(guard)];
}

// Running out of memory is the exception every other allocation throws (as output/jq.cpp's programs have it).
void ProbeOutOfMemory(void*) { throw std::bad_alloc(); }

// What the probes say and write is their own: none of it is shown.
void DropMessage(void* data, jv msg) { static_cast<const JqLib*>(data)->free(msg); }
void DropText(void*, std::string_view) {}

// Runs the probes on state, whose program begins with the probe filter, and tells the first guard they left out.
std::string RunProbes(const JqLib& r, jq_state* state) {
  uint64_t before[std::size(kJqGuards)];
  for (JqGuard guard : kJqGuards) before[static_cast<size_t>(guard)] = JqGuardCalls(guard);
  SetJqStderrSink(DropText, nullptr);
  struct Unsink {
    ~Unsink() { SetJqStderrSink(nullptr, nullptr); }
  } unsink;
  r.start(state, r.number(std::nan("")), 0);
  jv result = r.next(state);
  const bool ended = r.getKind(result) == JV_KIND_INVALID && !r.invalidHasMsg(r.copy(result));
  r.free(result);
  if (!ended) return "libjq.so.1 fails the guards' probes";
  for (JqGuard guard : kJqGuards) {
    if (JqGuardCalls(guard) == before[static_cast<size_t>(guard)]) {
      return std::string("libjq.so.1 does not call the executable's ") + JqGuardName(guard);
    }
  }
  return {};
}

}  // namespace

const std::string& JqGuardProbeFilter() {
  static const std::string filter = [] {
    std::string probes;
    for (const Probe& probe : kProbes) {
      if (!probes.empty()) probes += ", ";
      probes += '(';
      probes += probe.program;
      probes += ')';
    }
    return "(if type == \"number\" and isnan then (" + probes + ") | empty else . end) | ";
  }();
  return filter;
}

std::string JqGuardsUnreached(const JqLib& r, jq_state* state) {
  if (state != nullptr) return RunProbes(r, state);
  struct Own {
    const JqLib& r;
    jq_state* state = r.init();
    ~Own() {
      if (state != nullptr) r.teardown(&state);
    }
  } own{r};
  if (own.state == nullptr) return "cannot create a jq state";
  r.setNomemHandler(own.state, ProbeOutOfMemory, nullptr);
  // The callback only reads the table it is handed.
  r.setErrorCb(own.state, DropMessage, const_cast<JqLib*>(&r));
  try {
    if (r.compile(own.state, (JqGuardProbeFilter() + ".").c_str()) == 0) {
      return "libjq.so.1 does not compile the guards' probes";
    }
    return RunProbes(r, own.state);
  } catch (const std::bad_alloc&) {
    // The state may be half changed: it is dropped without being torn down.
    own.state = nullptr;
    throw;
  }
}

void SetJqStderrSink(JqStderrSink sink, void* data) {
  stderrSink = sink;
  stderrSinkData = data;
}

}  // namespace vorn::output

using vorn::output::CountCall;
using vorn::output::HasNanBound;
using vorn::output::IsContinuationByte;
using vorn::output::JqCharLength;
using vorn::output::JqGuard;
using vorn::output::kOnigMismatch;
using vorn::output::NanSliceError;
using vorn::output::original;
using vorn::output::real;

extern "C" {

// libjq's global match goes on after an empty match one byte past where its last search started, not past the
// match: the match found before is found again (a duplicate) when the search started before it, and inside a
// character of several bytes the search starts where no character does (the match found there is one the library
// cannot count its offset to, and it reads past the text). A search that goes on from an empty match starts at
// the character after it instead, so an empty match advances by one character; when that is the end of the text
// the library's loop ends, as it does when one byte takes it there.
int onig_search(void* reg, const unsigned char* str, const unsigned char* end, const unsigned char* start,
                const unsigned char* range, void* region, unsigned int option) {
  CountCall(JqGuard::onig_search);
  auto& last = vorn::output::lastMatch;
  // A loop's first search starts at the text's start; each later one is for the same pattern, text and region.
  const bool goesOn = start > str && last.at != nullptr && last.reg == reg && last.str == str && last.end == end &&
                      last.region == region;
  if (goesOn) {
    // A match that is not empty ends past the character it starts at, and the search goes on from its end.
    if (last.at == end) {
      last = {};
      return kOnigMismatch;
    }
    const unsigned char* next = last.at + 1;
    while (next < end && IsContinuationByte(*next)) ++next;
    if (start < next) {
      if (next == end) {
        last = {};
        return kOnigMismatch;
      }
      start = next;
    }
  }
  if (start > str && start < end && IsContinuationByte(*start)) {
    while (start < end && IsContinuationByte(*start)) ++start;
    if (start == end) {
      last = {};
      return kOnigMismatch;
    }
  }
  const int found = original.onig_search(reg, str, end, start, range, region, option);
  if (found >= 0) {
    last = {reg, str, end, region, str + found};
  } else {
    last = {};
  }
  return found;
}

jv jv_get(jv t, jv k) {
  CountCall(JqGuard::jv_get);
  if (real.getKind(k) == JV_KIND_OBJECT) {
    const jv_kind kind = real.getKind(t);
    if ((kind == JV_KIND_ARRAY || kind == JV_KIND_STRING) && HasNanBound(k)) {
      real.free(t);
      real.free(k);
      return NanSliceError(kind);
    }
  }
  return original.jv_get(t, k);
}

// A slice of null is set in a new array, as the library does.
jv jv_set(jv t, jv k, jv v) {
  CountCall(JqGuard::jv_set);
  if (real.getKind(v) != JV_KIND_INVALID && real.getKind(k) == JV_KIND_OBJECT) {
    const jv_kind kind = real.getKind(t);
    if ((kind == JV_KIND_ARRAY || kind == JV_KIND_NULL) && HasNanBound(k)) {
      real.free(t);
      real.free(k);
      real.free(v);
      return NanSliceError(JV_KIND_ARRAY);
    }
  }
  return original.jv_set(t, k, v);
}

// The library reads the slice that ends a path in the array it deletes from, without going through jv_get.
jv jv_delpaths(jv object, jv paths) {
  CountCall(JqGuard::jv_delpaths);
  if (real.getKind(paths) == JV_KIND_ARRAY) {
    const int n = real.arrayLength(real.copy(paths));
    for (int i = 0; i < n; ++i) {
      jv path = real.arrayGet(real.copy(paths), i);
      const int depth = real.getKind(path) == JV_KIND_ARRAY ? real.arrayLength(real.copy(path)) : 0;
      bool refused = false;
      if (depth > 0) {
        jv last = real.arrayGet(real.copy(path), depth - 1);
        if (real.getKind(last) == JV_KIND_OBJECT && HasNanBound(last)) {
          jv container = real.getpath(real.copy(object), real.arraySlice(real.copy(path), 0, depth - 1));
          refused = real.getKind(container) == JV_KIND_ARRAY;
          real.free(container);
        }
        real.free(last);
      }
      real.free(path);
      if (refused) {
        real.free(object);
        real.free(paths);
        return NanSliceError(JV_KIND_ARRAY);
      }
    }
  }
  return original.jv_delpaths(object, paths);
}

// Where a text is found in a text, for indices, index and rindex: the library gives byte offsets, which no slice,
// length or match offset counts in, and skips matches that overlap one found before. Here every match counts, at
// the position of the character it starts at, as the array forms count elements. The empty text is found nowhere
// (the library's search never moved on from it), so index and rindex give null. Anything but two texts is the
// library's to refuse.
jv jv_string_indexes(jv j, jv k) {
  CountCall(JqGuard::jv_string_indexes);
  if (real.getKind(j) != JV_KIND_STRING || real.getKind(k) != JV_KIND_STRING) return original.jv_string_indexes(j, k);
  const auto* text = reinterpret_cast<const unsigned char*>(real.stringValue(j));
  const auto* pattern = reinterpret_cast<const unsigned char*>(real.stringValue(k));
  const size_t n = static_cast<size_t>(real.stringLength(real.copy(j)));
  const size_t m = static_cast<size_t>(real.stringLength(real.copy(k)));
  jv found = real.array();
  if (m != 0 && m <= n) {
    // Knuth-Morris-Pratt: overlapping matches in one pass, however much the pattern repeats itself.
    std::vector<size_t> border(m, 0);
    for (size_t i = 1, b = 0; i < m; ++i) {
      while (b > 0 && pattern[i] != pattern[b]) b = border[b - 1];
      if (pattern[i] == pattern[b]) ++b;
      border[i] = b;
    }
    size_t at = 0;     // the start of the character that counts next
    size_t chars = 0;  // the characters before it
    for (size_t i = 0, b = 0; i < n; ++i) {
      while (b > 0 && text[i] != pattern[b]) b = border[b - 1];
      if (text[i] == pattern[b]) ++b;
      if (b < m) continue;
      b = border[m - 1];
      const size_t start = i + 1 - m;
      for (; at < start; ++chars) at += JqCharLength(text + at, text + n);
      // A match from inside a character (only where the text is not UTF-8) has no character position.
      if (at == start) found = real.arrayAppend(found, real.number(static_cast<double>(chars)));
    }
  }
  real.free(j);
  real.free(k);
  return found;
}

// The builtin stderr writes its value straight to the process's standard error, which while a program runs is the
// command's error stream, shown as any text of the answer is.
void jv_dumpf(jv x, FILE* f, int flags) {
  CountCall(JqGuard::jv_dumpf);
  if (f == stderr && vorn::output::stderrSink != nullptr) {
    jv text = real.dumpString(x, flags);
    const std::string_view shown(real.stringValue(text), static_cast<size_t>(real.stringLength(real.copy(text))));
    vorn::output::stderrSink(vorn::output::stderrSinkData, shown);
    real.free(text);
    return;
  }
  original.jv_dumpf(x, f, flags);
}

}  // extern "C"
