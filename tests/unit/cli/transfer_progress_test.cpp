// The line of a single call's long transfer: byte counts in B, KiB, MiB and GiB; the body shown (the answer's once it
// comes, the request's until then, a large request body always); the rate and the time left where the total is known;
// and what a narrow window keeps of it.
#include "cli/transfer_progress.h"

#include <gtest/gtest.h>

#include <chrono>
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
