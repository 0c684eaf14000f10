// Tests of the JSON writer: string escapes, number forms and native numbers, compacting, objects, arrays,
// indenting, and the writing of parsed values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::json {
namespace {

TEST(WriterTest, StringEscapes) {
  struct Case {
    std::string_view in;
    std::string_view html;   // escapeHTML on (the default)
    std::string_view plain;  // escapeHTML off
  };
  const Case kCases[] = {
      {"abc", R"("abc")", R"("abc")"},
      {"", R"("")", R"("")"},
      {"\"", R"("\"")", R"("\"")"},
      {"\\", R"("\\")", R"("\\")"},
      {"/", R"("/")", R"("/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
      {std::string_view("\0\x01\x1f\x0b", 4), R"("\u0000\u0001\u001f\u000b")", R"("\u0000\u0001\u001f\u000b")"},
      {"<a & b>", R"("\u003ca \u0026 b\u003e")", R"("<a & b>")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")", R"("\u2028\u2029")"},
      {"\x7f", "\"\x7f\"", "\"\x7f\""},
      {"\xff", R"("\ufffd")", R"("\ufffd")"},
      {"a\xe2\x82z", R"("a\ufffd\ufffdz")", R"("a\ufffd\ufffdz")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")", R"("\ufffd\ufffd\ufffd")"},
      {"\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd", "\"\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\"",
       "\"\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\""},
      {"\xe2\x80\xaa", "\"\xe2\x80\xaa\"", "\"\xe2\x80\xaa\""},  // U+202A is no line separator
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(QuoteString(c.in), c.html) << c.in;
    EXPECT_EQ(QuoteString(c.in, {.escapeHTML = false}), c.plain) << c.in;
    // Starting from a non-empty string shows that AppendString adds to what is there and does not
    // overwrite it.
    std::string out = "x";
    AppendString(out, c.in);
    EXPECT_EQ(out, "x" + std::string(c.html));
    // What the writer produces reads back; only invalid UTF-8 changes.
    auto doc = Document::Parse(c.html);
    ASSERT_TRUE(doc) << c.html;
  }
}

// The string loops skip plain bytes a word at a time: a byte that needs attention must be found wherever it
// falls in a word, and the plain bytes around it must come out unchanged.
TEST(WriterTest, EscapesAreFoundAtEveryPositionInALongPlainRun) {
  struct Case {
    std::string_view special;
    std::string_view html;   // AppendString with escapeHTML, and what the reader decodes it to
    std::string_view plain;  // escapeHTML off
    std::string_view decoded;
  };
  const Case kCases[] = {
      {"\"", R"(\")", R"(\")", "\""},
      {"\\", R"(\\)", R"(\\)", "\\"},
      {"\n", R"(\n)", R"(\n)", "\n"},
      {"\x01", R"(\u0001)", R"(\u0001)", "\x01"},
      {"\x1f", R"(\u001f)", R"(\u001f)", "\x1f"},
      {"<", R"(\u003c)", "<", "<"},
      {">", R"(\u003e)", ">", ">"},
      {"&", R"(\u0026)", "&", "&"},
      {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9"},
      {"\xff", R"(\ufffd)", R"(\ufffd)", "\xef\xbf\xbd"},
      {"\xe2\x80\xa8", R"(\u2028)", R"(\u2028)", "\xe2\x80\xa8"},
      {"\x7f", "\x7f", "\x7f", "\x7f"},
  };
  // Up to 40 plain bytes: past two blocks of sixteen and a word of eight, the steps the skipping loops take.
  for (const Case& c : kCases) {
    for (size_t before = 0; before <= 40; ++before) {
      // With 0 the special byte is the last before the closing quote; 1, 7 and 9 leave a tail
      // shorter than a word of eight, one byte short of it and one byte past it.
      for (size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{9}}) {
        SCOPED_TRACE(std::string(c.special) + " after " + std::to_string(before) + " plain bytes");
        const std::string lead(before, 'a'), tail(after, 'z');
        const std::string in = lead + std::string(c.special) + tail;
        // Built by hand from the pieces, then used twice: as the expected output and as the input
        // for the reader and both compacting forms.
        const std::string want = "\"" + lead + std::string(c.html) + tail + "\"";
        std::string out;
        AppendString(out, in);
        EXPECT_EQ(out, want);
        std::string plainOut;
        AppendString(plainOut, in, WriteOptions{false});
        EXPECT_EQ(plainOut, "\"" + lead + std::string(c.plain) + tail + "\"");
        // The reader finds the escapes and bytes at the same places.
        auto doc = Document::Parse(want);
        ASSERT_TRUE(doc) << doc.error().Text();
        EXPECT_EQ(doc->root().str(), lead + std::string(c.decoded) + tail);
        // Compacting leaves the written literal as it is, and escapes raw HTML bytes wherever they are.
        std::string compact;
        // The spaces stand outside the literal, so they must go while the literal stays. It is
        // already escaped, so escaping HTML again must not change it.
        ASSERT_TRUE(AppendCompact(compact, " [ " + want + " ] "));
        EXPECT_EQ(compact, "[" + want + "]");
        std::string unchecked;
        ASSERT_TRUE(AppendCompactUnchecked(unchecked, " [ " + want + " ] "));
        EXPECT_EQ(unchecked, "[" + want + "]");
        // A raw < is valid inside a JSON string, so the unescaped input can be compacted directly,
        // and compacting has to produce the same escape as AppendString.
        if (c.special == "<") {
          std::string raw;
          ASSERT_TRUE(AppendCompact(raw, "\"" + in + "\""));
          EXPECT_EQ(raw, want);
          std::string rawUnchecked;
          ASSERT_TRUE(AppendCompactUnchecked(rawUnchecked, "\"" + in + "\""));
          EXPECT_EQ(rawUnchecked, want);
        }
      }
    }
  }
  // A control byte is refused wherever it stands.
  for (size_t before = 0; before <= 40; ++before) {
    // The quotes are written by hand because AppendString would have escaped the control byte. It
    // stands at index before + 1, with five plain bytes after it so that it is not at the end.
    const std::string in = "\"" + std::string(before, 'a') + "\x01" + std::string(5, 'b') + "\"";
    EXPECT_FALSE(Valid(in)) << before;
    EXPECT_FALSE(Document::Parse(in)) << before;
  }
}

TEST(WriterTest, QuotedStringsReadBack) {
  // Only valid UTF-8 belongs here, since invalid bytes come back as U+FFFD and would not equal the
  // input. The text with a NUL is given with its length of 2, or it would end before the z.
  const std::string_view kTexts[] = {"plain", "\"\\/\b\f\n\r\t", "<&>", std::string_view("\0z", 2),
                                     "\xe2\x80\xa8 \xf0\x9f\x98\x80"};
  for (std::string_view text : kTexts) {
    auto doc = Document::Parse(QuoteString(text));
    ASSERT_TRUE(doc) << text;
    EXPECT_EQ(doc->root().str(), text);
  }
}

TEST(WriterTest, DoublesUseTheShortestECMAScriptForm) {
  struct Case {
    double in;
    std::string_view out;
  };
  // The form changes at two points: from 1e21 up and below 1e-6 an exponent is used, between them
  // plain digits. So 1e20 is written with all its zeros and 1e-7 as it stands. The last entry,
  // 2^53 + 1, has no double of its own and is rounded to 2^53 before the writer sees it.
  const Case kCases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-0e5, "0"},
      {-0e-3, "0"},
      {1e21, "1e+21"},
      {-1e21, "-1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345678901.0, "123456789012345680000"},
      {1152921504606846976.0, "1152921504606847000"},  // 2^60: shortest digits, then zeros
      {1e-6, "0.000001"},
      {1.234e-6, "0.000001234"},
      {1e-7, "1e-7"},
      {-1.5e-10, "-1.5e-10"},
      {1e-100, "1e-100"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {100, "100"},
      {1.5, "1.5"},
      {12345.678, "12345.678"},
      {9007199254740993.0, "9007199254740992"},
  };
  for (const auto& c : kCases) {
    std::string out;
    ASSERT_TRUE(AppendDouble(out, c.in)) << c.out;
    EXPECT_EQ(out, c.out);
  }
}

TEST(WriterTest, NonFiniteDoublesAreRejected) {
  struct Case {
    double in;
    std::string_view error;
  };
  const Case kCases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "json: unsupported value: NaN"},
      {std::numeric_limits<double>::infinity(), "json: unsupported value: +Inf"},
      {-std::numeric_limits<double>::infinity(), "json: unsupported value: -Inf"},
  };
  for (const auto& c : kCases) {
    // The opening bracket stands for output already written; a refused value must leave it as it
    // was, with no partial text behind it.
    std::string out = "[";
    auto res = AppendDouble(out, c.in);
    ASSERT_FALSE(res);
    EXPECT_EQ(res.error().Text(), c.error);
    EXPECT_EQ(out, "[");
  }
}

TEST(WriterTest, Integers) {
  struct Case {
    int64_t in;
    std::string_view out;
  };
  // The lowest int64_t has no positive counterpart, so a writer that negated first and then
  // printed the digits would overflow on it.
  const Case kCases[] = {{0, "0"},
                         {-7, "-7"},
                         {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
                         {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
  for (const auto& c : kCases) {
    std::string out;
    AppendInt(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

// A literal reads as a native number only when the number's own form writes it back unchanged.
TEST(WriterTest, NativeNumbers) {
  struct Case {
    const char* literal;
    // Empty where the literal has to be kept as text, because writing the number would change its
    // spelling.
    std::optional<NativeNumber> want;
  };
  // The literal 1.0 would come back as 1 and 0.10 as 0.1, so neither is native.
  // 9223372036854775808 is one above the int64_t range, and as a double it would be written
  // 9223372036854776000.
  const Case kCases[] = {
      {"42", NativeNumber{int64_t{42}}},
      {"-7", NativeNumber{int64_t{-7}}},
      {"2.5", NativeNumber{2.5}},
      {"1e-7", NativeNumber{1e-7}},
      {"1.0", std::nullopt},
      {"1E400", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"0.10", std::nullopt},
      // Negative zero: as an integer it is 0; in another spelling its text is kept, since 0 would not write it.
      {"-0", NativeNumber{int64_t{0}}},
      {"0", NativeNumber{int64_t{0}}},
      {"-0.0", std::nullopt},
      {"-0e5", std::nullopt},
      {"-0E-3", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(AsNativeNumber(c.literal), c.want) << c.literal;
}

TEST(WriterTest, CompactDropsWhiteSpaceAndKeepsStringBytes) {
  struct Case {
    std::string_view raw;
    std::string_view html;
    std::string_view plain;
  };
  // Numbers keep their spelling, so 1.50E+3 and -0 pass through. Raw U+2028 and U+2029 are escaped
  // only with escapeHTML on, unlike in AppendString, which escapes them either way.
  const Case kCases[] = {
      {" { \"a\" : [ 1 , 2 ] ,\n\t\"b\" : \"x y\" }\r\n", R"({"a":[1,2],"b":"x y"})", R"({"a":[1,2],"b":"x y"})"},
      {R"("\u0041\/\"\\ ")", R"("\u0041\/\"\\ ")", R"("\u0041\/\"\\ ")"},  // escapes stay as written
      {R"(["<a&b>", 1.50E+3, -0])", R"(["\u003ca\u0026b\u003e",1.50E+3,-0])", R"(["<a&b>",1.50E+3,-0])"},
      {"\"\xe2\x80\xa8\xe2\x80\xa9\"", R"("\u2028\u2029")", "\"\xe2\x80\xa8\xe2\x80\xa9\""},
      {"\"\xff \x7f\"", "\"\xff \x7f\"", "\"\xff \x7f\""},  // invalid bytes are not re-escaped
      {"[ ]", "[]", "[]"},
      {" null ", "null", "null"},
  };
  for (const auto& c : kCases) {
    std::string out = ">";
    ASSERT_TRUE(AppendCompact(out, c.raw)) << c.raw;
    EXPECT_EQ(out, ">" + std::string(c.html));
    std::string plain;
    ASSERT_TRUE(AppendCompact(plain, c.raw, {.escapeHTML = false}));
    EXPECT_EQ(plain, c.plain);
  }
}

// Raw input written out again reads as it read: what the reader turns into U+FFFD is written as U+FFFD, and
// everything else as AppendCompact writes it.
TEST(WriterTest, CompactAsReadWritesStringsAsTheReaderReadsThem) {
  struct Case {
    std::string_view raw;
    std::string_view want;
  };
  const Case kCases[] = {
      {R"({ "mode" : "\ud800x" })", "{\"mode\":\"\xef\xbf\xbdx\"}"},               // a lone high surrogate
      {R"(["\udc00", "\uDBFF\uDFFF"])", "[\"\xef\xbf\xbd\",\"\\uDBFF\\uDFFF\"]"},  // a lone low one; a pair stays
      {R"("\ud800\ud800\udc00")", "\"\xef\xbf\xbd\\ud800\\udc00\""},               // the second high one pairs
      {R"("\ud800\u0041")", "\"\xef\xbf\xbd\\u0041\""},
      {R"("\\ud800")", R"("\\ud800")"},  // an escaped backslash, then letters
      {"\"\xff\"", "\"\xef\xbf\xbd\""},
      {"{\"\xff\" : \"\xe2\x80\"}", "{\"\xef\xbf\xbd\":\"\xef\xbf\xbd\xef\xbf\xbd\"}"},  // keys too; each byte
      {"\"\xed\xa0\x80 \xc0\xaf\"", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd\""},
      {"[\"<\xff>\", \"\xe2\x80\xa8\"]", "[\"\\u003c\xef\xbf\xbd\\u003e\",\"\\u2028\"]"},
  };
  for (const Case& c : kCases) {
    std::string out = ">";
    ASSERT_TRUE(AppendCompactAsRead(out, c.raw)) << c.raw;
    EXPECT_EQ(out, ">" + std::string(c.want)) << c.raw;
    // Comparing canonical forms checks the meaning apart from the spelling: the text read before
    // and after the rewrite must give the same value. The substr drops the > that was there
    // beforehand.
    auto read = Canonical(c.raw);
    auto written = Canonical(out.substr(1));
    ASSERT_TRUE(read && written) << c.raw;
    EXPECT_EQ(*written, *read) << c.raw;
  }
  // What the reader takes as written comes out as AppendCompact writes it, byte for byte.
  const std::string_view kSound[] = {R"( { "a" : [ 1 , "\u00e9 \uD83D\uDE00 \\ \" " ] } )",
                                     "\"\xc3\xa9 \xf0\x9f\x98\x80\"", R"("\u0041\/<&>")", "\"\xef\xbf\xbd\"", " null "};
  for (std::string_view raw : kSound) {
    for (bool html : {true, false}) {
      std::string want, got;
      ASSERT_TRUE(AppendCompact(want, raw, WriteOptions{html})) << raw;
      ASSERT_TRUE(AppendCompactAsRead(got, raw, WriteOptions{html})) << raw;
      EXPECT_EQ(got, want) << raw;
    }
  }
  std::string out = "keep";
  // The array is not closed, so the error comes only after a string that needed a replacement.
  // Even then nothing of it may be left in the output.
  auto res = AppendCompactAsRead(out, "[\"\xff\"");
  ASSERT_FALSE(res);
  EXPECT_EQ(res.error().Text(), "invalid JSON: unexpected end of JSON input");
  EXPECT_EQ(out, "keep");
}

// The unchecked form writes what AppendCompact writes for a valid text, and refuses what compacting could
// turn from invalid into valid or into more than one value.
TEST(WriterTest, CompactUncheckedMatchesCompactOrRefuses) {
  // Valid to the reader, though one string ends in a cut-off UTF-8 sequence; compacting copies
  // such bytes as they are.
  const std::string_view kValid[] = {R"( { "a" : [ 1 , 2.5e-3, -4 ] , "b" : "x <&> \u2028 \" \\" } )",
                                     "true",
                                     " null ",
                                     R"("\u00e9 é")",
                                     "\"\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\"",
                                     "[[],{}]",
                                     R"({"":{"":[""]}})"};
  for (std::string_view raw : kValid) {
    for (bool html : {true, false}) {
      std::string want, got = "pre";
      ASSERT_TRUE(AppendCompact(want, raw, WriteOptions{html})) << raw;
      EXPECT_TRUE(AppendCompactUnchecked(got, raw, WriteOptions{html})) << raw;
      EXPECT_EQ(got, "pre" + want) << raw;
    }
  }
  // Dropping the space would turn 1 2 into 12, tr ue into true, - 1 into -1 and 1 .5 into 1.5. The
  // others hold more than one value at the top level, unbalanced brackets or a string that does
  // not end.
  const std::string_view kRefused[] = {"1 2", "tr ue", "- 1",  "1 .5",    "a b",   "1,2",       R"("a":1)",
                                       "]",   "[1",    "[1]]", R"("abc)", "\"a\\", R"({"a":"b)"};
  for (std::string_view raw : kRefused) {
    std::string out;
    EXPECT_FALSE(AppendCompactUnchecked(out, raw)) << raw;
  }
}

TEST(WriterTest, CompactRejectsInvalidRawText) {
  struct Case {
    std::string_view raw;
    std::string_view error;
  };
  const Case kCases[] = {
      {"", "invalid JSON: unexpected end of JSON input"},
      {R"({"a":})", "invalid JSON: invalid character '}' looking for beginning of value"},
      {"[1] [2]", "invalid JSON: invalid character '[' after top-level value"},
      {"undefined", "invalid JSON: invalid character 'u' looking for beginning of value"},
  };
  for (const auto& c : kCases) {
    // Each refusal, the one for empty input included, must leave earlier output untouched, so a
    // caller can go on with the same string.
    std::string out = "keep";
    auto res = AppendCompact(out, c.raw);
    ASSERT_FALSE(res) << c.raw;
    EXPECT_EQ(res.error().Text(), c.error);
    EXPECT_EQ(out, "keep");
  }
}

TEST(WriterTest, ObjectsSortKeysAndKeepTheLastRepeat) {
  struct Case {
    // Keys are plain text that the writer quotes and escapes; values are raw JSON that it
    // compacts, as " [ 3 ] " turning into [3] shows.
    std::vector<std::pair<std::string, std::string>> members;
    WriteOptions opts;
    std::string_view out;
  };
  // Sorting is by bytes: the empty key first, then B (0x42), _ (0x5f), a (0x61) and b. With a
  // given twice, the later value [3] wins and stands in the sorted place of a, not at the end.
  const Case kCases[] = {
      {{}, {}, "{}"},
      {{{"b", "1"}, {"a", "2"}, {"B", "3"}, {"_", "4"}, {"", "5"}}, {}, R"({"":5,"B":3,"_":4,"a":2,"b":1})"},
      {{{"a", "1"}, {"b", "2"}, {"a", " [ 3 ] "}}, {}, R"({"a":[3],"b":2})"},
      {{{"\xc3\xa9", "1"}, {"z", "2"}}, {}, "{\"z\":2,\"\xc3\xa9\":1}"},  // byte order, not code points
      {{{"<k>", R"("<v>")"}}, {}, R"({"\u003ck\u003e":"\u003cv\u003e"})"},
      {{{"<k>", R"("<v>")"}}, {.escapeHTML = false}, R"({"<k>":"<v>"})"},
  };
  for (const auto& c : kCases) {
    auto out = WriteObject(c.members, c.opts);
    ASSERT_TRUE(out) << c.out;
    EXPECT_EQ(*out, c.out);
  }
  // One bad value fails the whole object, even though the member before it is sound.
  auto bad = WriteObject({{"a", "1"}, {"b", "{"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), "invalid JSON: unexpected end of JSON input");
}

// A made object is the object WriteObject writes of the same members, and is read as that object's parse is.
TEST(WriterTest, MadeObjectsAreTheWrittenObject) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> members;
    WriteOptions opts;
  };
  const Case kCases[] = {
      {{}, {}},
      {{{"b", "1"}, {"a", " { \"z\" : [ 1 , 2 ] , \"y\" : null } "}, {"B", "\"x\""}}, {}},
      {{{"a", "1"}, {"b", "2"}, {"a", " [ 3 ] "}}, {}},
      {{{"<k>", R"("<v>")"}}, {}},
      {{{"<k>", R"("<v>")"}}, {.escapeHTML = false}},
  };
  for (const auto& c : kCases) {
    auto want = WriteObject(c.members, c.opts);
    ASSERT_TRUE(want);
    std::vector<Document> values;
    std::vector<Member> members;
    // All values are parsed before the next loop takes pointers to their roots, because a growing
    // vector moves its documents.
    for (const auto& [key, text] : c.members) values.push_back(*Document::Parse(text));
    for (size_t i = 0; i < c.members.size(); ++i) members.push_back({c.members[i].first, &values[i].root()});
    ObjectMaker maker;
    // Make returns a reference, so the maker, the values and the members are kept in scope until
    // the last check on the result.
    const Node& made = maker.Make(members, c.opts);
    EXPECT_EQ(made.type, Type::Object);
    EXPECT_EQ(made.raw(), *want);
    auto parsed = Document::Parse(*want);
    ASSERT_TRUE(parsed);
    // The loop below indexes the parsed members by the made object's count, so unequal sizes have
    // to stop the test here.
    ASSERT_EQ(made.members().size(), parsed->root().members().size()) << *want;
    for (size_t i = 0; i < made.members().size(); ++i) {
      const Member& m = made.members()[i];
      EXPECT_EQ(m.key, parsed->root().members()[i].key) << *want;
      // Canonical forms are compared because a made member may refer to the value as it was given,
      // with other white space or key order than the written text.
      EXPECT_EQ(Canonical(*m.value), Canonical(*parsed->root().members()[i].value)) << *want;
      // Compares addresses: looking a key up must lead to the very node listed for it, also where
      // the key was given twice.
      EXPECT_EQ(made.Find(m.key), m.value);
    }
  }
}

TEST(WriterTest, IndentLaysOutValidDocuments) {
  struct Case {
    std::string_view raw;
    std::string_view indent;
    std::string_view out;
  };
  // White space of the input is dropped and laid out anew, while empty containers stay on one
  // line. Commas, colons and brackets inside a string are not structure, as the key-like text with
  // a,b:{ shows.
  const Case kCases[] = {
      {R"({"a":1})", "  ", "{\n  \"a\": 1\n}"},
      {R"({"a":1,"b":[1,2],"c":{},"d":[],"e":{"f":null}})", "  ",
       "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {},\n  \"d\": [],\n  \"e\": {\n    \"f\": null\n  "
       "}\n}"},
      {" [ \"a,b:{\\\"\" , [ ] ] \n", "\t", "[\n\t\"a,b:{\\\"\",\n\t[]\n]"},
      {"{ }", "  ", "{}"},
      {" 12.5e3 ", "  ", "12.5e3"},
      {R"({"b":2,"a":"<"})", "  ", "{\n  \"b\": 2,\n  \"a\": \"<\"\n}"},  // input order and bytes kept
  };
  for (const auto& c : kCases) {
    auto out = Indent(c.raw, c.indent);
    ASSERT_TRUE(out) << c.raw;
    EXPECT_EQ(*out, c.out);
  }
  // This message comes without the "invalid JSON: " that the compacting functions put in front of
  // theirs.
  auto bad = Indent(R"({"a" 1})");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), "invalid character '1' after object key");
}

TEST(WriterTest, ValuesAreWrittenSortedInTheirLayout) {
  // The key b is given twice with different number spellings. The last one wins, and its text
  // -0.0e+10 is written as it was read, not as a number worked out from it.
  const std::string doc = R"({"b":1.50,"a":[true,{"d":null,"c":"<x>"}],"e":{},"f":[],"b":-0.0e+10})";
  struct Case {
    Layout layout;
    std::string_view out;
  };
  // The prefix follows each line break but does not stand before the first line, so a caller has
  // to write that one itself if it wants it.
  const Case kCases[] = {
      {{}, R"({"a":[true,{"c":"\u003cx\u003e","d":null}],"b":-0.0e+10,"e":{},"f":[]})"},
      {{.strings = {.escapeHTML = false}}, R"({"a":[true,{"c":"<x>","d":null}],"b":-0.0e+10,"e":{},"f":[]})"},
      {{.strings = {.escapeHTML = false}, .indent = "  "},
       "{\n  \"a\": [\n    true,\n    {\n      \"c\": \"<x>\",\n      \"d\": null\n    }\n  ],\n  \"b\": "
       "-0.0e+10,\n  \"e\": {},\n  \"f\": []\n}"},
      {{.strings = {.escapeHTML = false}, .prefix = "> ", .indent = "\t"},
       "{\n> \t\"a\": [\n> \t\ttrue,\n> \t\t{\n> \t\t\t\"c\": \"<x>\",\n> \t\t\t\"d\": null\n> \t\t}\n> \t],\n> "
       "\t\"b\": -0.0e+10,\n> \t\"e\": {},\n> \t\"f\": []\n> }"},
  };
  auto parsed = Document::Parse(doc);
  ASSERT_TRUE(parsed);
  for (const auto& c : kCases) {
    std::string out = "keep:";
    EXPECT_TRUE(WriteValue(out, parsed->root(), c.layout));
    EXPECT_EQ(out, "keep:" + std::string(c.out));
  }
  EXPECT_EQ(Canonical(parsed->root()), kCases[0].out);
}

// Replaces the value of every member named "hide" and every string "x", and notes where it was asked.
class HideFilter final : public WriteFilter {
 public:
  // Called before a value is written. A returned string is written in its place as a JSON string,
  // quoted and escaped, and nullopt lets the value through.
  std::optional<std::string> Enter(const Node& value, std::optional<std::string_view> key) override {
    // Depth goes up before it is noted, so the root is 1. The root and array elements have no key
    // and are noted as a dash.
    trace += "(" + std::string(key.value_or("-")) + std::to_string(++depth);
    if (key == "hide") return "[hidden]";
    if (value.type == Type::String && value.str() == "x") return "y";
    return std::nullopt;
  }
  // Called once for each Enter, also where the value was replaced, so the parentheses in the trace
  // balance and depth returns to 0.
  void Leave() override {
    --depth;
    trace += ")";
  }
  std::string trace;
  int depth = 0;
};

TEST(WriterTest, AFilterReplacesValuesWhereItIsAsked) {
  struct Case {
    std::string_view in, out, trace;
  };
  // Members are visited in sorted order, a before b before hide, not in input order. A replaced
  // value is not entered: the trace closes right after hide3, and the member deep inside it does
  // not appear.
  const Case kCases[] = {
      {R"({"b":["x","z"],"a":{"hide":{"deep":1}},"hide":[1]})",
       R"({"a":{"hide":"[hidden]"},"b":["y","z"],"hide":"[hidden]"})", "(-1(a2(hide3))(b2(-3)(-3))(hide2))"},
      {R"("x")", R"("y")", "(-1)"},
      {R"([[],{}])", R"([[],{}])", "(-1(-2)(-2))"},
  };
  for (const auto& c : kCases) {
    auto parsed = Document::Parse(c.in);
    ASSERT_TRUE(parsed) << c.in;
    HideFilter filter;
    std::string out;
    EXPECT_TRUE(WriteValue(out, parsed->root(), Layout{}, &filter));
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(filter.trace, c.trace) << c.in;
  }
}

// A text cut at a limit is the start of the whole text, long arrays read one element at a time included.
TEST(WriterTest, WritingStopsPastTheLimit) {
  std::string doc = R"({"list":[)";
  for (int i = 0; i < 300; ++i)
    doc += (i > 0 ? "," : "") + std::string(R"({"n":)") + std::to_string(i) + R"(,"x":"x"})";
  doc += R"(],"z":"end"})";
  const Layout layout{.indent = "  "};
  // Runs the same checks on an array parsed at once and on a deferred one: 0 switches deferring
  // off, and 64 is far below the length of this list, as the assertion on IsDeferred confirms.
  for (size_t deferFrom : {size_t{0}, size_t{64}}) {
    auto parsed = Document::ParseView(doc, ParseOptions{.deferArraysFrom = deferFrom});
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->root().Find("list")->IsDeferred(), deferFrom > 0);
    std::string whole;
    HideFilter wholeFilter;
    ASSERT_TRUE(WriteValue(whole, parsed->root(), layout, &wholeFilter));
    // The replacement turns up in the full text, so the filter was asked about strings inside the
    // list, deferred or not.
    EXPECT_NE(whole.find("\"y\""), std::string::npos);
    // The last two limits are the boundary itself: one byte short of the whole text counts as cut,
    // its exact length as complete.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{100}, size_t{4096}, whole.size() - 1, whole.size()}) {
      std::string out = "keep:";
      HideFilter filter;
      const bool done = WriteValue(out, parsed->root(), layout, &filter, limit);
      // The five bytes of keep: were there beforehand and do not count towards the limit, or the
      // run with the limit at whole.size() would be cut.
      EXPECT_EQ(done, limit >= whole.size()) << limit;
      // A writer that stops early still has to call Leave for each container it has entered.
      EXPECT_EQ(filter.depth, 0) << limit;
      const std::string_view written = std::string_view(out).substr(5);
      EXPECT_EQ(written, std::string_view(whole).substr(0, written.size())) << limit;
      // The limit is a point to stop after, not a cap: a cut text is longer than the limit, so a
      // caller that needs an exact length has to trim it.
      EXPECT_GT(written.size(), done ? 0 : limit) << limit;
    }
  }
}

// A text written through a drain is the text written whole, handed over in pieces as it grows past kDrainFrom; what
// the drain keeps stays in front of what follows, and the limit counts the drained bytes too.
TEST(WriterTest, ADrainTakesTheTextAsItIsWritten) {
  // The many members make the text grow in small steps, while the string of 200000 bytes near the
  // end adds a lot at once.
  std::string doc = R"({"list":[)";
  for (int i = 0; i < 20000; ++i)
    doc += (i > 0 ? "," : "") + std::string(R"({"n":)") + std::to_string(i) + R"(,"hide":"x","s":"é"})";
  doc += R"(],"long":")" + std::string(200000, 'a') + R"(","z":"end"})";
  struct Case {
    std::string_view name;
    Layout layout;
    bool keepAfterNewline;  // the drain writes up to its last line break only
    size_t limit;
  };
  const Case kCases[] = {
      {"compact", Layout{}, false, std::string::npos},
      {"indented", Layout{.prefix = "  ", .indent = "  "}, false, std::string::npos},
      {"indented, whole lines", Layout{.prefix = "  ", .indent = "  "}, true, std::string::npos},
      {"cut at a limit", Layout{.indent = "  "}, false, 300000},
  };
  for (size_t deferFrom : {size_t{0}, size_t{64} << 10}) {
    auto parsed = Document::ParseView(doc, ParseOptions{.deferArraysFrom = deferFrom});
    ASSERT_TRUE(parsed);
    for (const Case& c : kCases) {
      // The expected text comes from a run without a drain but with the same layout, limit and
      // start, so the two runs differ in the drain alone.
      std::string whole = "head:";
      HideFilter wholeFilter;
      const bool wholeDone = WriteValue(whole, parsed->root(), c.layout, &wholeFilter, c.limit);

      std::string drained;
      size_t pieces = 0;
      const Drain drain = [&](std::string& out) {
        EXPECT_GE(out.size(), kDrainFrom) << c.name;
        // Without a line break rfind gives npos, and adding 1 wraps it to 0, so nothing is taken
        // and the text stays in out.
        const size_t cut = c.keepAfterNewline ? out.rfind('\n') + 1 : out.size();
        drained.append(out, 0, cut);
        // What is erased here has just been copied to drained. The rest stays at the front of out,
        // and the writer appends after it, which keeps the order of the whole text.
        out.erase(0, cut);
        ++pieces;
      };
      std::string out = "head:";
      HideFilter filter;
      const bool done = WriteValue(out, parsed->root(), c.layout, &filter, c.limit, drain);
      EXPECT_EQ(done, wholeDone) << c.name;
      // What is left in out after the last call was not handed to the drain, so a caller has to
      // write that remainder itself.
      EXPECT_EQ(drained + out, whole) << c.name << " " << deferFrom;
      EXPECT_GT(pieces, 2u) << c.name;
      // Shows that out does not pile up: it may hold a little under kDrainFrom plus the one long
      // string, with 100 bytes to spare for what surrounds it.
      EXPECT_LT(out.size(), kDrainFrom + 200100) << c.name;
      EXPECT_EQ(filter.depth, 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace vorn::json
