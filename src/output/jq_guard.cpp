// libjq 1.6 faults on values a jq program can make, and counts where a text is found in bytes, in functions it
// reaches through its dynamic symbol table: the executable defines and exports the same names, so the loader binds
// libjq's calls to these, which answer what the library would fault on or get wrong and pass every other call on to
// the library's own function.
#include "output/jq_guard.h"

#include <dlfcn.h>

#include <cmath>
#include <vector>
// What the library's headers include, first, so that none of it is read again inside the C-linkage block.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
extern "C" {
#include <jq.h>
}
#pragma GCC diagnostic pop

// The regex library's search, as libjq calls it (its types are pointers and an option word).
extern "C" int onig_search(void* reg, const unsigned char* str, const unsigned char* end, const unsigned char* start,
                           const unsigned char* range, void* region, unsigned int option);

namespace vorn::output {
namespace {

using OnigSearch = decltype(&::onig_search);
// What the search answers when nothing matches.
constexpr int kOnigMismatch = -1;

struct Library {
  OnigSearch onigSearch = nullptr;
  decltype(&::jv_get) get = nullptr;
  decltype(&::jv_set) set = nullptr;
  decltype(&::jv_delpaths) delpaths = nullptr;
  decltype(&::jv_string_indexes) stringIndexes = nullptr;
  decltype(&::jv_dumpf) dumpf = nullptr;
  decltype(&::jv_getpath) getpath = nullptr;
  decltype(&::jv_get_kind) getKind = nullptr;
  decltype(&::jv_copy) copy = nullptr;
  decltype(&::jv_free) free = nullptr;
  decltype(&::jv_number_value) numberValue = nullptr;
  decltype(&::jv_string) string = nullptr;
  decltype(&::jv_string_value) stringValue = nullptr;
  decltype(&::jv_string_length_bytes) stringLength = nullptr;
  decltype(&::jv_object_get) objectGet = nullptr;
  decltype(&::jv_array) array = nullptr;
  decltype(&::jv_array_length) arrayLength = nullptr;
  decltype(&::jv_array_get) arrayGet = nullptr;
  decltype(&::jv_array_slice) arraySlice = nullptr;
  decltype(&::jv_array_append) arrayAppend = nullptr;
  decltype(&::jv_number) number = nullptr;
  decltype(&::jv_invalid_with_msg) invalidWithMsg = nullptr;
  decltype(&::jv_dump_string) dumpString = nullptr;
};

// Filled once, before libjq runs anything.
Library real;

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

std::string BindJqGuards(void* handle) {
  const bool found =
      BindSymbol(handle, "onig_search", real.onigSearch) && BindSymbol(handle, "jv_get", real.get) &&
      BindSymbol(handle, "jv_set", real.set) && BindSymbol(handle, "jv_delpaths", real.delpaths) &&
      BindSymbol(handle, "jv_string_indexes", real.stringIndexes) && BindSymbol(handle, "jv_dumpf", real.dumpf) &&
      BindSymbol(handle, "jv_getpath", real.getpath) && BindSymbol(handle, "jv_get_kind", real.getKind) &&
      BindSymbol(handle, "jv_copy", real.copy) && BindSymbol(handle, "jv_free", real.free) &&
      BindSymbol(handle, "jv_number_value", real.numberValue) && BindSymbol(handle, "jv_string", real.string) &&
      BindSymbol(handle, "jv_string_value", real.stringValue) &&
      BindSymbol(handle, "jv_string_length_bytes", real.stringLength) &&
      BindSymbol(handle, "jv_object_get", real.objectGet) && BindSymbol(handle, "jv_array", real.array) &&
      BindSymbol(handle, "jv_array_length", real.arrayLength) && BindSymbol(handle, "jv_array_get", real.arrayGet) &&
      BindSymbol(handle, "jv_array_slice", real.arraySlice) &&
      BindSymbol(handle, "jv_array_append", real.arrayAppend) && BindSymbol(handle, "jv_number", real.number) &&
      BindSymbol(handle, "jv_invalid_with_msg", real.invalidWithMsg) &&
      BindSymbol(handle, "jv_dump_string", real.dumpString);
  if (!found) return "libjq.so.1 lacks an expected symbol";
  // The loader looks in the executable first: a guard it finds there is the one libjq was bound to.
  const struct {
    const char* name;
    void* own;
  } guards[] = {{"onig_search", reinterpret_cast<void*>(&onig_search)},
                {"jv_get", reinterpret_cast<void*>(&jv_get)},
                {"jv_set", reinterpret_cast<void*>(&jv_set)},
                {"jv_delpaths", reinterpret_cast<void*>(&jv_delpaths)},
                {"jv_string_indexes", reinterpret_cast<void*>(&jv_string_indexes)},
                {"jv_dumpf", reinterpret_cast<void*>(&jv_dumpf)}};
  for (const auto& g : guards) {
    if (dlsym(RTLD_DEFAULT, g.name) != g.own) return std::string("the executable does not export ") + g.name;
  }
  return {};
}

void SetJqStderrSink(JqStderrSink sink, void* data) {
  stderrSink = sink;
  stderrSinkData = data;
}

}  // namespace vorn::output

using vorn::output::HasNanBound;
using vorn::output::IsContinuationByte;
using vorn::output::JqCharLength;
using vorn::output::kOnigMismatch;
using vorn::output::NanSliceError;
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
  const int found = real.onigSearch(reg, str, end, start, range, region, option);
  if (found >= 0) {
    last = {reg, str, end, region, str + found};
  } else {
    last = {};
  }
  return found;
}

jv jv_get(jv t, jv k) {
  if (real.getKind(k) == JV_KIND_OBJECT) {
    const jv_kind kind = real.getKind(t);
    if ((kind == JV_KIND_ARRAY || kind == JV_KIND_STRING) && HasNanBound(k)) {
      real.free(t);
      real.free(k);
      return NanSliceError(kind);
    }
  }
  return real.get(t, k);
}

// A slice of null is set in a new array, as the library does.
jv jv_set(jv t, jv k, jv v) {
  if (real.getKind(v) != JV_KIND_INVALID && real.getKind(k) == JV_KIND_OBJECT) {
    const jv_kind kind = real.getKind(t);
    if ((kind == JV_KIND_ARRAY || kind == JV_KIND_NULL) && HasNanBound(k)) {
      real.free(t);
      real.free(k);
      real.free(v);
      return NanSliceError(JV_KIND_ARRAY);
    }
  }
  return real.set(t, k, v);
}

// The library reads the slice that ends a path in the array it deletes from, without going through jv_get.
jv jv_delpaths(jv object, jv paths) {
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
  return real.delpaths(object, paths);
}

// Where a text is found in a text, for indices, index and rindex: the library gives byte offsets, which no slice,
// length or match offset counts in, and skips matches that overlap one found before. Here every match counts, at
// the position of the character it starts at, as the array forms count elements. The empty text is found nowhere
// (the library's search never moved on from it), so index and rindex give null. Anything but two texts is the
// library's to refuse.
jv jv_string_indexes(jv j, jv k) {
  if (real.getKind(j) != JV_KIND_STRING || real.getKind(k) != JV_KIND_STRING) return real.stringIndexes(j, k);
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
  if (f == stderr && vorn::output::stderrSink != nullptr) {
    jv text = real.dumpString(x, flags);
    const std::string_view shown(real.stringValue(text), static_cast<size_t>(real.stringLength(real.copy(text))));
    vorn::output::stderrSink(vorn::output::stderrSinkData, shown);
    real.free(text);
    return;
  }
  real.dumpf(x, f, flags);
}

}  // extern "C"
