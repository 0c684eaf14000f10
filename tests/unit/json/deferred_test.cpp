// Long arrays near the top of a document, checked but built one element at a time: the elements read are
// the elements written, a malformed array fails the parse with the scanner's own text, and short or
// top-level arrays are built as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::json {
namespace {

ParseOptions Deferring(size_t from) {
  ParseOptions opts;
  opts.deferArraysFrom = from;
  return opts;
}

std::vector<std::string> RawItems(const Node& array) {
  std::vector<std::string> out;
  auto r = ForEachItem(array, [&](const Node& item) -> Result<void> {
    out.emplace_back(item.raw());
    return {};
  });
  EXPECT_TRUE(r) << r.error().Text();
  return out;
}

TEST(DeferredArrayTest, ElementsReadOneAtATimeAreTheElements) {
  const std::string input = R"({"object":"list","data":[ {"id":"a","tags":[1,2]} , "x\u00e9" ,[[]],null,-1.5e3 ],"n":1})";
  auto doc = Document::ParseView(input, Deferring(16));
  ASSERT_TRUE(doc) << doc.error().Text();
  const Node* data = doc->root().Find("data");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsDeferred());
  EXPECT_EQ(data->type, Type::Array);
  EXPECT_TRUE(data->items().empty());
  EXPECT_EQ(data->raw(), R"([ {"id":"a","tags":[1,2]} , "x\u00e9" ,[[]],null,-1.5e3 ])");
  EXPECT_EQ(RawItems(*data),
            (std::vector<std::string>{R"({"id":"a","tags":[1,2]})", R"("x\u00e9")", "[[]]", "null", "-1.5e3"}));
  // Decoded content of an element is there while it is read.
  std::string second;
  ASSERT_TRUE(ForEachItem(*data, [&](const Node& item) -> Result<void> {
    if (item.type == Type::String) second = std::string(item.str());
    return {};
  }));
  EXPECT_EQ(second, "x\u00e9");
  EXPECT_EQ(doc->root().Find("n")->raw(), "1");

  // The same document without deferring: the same elements, built in the tree.
  auto eager = Document::ParseView(input);
  ASSERT_TRUE(eager);
  EXPECT_FALSE(eager->root().Find("data")->IsDeferred());
  EXPECT_EQ(RawItems(*eager->root().Find("data")), RawItems(*data));
}

TEST(DeferredArrayTest, WhatIsDeferred) {
  struct Case {
    const char* name;
    std::string input;
    bool deferred;  // the array under "a"
  };
  const Case kCases[] = {
      {"long array", R"({"a":[1,2,3,4,5,6,7,8,9]})", true},
      {"empty long array", R"({"a":[                    ]})", true},
      {"short array", R"({"a":[1],"pad":"..................."})", false},
      {"deeper than the second level", R"({"x":{"y":{"a":[1,2,3,4,5,6,7,8,9]}}})", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto doc = Document::ParseView(c.input, Deferring(12));
    ASSERT_TRUE(doc) << doc.error().Text();
    const Node* holder = &doc->root();
    while (holder->Find("a") == nullptr) holder = holder->members()[0].value;
    EXPECT_EQ(holder->Find("a")->IsDeferred(), c.deferred);
  }
  auto top = Document::ParseView("[1,2,3,4,5,6,7,8,9,10,11,12]", Deferring(4));
  ASSERT_TRUE(top);
  EXPECT_FALSE(top->root().IsDeferred()) << "the top-level value is always built";
  EXPECT_EQ(top->root().items().size(), 12u);
  EXPECT_TRUE(RawItems(*Document::ParseView(R"({"a":[                    ]})", Deferring(12))->root().Find("a")).empty());
}

TEST(DeferredArrayTest, AMalformedLongArrayFailsTheParse) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case kCases[] = {
      {R"({"a":[1,2,3,,4,5,6,7,8]})", "invalid character ',' looking for beginning of value"},
      {R"({"a":[1,2,3,4,5,6,7,8,9)", "unexpected end of JSON input"},
      {R"({"a":[1,2,3,4,5,6,7,8,9]]})", "invalid character ']' after object key:value pair"},
      {R"({"a":[[[[1]]]],"b":[0,0,0]})", "invalid character '[' exceeded max depth"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    ParseOptions opts = Deferring(8);
    opts.maxDepth = 4;
    auto deferred = Document::ParseView(c.input, opts);
    ASSERT_FALSE(deferred);
    EXPECT_EQ(deferred.error().Text(), c.error);
    opts.deferArraysFrom = 0;
    auto eager = Document::ParseView(c.input, opts);
    ASSERT_FALSE(eager);
    EXPECT_EQ(eager.error().Text(), c.error) << "deferring must not change the error";
  }
}

TEST(DeferredArrayTest, AnErrorFromTheReaderStopsTheWalk) {
  auto doc = Document::ParseView(R"({"a":[1,2,3,4,5,6,7,8,9]})", Deferring(8));
  ASSERT_TRUE(doc);
  int seen = 0;
  auto r = ForEachItem(*doc->root().Find("a"), [&](const Node& item) -> Result<void> {
    ++seen;
    if (item.raw() == "3") return Fail(NewError("stop"));
    return {};
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "stop");
  EXPECT_EQ(seen, 3);
}

// Documents parsed while another parse is under way (an element's callback parses again), after a parse that
// failed half-way and after a large one: each tree stands on its own.
TEST(DeferredArrayTest, ParsesInsideAWalkAndAfterFailuresStandApart) {
  auto doc = Document::ParseView(R"({"a":[{"k":"x\u00e9"},{"k":[1,{"z":2}]},"tail"]})", Deferring(8));
  ASSERT_TRUE(doc);
  std::vector<std::string> seen;
  auto r = ForEachItem(*doc->root().Find("a"), [&](const Node& item) -> Result<void> {
    auto inner = Document::ParseView(R"({"inner":["a\n",{"b":[true,null]}],"n":-1})");
    if (!inner) return Fail(inner.error());
    EXPECT_FALSE(Document::ParseView(R"({"broken":[1,2,)"));
    seen.emplace_back(std::string(item.raw()) + "|" + std::string(inner->root().Find("inner")->raw()));
    return {};
  });
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(seen, (std::vector<std::string>{R"({"k":"x\u00e9"}|["a\n",{"b":[true,null]}])",
                                            R"({"k":[1,{"z":2}]}|["a\n",{"b":[true,null]}])",
                                            R"("tail"|["a\n",{"b":[true,null]}])"}));

  std::string large = "[";
  for (int i = 0; i < 5000; ++i) large += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + ",\"s\":\"v\\t\"}";
  large += "]";
  auto big = Document::ParseView(large);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->root().items().size(), 5000u);
  EXPECT_EQ(big->root().items()[4999]->Find("s")->str(), "v\t");
  auto small = Document::ParseView(R"({"x":[1,2],"y":"\u0041"})");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->root().Find("x")->items().size(), 2u);
  EXPECT_EQ(small->root().Find("y")->str(), "A");
  // The large tree is untouched by the parses after it.
  EXPECT_EQ(big->root().items()[0]->Find("i")->raw(), "0");
}

}  // namespace
}  // namespace vorn::json
