// The walk's stops as functions of what its pages said: where a page ends the walk, which of its items are left out
// as written from the page before, and what the walk keeps of the pages before.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/walk.h"

namespace vorn::calls {
namespace {

output::Page PageOf(const std::string& items) {
  output::PagedList list;
  list.itemsKey = "data";
  const std::string text = items.empty() ? "{}" : "{\"data\":" + items + "}";
  auto page = output::ReadPage(list, std::make_shared<const std::string>(text));
  EXPECT_TRUE(page) << text;
  return std::move(*page);
}

struct StopCase {
  const char* name;
  std::vector<std::string> before;  // the items of the pages before, each page's list
  std::string items;                // the page judged ("" for a page with no list)
  Result<Onward> onward;
  std::string stop;  // empty: the walk goes on
  bool resumable = false;
  bool writeFirst = false;
  size_t leftOut = 0;
};

TEST(WalkStops, EachPageEndsTheWalkOrGoesOnAsItsFieldsSay) {
  const Onward more{true, "c9"};
  const Onward last{false, std::nullopt};
  const Result<Onward> wrongType = Fail(NewError("has_more is not true or false"));
  const std::vector<StopCase> cases = {
      {"a wrong type on the first page is written first",
       {},
       R"([{"id":"a"}])",
       wrongType,
       "the walk stopped on page 1: has_more is not true or false",
       false,
       true},
      {"a wrong type later keeps the page out",
       {R"([{"id":"a"}])"},
       R"([{"id":"b"}])",
       wrongType,
       "the walk stopped on page 2: has_more is not true or false",
       true},
      {"a cursor asked for before",
       {R"([{"id":"a"}])"},
       R"([{"id":"b"}])",
       Onward{true, "c1"},
       "the walk stopped on page 2: its next cursor \"c1\" was given by an earlier page"},
      {"every item on the page before",
       {R"([{"id":"a"},{"id":"b"}])"},
       R"([{"id":"b"},{"id":"a"}])",
       more,
       "the walk stopped on page 2: every item of the page was written before"},
      {"a page that starts again at its cursor's item",
       {R"([{"id":"a"},{"id":"b"}])"},
       R"([{"id":"b"},{"id":"c"}])",
       more,
       "",
       false,
       false,
       1},
      {"an item of two pages before is written again",
       {R"([{"id":"a"}])", R"([{"id":"b"}])"},
       R"([{"id":"a"},{"id":"c"}])",
       more},
      {"items without ids repeated among new ones", {R"([{"n":1},{"n":2}])"}, R"([{"n":2},{"n":3}])", more},
      {"items without ids all repeated",
       {R"([{"n":1}])"},
       R"([{"n":1}])",
       more,
       "the walk stopped on page 2: every item of the page was written before"},
      {"more without a cursor",
       {},
       R"([{"id":"a"}])",
       Onward{true, std::nullopt},
       "the walk stopped on page 1: the page says there is more but gives no cursor",
       true},
      {"an empty page that says more",
       {R"([{"id":"a"}])"},
       "[]",
       more,
       "the walk stopped on page 2: the page is empty but says there is more",
       true},
      {"no list that says more",
       {R"([{"id":"a"}])"},
       "",
       more,
       "the walk stopped on page 2: the page has no list of items but says there is more",
       true},
      {"the last page", {R"([{"id":"a"}])"}, R"([{"id":"b"}])", last},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    WalkMemory memory(std::string("c1"));
    int page = 1;
    for (const std::string& items : c.before) {
      const Onward onward{true, "c" + std::to_string(page + 1)};
      ASSERT_EQ(JudgePage(page, onward, KeysOfPage(PageOf(items)), true, memory).stop, "");
      ++page;
    }
    const output::Page judged = PageOf(c.items);
    const PageVerdict v = JudgePage(page, c.onward, KeysOfPage(judged), judged.items != nullptr, memory);
    EXPECT_EQ(v.stop, c.stop);
    EXPECT_EQ(v.resumable, c.resumable);
    EXPECT_EQ(v.writeFirst, c.writeFirst);
    EXPECT_EQ(v.leftOutCount, c.leftOut);
  }
}

TEST(WalkStops, AnItemIsKnownByItsTextIdAndTheLastIdIsTheCursor) {
  struct Case {
    const char* items;
    std::vector<std::string> keys;
    std::optional<std::string> lastId;
  };
  const std::vector<Case> cases = {
      {R"([{"id":"a"},{"id":"b"}])", {"#a", "#b"}, "b"},
      {R"([{"id":"a"},{"id":7}])", {"#a", R"(={"id":7})"}, "7"},
      {R"([{"id":"a"},{"n":1}])", {"#a", R"(={"n":1})"}, std::nullopt},
      {R"([])", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    const PageKeys keys = KeysOfPage(PageOf(c.items));
    EXPECT_EQ(keys.keys, c.keys);
    EXPECT_EQ(keys.lastId, c.lastId);
  }
}

}  // namespace
}  // namespace vorn::calls
