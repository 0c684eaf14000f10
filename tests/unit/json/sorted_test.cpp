// The check of the sorted, compact form against the reader: for every text, hand-made, generated or mutated, it
// says yes exactly when the reader's validating pass takes the text and the text is compact with each object's keys
// ascending (the order check the previews had before, kept here as the reference), and when it says yes its key test
// answers as FirstValueHoldsKey does.
#include "json/sorted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "json/keys.h"

namespace vorn::json {
namespace {

// Deepest nesting the checker is asked to take. RefInOrder refuses at depth + 1 >= 64, so both
// sides take 63 open containers and refuse the 64th; changing one number without the other makes
// the nesting cases disagree.
constexpr size_t kNesting = 63;

// ---- the reference: the order check as the previews made it after a validating pass ----

struct RefLiteral {
  // Index just past the closing quote, so for "ab" starting at 0 it is 4 and the content is end -
  // at - 2 = 2 bytes long.
  size_t end;
  bool plain;
};
// Expects text[at] to be the opening quote of a literal in a text Valid has taken. Neither loop
// checks for the end of the text; they rely on the closing quote being there.
RefLiteral RefScanLiteral(std::string_view text, size_t at) {
  // Printable ASCII without quote and backslash. DEL (0x7f) and bytes from 0x80 up fall outside,
  // so a literal holding one is not plain even though it has no escape.
  auto plainByte = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7e && c != '"' && c != '\\';
  };
  size_t i = at + 1;
  while (plainByte(text[i])) ++i;
  // The first byte that is not plain is the closing quote, so the whole literal was plain.
  // Otherwise the scan goes on from that byte, and a backslash takes the byte after it along, so
  // an escaped quote does not end the literal.
  if (text[i] == '"') return {i + 1, true};
  while (text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return {i + 1, false};
}

// Whether a text Valid takes is compact, each object's keys strictly ascending once decoded, and nests fewer than
// 64 containers.
bool RefInOrder(std::string_view text) {
  struct Open {
    bool keyed = false;
    std::string last;
  };
  // One slot per depth, reused by later containers at the same depth. The vector never shrinks,
  // which is why depth is counted separately from its size.
  std::vector<Open> open;
  size_t depth = 0;
  for (size_t i = 0; i < text.size();) {
    switch (text[i]) {
      case '{':
      case '[':
        if (depth + 1 >= 64) return false;
        if (open.size() == depth) open.emplace_back();
        // A sibling object starts afresh: in {"a":{"z":1},"b":{"c":1}} the key c must not be
        // compared with the z left in the same slot. The old text in last is ignored while keyed
        // is false.
        open[depth].keyed = false;
        ++depth;
        ++i;
        break;
      case '}':
      case ']':
        --depth;
        ++i;
        break;
      case '"': {
        const auto [end, plain] = RefScanLiteral(text, i);
        // In a valid compact text a string is a key exactly when a colon follows it directly. With
        // a space before the colon the key goes unnoticed here, but that space gets the text
        // refused on the next step.
        if (end < text.size() && text[end] == ':') {
          std::string key;
          AppendDecodedString(text.substr(i + 1, end - i - 2), key);
          Open& in = open[depth - 1];
          // Refuses equal keys as well as descending ones. std::string compares bytes as unsigned,
          // so z (0x7a) comes before a key starting with 0xc3.
          if (in.keyed && !(in.last < key)) return false;
          in.last = key;
          in.keyed = true;
        }
        // Jumping over the whole literal keeps spaces, brackets and colons inside strings away
        // from the switch.
        i = end;
        break;
      }
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        return false;
      default:
        ++i;
    }
  }
  return true;
}

// Besides the substring, the key that is a lone U+FFFD is watched, so a match can also depend on
// how a raw 0xff byte or an unpaired surrogate escape is decoded.
bool IsWatched(std::string_view key) { return key.find("tok") != std::string_view::npos || key == "\xef\xbf\xbd"; }

// The index of a sorted text as its definition reads, walked token by token.
SortedIndex RefIndex(std::string_view text, const SortedIndex::Asked& asked) {
  SortedIndex index;
  std::vector<size_t> open;  // starts of the open containers
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      // The span is entered at the opening bracket with a placeholder end, which keeps spans
      // ordered by start, an outer container before those inside it. The closing bracket fills in
      // the end or removes the entry.
      if (open.size() < asked.spanNesting) index.spans.emplace_back(static_cast<uint32_t>(i), 0);
      open.push_back(i);
      ++i;
    } else if (c == '}' || c == ']') {
      const size_t start = open.back();
      open.pop_back();
      ++i;
      // After the pop, open has the size it had when this container was opened, so the same test
      // picks exactly the containers that got an entry.
      if (open.size() < asked.spanNesting) {
        auto it = std::find_if(index.spans.begin(), index.spans.end(), [&](const auto& s) { return s.first == start; });
        // The length counts both brackets: with spanFrom at 8, [1,2,34] is kept and [1,2,3], at 7
        // bytes, is dropped.
        if (i - start >= asked.spanFrom) {
          it->second = static_cast<uint32_t>(i);
        } else {
          index.spans.erase(it);
        }
      }
    } else if (c == '"') {
      const auto [end, plain] = RefScanLiteral(text, i);
      const bool key = end < text.size() && text[end] == ':';
      std::string decoded;
      AppendDecodedString(text.substr(i + 1, end - i - 2), decoded);
      // A literal that is not plain is marked whatever its role. A plain key is marked when the
      // key test takes it, a plain value when its content reaches longFrom: at 5, the value
      // "abcde" is marked and "abcd" is not.
      if (!plain || (key ? asked.markKey(decoded) : end - i - 2 >= asked.longFrom)) {
        index.marks.push_back(static_cast<uint32_t>(i));
      }
      i = end;
    } else {
      ++i;
    }
  }
  return index;
}

// Checks one text against the reference; returns whether it was taken.
bool Agrees(const std::string& text) {
  // Valid has to come first: RefInOrder scans literals without bounds checks and looks up
  // open[depth - 1], both of which hold only for a valid text.
  const bool want = Valid(text) && RefInOrder(text);
  const SortedForm got = CheckSortedForm(text, kNesting, IsWatched);
  EXPECT_EQ(got.sorted, want) << "text: " << text;
  if (got.sorted && want) {
    EXPECT_EQ(got.keyMatched, FirstValueHoldsKey(text, IsWatched)) << "text: " << text;
  }
  EXPECT_EQ(CheckSortedForm(text, kNesting).sorted, want) << "without a key test: " << text;
  // Thresholds this low let the short texts made here fall on both sides of each one.
  const SortedIndex::Asked asked{.markKey = IsWatched, .longFrom = 5, .spanFrom = 8, .spanNesting = 2};
  SortedIndex index;
  EXPECT_EQ(CheckSortedForm(text, kNesting, nullptr, &index, asked).sorted, want);
  if (want) {
    const SortedIndex ref = RefIndex(text, asked);
    // Made where the marks stay within a 32nd of the text.
    EXPECT_EQ(index.made, ref.marks.size() <= text.size() / 32) << text;
    // The division rounds down, so a text under 32 bytes gets an index only if it needs no mark at
    // all, and one of 64 bytes may have two.
    if (index.made) {
      EXPECT_EQ(index.marks, ref.marks) << text;
      EXPECT_EQ(index.spans, ref.spans) << text;
    }
  }
  if (!index.made) {
    EXPECT_TRUE(index.marks.empty() && index.spans.empty());
  }
  EXPECT_FALSE(CheckSortedForm(text, kNesting).keyMatched);
  // The reference's answer, not the checker's, so the counts and the expected values in the tests
  // below also hold the reference to account.
  return want;
}

TEST(SortedForm, HandMadeTexts) {
  // Alternates arrays and objects from the outside in: nest(3, "1") gives [{"k":[1]}]. An inner []
  // or {} adds one more container, so nest(62, "[]") is at the limit and nest(63, "[]") is past
  // it.
  auto nest = [](int levels, std::string_view inner) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += i % 2 == 0 ? "[" : R"({"k":)";
    s += inner;
    for (int i = levels - 1; i >= 0; --i) s += i % 2 == 0 ? "]" : "}";
    return s;
  };
  struct Case {
    std::string text;
    bool sorted;
  };
  // Order is judged on decoded keys: a\" decodes to a and 0x22, which sorts before a# with 0x23,
  // although the backslash in the raw text would sort after the #.
  const Case kCases[] = {
      {"{}", true},
      {"[]", true},
      {R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})", true},
      {R"({"b":1,"a":2})", false},
      {R"({"a":1,"a":2})", false},
      {R"({"a":1,"b":{"k":1,"k":2}})", false},
      {R"({"a\"":1,"a#":2})", true},
      {R"({"a#":1,"a\"":2})", false},
      {R"({"\u0062":1,"a":2})", false},
      {R"({"a":1,"\u0062":2})", true},
      {"{\"\xff\":1,\"\xef\xbf\xbd\":2}", false},  // both read as U+FFFD
      {"{\"\xef\xbf\xbd\":1,\"\xff\":2}", false},
      {"{\"\xc3\xa9\":1,\"z\":2}", false},
      {"{\"z\":1,\"\xc3\xa9\":2}", true},
      {R"({"a": 1})", false},
      {" [1]", false},
      {"[1]\n", false},
      {"[1,2 ]", false},
      {"", false},
      {"[", false},
      {"{\"a\"", false},
      {"{\"a\":", false},
      {"[1,]", false},
      {"[,1]", false},
      {R"({"a":1,})", false},
      {R"({,"a":1})", false},
      {R"({"a"1})", false},
      {R"({1:1})", false},
      {"[1][2]", false},
      {"0", true},
      {"-0", true},
      {"-", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"1.5e", false},
      {"1.5e+", false},
      {"1.5E-7", true},
      {"-12.50e+10", true},
      {"1e5x", false},
      {"true", true},
      {"tru", false},
      {"trUe", false},
      {"nul", false},
      {"null", true},
      {"falsey", false},
      {R"("a\u00e9\n\"\\\/\b\f\r\t")", true},
      {R"("\x")", false},
      {R"("\u12G4")", false},
      {R"("\u12")", false},
      {"\"a\tb\"", false},
      {"\"a\x7f\xff\"", true},
      {"\"abc", false},
      {"\"abc\\", false},
      {nest(63, "1"), true},
      {nest(64, "1"), false},
      {nest(62, "[]"), true},
      {nest(63, "[]"), false},
      {nest(63, "{}"), false},
  };
  for (const Case& c : kCases) EXPECT_EQ(Agrees(c.text), c.sorted) << c.text;
}

// ---- generated and mutated texts ----

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // A value in sorted, compact form, or (now and then) not: keys out of order or repeated, white space.
  std::string Value(int depth) {
    // Past depth 8 the pick stays below 6, which leaves scalars only. This ends the recursion, and
    // it lets Deep ask for a scalar by passing 100.
    const int pick = Below(depth > 8 ? 6 : 9);
    switch (pick) {
      case 0:
        return Number();
      case 1:
        return String(false);
      case 2:
        return std::string(Below(3) == 0 ? "true" : Below(2) == 0 ? "false" : "null");
      case 3:
      case 4:
      case 5:
        return String(false);
      case 6:
      case 7:
        return Array(depth + 1);
      default:
        return Object(depth + 1);
    }
  }

  // A long thin chain near the nesting limit.
  std::string Deep() {
    // Between 58 and 66 levels, so the chains fall on both sides of the limit of 63.
    const int levels = 58 + Below(9);
    std::string s;
    for (int i = 0; i < levels; ++i) s += Below(2) == 0 ? "[" : "{\"k\":";
    std::string closing;
    // Each opened object contributes exactly one colon, so brackets and colons together tell which
    // closers are needed. Inserting at the front puts them in reverse order of opening.
    for (char c : s) {
      if (c == '[') closing.insert(closing.begin(), ']');
      if (c == ':') closing.insert(closing.begin(), '}');
    }
    return s + Value(100) + closing;
  }

  std::string Mutate(std::string text) {
    static constexpr std::string_view kBytes = " \t\n\r{}[]:,\"\\-+.0123456789eEtrufalsn\x7f\x80\xc3\xa9\xff\x01";
    const int edits = 1 + Below(3);
    // An edit may leave the text empty, by a cut at 0 for instance, and Below(0) would then divide
    // by zero.
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const size_t at = static_cast<size_t>(Below(static_cast<int>(text.size())));
      switch (Below(4)) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), kBytes[Below(static_cast<int>(kBytes.size()))]);
          break;
        case 2:
          text[at] = kBytes[Below(static_cast<int>(kBytes.size()))];
          break;
        default:
          text.resize(at);
      }
    }
    return text;
  }

  // Uniform enough for test data, in 0 to n - 1; n must be positive.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

 private:
  std::string Number() {
    static constexpr std::string_view kNumbers[] = {"0",    "-0",   "7",     "-12",  "3.25", "1e5", "1E+2",
                                                    "2e-3", "-0.0", "1.5E7", "1234567890123456789012345678901"};
    return std::string(kNumbers[Below(static_cast<int>(std::size(kNumbers)))]);
  }

  std::string String(bool key) {
    static constexpr std::string_view kPieces[] = {
        "a",      "b",      "tok",    "token",  "Z",      "_",      "~",      "0",        "\\\"",     "\\\\",
        "\\/",    "\\n",    "\\t",    "\\u0061", "\\u00e9", "\\u2028", "\\ud800", "\\ud83d\\ude00", "\xc3\xa9", "\xff",
        "\xe2\x82", "<",    "&",      "\x7f",   " ",      "ab",     "aa",     "b#"};
    std::string s = "\"";
    const int n = Below(key ? 3 : 5);
    for (int i = 0; i < n; ++i) s += kPieces[Below(static_cast<int>(std::size(kPieces)))];
    return s + "\"";
  }

  std::string Array(int depth) {
    std::string s = "[";
    const int n = Below(5);
    for (int i = 0; i < n; ++i) {
      if (i > 0) s += Sep(",");
      s += Value(depth);
    }
    return s + "]";
  }

  // Keys sorted once decoded (as the reader decodes them) unless the dice say otherwise.
  std::string Object(int depth) {
    const int n = Below(6);
    std::vector<std::pair<std::string, std::string>> members;  // decoded key, its literal
    for (int i = 0; i < n; ++i) {
      std::string literal = String(true);
      // The reader itself decodes the key, so the sort below follows the order in which the reader
      // sees the keys.
      Result<Document> doc = Document::Parse(literal);
      members.emplace_back(doc ? std::string(doc->root().str()) : std::string(), literal);
    }
    // Of ten rolls, 0 to 6 sort and drop repeats, 7 sorts but keeps them, and 8 and 9 leave the
    // members as drawn.
    const int order = Below(10);
    if (order < 8) {
      std::stable_sort(members.begin(), members.end());
      // Drop repeats, most of the time.
      if (order < 7) {
        // std::unique drops only neighbouring repeats, so it depends on the sort just before it.
        members.erase(std::unique(members.begin(), members.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      members.end());
      }
    }
    std::string s = "{";
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) s += Sep(",");
      s += members[i].second + Sep(":") + Value(depth);
    }
    return s + "}";
  }

  // A separator, with white space around it now and then.
  std::string Sep(std::string_view sep) { return Below(40) == 0 ? " " + std::string(sep) : std::string(sep); }

  std::mt19937 rng_;
};

TEST(SortedForm, GeneratedAndMutatedTexts) {
  Generator gen(20261228);
  int taken = 0, refused = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = i % 50 == 0 ? gen.Deep() : gen.Value(0);
    (Agrees(text) ? taken : refused)++;
    // Three mutants for each text make 80000 checks in all, 60000 of them on mutated input.
    for (int m = 0; m < 3; ++m) (Agrees(gen.Mutate(text)) ? taken : refused)++;
  }
  // Both answers are well represented.
  EXPECT_GT(taken, 15000);
  // If nearly all texts got the same answer, agreement would show little, so a change to the
  // generator that tips the balance fails here.
  EXPECT_GT(refused, 15000);
}

TEST(SortedForm, TruncatedTextsAreRefused) {
  Generator gen(7);
  for (int i = 0; i < 300; ++i) {
    const std::string text = gen.Value(0);
    // The result is not tested for false, since a prefix can be a valid text itself: -12 cut by
    // one byte leaves -1. What counts is that checker and reference agree on it.
    for (size_t cut = 0; cut < text.size(); ++cut) Agrees(text.substr(0, cut));
  }
}

// The bodies of the masking cases, as given and in the form the request encoder writes them, whole and mutated.
TEST(SortedForm, TheMaskingCasesBodies) {
  std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/e2e/cases/masking.json");
  std::stringstream text;
  text << in.rdbuf();
  Result<Document> cases = Document::Parse(text.str());
  ASSERT_TRUE(cases);
  Generator gen(135);
  int bodies = 0, taken = 0;
  for (const Node* c : cases->root().Find("cases")->items()) {
    const Node* args = c->Find("args");
    if (args == nullptr) continue;
    const auto items = args->items();
    // Stopping one short keeps items[i + 1] in range; a --body with nothing after it is passed
    // over.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i]->str() != "--body") continue;
      const std::string body(items[i + 1]->str());
      ++bodies;
      std::vector<std::string> forms = {body};
      // Only a body that parses has canonical forms; one that does not is still checked as given.
      // The two forms differ where the body holds <, > or &, which the second writes as escapes.
      if (Result<std::string> canonical = Canonical(body, {.escapeHTML = false})) forms.push_back(*canonical);
      if (Result<std::string> canonical = Canonical(body)) forms.push_back(*canonical);
      for (const std::string& form : forms) {
        taken += Agrees(form) ? 1 : 0;
        for (int m = 0; m < 200; ++m) Agrees(gen.Mutate(form));
      }
    }
  }
  // Guards against a data file that no longer supplies bodies, with which the loops would pass
  // without checking anything.
  EXPECT_GT(bodies, 5);
  EXPECT_GT(taken, 5);
}

}  // namespace
}  // namespace vorn::json
