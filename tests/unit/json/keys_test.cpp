// Looking for a member key in a JSON text in one pass: the answer is the one a parsed document of the text's first
// value gives, for keys that are nested, escaped, repeated, hidden in strings or undecodable, and for texts that are
// malformed, too deep, or followed by more.
#include "json/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::json {
namespace {

bool IsGrantType(std::string_view key) {
  std::string n;
  for (char c : key) {
    if (c != '_' && c != '-') n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return n == "granttype";
}

// The same question asked of a parsed document: the first value is delimited by its brackets, parsed with long
// arrays deferred, and walked member by member (a repeated key holds its last value).
size_t FirstValueEnd(std::string_view s) {
  size_t i = s.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) return i;
  const char c = s[i];
  if (c == '{' || c == '[') {
    int depth = 0;
    bool inString = false;
    for (; i < s.size(); ++i) {
      const char d = s[i];
      if (inString) {
        if (d == '\\') {
          ++i;
        } else if (d == '"') {
          inString = false;
        }
        continue;
      }
      if (d == '"') inString = true;
      if (d == '{' || d == '[') ++depth;
      if ((d == '}' || d == ']') && --depth == 0) return i + 1;
    }
    return std::string_view::npos;
  }
  if (c == '"') {
    for (++i; i < s.size(); ++i) {
      if (s[i] == '\\') {
        ++i;
      } else if (s[i] == '"') {
        return i + 1;
      }
    }
    return std::string_view::npos;
  }
  const size_t end = s.find_first_of(" \t\r\n{}[],\":", i);
  return end == std::string_view::npos ? s.size() : end;
}

// Without recursion over the document's own nodes, so that a value nested to the limit needs no deep stack; a
// deferred array's elements (shallow here) are read one at a time.
bool Holds(const Node& value) {
  std::vector<const Node*> todo{&value};
  while (!todo.empty()) {
    const Node* v = todo.back();
    todo.pop_back();
    if (v->type == Type::Object) {
      for (const Member& m : v->members()) {
        if (IsGrantType(m.key)) return true;
        todo.push_back(m.value);
      }
    } else if (v->IsDeferred()) {
      bool found = false;
      (void)ForEachItem(*v, [&](const Node& item) -> Result<void> {
        if (!Holds(item)) return {};
        found = true;
        return Fail(NewError("found"));
      });
      if (found) return true;
    } else {
      for (const Node* item : v->items()) todo.push_back(item);
    }
  }
  return false;
}

bool DocumentHolds(std::string_view text) {
  const size_t end = FirstValueEnd(text);
  if (end == std::string_view::npos) return false;
  Result<Document> doc = Document::ParseView(text.substr(0, end), ParseOptions{.deferArraysFrom = size_t{1} << 20});
  return doc && Holds(doc->root());
}

std::string Nested(int depth, std::string_view inner) {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(FirstValueHoldsKey, AnswersAsTheParsedDocument) {
  // A long string in a long array (one that a document defers), as an image request carries it.
  const std::string image((1 << 20) + 1, 'A');
  const std::string longList = R"({"input":[{"content":[{"image_url":")" + image + R"("}]},{"grant_type":1}]})";
  std::string manyMembers = "{";
  for (int i = 0; i < 40; ++i) manyMembers += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  struct Case {
    std::string name;
    std::string text;
    bool want;
  };
  const Case kCases[] = {
      {"top level", R"({"grant_type":"x"})", true},
      {"nested in lists and objects", R"({"a":[{"b":{"Grant-Type":null}}]})", true},
      {"letter case and dashes", R"({"GRANT__TYPE-":1})", true},
      {"escaped underscore", R"({"grant\u005ftype":1})", true},
      {"escaped letters", R"({"\u0067rant_typ\u0065":1})", true},
      {"escaped quote is another key", R"({"grant_type\"":1})", false},
      {"only a value", R"({"a":"grant_type"})", false},
      {"inside a string with braces", R"({"a":"{\"grant_type\":1}"})", false},
      {"other key", R"({"grant":"type","granttypes":1})", false},
      {"a list of texts", R"(["grant_type"])", false},
      {"key given twice", R"({"grant_type":1,"grant_type":2})", true},
      {"later key replaces a nested one", R"({"a":{"grant_type":1},"a":2})", false},
      {"later key replaces with one", R"({"a":2,"a":{"grant_type":1}})", true},
      {"replaced, then given again", R"({"a":{"grant_type":1},"a":2,"a":[{"grant_type":3}]})", true},
      {"another key's value stays", R"({"a":{"grant_type":1},"b":2})", true},
      {"replaced in a list element", R"([{"a":{"grant_type":1},"a":0},{"b":1}])", false},
      {"replaced deeper", R"({"x":{"a":{"b":{"grant_type":1}},"a":{"b":1}}})", false},
      {"replaced by an escaped twin", R"({"a":{"grant_type":1},"\u0061":2})", false},
      {"undecodable keys are one key", "{\"\xff\":{\"grant_type\":1},\"\xfe\":2}", false},
      {"a lone surrogate is that key too", "{\"\xff\":{\"grant_type\":1},\"\\ud800\":2}", false},
      {"replaced in a large object", manyMembers + R"("a":{"grant_type":1},"z":1,"a":2})", false},
      {"kept in a large object", manyMembers + R"("a":{"grant_type":1},"z":1,"b":2})", true},
      {"key of the replacing value", R"({"grant_type":{"a":1},"grant_type":2})", true},
      {"white space first", " \r\n\t{\"grant_type\":1}", true},
      {"more after the value", R"({"grant_type":1} {"x")", true},
      {"second value ignored", R"({"a":1}{"grant_type":1})", false},
      {"malformed after the key", R"({"grant_type":1,})", false},
      {"unterminated", R"({"grant_type":1)", false},
      {"bad escape in a later string", R"({"grant_type":1,"b":"\x"})", false},
      {"control character in a string", "{\"grant_type\":1,\"b\":\"\x01\"}", false},
      {"too deep", Nested(10001, R"({"grant_type":1})"), false},
      {"deep but within bounds", Nested(9999, R"({"grant_type":1})"), true},
      {"string at the top", R"("grant_type")", false},
      {"number at the top", "123", false},
      {"empty", "", false},
      {"white space only", "  ", false},
      {"empty containers", R"({"a":[],"b":{}})", false},
      {"found in a long list", longList, true},
      {"long list without it", R"({"input":[{"image_url":")" + image + R"("}]})", false},
      {"long list replaced", R"({"input":[{"grant_type":1},")" + image + R"("],"input":0})", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FirstValueHoldsKey(c.text, IsGrantType), c.want) << c.name;
    EXPECT_EQ(DocumentHolds(c.text), c.want) << c.name << " (document)";
  }
}

TEST(FirstValueHoldsKey, MatchSeesDecodedKeys) {
  std::vector<std::string> seen;
  auto record = [&](std::string_view key) {
    seen.emplace_back(key);
    return false;
  };
  EXPECT_FALSE(FirstValueHoldsKey(R"({"a\n\u00e9":{"b":1},"c":[{"\ud83d\ude00":2}]})", record));
  EXPECT_EQ(seen, (std::vector<std::string>{"a\n\xc3\xa9", "b", "c", "\xf0\x9f\x98\x80"}));
}

}  // namespace
}  // namespace vorn::json
