// Contexts, headers and in-memory bodies.
#include "http/http.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "base/filecontent.h"
#include "support/fake_body.h"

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
         auto child = parent.WithTimeout(10s).first;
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

// A cancel wakes what waits on the context it ends or on any context made from it, once, and only while the wake
// lives; ending another context, or one already ended, wakes nothing.
TEST(ContextTest, ACancelWakesWhatWaitsOnIt) {
  auto [parent, cancelParent] = Context::Background().WithCancel();
  auto [child, cancelChild] = parent.WithLabel("x").WithTimeout(std::chrono::hours(1));
  auto [other, cancelOther] = Context::Background().WithCancel();
  int woken = 0, gone = 0;
  auto wake = std::make_shared<const std::function<void()>>([&woken] { ++woken; });
  auto released = std::make_shared<const std::function<void()>>([&gone] { ++gone; });
  child.WakeOnCancel(wake);
  child.WakeOnCancel(released);
  released.reset();
  cancelOther();
  EXPECT_EQ(woken, 0);
  cancelParent();
  EXPECT_EQ(woken, 1);
  cancelChild();
  cancelParent();
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(gone, 0);
  EXPECT_TRUE(child.Done());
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

// A time limit is measured on the context's clock, which every context made from it shares: an hour passes on a
// clock the test moves, not on the wall.
TEST(ContextTest, TimeLimitsReadTheContextsClock) {
  auto now = std::make_shared<Clock::time_point>(Clock::time_point() + 24h);
  const Context root = Context::Background().WithClock([now] { return *now; });
  EXPECT_EQ(root.Now(), *now);
  auto [limited, cancel] = root.WithTimeout(1h);
  const Context interrupted = limited.WithInterrupt(nullptr).WithCancel().first;
  ASSERT_TRUE(interrupted.Deadline());
  EXPECT_EQ(*interrupted.Deadline(), *now + 1h);
  EXPECT_FALSE(interrupted.Done());
  *now += 59min;
  EXPECT_FALSE(interrupted.Done());
  EXPECT_EQ(interrupted.Now(), *now);
  *now += 1min;
  EXPECT_EQ(interrupted.Err(), ErrDeadlineExceeded());
  EXPECT_EQ(limited.Err(), ErrDeadlineExceeded());
  EXPECT_FALSE(root.Done());
  // A context given no clock keeps the steady clock: a limit of an hour is far off.
  EXPECT_FALSE(Context::Background().WithTimeout(1h).first.Done());
  const Clock::time_point before = Clock::now();
  EXPECT_GE(Context::Background().Now(), before);
}

// A send counts on the nearest counter up the chain, whatever contexts lie between; none counts nothing.
TEST(ContextTest, SendsCountOnTheNearestCounter) {
  int outer = 0, inner = 0;
  Context::Background().CountSend();
  const Context counted = Context::Background().WithSendCount(&outer);
  auto [limited, cancel] = counted.WithTimeout(std::chrono::hours(1));
  limited.CountSend();
  const Context nested = limited.WithSendCount(&inner);
  nested.WithLabel("x").CountSend();
  nested.CountSend();
  counted.CountSend();
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 2);
}

// The sends left are the nearest counter's: its most less its count, never below zero, and none where it sets no
// most, however far up a counter with one lies.
TEST(ContextTest, SendsLeftAreTheNearestCounters) {
  int line = 0, inner = 0;
  EXPECT_EQ(Context::Background().SendsLeft(), std::nullopt);
  const Context limited = Context::Background().WithSendCount(&line, 2);
  const Context below = limited.WithLabel("[line 1] ");
  EXPECT_EQ(below.SendsLeft(), 2);
  below.CountSend();
  EXPECT_EQ(limited.SendsLeft(), 1);
  below.CountSend();
  below.CountSend();
  EXPECT_EQ(below.SendsLeft(), 0);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(limited.WithSendCount(&inner).SendsLeft(), std::nullopt);
}

// A counter that keeps the sends turned away unprocessed bounds only the others, the sends that may have reached the
// gateway; every send still counts, and a counter that keeps none counts the unprocessed sends among the rest.
TEST(ContextTest, SendsTurnedAwayUnprocessedLeaveTheSendsLeftAsTheyWere) {
  int line = 0, unprocessed = 0, plain = 0;
  const Context limited = Context::Background().WithSendCount(&line, 2, &unprocessed).WithLabel("[line 1] ");
  for (int i = 0; i < 7; ++i) {
    limited.CountSend();
    limited.CountUnprocessed();
  }
  EXPECT_EQ(line, 7);
  EXPECT_EQ(unprocessed, 7);
  EXPECT_EQ(limited.SendsLeft(), 2);
  limited.CountSend();
  EXPECT_EQ(limited.SendsLeft(), 1);
  const Context other = Context::Background().WithSendCount(&plain, 2);
  other.CountSend();
  other.CountUnprocessed();
  EXPECT_EQ(other.SendsLeft(), 1);
  Context::Background().CountUnprocessed();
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

// The entries of --header: a refusal quotes an entry without what may be its credential, and an entry with no name
// is refused before anything could send or show it.
TEST(HeaderTest, ParseHeaderEntries) {
  struct Case {
    std::vector<std::string> entries;
    std::string error;  // exact text; empty for success
    std::map<std::string, std::string> fields;
  };
  const Case kCases[] = {
      {{"X-A: 1", " X-B :  two words "}, "", {{"X-A", "1"}, {"X-B", "two words"}}},
      {{"X-Empty:"}, "", {{"X-Empty", ""}}},
      {{":sk-live-1"}, "invalid header \":[REDACTED]\": the header name before \":\" is empty", {}},
      {{"  : sk-live-1 "}, "invalid header \":[REDACTED]\": the header name before \":\" is empty", {}},
      {{":Bearer sk-live-1"}, "invalid header \":Bearer [REDACTED]\": the header name before \":\" is empty", {}},
      {{":"}, "invalid header \":\": the header name before \":\" is empty", {}},
      {{"X-A: 1", ":sk-live-1"}, "invalid header \":[REDACTED]\": the header name before \":\" is empty", {}},
      {{"sk-live-1"}, "invalid header format \"[REDACTED]\": expected \"Key: Value\"", {}},
  };
  for (const auto& c : kCases) {
    Result<std::map<std::string, std::string>> got = ParseHeaderEntries(c.entries);
    EXPECT_EQ(got ? "" : got.error().Text(), c.error) << c.entries.back();
    if (got) {
      EXPECT_EQ(*got, c.fields) << c.entries.back();
    }
  }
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

TEST(BodyTest, ReadAllReservesFromTheHintWithinBounds) {
  struct Case {
    const char* name;
    size_t size;
    size_t chunk;
    int64_t hint;
    bool exactCapacity;  // an exact hint is reserved once and never grown; a body without one ends as large as it is
  };
  const Case kCases[] = {
      {"no hint", 300000, 7000, -1, true},
      {"no hint, one block", 5000, 1000, -1, false},
      {"no hint, blocks of a few MiB", 5u << 20, 100000, -1, true},
      {"exact hint", 300000, 7000, 300000, true},
      {"exact hint, one read", 300000, SIZE_MAX, 300000, true},
      {"hint too small", 300000, 7000, 10, false},
      {"hint of zero", 5000, 1000, 0, false},
      {"empty body with a hint", 0, SIZE_MAX, 100, false},
      {"hint above the bound", 5000, SIZE_MAX, kMaxReadAllReserve + 1, false},
      {"absurd hint", 5000, SIZE_MAX, INT64_MAX, false},
  };
  for (const Case& c : kCases) {
    std::string data(c.size, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    testing::FakeBody body(data, c.chunk);
    auto got = ReadAll(body, c.hint);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, data) << c.name;
    if (c.exactCapacity) {
      EXPECT_EQ(got->capacity(), c.size) << c.name;
    }
    // A hint far above the truth leaves no large reservation behind.
    EXPECT_LE(got->capacity(), std::max<size_t>(2 * c.size, 2 << 20)) << c.name;
  }
  testing::FakeBody failing("partial", 3, true);
  auto failed = ReadAll(failing, 7);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "connection reset");
}

TEST(BodyTest, MemoryBodyHandsItsStringOverOnce) {
  std::string big(100000, 'x');
  const char* buffer = big.data();
  auto body = MemoryBody(std::move(big));
  auto first = ReadAll(*body);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data(), buffer);  // taken over, not copied
  EXPECT_EQ(*first, std::string(100000, 'x'));
  // Afterwards the body is at its end, as after any full read.
  EXPECT_EQ(*ReadAll(*body), "");
  char c;
  EXPECT_EQ(*body->Read(&c, 1), 0u);

  auto started = MemoryBody("hello world");
  char buf[6];
  ASSERT_EQ(*started->Read(buf, sizeof buf), 6u);
  EXPECT_EQ(*ReadAll(*started), "world");
  EXPECT_EQ(*ReadAll(*started), "");
}

TEST(BodyTest, SharedMemoryBodyLeavesTheBytesToTheirOtherHolders) {
  auto bytes = std::make_shared<std::string>(100000, 'y');
  auto body = MemoryBody(bytes);
  auto got = ReadAll(*body);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, *bytes);
  EXPECT_NE(got->data(), bytes->data());
  EXPECT_EQ(*bytes, std::string(100000, 'y'));
  EXPECT_EQ(*ReadAll(*body), "");

  // Once the body is the only holder, its bytes are taken over.
  auto alone = std::make_shared<std::string>(100000, 'z');
  const char* buffer = alone->data();
  auto sole = MemoryBody(std::move(alone));
  auto taken = ReadAll(*sole);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->data(), buffer);
  EXPECT_EQ(*taken, std::string(100000, 'z'));
  EXPECT_EQ(*ReadAll(*sole), "");
  EXPECT_EQ(*ReadAll(*MemoryBody(std::shared_ptr<std::string>())), "");
}

// A request body's bytes are one string, shared by every copy of the request and by the body that sends them: a
// copy (a redirect's next hop) and a read never copy or take them.
TEST(BodyTest, BodyBytesAreSharedNeverCopied) {
  Request req;
  EXPECT_FALSE(req.bodyBytes.has_value());
  req.bodyBytes = std::string(100000, 'b');
  ASSERT_TRUE(req.bodyBytes);
  const char* at = req.bodyBytes->data();
  Request next = req;
  EXPECT_EQ(next.bodyBytes->data(), at);
  auto body = MemoryBody(next.bodyBytes.shared());
  auto got = ReadAll(*body);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, std::string(100000, 'b'));
  EXPECT_EQ(*ReadAll(*body), "");
  // Even as the last holder, a body over shared bytes leaves them where they are.
  auto alone = MemoryBody(std::make_shared<const std::string>("only"));
  EXPECT_EQ(*ReadAll(*alone), "only");
  EXPECT_EQ(*req.bodyBytes, std::string(100000, 'b'));
  EXPECT_EQ(req.bodyBytes->data(), at);
  req.bodyBytes.reset();
  EXPECT_FALSE(req.bodyBytes);
  EXPECT_EQ(next.bodyBytes->data(), at);
  EXPECT_EQ(*ReadAll(*MemoryBody(std::shared_ptr<const std::string>())), "");
}

// A request sent once more goes back to its body's start: bytes in memory and a file on disk can, a body read as it
// was sent cannot, and says why in the words that follow "cannot send the request body again …: ".
TEST(BodyTest, RewindGoesBackToTheStartWhereTheBytesCanGoAgain) {
  // Read as a request's sender reads, never handed the bytes over as ReadAll may.
  auto readThrough = [](Body& body) {
    std::string out;
    char buf[4];
    for (Result<size_t> got; (got = body.Read(buf, sizeof buf)) && *got > 0;) out.append(buf, *got);
    return out;
  };
  char path[] = "/tmp/rewind-test-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "on disk", 7), 7);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Body>()> make;
    std::string bytes;    // what a read from the start gives
    std::string refusal;  // empty: the body goes back
  };
  const Case kCases[] = {
      {"bytes in memory", [] { return MemoryBody("in memory"); }, "in memory", ""},
      {"bytes shared with the request", [] { return MemoryBody(std::make_shared<const std::string>("shared")); },
       "shared", ""},
      {"a file on disk", [&] { return std::make_shared<FileContent>(::dup(fd), 7, path); }, "on disk", ""},
      {"a pipe",
       [] {
         int p[2];
         EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
         EXPECT_EQ(::write(p[1], "piped", 5), 5);
         ::close(p[1]);
         return std::make_shared<PipeContent>(p[0], "/dev/stdin");
       },
       "piped", "it was read from /dev/stdin as it was sent"},
      {"any other stream", [] { return std::make_shared<testing::FakeBody>("streamed"); }, "streamed",
       "it was read as it was sent"},
  };
  for (const Case& c : kCases) {
    std::shared_ptr<Body> body = c.make();
    EXPECT_EQ(readThrough(*body), c.bytes) << c.name;
    Result<void> back = body->Rewind();
    if (!c.refusal.empty()) {
      ASSERT_FALSE(back) << c.name;
      EXPECT_EQ(back.error().Text(), c.refusal) << c.name;
      EXPECT_EQ(CannotSendBodyAgain("the stream the server refused unprocessed", back.error().Text()).Text(),
                "cannot send the request body again for the stream the server refused unprocessed: " + c.refusal)
          << c.name;
      continue;
    }
    ASSERT_TRUE(back) << c.name << ": " << back.error().Text();
    // Back at the start after a part of a read too.
    char one;
    ASSERT_EQ(*body->Read(&one, 1), 1u) << c.name;
    ASSERT_TRUE(body->Rewind()) << c.name;
    EXPECT_EQ(readThrough(*body), c.bytes) << c.name;
  }
  ::close(fd);
  ::unlink(path);
}

}  // namespace
}  // namespace vorn::http
