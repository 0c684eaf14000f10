// Tests of the ordered writer: members and elements in the order written, each kind of value, nesting, the members
// of an object spliced into another, and the escaping of strings.
#include "json/ordered.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::json {
namespace {

TEST(OrderedTest, MembersStandInTheOrderWritten) {
  const std::vector<std::string> elements = {"1", R"("a")"};
  struct Case {
    std::string got;
    std::string_view want;
  };
  const Case cases[] = {
      {Object().Done(), "{}"},
      {Object().String("z", "x").Int("a", -3).Bool("m", true).Bool("n", false).Null("b").Done(),
       R"({"z":"x","a":-3,"m":true,"n":false,"b":null})"},
      {Object().Raw("r", R"({"k":[1]})").Array("e", elements).Array("none", {}).Done(),
       R"({"r":{"k":[1]},"e":[1,"a"],"none":[]})"},
      {Object().String("k", "1").String("k", "2").Done(), R"({"k":"1","k":"2"})"},
      {Object().Add("o", Object().Int("i", 1)).Add("l", List().String("s").Int(2).Raw("null")).Done(),
       R"({"o":{"i":1},"l":["s",2,null]})"},
      {List().Done(), "[]"},
      {List().Add(Object()).Add(Object().Bool("b", true)).Done(), R"([{},{"b":true}])"},
      {Object().String("first", "1").Members(R"({"a":1,"b":[2]})").Raw("last", "3").Done(),
       R"({"first":"1","a":1,"b":[2],"last":3})"},
      {Object().Members(R"({"a":1})").Done(), R"({"a":1})"},
      {Object().Members("{}").Int("a", 1).Members("{}").Done(), R"({"a":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(OrderedTest, AnInnerValueWrittenApartIsSpentByTheOuter) {
  Object inner;
  inner.String("k", "v");
  List list;
  list.Int(1);
  EXPECT_FALSE(list.Empty());
  EXPECT_TRUE(List().Empty());
  EXPECT_EQ(Object().Add("o", inner).Add("l", list).Done(), R"({"o":{"k":"v"},"l":[1]})");
}

TEST(OrderedTest, StringsAsTheOptionsSay) {
  // Plain by default, as the protocol's messages write text; keys too.
  EXPECT_EQ(Object().String("<k>", "a&b\n\"q\"").Done(), R"({"<k>":"a&b\n\"q\""})");
  EXPECT_EQ(Object(WriteOptions{}).String("<k>", "a&b").Done(), R"({"\u003ck\u003e":"a\u0026b"})");
  EXPECT_EQ(List().String("<").Done(), R"(["<"])");
  EXPECT_EQ(List(WriteOptions{}).String("<").Done(), R"(["\u003c"])");
  EXPECT_EQ(Object().String("bad", "\xff").Done(), R"({"bad":"\ufffd"})");
}

}  // namespace
}  // namespace vorn::json
