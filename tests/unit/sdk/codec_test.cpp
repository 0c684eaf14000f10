// The model JSON codec: member order, const and default tags, omission options, additional
// properties, number exactness, null handling, dates, optional-nullable members and errors.
#include "sdk/utils/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "support/values.h"
#include "unit/sdk/fixtures.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;
using fixtures::TypeOf;

// Fields are addressed by their declared names, such as "Labels", and not by the JSON keys they
// are written under, such as "labels". A field left out of the list stays as MakeRecord leaves it,
// and the omission and default cases depend on that unset state.
Value Rec(const TypeDesc& t, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Value v = Value::MakeRecord(t);
  for (const auto& [name, value] : fields) v.field(name) = value;
  return v;
}

// Texts({}) gives a list that is present and empty, which the codec tells apart from an absent
// Value(): under list_n the first is written as [] and the second as null.
Value Texts(std::initializer_list<std::string_view> items) {
  List l;
  for (std::string_view s : items) l.push_back(Value::Text(std::string(s)));
  return Value::MakeList(std::move(l));
}

// Entries are appended in the order given, with no sorting or merging here. Cases pass keys out of
// order on purpose, so that a sorted result such as Z, a, b has to come from the code under test.
Value Map(std::initializer_list<std::pair<std::string_view, Value>> entries) {
  MapEntries m;
  for (const auto& [k, v] : entries) m.emplace_back(std::string(k), v);
  return Value::MakeMap(std::move(m));
}

// The offset is in seconds east of UTC and the civil fields are local to it: 10:30 with offset
// 7200 is written as 10:30:00+02:00, not shifted to 08:30. The fraction is in nanoseconds, so
// 500000000 is written as .5.
Value Time(int64_t y, int mo, int d, int h, int mi, int s, int32_t nanos, int32_t offset = 0) {
  return Value::Time(FromCivil(y, mo, d, h, mi, s, nanos, offset));
}

class CodecTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so the fixture types are
  // registered by the time a test body looks one up through TypeOf.
  static void SetUpTestSuite() { fixtures::RegisterFixtures(); }
};

// Compares the complete output text, so a change in member order, spacing, escaping or omission
// fails a case even when the JSON would mean the same.
TEST_F(CodecTest, EncodesRecords) {
  struct Case {
    std::string_view name;
    // The case holds a reference, so the descriptor must outlive the table. The fixture
    // descriptors are named objects outside the test, which meets that.
    const TypeDesc& type;
    Value value;
    std::string_view want;
  };
  // Omission depends on the tag and on presence. In the Omit record an empty list stays under
  // list_z but is dropped under list_e, and sub_e is written even when unset. An absent Order is
  // left out, although Limit falls back to 100. The version 9007199254740993 is 2^53 + 1, which a
  // double cannot hold, so its exact output shows that integers do not pass through floating
  // point. In the Job case the outer keys are sorted, while the error element keeps message before
  // code.
  const Case kCases[] = {
      {"members in ascending byte order, upper case first", fixtures::Ordered,
       Rec(fixtures::Ordered,
           {{"B", Value::Text("x")},
            {"A", Value::Int(1)},
            {"Upper", Value::Bool(true)},
            {"Labels", Map({{"b", Value::Text("2")}, {"a", Value::Text("1")}, {"Z", Value::Text("0")}})}}),
       R"({"Z":true,"a":1,"b":"x","labels":{"Z":"0","a":"1","b":"2"}})"},
      {"unset fields read as zero values", fixtures::Ordered, Value::MakeRecord(fixtures::Ordered),
       R"({"Z":false,"a":0,"b":""})"},
      {"const written under omitzero whatever the field holds", fixtures::Consts,
       Rec(fixtures::Consts, {{"Type", Value::Text("ignored")}}), R"({"flag":true,"type":"message"})"},
      {"defaults for absent fields", fixtures::Defaults, Value::MakeRecord(fixtures::Defaults),
       R"({"empty":"","limit":100,"zone":"UTC"})"},
      {"a value wins over the default", fixtures::Defaults,
       Rec(fixtures::Defaults, {{"Limit", Value::Int(5)}, {"Order", Value::Text("asc")}}),
       R"({"empty":"","limit":5,"order":"asc","zone":"UTC"})"},
      {"omission options with everything absent", fixtures::Omit, Value::MakeRecord(fixtures::Omit),
       R"({"list_n":null,"sub_e":{"count":0,"name":""}})"},
      {"omission options with present empty values", fixtures::Omit,
       Rec(fixtures::Omit, {{"ListZ", Texts({})},
                            {"ListE", Texts({})},
                            {"ListN", Texts({})},
                            {"SubZ", Rec(fixtures::Sub, {{"Name", Value::Text("a")}})},
                            {"MapE", Map({})},
                            {"Opt", Value::Text("")},
                            {"Nul", Value::Null()}}),
       R"({"list_n":[],"list_z":[],"nul":null,"opt":"","sub_e":{"count":0,"name":""},"sub_z":{"count":0,"name":"a"}})"},
      {"optional-nullable holding a value", fixtures::Omit, Rec(fixtures::Omit, {{"Nul", Value::Text("v")}}),
       R"({"list_n":null,"nul":"v","sub_e":{"count":0,"name":""}})"},
      {"additional property replaces the declared member", fixtures::Extras,
       Rec(fixtures::Extras,
           {{"Type", Value::Text("t")},
            {"AdditionalProperties",
             Map({{"zeta", Value::Double(1.5)}, {"type", Value::Text("over")}, {"a", Value::Null()}})}}),
       R"({"a":null,"type":"over","zeta":1.5})"},
      {"empty additional properties write nothing", fixtures::Extras,
       Rec(fixtures::Extras, {{"Type", Value::Text("t")}, {"AdditionalProperties", Map({})}}), R"({"type":"t"})"},
      {"date-times and dates", fixtures::Times,
       Rec(fixtures::Times, {{"At", Time(2024, 1, 15, 10, 30, 0, 500000000)},
                             {"Until", Time(2024, 1, 15, 10, 30, 0, 0, 7200)},
                             {"Release", Value::Date(FromCivil(2024, 2, 29, 0, 0, 0, 0, 0))},
                             {"Stamps", Map({{"x", Time(2024, 1, 1, 0, 0, 0, 120000000)}})}}),
       R"({"at":"2024-01-15T10:30:00.5Z","release_date":"2024-02-29","stamps":{"x":"2024-01-01T00:00:00.12Z"},"until":"2024-01-15T10:30:00+02:00"})"},
      {"zero date-time", fixtures::Times, Value::MakeRecord(fixtures::Times), R"({"at":"0001-01-01T00:00:00Z"})"},
      {"scalars, escaping, bytes and raw text", fixtures::Scalars,
       Rec(fixtures::Scalars,
           {{"ID", Value::Text("<a&b>\u2028")},
            {"Version", Value::Int(9007199254740993)},
            {"Ratio", Value::Double(1e21)},
            {"Any", Map({{"n", Value::Double(0.5)}, {"l", Value::MakeList({Value::Null(), Value::Bool(true)})}})},
            {"Data", Value::Text("hi")},
            {"Raw", Value::Text(" { \"k\" : [1, 2] } ")},
            {"Status", Value::Text("paused")},
            {"Kind", Value::Text("anything")},
            {"Level", Value::Int(2)}}),
       R"({"any":{"l":[null,true],"n":0.5},"data":"aGk=","id":"\u003ca\u0026b\u003e\u2028","kind":"anything","level":2,"ratio":1e+21,"raw":{"k":[1,2]},"status":"paused","version":9007199254740993})"},
      {"optional-nullable record element in declaration order", fixtures::Job,
       Rec(fixtures::Job,
           {{"ID", Value::Text("j")},
            {"Error", Rec(fixtures::PlainError, {{"Message", Value::Text("m")}, {"Code", Value::Text("c")}})},
            {"Epochs", Value::Null()}}),
       R"({"error":{"message":"m","code":"c"},"id":"j","n_epochs":null})"},
  };
  // All cases run in one test body. A failed ASSERT leaves the test at once, and a failed EXPECT
  // goes on to the next case, so the case name is added to both messages.
  for (const auto& c : kCases) {
    auto got = MarshalJSON(c.value, c.type, "", true);
    // Must come before the comparison, because *got may be read only when the call succeeded.
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST_F(CodecTest, EncodingErrors) {
  struct Case {
    std::string_view name;
    const TypeDesc& type;
    Value value;
    // Passed as MarshalJSON's fourth argument. The cases here all use false, unlike the encoding
    // tests around them, which pass true.
    bool topLevel;
    std::string_view want;  // empty: only failure is checked (the writer's own wording)
  };
  // NaN has no JSON form, so it must be refused rather than written. The raw text "{" is an
  // unfinished object, which shows that raw text is checked on the way out and not copied through
  // blindly. The empty union fails inside a record, so its message carries the prefix that names
  // codectest.Loc.
  const Case kCases[] = {
      {"additional properties that are no map", fixtures::BadExtras,
       Rec(fixtures::BadExtras, {{"AdditionalProperties", Value::Text("x")}}), false,
       "additionalProperties must be a map"},
      {"union member with nothing set", fixtures::Place, Value::MakeRecord(fixtures::Place), false,
       "json: error calling MarshalJSON for type codectest.Loc: could not marshal union type Loc: all fields are null"},
      {"not a finite number", fixtures::Scalars,
       Rec(fixtures::Scalars, {{"Ratio", Value::Double(std::numeric_limits<double>::quiet_NaN())}}), false, ""},
      {"invalid raw text", fixtures::Scalars, Rec(fixtures::Scalars, {{"Raw", Value::Text("{")}}), false, ""},
  };
  for (const auto& c : kCases) {
    auto got = MarshalJSON(c.value, c.type, "", c.topLevel);
    // On an unexpected success the text that was produced is printed, since there is no error to
    // show.
    ASSERT_FALSE(got) << c.name << ": " << *got;
    if (!c.want.empty()) {
      EXPECT_EQ(got.error().Text(), c.want) << c.name;
    }
  }
}

// An empty union is written as null only by the encoding that asks for it, wherever the union sits (a field, a list's
// element, a union's member, a free-form value, the plain writer); the next encoding without the option fails again.
TEST_F(CodecTest, EmptyUnionsAreNullOnlyWhenAsked) {
  // No member is selected, which is the state the encoder normally refuses with "all fields are
  // null".
  const Value emptyLoc = Value::MakeUnion(fixtures::Loc);
  // This outer union does have a member selected, and that member is itself an empty union. It
  // checks that emptiness is noticed one level down: the whole value becomes null when the option
  // is set and an error when it is not.
  Value nested = Value::MakeUnion(fixtures::Nested);
  nested.asUnion().member = 0;
  nested.asUnion().label = "Loc";
  // The member value is held through a shared pointer to const, so the outer union gets its own
  // copy of emptyLoc and the cases below can go on using the original.
  nested.asUnion().value = std::make_shared<const Value>(emptyLoc);
  struct Case {
    std::string_view name;
    const TypeDesc& type;
    Value value;
    // Chooses MarshalStandaloneJSON instead of MarshalJSON, for the call with the option and for
    // the one without it.
    bool plain;
    std::string_view want;
  };
  const Case kCases[] = {
      {"a field and a list's element", fixtures::Place,
       Rec(fixtures::Place, {{"Loc", emptyLoc}, {"Locs", Value::MakeList({emptyLoc})}}), false,
       R"({"loc":null,"locs":[null]})"},
      {"a union's member", fixtures::Nested, nested, false, "null"},
      {"a free-form value", kAny, Map({{"u", emptyLoc}}), false, R"({"u":null})"},
      {"the plain writer", fixtures::Place, Rec(fixtures::Place, {{"Loc", emptyLoc}}), true, R"({"loc":null})"},
  };
  // The option travels as an argument of a single call. The test relies on it not being remembered
  // anywhere between calls.
  const EncodeOptions shown{.emptyUnionsAsNull = true};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto got = c.plain ? MarshalStandaloneJSON(c.value, c.type, shown) : MarshalJSON(c.value, c.type, "", true, shown);
    ASSERT_TRUE(got) << got.error().Text();
    EXPECT_EQ(*got, c.want);
    // Encodes the same value again without the option. If the setting were kept in shared state,
    // this call would succeed and write null.
    auto again = c.plain ? MarshalStandaloneJSON(c.value, c.type) : MarshalJSON(c.value, c.type, "", true);
    ASSERT_FALSE(again) << *again;
    // Searches for the phrase instead of comparing whole messages, because the text around it
    // depends on where the union sits.
    EXPECT_NE(again.error().Text().find("all fields are null"), std::string::npos) << again.error().Text();
  }
}

TEST_F(CodecTest, StandaloneValuesUnderTags) {
  struct Case {
    // A type expression that TypeOf resolves, for instance "[]*string" for a list of optional
    // texts. The tag beside it is handed to the encoder as if the value were a field carrying it.
    std::string_view expr;
    std::string_view tag;
    Value value;
    std::string_view want;
  };
  // An absent value is written according to its type: null for an optional or a list, "" for a
  // string, and 0 for the int64 map entry a. Under a const tag the held "other" is ignored and
  // "fixed" is written. The bytes case gives its length of 3 because the text contains a zero
  // byte, which would otherwise end it early; ff 00 01 becomes "/wAB" in base64.
  const Case kCases[] = {
      {"*Sub", "", Value(), "null"},
      // At the top, an absent optional is null before any tag is looked at (a field's default is written by its
      // record).
      {"*int64", R"(default:"5")", Value(), "null"},
      {"[]string", "", Value(), "null"},
      {"[]string", "", Texts({}), "[]"},
      {"map[string]int64", "", Map({{"b", Value::Int(2)}, {"a", Value()}}), R"({"a":0,"b":2})"},
      {"[]*string", "", Value::MakeList({Value(), Value::Text("x")}), R"([null,"x"])"},
      {"string", "", Value(), R"("")"},
      {"*int64", R"(integer:"string")", Value::Int(7), R"("7")"},
      {"string", R"(const:"fixed")", Value::Text("other"), R"("fixed")"},
      {"bytes", "", Value::Text(std::string("\xff\x00\x01", 3)), R"("/wAB")"},
  };
  for (const auto& c : kCases) {
    auto got = MarshalJSON(c.value, TypeOf(c.expr), c.tag, true);
    ASSERT_TRUE(got) << c.expr << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.expr << " " << c.tag;
  }
}

// Checks decoding through a second encoding, so an expected text shows the effect of both steps.
// States that encode alike, such as an absent field and one holding its default, are told apart in
// AbsentNullAndValueStates.
TEST_F(CodecTest, DecodesAndReencodes) {
  struct Case {
    std::string_view name;
    const TypeDesc& type;
    std::string_view input;
    std::string_view want;  // the decoded value written again
  };
  // For Defaults, a missing order is filled with "desc" while decoding, but an explicit null
  // leaves it absent and the encoder then omits it; limit returns as 100 either way. In a
  // free-form value 9007199254740993 becomes the nearest double, 9007199254740992, while the int64
  // field keeps it exactly. The plain reader accepts MESSAGE for message, and with "message":"n"
  // followed by "Message":"o" the later one wins. The codec's own reader matches case exactly, so
  // "Count":2 inside sub is ignored and count stays 0.
  const Case kCases[] = {
      {"missing keys take their defaults", fixtures::Defaults, "{}",
       R"({"empty":"","limit":100,"order":"desc","zone":"UTC"})"},
      {"null leaves optional fields absent; writing gives the defaults again", fixtures::Defaults,
       R"({"limit":null,"zone":null,"empty":null,"order":null})", R"({"empty":"","limit":100,"zone":"UTC"})"},
      {"keys matched exactly; the rest gathered", fixtures::Extras,
       R"({"type":"a","Type":"b","name":"n","x":[1,{"y":true}]})",
       R"({"Type":"b","name":"n","type":"a","x":[1,{"y":true}]})"},
      {"typed additional properties", fixtures::Counts, R"({"total":1,"b":3,"a":2})", R"({"a":2,"b":3,"total":1})"},
      {"a repeated key keeps its last value", fixtures::Ordered, R"({"b":"1","b":"2"})",
       R"({"Z":false,"a":0,"b":"2"})"},
      {"a key with different case does not match", fixtures::Ordered, R"({"B":"1","z":true})",
       R"({"Z":false,"a":0,"b":""})"},
      {"64-bit integers exact, any-values as doubles", fixtures::Scalars,
       R"({"id":"x","version":9007199254740993,"any":9007199254740993})",
       R"({"any":9007199254740992,"id":"x","version":9007199254740993})"},
      {"bytes, raw text and enumerations", fixtures::Scalars,
       R"({"id":"","version":0,"data":"aGk=","raw": [1, 2],"status":"active","kind":"new","level":3})",
       R"({"data":"aGk=","id":"","kind":"new","level":3,"raw":[1,2],"status":"active","version":0})"},
      {"nulls on plain fields keep the zero values", fixtures::Scalars,
       R"({"id":null,"version":null,"ints":null,"any":null,"status":null})", R"({"id":"","version":0})"},
      {"date-times and dates", fixtures::Times,
       R"({"at":"2024-01-15T10:30:00.120+02:00","release_date":"2024-02-29","stamps":{"b":"2024-01-01T00:00:00Z"}})",
       R"({"at":"2024-01-15T10:30:00.12+02:00","release_date":"2024-02-29","stamps":{"b":"2024-01-01T00:00:00Z"}})"},
      {"const accepted quoted, bare or missing", fixtures::Consts, R"({"type":"message","flag":"true"})",
       R"({"flag":true,"type":"message"})"},
      {"optional-nullable null", fixtures::Job, R"({"id":"j","error":null})", R"({"error":null,"id":"j"})"},
      {"optional-nullable missing", fixtures::Job, R"({"id":"j"})", R"({"id":"j"})"},
      {"optional-nullable element read by the plain reader", fixtures::Job,
       R"({"id":"j","error":{"MESSAGE":"m","code":"c","extra":1},"n_epochs":5,"sub":{"name":"s","Count":2}})",
       R"({"error":{"message":"m","code":"c"},"id":"j","n_epochs":5,"sub":{"count":0,"name":"s"}})"},
      {"map elements read by the plain reader", fixtures::Job, R"({"id":"j","errors":{"e":{"Message":"m"}}})",
       R"({"errors":{"e":{"message":"m"}},"id":"j"})"},
      {"list elements read by the plain reader", fixtures::Job,
       R"({"id":"j","error_list":[{"MESSAGE":"m","code":"c"},null,{"message":"n","Message":"o"}]})",
       R"({"error_list":[{"code":"c","message":"m"},{"message":""},{"message":"o"}],"id":"j"})"},
      {"unions as fields", fixtures::Place,
       R"({"loc":"here","locs":[1,"a"],"event":{"type":"created","id":"e1"},"maybe":7})",
       R"({"event":{"id":"e1","type":"created"},"loc":"here","locs":[1,"a"],"maybe":7})"},
  };
  for (const auto& c : kCases) {
    // A fresh absent value for each case, because decoding leaves unmentioned fields of an
    // existing record alone and state could otherwise pass from one case to the next.
    Value v;
    auto r = UnmarshalJSON(c.input, v, c.type, "", true);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    auto got = MarshalJSON(v, c.type, "", true);
    ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

// A list long enough to be read element by element decodes like a short one: typed lists, lists of unions,
// any-values and an element's error.
TEST_F(CodecTest, LongListsDecodeLikeShortOnes) {
  struct Case {
    std::string_view name;
    const TypeDesc& type;
    // The unions case has spaces around its element, so the expected text also shows that
    // whitespace between elements is dropped when the list is written.
    std::string_view key, element, want;  // want: the element written again
    std::string_view rest;                // the record's other members
  };
  const Case kCases[] = {
      {"integers", fixtures::Scalars, "ints", "12345", "12345", R"("id":"z")"},
      {"unions", fixtures::Place, "locs", R"( "here" )", R"("here")", R"("loc":"x")"},
      {"any-values", fixtures::Scalars, "any", R"({"b":[1,{"c":null}],"a":"x"})", R"({"a":"x","b":[1,{"c":null}]})",
       R"("id":"z")"},
  };
  // Builds the array text by repetition, with no comma before the first element: "1" repeated 3
  // times gives [1,1,1].
  auto repeated = [](std::string_view element, size_t count) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out += ',';
      out += element;
    }
    return out + "]";
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Dividing and adding one makes count times the element's length exceed kDeferArraysFrom, even
    // before commas and brackets are counted. The list therefore passes the bound whatever value
    // the constant has.
    const size_t count = kDeferArraysFrom / c.element.size() + 1;
    const std::string input =
        "{\"" + std::string(c.key) + "\":" + repeated(c.element, count) + "," + std::string(c.rest) + "}";
    Value v;
    auto r = UnmarshalJSON(input, v, c.type, "", true);
    ASSERT_TRUE(r) << r.error().Text();
    auto got = MarshalJSON(v, c.type, "", true);
    ASSERT_TRUE(got) << got.error().Text();
    // The record's other member is written as well, so the test looks for the complete list text
    // under its key instead of comparing the whole object.
    EXPECT_NE(got->find("\"" + std::string(c.key) + "\":" + repeated(c.want, count)), std::string::npos);
  }
  Value v;
  // With each 1 and its comma taking two characters, half the bound plus one elements are enough
  // to pass kDeferArraysFrom.
  const std::string ones = repeated("1", kDeferArraysFrom / 2 + 1);
  // The closing bracket is cut off so that 2.5 can be added as the last element. The error must
  // then surface after a long run of valid integers, with the same wording a short list gives.
  auto r = UnmarshalJSON(R"({"ints":)" + ones.substr(0, ones.size() - 1) + ",2.5]}", v, fixtures::Scalars, "", true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "json: cannot unmarshal number 2.5 into Go value of type int64");
}

// A long list of a text being kept stays in that text, typed or free-form, and reads as the held list would; one of
// fewer elements than the bound is held, and a walk beside the input pairs every element with the node it came from.
TEST_F(CodecTest, LongListsStayInTheirText) {
  auto repeated = [](std::string_view element, size_t count) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out += ',';
      out += element;
    }
    return out + "]";
  };
  struct Case {
    std::string_view name;
    std::string_view key;
    std::string element;
    size_t count;
    // Given to the decoder as keepListsFrom. It counts elements, whereas kDeferArraysFrom is
    // compared with the length of the text.
    size_t bound;
    bool kept;  // the list stays in the text
  };
  // An element of three characters and its comma take four, so a quarter of the bound in elements
  // such as 123 gives a list about as long as kDeferArraysFrom.
  const size_t many = kDeferArraysFrom / 4;
  // The last case separates the two limits: three texts of half the bound each make the array long
  // enough to be deferred, but 3 elements are fewer than 1024, so the decoder holds the list
  // instead of leaving it in the text.
  const Case kCases[] = {
      {"integers", "ints", "123", many, 1024, true},
      {"free-form records", "any", R"({"b":[1,null],"a":"x"})", many / 4, 1024, true},
      {"free-form nulls", "any", "null", many, 0, true},
      {"few large elements", "any", R"(")" + std::string(kDeferArraysFrom / 2, 'x') + R"(")", 3, 1024, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string body = "{\"" + std::string(c.key) + "\":" + repeated(c.element, c.count) + R"(,"id":"z"})";
    // The text is shared because the decode options take ownership of it too. The document is
    // parsed as a view of this same string, so the nodes and the text that lists are kept in must
    // refer to one buffer.
    const auto text = std::make_shared<const std::string>(body);
    auto doc = json::Document::ParseView(*text, {.deferArraysFrom = kDeferArraysFrom});
    ASSERT_TRUE(doc);
    Value kept;
    {
      // The options live only in this block. The checks that follow use the kept list after the
      // options object and its own reference to the text are gone.
      const DecodeOptions keep{.keepListsIn = text, .keepListsFrom = c.bound};
      auto r = UnmarshalJSONNode(doc->root(), kept, fixtures::Scalars, "", true, {}, keep);
      ASSERT_TRUE(r) << r.error().Text();
    }
    Value held;
    // Decodes the same text without the keep options, to give the ordinary result that the kept
    // one is compared with.
    ASSERT_TRUE(UnmarshalJSON(*text, held, fixtures::Scalars, "", true));
    const Value& list = kept.field(c.key == "ints" ? "Ints" : "Any");
    // A non-null source means that the list still refers to its text; a held list has none.
    EXPECT_EQ(SourceOf(list) != nullptr, c.kept);
    EXPECT_EQ(ListSize(list), c.count);
    EXPECT_EQ(*MarshalJSON(kept, fixtures::Scalars, "", true), *MarshalJSON(held, fixtures::Scalars, "", true));
    size_t walked = 0;
    const json::Node* input = doc->root().Find(c.key);
    const TypeDesc& elem = c.key == "ints" ? kInt64 : kAny;
    auto r = ForEachElementWithInput(list, *input, [&](const json::Node& node, const Value& e) -> Result<void> {
      // The input record has b before a, while the encoder sorts them, so the node's raw text is
      // brought to canonical form before the two are compared.
      EXPECT_EQ(*json::Canonical(node.raw()), *MarshalJSON(e, elem)) << walked;
      ++walked;
      return {};
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(walked, c.count);
    // Asked a second time because encoding and walking both read the elements, and neither may
    // turn the kept list into a held one.
    EXPECT_EQ(SourceOf(list) != nullptr, c.kept) << "walking a list does not hold it";
  }
}

// The messages are compared word for word, including the Go type names they mention, so they count
// as part of the codec's behaviour.
TEST_F(CodecTest, DecodingErrors) {
  struct Case {
    const TypeDesc& type;
    std::string_view input;
    std::string_view want;
    bool prefix = false;  // the tail is another layer's wording
  };
  // An integer field goes by how the number is written: 1e3 is refused although its value is
  // whole, and 9223372036854775808 is one above the int64 maximum. A number refused by an integer
  // field is quoted in the message, while a mismatch of JSON kinds names just the kind. The date
  // 2023-02-29 does not exist because 2023 is no leap year, and a date field refuses a full
  // date-time too. For base64, "aGk" fails at byte 3, the end of the input, where padding is still
  // due.
  const Case kCases[] = {
      {fixtures::Consts, R"({"flag":null})", "const field `flag` does not match expected value `true` got `null`"},
      {fixtures::Consts, R"({"type":"other"})",
       "const field `type` does not match expected value `message` got `other`"},
      {fixtures::Consts, R"({"flag":false})", "const field `flag` does not match expected value `true` got `false`"},
      {fixtures::Consts, R"({"type":"a\/b"})", "failed to unquote const field `type` value `\"a\\/b\"`: ", true},
      {fixtures::Scalars, R"({"version":1.5})", "json: cannot unmarshal number 1.5 into Go value of type int64"},
      {fixtures::Scalars, R"({"version":1e3})", "json: cannot unmarshal number 1e3 into Go value of type int64"},
      {fixtures::Scalars, R"({"version":9223372036854775808})",
       "json: cannot unmarshal number 9223372036854775808 into Go value of type int64"},
      {fixtures::Scalars, R"({"version":"7"})", "json: cannot unmarshal string into Go value of type int64"},
      {fixtures::Scalars, R"({"id":5})", "json: cannot unmarshal number into Go value of type string"},
      {fixtures::Scalars, R"({"on":"yes"})", "json: cannot unmarshal string into Go value of type bool"},
      {fixtures::Scalars, R"({"ints":{}})", "json: cannot unmarshal object into Go value of type []json.RawMessage"},
      {fixtures::Scalars, R"({"ints":[1,2.5]})", "json: cannot unmarshal number 2.5 into Go value of type int64"},
      {fixtures::Scalars, R"({"status":"bogus"})", "invalid value for Status: bogus"},
      {fixtures::Scalars, R"({"status":5})", "json: cannot unmarshal number into Go value of type string"},
      {fixtures::Scalars, R"({"level":4})", "invalid value for Level: 4"},
      {fixtures::Scalars, R"({"kind":5})", "json: cannot unmarshal number into Go value of type codectest.Kind"},
      {fixtures::Scalars, R"({"data":"!!"})", "illegal base64 data at input byte 0"},
      {fixtures::Scalars, R"({"data":"aGk"})", "illegal base64 data at input byte 3"},
      {fixtures::Scalars, R"({"sub":[]})",
       "json: cannot unmarshal array into Go value of type map[string]json.RawMessage"},
      {fixtures::Scalars, "[]", "json: cannot unmarshal array into Go value of type map[string]json.RawMessage"},
      {fixtures::Scalars, R"("text")",
       "json: cannot unmarshal string into Go value of type map[string]json.RawMessage"},
      {fixtures::Times, R"({"at":"yesterday"})", "failed to parse string as time.Time: ", true},
      {fixtures::Times, R"({"at":5})", "json: cannot unmarshal number into Go value of type string"},
      {fixtures::Times, R"({"release_date":"2023-02-29"})", "failed to parse string as types.Date: ", true},
      {fixtures::Times, R"({"release_date":"2024-01-05T00:00:00Z"})", "failed to parse string as types.Date: ", true},
      {fixtures::BadExtras, R"({"total":1,"x":2})", "additionalProperties must be a map"},
      {fixtures::Counts, R"({"total":1,"a":"x"})", "json: cannot unmarshal string into Go value of type int64"},
      {fixtures::Job, R"({"n_epochs":"5"})", "json: cannot unmarshal string into Go value of type int64"},
      {fixtures::Job, R"({"error":[]})", "json: cannot unmarshal array into Go value of type codectest.PlainError"},
      {fixtures::Place, R"({"loc":true})", "could not unmarshal `true` into any supported union types for Loc"},
  };
  for (const auto& c : kCases) {
    Value v;
    auto r = UnmarshalJSON(c.input, v, c.type, "", true);
    ASSERT_FALSE(r) << c.input;
    if (c.prefix) {
      EXPECT_TRUE(r.error().Text().starts_with(c.want)) << c.input << ": " << r.error().Text();
      // The message must also be longer than the prefix, which shows that the underlying cause was
      // appended and not lost.
      EXPECT_GT(r.error().Text().size(), c.want.size()) << c.input;
    } else {
      EXPECT_EQ(r.error().Text(), c.want) << c.input;
    }
  }
}

// Integers read alike at every length: those too short to leave int64's range and those that are checked against it.
TEST_F(CodecTest, IntegersReadAtEveryLength) {
  struct Case {
    std::string_view text;
    int64_t want;
  };
  // Eighteen digits fit int64 whatever they are, since 999999999999999999 is below the maximum of
  // about 9.22e18. With nineteen digits it depends on the value, so the cases step across that
  // length and end at both limits. The text -0 reads as plain 0.
  const Case kCases[] = {
      {"0", 0},
      {"-0", 0},
      {"7", 7},
      {"-7", -7},
      {"999999999999999999", 999999999999999999},
      {"-999999999999999999", -999999999999999999},
      {"1000000000000000000", 1000000000000000000},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : kCases) {
    Value v;
    ASSERT_TRUE(UnmarshalJSON(R"({"version":)" + std::string(c.text) + "}", v, fixtures::Scalars, "", true)) << c.text;
    // Compares the decoded field itself, so a wrong value cannot be hidden by the way it is
    // written again.
    EXPECT_EQ(v.field("Version"), Value::Int(c.want)) << c.text;
  }
  // These are one below the minimum, a number of twenty digits, and two whole numbers written with
  // a fraction or an exponent. The error must repeat the number exactly as it was written.
  for (std::string_view text : {"-9223372036854775809", "10000000000000000000", "1.0", "-1e2"}) {
    Value v;
    auto r = UnmarshalJSON(R"({"version":)" + std::string(text) + "}", v, fixtures::Scalars, "", true);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().Text(), "json: cannot unmarshal number " + std::string(text) + " into Go value of type int64");
  }
}

// Members are found whatever their order: in the fields' order, reversed, or with others between.
TEST_F(CodecTest, MembersAreFoundInAnyOrder) {
  // The third input mixes in x, y and z, which have no field in this record. They must neither
  // disturb the search for the real members nor appear in the output.
  const std::string_view kInputs[] = {
      R"({"id":"a","version":3,"on":true,"ratio":0.5})",
      R"({"ratio":0.5,"on":true,"version":3,"id":"a"})",
      R"({"x":1,"on":true,"y":2,"id":"a","ratio":0.5,"version":3,"z":3})",
      R"({"version":3,"id":"a","ratio":0.5,"on":true})",
  };
  for (std::string_view input : kInputs) {
    Value v;
    ASSERT_TRUE(UnmarshalJSON(input, v, fixtures::Scalars, "", true)) << input;
    // Output members are sorted, so one expected text serves for all the input orders.
    EXPECT_EQ(*MarshalJSON(v, fixtures::Scalars), R"({"id":"a","on":true,"ratio":0.5,"version":3})") << input;
  }
}

TEST_F(CodecTest, AbsentNullAndValueStates) {
  Value defaults;
  ASSERT_TRUE(UnmarshalJSON(R"({"limit":null})", defaults, fixtures::Defaults, "", true));
  // An explicit null leaves the field absent, while the missing zone has its default stored in the
  // value during decoding. Encoding would write a default for both, so the difference has to be
  // checked on the fields.
  EXPECT_TRUE(defaults.field("Limit").absent());
  EXPECT_EQ(defaults.field("Zone"), Value::Text("UTC"));

  Value extras;
  ASSERT_TRUE(UnmarshalJSON(R"({"type":"a"})", extras, fixtures::Extras, "", true));
  // With no unmatched key in the input the map is not created at all, so the field is absent and
  // not an empty map.
  EXPECT_TRUE(extras.field("AdditionalProperties").absent());
  EXPECT_TRUE(extras.field("Name").absent());

  Value job;
  ASSERT_TRUE(UnmarshalJSON(R"({"error":null,"n_epochs":3})", job, fixtures::Job, "", true));
  // An optional-nullable field has three states: null in the input is kept as null, a number is
  // kept as a value, and a missing key leaves the field absent, as Sub shows two lines below.
  EXPECT_TRUE(job.field("Error").isNull());
  EXPECT_EQ(job.field("Epochs"), Value::Int(3));
  EXPECT_TRUE(job.field("Sub").absent());

  // Lists: null is absent, [] is present and empty.
  Value omit;
  ASSERT_TRUE(UnmarshalJSON(R"({"list_z":[],"list_n":null})", omit, fixtures::Omit, "", true));
  EXPECT_EQ(omit.field("ListZ"), Value::MakeList());
  EXPECT_TRUE(omit.field("ListN").absent());
}

TEST_F(CodecTest, NullInputAndPartialDecoding) {
  // The fields start with values that differ from zero, so a field that was kept can be told from
  // one that was reset.
  const Value before =
      Rec(fixtures::Scalars, {{"ID", Value::Text("old")}, {"Version", Value::Int(1)}, {"Ratio", Value::Double(0.25)}});
  // null keeps every field of a record.
  Value v = before;
  ASSERT_TRUE(UnmarshalJSON("null", v, fixtures::Scalars, "", true));
  EXPECT_EQ(v, before);
  // An optional record becomes absent.
  Value sub = Rec(fixtures::Sub, {{"Name", Value::Text("n")}});
  ASSERT_TRUE(UnmarshalJSON("null", sub, TypeOf("*Sub"), "", true));
  EXPECT_TRUE(sub.absent());

  // Decoding stops at the first bad field, in declaration order: id was read, ratio was not.
  v = before;
  // The input has ratio first, yet the failure at version comes before ratio is read, because the
  // fields are taken in the order the type declares them. There is no rollback: the new id stays
  // in the target, so a caller that needs all or nothing must decode into a separate value.
  auto r = UnmarshalJSON(R"({"ratio":0.5,"id":"new","version":"bad"})", v, fixtures::Scalars, "", true);
  ASSERT_FALSE(r);
  EXPECT_EQ(v.field("ID"), Value::Text("new"));
  EXPECT_EQ(v.field("Version"), Value::Int(1));
  EXPECT_EQ(v.field("Ratio"), Value::Double(0.25));
}

TEST_F(CodecTest, RequiredKeys) {
  const std::string_view required[] = {"b", "a", "x"};
  Value v;
  auto r = UnmarshalJSON(R"({"a":1})", v, fixtures::Ordered, "", true, required);
  ASSERT_FALSE(r);
  // The names follow the order of the required list, with those present left out: from b, a, x and
  // an input holding a, the message lists b, x.
  EXPECT_EQ(r.error().Text(), "missing required fields: b, x");
  // The key's presence is what counts, so an empty text for b and a zero for x satisfy the
  // requirement.
  EXPECT_TRUE(UnmarshalJSON(R"({"a":1,"b":"","x":0})", v, fixtures::Ordered, "", true, required));
}

TEST_F(CodecTest, OptionalNullableOperations) {
  const TypeDesc& nullableInt = TypeOf("nullable[int64]");
  Value v = Value::Int(5);
  // A failed decode must leave the earlier 5 in place. The steps after it use the same target to
  // move from a value to null and from null back to a value.
  EXPECT_FALSE(UnmarshalJSON(R"("7")", v, nullableInt, "", true));
  EXPECT_EQ(v, Value::Int(5));
  ASSERT_TRUE(UnmarshalJSON("null", v, nullableInt, "", true));
  EXPECT_TRUE(v.isNull());
  ASSERT_TRUE(UnmarshalJSON("12", v, nullableInt, "", true));
  EXPECT_EQ(v, Value::Int(12));

  struct Case {
    Value value;
    std::string_view want;
  };
  // Standing alone, absent and null are both written as null, since there is no member to leave
  // out. Inside a record an absent optional-nullable field is omitted instead.
  const Case kCases[] = {
      {Value(), "null"},
      {Value::Null(), "null"},
      {Value::Int(3), "3"},
  };
  for (const auto& c : kCases) {
    auto got = MarshalJSON(c.value, nullableInt);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.want);
  }
  auto plain = MarshalJSON(Rec(fixtures::PlainError, {{"Message", Value::Text("m")}, {"Code", Value::Text("")}}),
                           TypeOf("nullable[PlainError]"));
  ASSERT_TRUE(plain);
  // The element is written in its plain form, where the empty code is dropped.
  EXPECT_EQ(*plain, R"({"message":"m"})");
}

// A JSON-valued flag's text as the flag builder decodes it: parsed whole, then the parse decoded.
Result<void> DecodeFlagText(std::string_view text, Value& target, const TypeDesc& type) {
  // The document is a local that lives until the decode has returned. Parse errors and decode
  // errors both leave through the result, and the test below expects the same prefix on both.
  auto doc = ParseJsonFromString(text);
  if (!doc) return Fail(doc.error());
  return UnmarshalJsonFromNode(doc->root(), target, type);
}

// The two entry points spell their prefix differently, "unmarshalling" for the node form and
// "unmarshaling" for the bytes form. The comparisons are exact, so making the spelling uniform
// would fail here.
TEST_F(CodecTest, EntryPointsAddTheirContext) {
  Value v;
  auto s = DecodeFlagText(R"({"version":"x"})", v, fixtures::Scalars);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().Text(),
            "error unmarshalling json response body: json: cannot unmarshal string into Go value of type int64");
  auto b = UnmarshalJsonFromBytes(R"({"version":"x"})", v, fixtures::Scalars);
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error().Text(),
            "error unmarshaling json response body: json: cannot unmarshal string into Go value of type int64");
  // The cause stays reachable.
  ASSERT_EQ(b.error().Unwrap().size(), 1u);
  EXPECT_EQ(b.error().Unwrap()[0].Text(), "json: cannot unmarshal string into Go value of type int64");
  // A lone brace fails while the text is parsed, before any field is looked at, so this covers the
  // early return in DecodeFlagText.
  auto malformed = DecodeFlagText("{", v, fixtures::Scalars);
  ASSERT_FALSE(malformed);
  EXPECT_TRUE(malformed.error().Text().starts_with("error unmarshalling json response body: "));

  // The same target is used after three failed calls, and a valid input must still decode into it.
  ASSERT_TRUE(DecodeFlagText(R"({"id":"a","version":2})", v, fixtures::Scalars));
  EXPECT_EQ(v.field("Version"), Value::Int(2));
}

TEST_F(CodecTest, DefaultAndConstTexts) {
  struct Case {
    std::string_view text;
    std::string_view expr;
    std::string_view tag;
    std::string_view want;
  };
  // The type decides whether the tag's text is quoted: 100 stays bare for an integer but is quoted
  // under integer:"string", and active is quoted as a text enumeration while level 2 stays bare.
  // The word null stays the JSON null even for a string type. A quote inside the text is escaped,
  // so the result is valid JSON.
  const Case kCases[] = {
      {"null", "string", "", "null"},
      {"list", "string", "", R"("list")"},
      {"a\"b", "*string", "", R"("a\"b")"},
      {"active", "Status", "", R"("active")"},
      {"true", "bool", "", "true"},
      {"100", "*int64", "", "100"},
      {"100", "int64", R"(integer:"string")", R"("100")"},
      {"2", "Level", "", "2"},
      {"2024-01-15", "*date", "", R"("2024-01-15")"},
      {"2024-01-15T10:30:00Z", "time", "", R"("2024-01-15T10:30:00Z")"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(handleDefaultConstValue(c.text, TypeOf(c.expr), c.tag), c.want) << c.text << " " << c.expr;
  }
}

TEST_F(CodecTest, StandaloneFormOfPlainRecords) {
  // Declaration order, plain omitempty, and letter case ignored when no key matches exactly. The items of a list
  // are read in the standalone form.
  Value list;
  // Both spellings of the key are given, and the exact one must supply the value: message ends up
  // as "exact", not "m". The unknown key is ignored without an error.
  ASSERT_TRUE(UnmarshalJSON(R"([{"code":"c","Message":"m","message":"exact","unknown":1}])", list,
                            TypeOf("[]PlainError"), "", true));
  ASSERT_EQ(ListSize(list), 1u);
  // Takes a copy of the element, so the two encodings below start from the same record and differ
  // only in the writer used.
  const Value v = list.asList()[0];
  EXPECT_EQ(v.field("Message"), Value::Text("exact"));
  auto out = MarshalStandaloneJSON(v, fixtures::PlainError);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, R"({"message":"exact","code":"c"})");
  // The codec form of the same record sorts its members.
  auto sorted = MarshalJSON(v, fixtures::PlainError, "", true);
  ASSERT_TRUE(sorted);
  EXPECT_EQ(*sorted, R"({"code":"c","message":"exact"})");
}

// A record without JSON operations of its own, with a constant, written plain in the standalone form.
inline constexpr FieldDesc kPlainTaggedFields[] = {
    {"Kind"sv, kText, R"(const:"plain" json:"kind")"sv},
    {"Name"sv, kText, R"(json:"name,omitempty")"sv},
    {"Count"sv, kInt64, R"(json:"count,omitzero")"sv},
    {"Sub"sv, fixtures::Sub, R"(json:"sub,omitempty")"sv},
};
// constinit makes the compiler reject this descriptor if it would need initialization at run time,
// so it does not depend on the order in which other static objects are set up.
inline constinit const TypeDesc PlainTagged = Record(fixtures::kPkg, "PlainTagged"sv, kPlainTaggedFields, 0);

// What FindWrittenMember and WrittenText tell of a value is what the writer writes: every member of the written object
// is found, with its text where it is a text, and no other key is.
TEST_F(CodecTest, WrittenMembersAreTheWrittenOnes) {
  struct Case {
    std::string_view name;
    const TypeDesc& type;
    Value value;
    // Given to FindWrittenMember as well as used to choose the writer. The two must agree, because
    // the forms differ: the const member kind is written by the codec form and left out by the
    // plain one.
    bool plain;
    std::vector<std::string_view> absent;  // keys of the type that the object does not hold
  };
  // With Count set to 2, the plain writer gives PlainTagged the members count and sub: name is
  // empty and therefore dropped, and sub stays because omitempty does not drop a record. The codec
  // form of an unset PlainTagged has kind and sub instead, since its const is written and a zero
  // count is omitted.
  const Case kCases[] = {
      {"zero values are written", fixtures::Ordered, Value::MakeRecord(fixtures::Ordered), false, {"labels"}},
      {"a const whatever the field holds",
       fixtures::Consts,
       Rec(fixtures::Consts, {{"Type", Value::Text("x")}}),
       false,
       {"text"}},
      {"defaults of absent fields", fixtures::Defaults, Value::MakeRecord(fixtures::Defaults), false, {"order"}},
      {"omission options, everything absent",
       fixtures::Omit,
       Value::MakeRecord(fixtures::Omit),
       false,
       {"list_z", "list_e", "sub_z", "text_e", "int_z", "opt", "map_e", "nul", "Meta", "-"}},
      {"omission options, present empty values",
       fixtures::Omit,
       Rec(fixtures::Omit, {{"ListZ", Texts({})},
                            {"ListE", Texts({})},
                            {"SubZ", Rec(fixtures::Sub, {{"Name", Value::Text("a")}})},
                            {"MapE", Map({})},
                            {"Opt", Value::Text("")},
                            {"Nul", Value::Null()}}),
       false,
       {"list_e", "text_e", "int_z", "map_e"}},
      {"additional properties over a declared member",
       fixtures::Extras,
       Rec(fixtures::Extras, {{"Type", Value::Text("t")},
                              {"AdditionalProperties", Map({{"type", Value::Text("over")}, {"z", Value::Int(1)}})}}),
       false,
       {"name", "AdditionalProperties"}},
      {"the plain writer leaves consts out",
       PlainTagged,
       Rec(PlainTagged, {{"Count", Value::Int(2)}}),
       true,
       {"kind", "name"}},
      {"the plain writer's omitempty keeps records",
       PlainTagged,
       Value::MakeRecord(PlainTagged),
       true,
       {"kind", "name", "count"}},
      {"the codec form of the same record keeps its const",
       PlainTagged,
       Value::MakeRecord(PlainTagged),
       false,
       {"name", "count"}},
  };
  for (const auto& c : kCases) {
    auto text = c.plain ? MarshalStandaloneJSON(c.value, c.type) : MarshalJSON(c.value, c.type, "", true);
    ASSERT_TRUE(text) << c.name << ": " << text.error().Text();
    // The text is parsed back so that the loop takes its keys from what was really written, not
    // from a second list that would have to be kept in step with the cases.
    auto written = json::Document::Parse(*text);
    ASSERT_TRUE(written) << c.name;
    for (const json::Member& m : written->root().members()) {
      std::optional<WrittenMember> found = FindWrittenMember(c.type, c.value, m.key, c.plain);
      ASSERT_TRUE(found) << c.name << ": " << m.key << " of " << *text;
      std::optional<std::string_view> sent = WrittenText(*found);
      // For a string member the lookup must return the decoded text, such as a const's or a
      // default's value and not what the field holds. For numbers, booleans, null, lists and
      // objects it must return nothing.
      if (m.value->type == json::Type::String) {
        ASSERT_TRUE(sent) << c.name << ": " << m.key;
        EXPECT_EQ(*sent, m.value->str()) << c.name << ": " << m.key;
      } else {
        EXPECT_FALSE(sent) << c.name << ": " << m.key;
      }
    }
    // The opposite direction: a lookup that claimed to find every key would pass the loop above,
    // and these omitted keys catch it.
    for (std::string_view key : c.absent) {
      EXPECT_FALSE(FindWrittenMember(c.type, c.value, key, c.plain)) << c.name << ": " << key << " of " << *text;
    }
  }
}

}  // namespace
}  // namespace vorn::sdk::utils
