// What a call that asked for progress tells, on a clock of the test's: a notification whenever a second went by with
// none, saying where the call stands (the time it has waited for the gateway, or the time left of its pause), its
// count going up by one across every kind of notification, and none due before the call started.
#include "mcp/long_calls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::mcp {
namespace {

using std::chrono::milliseconds;

struct Told {
  int64_t progress = 0;
  std::string message;
  bool total = false;
};

Told Read(const std::string& params) {
  auto doc = json::Document::Parse(params);
  EXPECT_TRUE(doc) << params;
  if (!doc) return {};
  const json::Node& root = doc->root();
  EXPECT_EQ(root.Find("progressToken")->raw(), "7") << params;
  return {std::stoll(std::string(root.Find("progress")->raw())), std::string(root.Find("message")->str()),
          root.Find("total") != nullptr};
}

TEST(CallProgress, SaysWhereTheCallStandsOnceASecondWentByWithNone) {
  const http::Clock::time_point t0{};
  const auto at = [&](int ms) { return t0 + milliseconds(ms); };
  CallProgress p("7");
  EXPECT_FALSE(p.DueAt());
  EXPECT_FALSE(p.Due(at(5000))) << "nothing is due before the call started";

  std::vector<Told> told;
  const auto due = [&](int ms) {
    std::optional<std::string> params = p.Due(at(ms));
    if (params) told.push_back(Read(*params));
    return params.has_value();
  };

  // A call waiting for a free slot, then a single call waiting for its answer: its time waited, in whole seconds.
  p.Queued(at(-1200));
  EXPECT_FALSE(due(-201));
  EXPECT_TRUE(due(-200));
  p.Calling(at(0), "");
  EXPECT_EQ(p.DueAt(), at(800)) << "a second after the last told";
  EXPECT_FALSE(due(799));
  EXPECT_TRUE(due(1000));
  EXPECT_FALSE(due(1999));
  EXPECT_TRUE(due(2600));
  EXPECT_EQ(p.DueAt(), at(3600));

  // A stream's event counts as told: the next is due a second after it.
  EXPECT_EQ(p.Next(at(3000)), 4);
  EXPECT_FALSE(due(3999));

  // A page of a walk, told, then its next page waited for.
  told.push_back(Read(p.Told(at(4000), "page 3 \xC2\xB7 300 items")));
  p.Calling(at(4000), "page 3 \xC2\xB7 300 items");
  EXPECT_TRUE(due(5200));

  // A wait's read told as its pause begins, then each second of the pause with the time left, then its next read.
  const std::string read = "batch b_1 \xC2\xB7 in_progress \xC2\xB7 poll 4";
  told.push_back(Read(p.Pausing(at(6000), at(11000), read)));
  EXPECT_TRUE(due(7000));
  EXPECT_TRUE(due(10500));
  p.Calling(at(11000), "batch b_1 \xC2\xB7 in_progress \xC2\xB7 poll 5");
  EXPECT_FALSE(due(11400));
  EXPECT_TRUE(due(12100));

  const std::vector<std::string> messages = {
      "waiting for a free slot \xC2\xB7 1s",
      "waiting for the gateway \xC2\xB7 1s",
      "waiting for the gateway \xC2\xB7 2s",
      "page 3 \xC2\xB7 300 items",
      "page 3 \xC2\xB7 300 items \xC2\xB7 waiting for the gateway \xC2\xB7 1s",
      read + " \xC2\xB7 next read in 5s",
      read + " \xC2\xB7 next read in 4s",
      read + " \xC2\xB7 next read in 500ms",
      "batch b_1 \xC2\xB7 in_progress \xC2\xB7 poll 5 \xC2\xB7 waiting for the gateway \xC2\xB7 1s",
  };
  ASSERT_EQ(told.size(), messages.size());
  // The stream's event took count 4: the rest go on from there, one at a time.
  const std::vector<int64_t> counts = {1, 2, 3, 5, 6, 7, 8, 9, 10};
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].message, messages[i]) << i;
    EXPECT_EQ(told[i].progress, counts[i]) << i;
    EXPECT_FALSE(told[i].total) << i;
  }
}

}  // namespace
}  // namespace vorn::mcp
