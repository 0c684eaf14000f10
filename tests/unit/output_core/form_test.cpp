// The form's writer and the one member order: every form writes an object's members in the JSON writer's order, a
// repeated key shown once with its last value, and each form's separator between the items of a sequence.
#include "output/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "json/members.h"

namespace vorn::output {
namespace {

using settings::OutputForm;

// An object whose members are given as they stand, a repeated key included: the reader never makes one (it keeps
// the last value of a repeated key), so this stands for an object built another way.
class RepeatedKeys {
 public:
  // The values are parsed as an array because an array keeps all four apart. The members then pick
  // them out of order: b is 1, a is first "x" and later 2, and c is the object.
  RepeatedKeys() : values_(*json::Document::Parse(R"([1,"x",2,{"k":true}])")) {
    const auto items = values_.root().items();
    members_ = {{"b", items[0]}, {"a", items[1]}, {"c", items[3]}, {"a", items[2]}};
    object_.type = json::Type::Object;
    object_.SetMembers(members_);
    // The raw text is set next to the member list so that both describe the same object, whichever
    // of them a writer reads.
    object_.SetRaw(kText);
  }
  // Has to list the same keys and values in the same order as members_, since a test parses this
  // text and compares the result with the object built by hand.
  static constexpr std::string_view kText = R"({"b":1,"a":"x","c":{"k":true},"a":2})";
  const json::Node& node() const { return object_; }

 private:
  // Owns the nodes that the members refer to. Declared first, it is destroyed last, after members_
  // and object_.
  json::Document values_;
  std::vector<json::Member> members_;
  json::Node object_;
};

// WriteForm's result converts to true on failure. A failure is recorded without ending the test,
// and whatever was written up to then is still returned for the caller's comparison.
std::string Written(OutputForm form, const json::Node& doc, FormWriting how = {}) {
  std::ostringstream out;
  EXPECT_FALSE(WriteForm(out, form, &doc, how));
  return out.str();
}

// The same for content that is not a parsed node, such as a JSON text or a list of jq results.
std::string Written(OutputForm form, const Shown& shown, FormWriting how = {}) {
  std::ostringstream out;
  EXPECT_FALSE(WriteForm(out, form, shown, how));
  return out.str();
}

TEST(SortedMembers, KeyOrderAndTheLastOfARepeatedKey) {
  RepeatedKeys object;
  std::vector<std::string> got;
  for (const json::Member* m : json::SortedMembers(object.node()))
    got.push_back(std::string(m->key) + "=" + std::string(m->value->raw()));
  // The key a was given as "x" and then as 2, so only a=2 is left, and it moves ahead of b
  // although b was given first.
  EXPECT_EQ(got, (std::vector<std::string>{"a=2", "b=1", "c={\"k\":true}"}));

  // Under an order of its own, keys it takes as equal keep the order given, and only a repeated key is dropped.
  auto doc = json::Document::Parse(R"([1,2,3,4,5])");
  const auto v = doc->root().items();
  // Each value is the member's place in the list. The exact key b stands at 1 and 5, so 1 is
  // dropped; A and a, or B and b, differ as keys and both stay. The b that is left keeps its later
  // place, which puts B=4 before b=5.
  std::vector<json::Member> members = {{"b", v[0]}, {"A", v[1]}, {"a", v[2]}, {"B", v[3]}, {"b", v[4]}};
  json::Node n;
  n.type = json::Type::Object;
  n.SetMembers(members);
  const json::KeyLess caseless = [](std::string_view a, std::string_view b) {
    const size_t len = std::min(a.size(), b.size());
    for (size_t i = 0; i < len; ++i) {
      // tolower is undefined for a negative char, hence the cast to unsigned char first.
      const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
      const char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
      if (x != y) return x < y;
    }
    // With a common prefix the shorter key comes first. Equal lengths give false in both
    // directions, which is what makes "A" and "a" equivalent under this order.
    return a.size() < b.size();
  };
  got.clear();
  for (const json::Member* m : json::SortedMembers(n, caseless))
    got.push_back(std::string(m->key) + "=" + std::string(m->value->raw()));
  EXPECT_EQ(got, (std::vector<std::string>{"A=2", "a=3", "B=4", "b=5"}));
}

// Members that already ascend (a typed value's JSON) keep their places; any other order is sorted.
TEST(SortedMembers, MembersThatAlreadyAscendKeepTheirPlaces) {
  // Value i+1 goes to the key at index i, so each expected "key=value" also tells which of the
  // given members was kept. A case can have at most three keys.
  auto doc = json::Document::Parse(R"([1,2,3])");
  const auto v = doc->root().items();
  const json::KeyLess caseless = [](std::string_view a, std::string_view b) {
    std::string x(a), y(b);
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x < y;
  };
  struct Case {
    std::vector<std::string_view> keys;
    json::KeyLess less;
    std::vector<std::string> want;  // key=value, in the order written
  };
  // A null less means the default order, which compares bytes: "B" sorts before "a" there, but
  // between "a" and "c" under caseless. Keys that ascend with a repeat still lose the earlier one:
  // a, b, b gives b=3. In A, a, A the two "A" keys are not neighbours, yet the first is still
  // dropped, leaving a=2 and A=3.
  const Case kCases[] = {
      {{"a", "b", "c"}, nullptr, {"a=1", "b=2", "c=3"}},  {{"a", "c", "b"}, nullptr, {"a=1", "b=3", "c=2"}},
      {{"a", "b", "b"}, nullptr, {"a=1", "b=3"}},         {{"b", "b", "c"}, nullptr, {"b=2", "c=3"}},
      {{"a", "B", "c"}, caseless, {"a=1", "B=2", "c=3"}}, {{"a", "B", "c"}, nullptr, {"B=2", "a=1", "c=3"}},
      {{"a", "A", "b"}, caseless, {"a=1", "A=2", "b=3"}}, {{"A", "a", "A"}, caseless, {"a=2", "A=3"}},
  };
  for (const Case& c : kCases) {
    std::vector<json::Member> members;
    for (size_t i = 0; i < c.keys.size(); ++i) members.push_back({c.keys[i], v[i]});
    json::Node n;
    n.type = json::Type::Object;
    n.SetMembers(members);
    std::vector<std::string> got;
    for (const json::Member* m : json::SortedMembers(n, c.less))
      got.push_back(std::string(m->key) + "=" + std::string(m->value->raw()));
    EXPECT_EQ(got, c.want);
  }
}

TEST(WriteForm, EveryFormShowsARepeatedKeyAsTheReaderReadsIt) {
  RepeatedKeys object;
  // The reader keeps the last value of a repeated key: what every form writes of the text it reads.
  auto read = json::Document::Parse(RepeatedKeys::kText);
  ASSERT_TRUE(read);
  // Four members in the text become three once read. The assertion is fatal because the
  // comparisons below mean nothing if the reader kept both values of a.
  ASSERT_EQ(read->root().members().size(), 3u);
  for (OutputForm form : {OutputForm::kJSON, OutputForm::kTOON, OutputForm::kYAML, OutputForm::kPretty}) {
    SCOPED_TRACE(static_cast<int>(form));
    const std::string got = Written(form, object.node());
    EXPECT_EQ(got, Written(form, read->root()));
    // The dropped value "x" is the only place that letter occurs in the object, so finding it
    // anywhere in the output means the earlier member was written.
    EXPECT_EQ(got.find("x"), std::string::npos) << got;
  }
  EXPECT_EQ(Written(OutputForm::kJSON, object.node()),
            "{\n  \"a\": 2,\n  \"b\": 1,\n  \"c\": {\n    \"k\": true\n  }\n}\n");
  EXPECT_EQ(json::Canonical(object.node()), R"({"a":2,"b":1,"c":{"k":true}})");
}

TEST(WriteForm, EachForm) {
  // The keys are out of order to show sorting, 1.50 has a trailing zero that a double would lose,
  // the big integer exceeds 64 bits, and "<b>" shows which layouts escape angle brackets.
  auto doc = json::Document::Parse(R"({"z":1.50,"a":"<b>","big":123456789012345678901234567890})");
  ASSERT_TRUE(doc);
  struct Case {
    const char* name;
    OutputForm form;
    FormWriting how;
    std::string want;
  };
  // Only the sorted JSON layout escapes the brackets; kIndentAsIs keeps both them and the member
  // order. TOON quotes the two numbers to keep their digits. YAML tags the big one !!int, or with
  // exactYAMLNumbers off rounds both through a double, so 1.50 becomes 1.5. A separator comes
  // before the item: "---" for YAML, a newline for the others, which ends TOON's unterminated last
  // line but leaves a blank line after a pretty tree.
  const Case kCases[] = {
      {"json indented with sorted members",
       OutputForm::kJSON,
       {},
       "{\n  \"a\": \"\\u003cb\\u003e\",\n  \"big\": 123456789012345678901234567890,\n  \"z\": 1.50\n}\n"},
      {"json indented as it stands",
       OutputForm::kJSON,
       {.json = JSONLayout::kIndentAsIs},
       "{\n  \"z\": 1.50,\n  \"a\": \"<b>\",\n  \"big\": 123456789012345678901234567890\n}\n"},
      {"toon without a newline at the end",
       OutputForm::kTOON,
       {},
       "a: <b>\nbig: \"123456789012345678901234567890\"\nz: \"1.50\""},
      {"toon as one text",
       OutputForm::kTOON,
       {.wholeText = true},
       "a: <b>\nbig: \"123456789012345678901234567890\"\nz: \"1.50\""},
      {"yaml with exact numbers",
       OutputForm::kYAML,
       {},
       "a: <b>\nbig: !!int 123456789012345678901234567890\nz: 1.50\n"},
      {"yaml with double numbers",
       OutputForm::kYAML,
       {.exactYAMLNumbers = false},
       "a: <b>\nbig: 1.2345678901234568e+29\nz: 1.5\n"},
      {"pretty", OutputForm::kPretty, {}, "a:    <b>\nbig:  123456789012345678901234567890\nz:    1.50\n"},
      {"table has the pretty tree",
       OutputForm::kTable,
       {},
       "a:    <b>\nbig:  123456789012345678901234567890\nz:    1.50\n"},
      {"yaml after the first of a sequence",
       OutputForm::kYAML,
       {.separated = true},
       "---\na: <b>\nbig: !!int 123456789012345678901234567890\nz: 1.50\n"},
      {"toon after the first of a sequence",
       OutputForm::kTOON,
       {.separated = true},
       "\na: <b>\nbig: \"123456789012345678901234567890\"\nz: \"1.50\""},
      {"pretty after the first of a sequence",
       OutputForm::kPretty,
       {.separated = true},
       "\na:    <b>\nbig:  123456789012345678901234567890\nz:    1.50\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.form, doc->root(), c.how), c.want);
  }
}

// A JSON text and jq's results are JSON in whatever form the command asked for, laid out as the caller says.
TEST(WriteForm, TextsAndJqResults) {
  // The spacing is uneven and b comes before a, so output that was reformatted or sorted cannot
  // pass for the text as received.
  const std::string text = "{\"b\": 1.50, \"a\":[2]}";
  // Each result pairs its JSON text with its bare string, which is set only for the string "hi";
  // the object and the number have none.
  const std::vector<JqResult> results = {{"{\"a\":[1]}", std::nullopt}, {"\"hi\"", "hi"}, {"3", std::nullopt}};
  struct Case {
    const char* name;
    OutputForm form;
    Shown shown;
    FormWriting how;
    std::string want;
  };
  // The cases that ask for kYAML still expect JSON. A newline follows the text and each jq result,
  // and 1.50 keeps its digits even when indented. Indenting spreads the object over several lines
  // while "hi" and 3 stay on one, and rawStrings changes only the string, from "hi" in quotes to
  // bare hi.
  const Case kCases[] = {
      {"a text as received", OutputForm::kJSON, RawJSON{text}, {.json = JSONLayout::kAsReceived}, text + "\n"},
      {"a text as received in another form",
       OutputForm::kYAML,
       RawJSON{text},
       {.json = JSONLayout::kAsReceived},
       text + "\n"},
      {"a text indented as it stands",
       OutputForm::kJSON,
       RawJSON{text},
       {.json = JSONLayout::kIndentAsIs},
       "{\n  \"b\": 1.50,\n  \"a\": [\n    2\n  ]\n}\n"},
      {"a text indented with sorted members",
       OutputForm::kJSON,
       RawJSON{text},
       {},
       "{\n  \"a\": [\n    2\n  ],\n  \"b\": 1.50\n}\n"},
      {"jq results indented",
       OutputForm::kJSON,
       JqResults{&results},
       {.json = JSONLayout::kIndentAsIs},
       "{\n  \"a\": [\n    1\n  ]\n}\n\"hi\"\n3\n"},
      {"jq results one line each, whatever the form",
       OutputForm::kYAML,
       JqResults{&results},
       {.json = JSONLayout::kAsReceived},
       "{\"a\":[1]}\n\"hi\"\n3\n"},
      {"jq's strings bare",
       OutputForm::kJSON,
       JqResults{&results},
       {.json = JSONLayout::kIndentAsIs, .rawStrings = true},
       "{\n  \"a\": [\n    1\n  ]\n}\nhi\n3\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The shown value goes through the second Written overload; the text and the results it refers
    // to are locals that live until the test ends.
    EXPECT_EQ(Written(c.form, c.shown, c.how), c.want);
  }
}

}  // namespace
}  // namespace vorn::output
