// Contexts, headers and in-memory bodies.
#include "http/http.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

TEST(ContextTest, EndsWithTheRightReason) {
  struct Case {
    const char* name;
    std::function<Context()> make;
    const Error* want;  // nullptr: still live
  };
  const Case kCases[] = {
      {"background", [] { return Context::Background(); }, nullptr},
      {"timeout not yet passed", [] { return Context::Background().WithTimeout(10s).first; }, nullptr},
      {"zero timeout", [] { return Context::Background().WithTimeout(0s).first; }, &ErrDeadlineExceeded()},
      {"negative timeout", [] { return Context::Background().WithTimeout(-1s).first; }, &ErrDeadlineExceeded()},
      {"cancelled",
       [] {
         auto [ctx, cancel] = Context::Background().WithCancel();
         cancel();
         return ctx;
       },
       &ErrCanceled()},
      {"cancelled after its deadline keeps the deadline",
       [] {
         auto [ctx, cancel] = Context::Background().WithTimeout(0s);
         cancel();
         return ctx;
       },
       &ErrDeadlineExceeded()},
      {"parent cancelled",
       [] {
         auto [parent, cancel] = Context::Background().WithCancel();
         auto child = parent.WithTimeout(10s).first.WithValue("k", "v");
         cancel();
         return child;
       },
       &ErrCanceled()},
      {"parent deadline passed", [] { return Context::Background().WithTimeout(0s).first.WithCancel().first; },
       &ErrDeadlineExceeded()},
  };
  for (const auto& c : kCases) {
    Context ctx = c.make();
    if (c.want == nullptr) {
      EXPECT_FALSE(ctx.Done()) << c.name;
    } else {
      EXPECT_TRUE(Is(ctx.Err(), *c.want)) << c.name << ": " << ctx.Err().Text();
    }
  }
}

TEST(ContextTest, CancellingAChildLeavesTheParentLive) {
  auto [parent, cancelParent] = Context::Background().WithCancel();
  auto [child, cancelChild] = parent.WithCancel();
  cancelChild();
  EXPECT_EQ(child.Err(), ErrCanceled());
  EXPECT_FALSE(parent.Done());
  cancelParent();
  EXPECT_EQ(parent.Err().Text(), "context canceled");
}

TEST(ContextTest, DeadlineIsTheEarlierOfParentAndChild) {
  auto [parent, c1] = Context::Background().WithTimeout(1s);
  auto [longer, c2] = parent.WithTimeout(1h);
  auto [shorter, c3] = parent.WithTimeout(1ms);
  EXPECT_EQ(longer.Deadline(), parent.Deadline());
  ASSERT_TRUE(shorter.Deadline());
  EXPECT_LT(*shorter.Deadline(), *parent.Deadline());
  EXPECT_FALSE(Context::Background().Deadline());
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(shorter.Err().Text(), "context deadline exceeded");
  EXPECT_FALSE(longer.Done());
}

TEST(ContextTest, ValuesShadowTheirParents) {
  Context base = Context::Background().WithValue("op", "listAgents").WithValue("other", "x");
  Context child = base.WithCancel().first.WithValue("op", "getAgent");
  EXPECT_EQ(child.Value("op"), "getAgent");
  EXPECT_EQ(base.Value("op"), "listAgents");
  EXPECT_EQ(child.Value("other"), "x");
  EXPECT_FALSE(child.Value("missing"));
}

TEST(HeaderTest, NamesAreCanonicalAndOrdered) {
  Header h;
  h.Set("x-on-behalf-of", "a");
  h.Add("CONTENT-type", "application/json");
  h.Add("X-On-Behalf-Of", "b");
  h.Set("accept", "*/*");
  ASSERT_EQ(h.Fields().size(), 3u);
  EXPECT_EQ(h.Fields()[0].first, "X-On-Behalf-Of");
  EXPECT_EQ(h.Fields()[1].first, "Content-Type");
  EXPECT_EQ(h.Values("x-on-behalf-of"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(h.Get("X-ON-BEHALF-OF"), "a");
  h.Set("X-On-Behalf-Of", "c");
  EXPECT_EQ(h.Values("X-On-Behalf-Of"), (std::vector<std::string>{"c"}));
  h.Del("content-type");
  EXPECT_FALSE(h.Has("Content-Type"));
  EXPECT_EQ(h.Get("Content-Type"), "");
  EXPECT_TRUE(h.Has("Accept"));
}

TEST(HeaderTest, ValidHeaderValue) {
  struct Case {
    std::string value;
    bool valid;
  };
  const Case kCases[] = {
      {"Bearer abc", true},  {"", true},
      {"tab\tinside", true}, {"line\nfeed", false},
      {"carriage\r", false}, {std::string("nul\0x", 5), false},
      {"ünïcode", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(ValidHeaderValue(c.value), c.valid) << c.value;
}

TEST(BodyTest, MemoryBodyReadsInPiecesToTheEnd) {
  auto body = MemoryBody("hello world");
  char buf[4];
  std::string got;
  for (;;) {
    auto n = body->Read(buf, sizeof buf);
    ASSERT_TRUE(n);
    if (*n == 0) break;
    EXPECT_LE(*n, sizeof buf);
    got.append(buf, *n);
  }
  EXPECT_EQ(got, "hello world");
  EXPECT_TRUE(body->Close());
  EXPECT_EQ(*ReadAll(*MemoryBody("")), "");
  EXPECT_EQ(*ReadAll(*MemoryBody(std::string(100000, 'x'))), std::string(100000, 'x'));
}

}  // namespace
}  // namespace vorn::http
