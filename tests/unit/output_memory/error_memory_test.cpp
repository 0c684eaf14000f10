// How much memory writing a failed call takes beyond the error itself, counted by replacing the global
// allocator of this test binary: a large error body is never copied whole while it is written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "json/json.h"
#include "output/errors.h"
#include "output/mode.h"
#include "sdk/models/sdkerrors/sdkerrors.h"

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// Each block carries its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

void* allocate(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const size_t live = gLive.fetch_add(n) + n;
  size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void release(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  gLive.fetch_sub(*static_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace vorn::output {
namespace {

using sdk::sdkerrors::SDKDefaultError;

// Counts what is written and keeps nothing.
class countingBuf : public std::streambuf {
 public:
  size_t written = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++written;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<size_t>(n);
    return n;
  }
};

// The error of an answer with this body, as the call sequence makes it: the error holds the body and its
// response a re-readable copy.
vorn::Error apiError(const std::string& body) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = 500;
  res->body = http::MemoryBody(body);
  return MakeError<SDKDefaultError>("API error occurred", 500, body, res);
}

struct Written {
  size_t extraPeak = 0;  // the most memory held at once while writing, beyond what was held before
  size_t bytes = 0;      // how much was written
};

Written writeFailure(const std::vector<std::string>& args, const vorn::Error& err) {
  ResetAgentModeForTest();
  auto root = std::make_unique<cmdline::Command>("vorn");
  auto& pf = root->PersistentFlags();
  pf.String("output-format", "o", "", "format");
  pf.String("jq", "q", "", "jq");
  pf.String("color", "", "never", "colour");
  pf.Bool("include-headers", "", false, "headers");
  pf.Bool("agent-mode", "", false, "agent mode");
  auto child = std::make_unique<cmdline::Command>("get");
  Written w;
  child->SetRunE([&](cmdline::Command& c, const cmdline::Args&) {
    InitAgentMode(c);
    const size_t before = gLive.load();
    gPeak.store(before);
    vorn::Error rendered = Error(c, err);
    w.extraPeak = gPeak.load() - before;
    return rendered;
  });
  root->AddCommand(std::move(child));
  countingBuf sink;
  std::ostream errStream(&sink);
  std::ostringstream outStream;
  root->SetErr(&errStream);
  root->SetOut(&outStream);
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  InstallErrorHandling(*root);
  root->SetArgs(args);
  (void)root->ExecuteC();
  w.bytes = sink.written;
  ResetAgentModeForTest();
  return w;
}

// A body of text lines, or a JSON object with one long member, written in every error form. A text body is
// held once more at most (the error's own text, which holds it); a JSON one twice (the reader's room for the
// document and for the decoded long string), never a copy per step of the way.
TEST(ErrorMemory, LargeBodiesAreWrittenWithoutCopies) {
  constexpr size_t kSize = size_t{16} << 20;
  std::string text;
  text.reserve(kSize);
  while (text.size() < kSize) text += "upstream <failure> & line of text \xC3\xA9\n";
  std::string json = "{\"error\":{\"message\":\"boom\",\"detail\":" + json::QuoteString(text) + "}}";
  struct Case {
    const char* name;
    const std::string* body;
    std::vector<std::string> args;
    double bodies;  // the most memory allowed beyond the error, in bodies
  };
  const Case kCases[] = {
      {"text, pretty", &text, {"get"}, 1.25},
      {"text, json", &text, {"get", "-o", "json"}, 1.25},
      {"text, agent mode", &text, {"get", "--agent-mode"}, 1.25},
      {"json, pretty", &json, {"get"}, 2.25},
      {"json, json", &json, {"get", "-o", "json"}, 2.25},
      {"json, agent mode", &json, {"get", "--agent-mode"}, 2.25},
  };
  for (const Case& c : kCases) {
    const vorn::Error err = apiError(*c.body);
    const Written w = writeFailure(c.args, err);
    EXPECT_GE(w.bytes, c.body->size()) << c.name;
    EXPECT_LE(static_cast<double>(w.extraPeak), static_cast<double>(c.body->size()) * c.bodies)
        << c.name << ": " << w.extraPeak << " bytes for a body of " << c.body->size();
  }
}

}  // namespace
}  // namespace vorn::output
