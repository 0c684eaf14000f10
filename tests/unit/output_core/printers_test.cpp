// Layouts of the pretty tree and the table form.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.h"
#include "output/encode.h"
#include "output/pretty.h"
#include "output/table.h"
#include "sdk/utils/descriptor.h"
#include "support/typeexpr.h"

namespace vorn::output {
namespace {

namespace su = sdk::utils;

// Compares exact printed text, spaces and line ends included, for the pretty tree and the table.
// This helper parses JSON and prints its root with prettyPrint; a typed record first goes through
// normalizeForOutput to become such a document. The table tests skip JSON: they pair a value with
// a type descriptor that typeOf resolves from an expression such as "[]*Item", and give both to
// printTable or formatTableCell. The test types are registered before records are built or
// expressions resolved.
std::string pretty(std::string_view jsonText, bool color = false) {
  auto doc = json::Document::Parse(jsonText);
  EXPECT_TRUE(doc);
  std::ostringstream out;
  EXPECT_FALSE(prettyPrint(out, doc->root(), color));
  return out.str();
}

TEST(Pretty, Layouts) {
  struct Case {
    const char* name;
    const char* json;
    std::string want;
  };
  // Keys come out sorted, and values start two spaces after the colon of the widest key: with
  // "name" (4 bytes) that is column 4 + 1 + 2 = 7, so "id:" gets four spaces. Nested containers go
  // on the lines below their key, and an empty one is written there as {} or []. An object element
  // that is not the first has a blank line before it, while scalars follow one another directly.
  // Numbers keep their literal, so 1.50 stays 1.50.
  const Case kCases[] = {
      {"nested object", R"({"b":1,"a":{"c":true}})", "a:\n  c:  true\nb:  1\n"},
      {"array of objects", R"([{"name":"x","id":1},{"id":2,"name":"y"}])",
       "- id:    1\n  name:  x\n\n- id:    2\n  name:  y\n"},
      {"empty containers", R"({"a":{},"b":[]})", "a:\n{}\nb:\n[]\n"},
      {"exact numbers and bare strings", R"({"big":123456789012345678901234567890,"f":1.50,"s":"two words"})",
       "big:  123456789012345678901234567890\nf:    1.50\ns:    two words\n"},
      {"scalar array", R"({"tags":["a",null,false,3]})", "tags:\n  - a\n  - null\n  - false\n  - 3\n"},
      {"mixed array", R"([1,[2,3],{"k":"v"}])", "- 1\n-\n  - 2\n  - 3\n\n- k:  v\n"},
      {"object in array with nested values", R"([{"a":{"x":1},"b":[1]}])", "- a:\n    x:  1\n  b:\n    - 1\n"},
      {"empty object element", R"([{},{"a":1}])", "- {}\n\n- a:  1\n"},
      {"top-level scalar", R"("text")", "text\n"},
      {"top-level empty", R"([])", "[]\n"},
  };
  for (const Case& c : kCases) EXPECT_EQ(pretty(c.json), c.want) << c.name;
}

TEST(Pretty, ColourKeepsAlignment) {
  // One code each for keys, strings, numbers, booleans and null, then the reset. The colon and the
  // padding stay outside the codes and the width is that of the bare key: "count" has 5 bytes, so
  // "id" gets five spaces after its colon.
  const std::string K = "\x1b[1;34m", S = "\x1b[32m", N = "\x1b[33m", B = "\x1b[35m", Z = "\x1b[36m", R = "\x1b[0m";
  EXPECT_EQ(pretty(R"({"id":"x","count":2,"ok":true,"none":null})", true),
            K + "count" + R + ":  " + N + "2" + R + "\n" + K + "id" + R + ":     " + S + "x" + R + "\n" + K + "none" +
                R + ":   " + Z + "null" + R + "\n" + K + "ok" + R + ":     " + B + "true" + R + "\n");
}

TEST(Pretty, TypedValueAndNumbers) {
  testtypes::Register();
  su::Value v = su::Value::MakeRecord(testtypes::Item);
  // Fields are set by their declared names but print under their JSON names, here "id" and
  // "count". Fields left unset do not appear in the tree at all.
  v.field("ID") = su::Value::Text("it_1");
  v.field("Count") = su::Value::Int(3);
  std::ostringstream out;
  auto doc = normalizeForOutput(v, testtypes::Item);
  ASSERT_TRUE(doc);
  ASSERT_FALSE(prettyPrint(out, doc->root(), false));
  EXPECT_EQ(out.str(), "count:  3\nid:     it_1\n");
}

// ---- table ---------------------------------------------------------------------------------------------------

su::Value item(std::string id, std::optional<std::string> name, int64_t count, std::vector<std::string> tags = {}) {
  su::Value v = su::Value::MakeRecord(testtypes::Item);
  v.field("ID") = su::Value::Text(std::move(id));
  // Without a name the field stays null, which the table shows as a blank cell.
  if (name) v.field("Name") = su::Value::Text(*name);
  v.field("Count") = su::Value::Int(count);
  // An empty vector leaves Tags unset instead of storing an empty list; both give a blank cell.
  if (!tags.empty()) {
    su::List l;
    for (auto& t : tags) l.push_back(su::Value::Text(t));
    v.field("Tags") = su::Value::MakeList(std::move(l));
  }
  return v;
}

const su::TypeDesc& typeOf(std::string_view expr) {
  // Registers the types itself, so a test such as Cells can resolve expressions with no setup of
  // its own.
  testtypes::Register();
  auto t = su::ResolveTypeExpr(expr, testtypes::kPkg);
  EXPECT_TRUE(t) << expr;
  return **t;
}

// The type is given apart from the value because a null value does not carry one: su::Value()
// needs "*Item" beside it to be read as a nil reference. Each row fills either want or error and
// leaves the other empty.
struct TableCase {
  const char* name;
  su::Value value;
  const char* type;
  std::string want;
  std::string error;
};

TEST(Table, Layouts) {
  testtypes::Register();
  su::Value page = su::Value::MakeRecord(testtypes::Page);
  // The list inside the wrapper must not show: the expected output has just the HAS_MORE and
  // OBJECT lines.
  page.field("Data") = su::Value::MakeList({item("a", "x", 1)});
  page.field("HasMore") = su::Value::Bool(true);
  page.field("Object") = su::Value::Text("list");
  su::Value nested = su::Value::MakeRecord(testtypes::NestedOnly);

  // A column is as wide as its widest cell or heading plus two spaces: "it_22" has 5 characters,
  // so NAME starts at 7. The last column is not padded, but blank cells before it still are, hence
  // the trailing spaces in the expected rows. A single record turns into one line per field, and
  // map rows are sorted by key, alpha before zeta.
  const TableCase kCases[] = {
      {"rows", su::Value::MakeList({item("it_1", "first", 3, {"a", "b"}), item("it_22", std::nullopt, 10)}), "[]Item",
       "ID     NAME   COUNT  TAGS  SECRET  ACTIVE\n"
       "it_1   first  3      a, b          \n"
       "it_22         10                   \n",
       ""},
      {"null element prints no row", su::Value::MakeList({item("a", "n", 1), su::Value()}), "[]*Item",
       "ID  NAME  COUNT  TAGS  SECRET  ACTIVE\na   n     1                    \n", ""},
      {"empty list", su::Value::MakeList({}), "[]Item", "(empty)\n", ""},
      {"strings", su::Value::MakeList({su::Value::Text("x"), su::Value::Text("y z")}), "[]string", "x\ny z\n", ""},
      {"no columns", su::Value::MakeList({nested}), "[]NestedOnly", "", "no displayable columns found"},
      {"no fields", nested, "NestedOnly", "", "no displayable fields found"},
      {"wrapper record", page, "Page", "HAS_MORE  true\nOBJECT    list\n", ""},
      {"single", item("it_1", "first", 3, {"a"}), "Item",
       "ID      it_1\nNAME    first\nCOUNT   3\nTAGS    a\nSECRET  \nACTIVE  \n", ""},
      {"map", su::Value::MakeMap({{"zeta", su::Value::Text("1")}, {"alpha", su::Value::Text("two")}}),
       "map[string]string", "KEY    VALUE\nalpha  two\nzeta   1\n", ""},
      {"nil reference", su::Value(), "*Item", "", "nil value, nothing to display as table"},
      {"scalar", su::Value::Int(42), "int64", "42\n", ""},
  };
  for (const TableCase& c : kCases) {
    std::ostringstream out;
    Error err = printTable(out, c.value, typeOf(c.type));
    EXPECT_EQ(err.Text(), c.error) << c.name;
    // Checked for failing rows too: an error must come with no output written.
    EXPECT_EQ(out.str(), c.want) << c.name;
  }
}

TEST(Table, Columns) {
  std::vector<std::string> names;
  // Columns come from the type alone, with no value at hand, which is why a column with no filled
  // cell still gets a heading. They keep the type's order instead of being sorted, and the upper
  // case seen in Layouts is applied later, when printing.
  for (const tableColumn& c : collectTableColumns(typeOf("Item"))) names.push_back(c.name);
  // Maps and date-times are not columns; a field named "-" in JSON keeps its own name.
  EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "count", "tags", "Secret", "active"}));
}

TEST(Table, Cells) {
  struct Case {
    su::Value value;
    const char* type;
    std::string want;
  };
  // Null depends on the type: blank for "*bool" and "string", but 0 for "int64", while a "*bool"
  // that is set to false still prints "false". Large and small doubles take exponent form, so
  // 1500000 gives 1.5e+06 and 0.00001 gives 1e-05.
  const Case kCases[] = {
      {su::Value::Bool(true), "bool", "true"},
      {su::Value(), "*bool", ""},
      {su::Value::Bool(false), "*bool", "false"},
      {su::Value::MakeList({su::Value::Int(1), su::Value::Int(2)}), "[]int64", "1, 2"},
      {su::Value::MakeList({}), "[]string", ""},
      {su::Value::Double(1500000), "float64", "1.5e+06"},
      {su::Value::Double(0.00001), "float64", "1e-05"},
      {su::Value::Double(0.25), "*float64", "0.25"},
      {su::Value(), "string", ""},
      {su::Value(), "int64", "0"},
  };
  for (const Case& c : kCases) EXPECT_EQ(formatTableCell(c.value, typeOf(c.type)), c.want) << c.type;
}

}  // namespace
}  // namespace vorn::output
