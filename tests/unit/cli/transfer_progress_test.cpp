// The line of a single call's long transfer: byte counts in B, KiB, MiB and GiB; the body shown (the answer's once it
// comes, the request's until then, a large request body always); the rate and the time left where the total is known;
// and what a narrow window keeps of it.
#include "cli/transfer_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace vorn::cli {
namespace {

using namespace std::chrono_literals;

TEST(ByteCount, InTheLargestUnitBelowTheCount) {
  struct Case {
    int64_t bytes;
    std::string text;
  };
  const Case cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {4 << 20, "4.0 MiB"},
      {int64_t{3} << 30, "3.0 GiB"},
      {int64_t{5} << 40, "5120.0 GiB"},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteCount(c.bytes), c.text) << c.bytes;
}

TEST(TransferProgress, ShowsTheBodyAPersonWatches) {
  const std::string dot = " \xC2\xB7 ";
  const TransferWatched download{.receive = true};
  const TransferWatched upload{.send = true};
  const TransferWatched neither{};
  struct Case {
    std::string name;
    http::TransferCounts counts;
    TransferWatched watched;
    std::string shown;  // at 100 columns; empty: no line
  };
  const Case cases[] = {
      {"a download with its total", {0, 0, 1 << 20, 4 << 20}, download,
       "received 1.0 MiB of 4.0 MiB" + dot + "512.0 KiB/s" + dot + "6s left"},
      {"a download of no known total", {0, 0, 3 << 20, 0}, download, "received 3.0 MiB" + dot + "1.5 MiB/s"},
      {"a download before its first byte", {100, 100, 0, 0}, download, ""},
      {"an upload", {2 << 20, 6 << 20, 0, 0}, upload, "sent 2.0 MiB of 6.0 MiB" + dot + "1.0 MiB/s" + dot + "4s left"},
      {"an upload sent whole, its answer awaited", {6 << 20, 6 << 20, 0, 0}, upload, "sent 6.0 MiB of 6.0 MiB"},
      {"an upload whose answer comes", {6 << 20, 6 << 20, 100, 100}, upload, ""},
      {"a small body of a call that is watched for nothing", {1 << 20, 1 << 20, 0, 0}, neither, ""},
      {"a large body of any call", {1 << 20, 5 << 20, 0, 0}, neither,
       "sent 1.0 MiB of 5.0 MiB" + dot + "512.0 KiB/s" + dot + "8s left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LinePart> parts = TransferProgress::Parts(c.counts, c.watched, 2s, 2s);
    EXPECT_EQ(parts.empty() ? std::string() : ProgressLine::FittedParts(parts, 100), c.shown);
  }
}

// Counts and rates near 2^63 (a gateway's Content-Length of any size) are shown without overflow, and a time left of
// more than three days is left out of the line.
TEST(TransferProgress, HugeCountsAndLongTimesLeft) {
  const std::string dot = " \xC2\xB7 ";
  const int64_t most = std::numeric_limits<int64_t>::max();
  const int64_t mib = int64_t{1} << 20;
  const TransferWatched download{.receive = true};
  struct Case {
    std::string name;
    http::TransferCounts counts;
    std::chrono::nanoseconds since;
    std::string shown;
  };
  const Case cases[] = {
      {"a total of 2^63 bytes", {0, 0, mib, most}, 2s, "received 1.0 MiB of 8589934592.0 GiB" + dot + "512.0 KiB/s"},
      {"nearly 2^63 bytes in a fifth of a second", {0, 0, most - 1024, most}, 200ms,
       "received 8589934592.0 GiB of 8589934592.0 GiB" + dot + "42949672960.0 GiB/s" + dot + "1s left"},
      {"nearly 2^63 bytes of no known total in a tenth of a second", {0, 0, most - 1, 0}, 100ms,
       "received 8589934592.0 GiB" + dot + "85899345920.0 GiB/s"},
      {"two days left", {0, 0, 2 * mib, 2 * mib + 48 * 3600 * mib}, 2s,
       "received 2.0 MiB of 168.8 GiB" + dot + "1.0 MiB/s" + dot + "48h0m0s left"},
      {"three days left", {0, 0, 2 * mib, 2 * mib + 72 * 3600 * mib}, 2s,
       "received 2.0 MiB of 253.1 GiB" + dot + "1.0 MiB/s" + dot + "72h0m0s left"},
      {"a second more than three days left", {0, 0, 2 * mib, 2 * mib + (72 * 3600 + 1) * mib}, 2s,
       "received 2.0 MiB of 253.1 GiB" + dot + "1.0 MiB/s"},
      {"sent nearly 2^63 bytes of 2^63", {most - 1024, most, 0, 0}, 100ms,
       "sent 8589934592.0 GiB of 8589934592.0 GiB" + dot + "85899345920.0 GiB/s" + dot + "1s left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LinePart> parts = TransferProgress::Parts(c.counts, download, c.since, c.since);
    EXPECT_EQ(parts.empty() ? std::string() : ProgressLine::FittedParts(parts, 200), c.shown);
  }
}

// A narrow window keeps the counts, then the time left, then the rate; below 20 columns the counts alone.
TEST(TransferProgress, ANarrowWindowKeepsTheCountsFirst) {
  const std::string dot = " \xC2\xB7 ";
  const std::vector<LinePart> parts =
      TransferProgress::Parts({0, 0, 1 << 20, 4 << 20}, TransferWatched{.receive = true}, 2s, 2s);
  struct Case {
    int columns;
    std::string shown;
  };
  const Case cases[] = {
      {100, "received 1.0 MiB of 4.0 MiB" + dot + "512.0 KiB/s" + dot + "6s left"},
      {42, "received 1.0 MiB of 4.0 MiB" + dot + "6s left"},
      {30, "received 1.0 MiB of 4.0 MiB"},
      {24, "1.0 MiB of 4.0 MiB"},
      {20, "1.0 MiB/4.0 MiB"},
      {12, "1.0 MiB/\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(ProgressLine::FittedParts(parts, c.columns), c.shown);
  }
}

}  // namespace
}  // namespace vorn::cli
