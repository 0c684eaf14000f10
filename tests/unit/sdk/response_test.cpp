// Response-body helpers: consuming and re-reading, draining, the body that ends a time limit.
#include "sdk/utils/response.h"

#include <gtest/gtest.h>

#include "support/fake_body.h"

#include <thread>

namespace vorn::sdk::utils {
namespace {


TEST(ConsumeRawBody, ReadsClosesAndLeavesARereadableBody) {
  struct Case {
    const char* name;
    std::string data;
    bool fails;
    std::string wantError;
  };
  const Case kCases[] = {
      {"whole body", R"({"a":1})", false, ""},
      {"empty body", "", false, ""},
      {"read failure", "partial", true, "error reading response body: connection reset"},
  };
  for (const Case& c : kCases) {
    http::Response res;
    // The test keeps its own pointer because a successful call replaces res.body, and the close
    // count must still be read from the original.
    auto body = std::make_shared<testing::FakeBody>(c.data, SIZE_MAX, c.fails);
    res.body = body;
    Result<std::string> got = ConsumeRawBody(res);
    // Checked before the branch on failure, so the original body must be closed exactly once
    // whether or not the read succeeds.
    EXPECT_EQ(body->closes, 1) << c.name;
    if (c.fails) {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().Text(), c.wantError);
      // A failed read must not swap the body: the response still holds the original object, though
      // it is closed by now.
      EXPECT_EQ(res.body, body) << c.name;
      continue;
    }
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.data);
    // The first pass gets the whole data and the second gets "", so neither reaching the end nor
    // Close rewinds the replacement body.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(*http::ReadAll(*res.body), i == 0 ? c.data : "") << c.name;
      EXPECT_TRUE(res.body->Close());
    }
  }
}

TEST(ConsumeSharedRawBody, ReturnsAndPutsBackOneBuffer) {
  struct Case {
    const char* name;
    std::string data;
    bool fails;
    int64_t contentLength;
  };
  // The same 200000 bytes are expected with contentLength 200000 and with -1, so the result may
  // not depend on a known length. In the failing case the length 7 matches "partial", which leaves
  // the read error as the only sign of failure.
  const Case kCases[] = {
      {"whole body", std::string(200000, 'b'), false, 200000},
      {"unknown length", std::string(200000, 'b'), false, -1},
      {"empty body", "", false, 0},
      {"read failure", "partial", true, 7},
  };
  for (const Case& c : kCases) {
    http::Response res;
    res.contentLength = c.contentLength;
    auto body = std::make_shared<testing::FakeBody>(c.data, 4096, c.fails);
    res.body = body;
    Result<std::shared_ptr<const std::string>> got = ConsumeSharedRawBody(res);
    EXPECT_EQ(body->closes, 1) << c.name;
    if (c.fails) {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().Text(), "error reading response body: connection reset");
      EXPECT_EQ(res.body, body) << c.name;
      continue;
    }
    ASSERT_TRUE(got && *got) << c.name;
    EXPECT_EQ(**got, c.data) << c.name;
    // While the bytes are held the body reads a copy and leaves them intact; the body reads once, as before.
    EXPECT_EQ(*http::ReadAll(*res.body), c.data) << c.name;
    EXPECT_EQ(**got, c.data) << c.name;
    EXPECT_EQ(*http::ReadAll(*res.body), "") << c.name;
  }

  // Once the caller lets go, reading the body again takes the one buffer over.
  http::Response res;
  res.body = std::make_shared<testing::FakeBody>(std::string(200000, 'c'), 4096);
  res.contentLength = 200000;
  auto got = ConsumeSharedRawBody(res);
  ASSERT_TRUE(got);
  // The address is noted while the buffer is still shared. 200000 characters are far too many for
  // a string's inline storage, so moving the string keeps this address, while a copy made while it
  // is held would have another.
  const char* buffer = (*got)->data();
  // Assigning a null pointer drops the test's reference; if it stayed, the read below would have
  // to copy and the address check would fail.
  got = std::shared_ptr<const std::string>();
  auto again = http::ReadAll(*res.body);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->data(), buffer);
  EXPECT_EQ(*again, std::string(200000, 'c'));

  // A response that was never given a body still yields a non-null pointer to an empty string, and
  // afterwards has a body that can be read.
  http::Response none;
  auto empty = ConsumeSharedRawBody(none);
  ASSERT_TRUE(empty && *empty);
  EXPECT_EQ(**empty, "");
  EXPECT_EQ(*http::ReadAll(*none.body), "");
}

TEST(DrainBody, IgnoresErrorsAndLeavesAnEmptyBody) {
  for (bool fails : {false, true}) {
    http::Response res;
    auto body = std::make_shared<testing::FakeBody>("ignored", SIZE_MAX, fails);
    res.body = body;
    DrainBody(res);
    EXPECT_EQ(body->closes, 1);
    // Dereferencing the result needs a successful read, so the error of the failing body must not
    // show up again here.
    EXPECT_EQ(*http::ReadAll(*res.body), "");
  }
}

TEST(BodyWithCancel, ReleasesOnceOnEndErrorOrClose) {
  struct Case {
    const char* name;
    bool failAtEnd;
    bool readToEnd;
  };
  const Case kCases[] = {
      {"read to the end then closed", false, true},
      {"read error then closed", true, true},
      {"closed unread", false, false},
  };
  for (const Case& c : kCases) {
    int cancels = 0;
    // Three bytes against the two-byte buffer below need at least two reads that return data, so
    // the loop sees the callback held back more than once.
    auto inner = std::make_shared<testing::FakeBody>("abc", SIZE_MAX, c.failAtEnd);
    bodyWithCancel body(inner, [&] { ++cancels; });
    if (c.readToEnd) {
      char buf[2];
      for (;;) {
        Result<size_t> n = body.Read(buf, sizeof buf);
        // An error and a zero count both end the loop, and in both cases the callback must already
        // have run, before any Close.
        if (!n || *n == 0) break;
        EXPECT_EQ(cancels, 0) << c.name;
      }
      EXPECT_EQ(cancels, 1) << c.name;
    }
    EXPECT_TRUE(body.Close());
    EXPECT_TRUE(body.Close());
    EXPECT_EQ(cancels, 1) << c.name;
    // Close reaches the inner body on both calls; only the callback is limited to one run.
    EXPECT_EQ(inner->closes, 2) << c.name;
  }
}

TEST(BodyWithCancel, ReaderAndCloserOnTwoThreadsCancelOnce) {
  for (int round = 0; round < 50; ++round) {
    // Atomic because the callback may run on the reader thread or on this one.
    std::atomic<int> cancels{0};
    // With an empty body the very first read meets the end, so Read and Close both compete to run
    // the callback.
    bodyWithCancel body(http::MemoryBody(""), [&] { ++cancels; });
    std::thread reader([&] {
      char buf[1];
      (void)body.Read(buf, 1);
    });
    (void)body.Close();
    // The thread uses body by reference, so it must finish before the count is checked and the
    // round's locals are destroyed.
    reader.join();
    EXPECT_EQ(cancels.load(), 1);
  }
}

}  // namespace
}  // namespace vorn::sdk::utils
