// The one-pass writer of an event's line held to the codec: over every event type a stream of the tables can carry
// and a generated corpus of texts for each (members shuffled, repeated and unknown, nulls, escapes and unicode, odd
// numbers, wrong kinds, truncations), TranscodeJSON either declines or writes exactly what decoding the text and
// encoding the value again writes.
#include "sdk/utils/transcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "http/http.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/union.h"
#include "tables/rows.h"

namespace vorn::sdk::utils {
namespace {

using State = Value::State;

// Matches the bare word or a suffix set off by a dot, underscore or hyphen, case-sensitively:
// "response.error" and "tool_error" are refused, "terror" and "Error" are not. The tests hand this
// same function to the one-pass writer and to HoldsRefusedUnion, so both sides judge labels by one
// rule.
bool RefusedLabel(std::string_view name) {
  return name == "error" || name.ends_with(".error") || name.ends_with("_error") || name.ends_with("-error");
}

// The line the stream's printer writes from a decoded event; nullopt when the decoding or the encoding fails.
std::optional<std::string> CodecLine(std::string_view text, const TypeDesc& type, Value& v) {
  // The decoded value lands in the caller's v, so a test can still inspect it after the line has
  // been built.
  if (!UnmarshalJsonFromBytes(text, v, type)) return std::nullopt;
  const TypeDesc* own = &type;
  // A decoded record or union may carry its own descriptor; that one, when set, is what the value
  // is encoded with, in place of the declared type.
  if (v.state() == State::Record && v.asRecord().type != nullptr) own = v.asRecord().type;
  if (v.state() == State::Union && v.asUnion().type != nullptr) own = v.asUnion().type;
  std::string out;
  if (!AppendMarshalJSON(out, v, *own, {}, true, {.emptyUnionsAsNull = true})) return std::nullopt;
  return out;
}

// Whether the value holds a union labelled as an error anywhere.
bool HoldsRefusedUnion(const Value& v) {
  // Recurses through every container state. Scalars, null and absent values fall to the default
  // and hold no union.
  switch (v.state()) {
    case State::Union:
      if (RefusedLabel(v.asUnion().label)) return true;
      // A union with a harmless label can still wrap a refused one, so the search goes on into its
      // member. The pointer is null when no member is set.
      return v.asUnion().value != nullptr && HoldsRefusedUnion(*v.asUnion().value);
    case State::Record:
      for (const auto& [i, slot] : v.asRecord().slots) {
        if (HoldsRefusedUnion(slot)) return true;
      }
      return false;
    // The callback always reports success, so the walk is not cut short by it; once found is true
    // the short circuit merely skips further recursion. That is why the result can be discarded.
    case State::List: {
      bool found = false;
      (void)ForEachElement(v, [&](const Value& e) -> Result<void> {
        found = found || HoldsRefusedUnion(e);
        return {};
      });
      return found;
    }
    case State::Map:
      for (const auto& [k, e] : v.asMap()) {
        if (HoldsRefusedUnion(e)) return true;
      }
      return false;
    default:
      return false;
  }
}

// Every type one event of a stream is decoded into, from the operations of every command of the tables, with what
// its stream says about the encoding of an event's data.
struct StreamEvent {
  const TypeDesc* type;
  // Takes the event's name, so one stream can answer differently for differently named events.
  std::string_view (*encoding)(std::string_view eventName);
};
// Collects each event type once, in table order. When two operations share a type, the encoding of
// the first one met is kept.
std::vector<StreamEvent> StreamEvents() {
  std::vector<StreamEvent> out;
  std::set<const TypeDesc*> seen;
  for (const cli::GroupRegistration& r : cli::GroupRegistrations()) {
    for (const cli::CommandDesc& cmd : r.Group->Commands) {
      if (cmd.Operation == nullptr) continue;
      for (const SuccessStatus& status : cmd.Operation->Success) {
        for (const ResponseContent& content : status.Contents) {
          // The insert stands last in the condition, so only event-stream contents that have an
          // event type enter the set; its second is true on the first sight of a type.
          if (content.Kind == ContentKind::EventStream && content.EventType != nullptr &&
              seen.insert(content.EventType).second) {
            out.push_back({content.EventType, content.EventEncoding});
          }
        }
      }
    }
  }
  return out;
}

// The same walk as StreamEvents, for types alone. The set is ordered by address but serves only to
// drop duplicates; the vector keeps table order, so with a fixed seed each type gets the same
// texts on every run of a build.
std::vector<const TypeDesc*> StreamEventTypes() {
  std::vector<const TypeDesc*> out;
  std::set<const TypeDesc*> seen;
  for (const cli::GroupRegistration& r : cli::GroupRegistrations()) {
    for (const cli::CommandDesc& cmd : r.Group->Commands) {
      if (cmd.Operation == nullptr) continue;
      for (const SuccessStatus& status : cmd.Operation->Success) {
        for (const ResponseContent& content : status.Contents) {
          if (content.Kind == ContentKind::EventStream && content.EventType != nullptr &&
              seen.insert(content.EventType).second) {
            out.push_back(content.EventType);
          }
        }
      }
    }
  }
  return out;
}

// Texts of a type's JSON: mostly what the gateway would send, with a share of everything it should not.
class Corpus {
 public:
  // All randomness flows from this seed. A failure therefore repeats when the same test is run
  // again with the same standard library.
  explicit Corpus(uint32_t seed) : rng_(seed) {}

  // A block of a stream whose data is a text of type: an id, an event name and a retry now and then, the data on
  // one line or several.
  std::string Block(const TypeDesc& type) {
    std::string out;
    if (Chance(20)) out += "id: " + Pick<std::string>({"7", "", "r\"q", "\xc3\xa9", "<x>"}) + "\n";
    // Nine blocks in ten name their event. "message" is listed twice to double its weight, and
    // "Message" differs from it only in case.
    if (!Chance(10)) out += "event: " + Pick<std::string>({"message", "message", "done", "error", "Message"}) + "\n";
    std::string data = Text(type);
    // The position is below the size, so the break never lands at the very end, but it can fall
    // inside a string or a number and make the joined text invalid JSON.
    if (Chance(10) && !data.empty()) data.insert(Below(data.size()), "\n");
    size_t from = 0;
    // Each line feed in the data starts a new data line: "a\nb" becomes "data: a" and "data: b".
    // Line feeds can also come from Space, not just from the insertion above. The write precedes
    // the exit test, so empty data still gives one empty data line.
    for (;;) {
      const size_t lf = data.find('\n', from);
      out += "data: " + data.substr(from, lf == std::string::npos ? std::string::npos : lf - from) + "\n";
      if (lf == std::string::npos) break;
      from = lf + 1;
    }
    if (Chance(10)) out += "retry: " + Pick<std::string>({"0", "3000", "-5"}) + "\n";
    // The blank line ends the event in the stream format.
    return out + "\n";
  }

  // The type an envelope record holds under its Data field; the type itself when it has none.
  static const TypeDesc& DataOf(const TypeDesc& type) {
    // Blocks carry only the payload, because the stream itself puts the envelope together from the
    // event's fields. Wrappers are stripped just to look for the field; without one the type is
    // returned as it came, wrappers included.
    const TypeDesc* t = Deref(&type);
    if (t->kind != Kind::Record) return type;
    const ResolvedType& rt = Resolve(*t);
    const int data = rt.FieldIndex("Data");
    return data < 0 ? type : *rt.fields[static_cast<size_t>(data)].type;
  }

  // Starts at depth 0 with no union label. The result is often valid JSON for the type, but no
  // caller may count on that.
  std::string Text(const TypeDesc& type) {
    std::string out;
    Write(out, &type, 0, {});
    if (Chance(4)) {
      // Cut short, anywhere.
      out.resize(Below(out.size() + 1));
    }
    return out;
  }

 private:
  // Below(100) gives 0 to 99, so Chance(0) is never true and Chance(100) always is.
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
  // Gives 0 to n - 1. The zero case is handled apart because n - 1 would wrap round to the largest
  // size_t.
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  // The vector must not be empty, as Below(0) gives index 0. With a braced list the vector is a
  // temporary, so the reference returned has to be used or copied within the same statement.
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }

  void Space(std::string& out) {
    if (Chance(3)) out += Pick<std::string>({" ", "\n", "\t ", "\r\n  "});
  }

  void Str(std::string& out) {
    // Complete JSON tokens, quotes included, appended without further escaping. Some are
    // deliberately not valid, such as the unknown escape and the raw control byte; others look
    // like discriminator or enumeration values, so that they sometimes match by accident.
    static const std::vector<std::string> kTexts = {
        R"("")",
        R"("plain words")",
        R"("token 17 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx \u00e9\n")",
        R"("quote \" and backslash \\ and slash \/")",
        R"("controls \b\f\r\t \u0001 \u001f")",
        R"("html <a href=x>&amp;</a>")",
        R"("escaped html \u003c\u003e\u0026")",
        "\"raw unicode \xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\"",
        "\"separators \xe2\x80\xa8 \xe2\x80\xa9 \\u2028\"",
        R"("pair \ud83d\ude00 lone \ud800 low \udc00 end")",
        "\"invalid \xff\xfe bytes \xc3\"",
        R"("DEL \u007f and )" "\x7f" R"(")",
        R"("\u0000")",
        R"("message")",
        R"("error")",
        R"("response.output_text.delta")",
        R"("text")",
        R"("auto")",
        R"("in_progress")",
        R"("2024-01-02T03:04:05Z")",
        "\"bad escape \\x\"",
        "\"raw control \x01\"",
    };
    out += Pick(kTexts);
  }

  void Number(std::string& out, bool integral) {
    // The last entry is beyond the range of a signed 64-bit integer; the one before it still fits.
    static const std::vector<std::string> kInts = {"0", "-0", "1", "7", "-42", "123456789012345678",
                                                   "-123456789012345678", "1234567890123456789", "99999999999999999999"};
    // Mixes integers in odd spellings (1.0, 1e3), the limits of a double (5e-324 is the smallest
    // above zero, 1e400 overflows) and tokens that are not JSON numbers at all (01, a lone minus,
    // 2.).
    static const std::vector<std::string> kOdd = {"1.0", "1.5", "1e3", "1E+2", "-0.0", "0.1", "1e21", "1e-7",
                                                  "123456789.123456789", "5e-324", "1e400", "01", "-", "2."};
    // An integral field gets an odd number about 15 times in 100; a non-integral request always
    // draws from the odd list.
    out += integral && !Chance(15) ? Pick(kInts) : Pick(kOdd);
  }

  // Any JSON at all, of a small depth.
  void AnyJSON(std::string& out, int depth) {
    // Past depth 3 only the first five cases can be drawn, all scalars, which ends the recursion.
    // Strings own two cases and so come up twice as often as each other kind.
    switch (Below(depth > 3 ? 5 : 7)) {
      case 0:
        out += "null";
        return;
      case 1:
        out += Chance(50) ? "true" : "false";
        return;
      case 2:
        Number(out, Chance(50));
        return;
      case 3:
      case 4:
        Str(out);
        return;
      case 5: {
        out += '[';
        const size_t n = Below(4);
        for (size_t i = 0; i < n; ++i) {
          if (i > 0) out += ',';
          Space(out);
          AnyJSON(out, depth + 1);
        }
        out += ']';
        return;
      }
      default: {
        out += '{';
        const size_t n = Below(4);
        for (size_t i = 0; i < n; ++i) {
          if (i > 0) out += ',';
          out += Pick<std::string>({R"("b")", R"("a")", R"("z")", R"("a")", R"("key \u00e9")", R"("\u0061")"});
          Space(out);
          out += ':';
          AnyJSON(out, depth + 1);
        }
        out += '}';
        return;
      }
    }
  }

  // JSON chosen without regard to the type, which may still happen to fit it. Starting two levels
  // deeper keeps it small: from depth 2 on it is a scalar.
  void Wrong(std::string& out, int depth) { AnyJSON(out, depth + 2); }

  // A value of type, with the key of the discriminator to set when it is a union's member record.
  void Write(std::string& out, const TypeDesc* type, int depth, std::string_view label,
             std::string_view discriminator = {}) {
    Space(out);
    // The depth limit is what ends types that contain themselves, since Wrong yields only scalars
    // there. The one-percent chance puts a misfit at any level.
    if (depth > 6 || Chance(1)) {
      Wrong(out, depth);
      return;
    }
    switch (type->kind) {
      case Kind::Optional:
        if (Chance(15)) {
          out += "null";
        } else {
          Write(out, type->elem, depth, label, discriminator);
        }
        return;
      case Kind::OptionalNullable:
        if (Chance(25)) {
          out += "null";
        } else {
          Write(out, type->elem, depth, label, discriminator);
        }
        return;
      case Kind::Text:
        Str(out);
        return;
      case Kind::TextEnum:
        if (!type->values.empty() && !Chance(10)) {
          // The declared value is set between quotes as it stands, with no escaping.
          out += '"' + std::string(Pick(std::vector<std::string_view>(type->values.begin(), type->values.end()))) +
                 '"';
        } else {
          Str(out);
        }
        return;
      case Kind::IntEnum:
        if (!type->intValues.empty() && !Chance(10)) {
          out += std::to_string(type->intValues[Below(type->intValues.size())]);
        } else {
          Number(out, true);
        }
        return;
      case Kind::Bool:
        out += Chance(50) ? "true" : "false";
        return;
      case Kind::Int64:
        Number(out, true);
        return;
      case Kind::Double:
        Number(out, Chance(40));
        return;
      case Kind::DateTime:
      case Kind::Date:
        // Both kinds draw from one list, so a date field also meets full timestamps and a
        // timestamp field a bare date.
        out += Pick<std::string>({R"("2024-01-02T03:04:05Z")", R"("2024-01-02")", R"("2024-01-02T03:04:05.5+02:00")"});
        return;
      case Kind::List: {
        if (Chance(5)) {
          out += "null";
          return;
        }
        out += '[';
        const size_t n = Below(4);
        for (size_t i = 0; i < n; ++i) {
          if (i > 0) out += ',';
          Write(out, type->elem, depth + 1, {});
        }
        Space(out);
        out += ']';
        return;
      }
      case Kind::Map: {
        out += '{';
        const size_t n = Below(4);
        for (size_t i = 0; i < n; ++i) {
          if (i > 0) out += ',';
          // As in AnyJSON, keys repeat and arrive unsorted; the escaped one decodes to "k", which
          // differs from "K" only in case.
          out += Pick<std::string>({R"("k2")", R"("k1")", R"("k2")", R"("K")", R"("\u006b")"});
          out += ':';
          Write(out, type->elem, depth + 1, {});
        }
        out += '}';
        return;
      }
      case Kind::Record:
        WriteRecord(out, type, depth, label, discriminator);
        return;
      case Kind::Union:
        WriteUnion(out, type, depth);
        return;
      case Kind::Any:
      case Kind::RawJSON:
        AnyJSON(out, depth);
        return;
      default:
        Wrong(out, depth);
        return;
    }
  }

  void WriteUnion(std::string& out, const TypeDesc* type, int depth) {
    const ResolvedType& rt = Resolve(*type);
    // The check for no members must come before the draw, as Below(0) would index an empty list.
    if (type->members.empty() || Chance(5)) {
      Wrong(out, depth);
      return;
    }
    const size_t i = Below(type->members.size());
    // Resolved member types run parallel to the declared members, so one index serves both.
    const TypeDesc* mt = rt.memberTypes[i];
    // Without a discriminator nothing marks the choice: the member's text is written plainly and
    // the decoder has to find the best fit.
    if (type->discriminator.empty()) {
      Write(out, mt, depth + 1, {});
      return;
    }
    std::string label(type->members[i].Label);
    // The label is swapped while the record stays that of member i, giving unknown, empty, refused
    // and differently cased discriminators over otherwise plausible content.
    if (Chance(5)) label = Pick<std::string>({"response.future_kind", "", "error", "Response.Created"});
    const TypeDesc* record = Deref(mt);
    // Only a record has a key to hold the discriminator.
    if (record->kind != Kind::Record) {
      Write(out, mt, depth + 1, {});
      return;
    }
    WriteRecord(out, record, depth + 1, label, type->discriminator);
  }

  void WriteRecord(std::string& out, const TypeDesc* type, int depth, std::string_view label,
                   std::string_view discriminator) {
    const ResolvedType& rt = Resolve(*type);
    // Members are kept as separate texts until the end, so they can be repeated and shuffled
    // before being joined.
    std::vector<std::string> members;
    bool wroteDiscriminator = false;
    for (const ResolvedField& f : rt.fields) {
      if (f.info.json.skip) continue;
      const std::string& key = f.info.json.key;
      std::string m;
      json::AppendString(m, key);
      m += ':';
      // Tested before the constant case, so a swapped label is really written even where the
      // record declares its discriminator as a constant.
      if (!discriminator.empty() && key == discriminator) {
        wroteDiscriminator = true;
        json::AppendString(m, label);
      } else if (f.info.isConst) {
        if (Chance(3)) {
          Wrong(m, depth);
        } else {
          m += handleDefaultConstValue(f.info.constText, *f.type, f.tag);
        }
      } else {
        // One roll decides: 0 to 11 leaves the field out, 12 to 16 writes null, 17 to 99 writes a
        // value. Constants and the discriminator do not pass here and are never left out.
        const int roll = static_cast<int>(Below(100));
        if (roll < 12) continue;  // left out
        if (roll < 17) {
          m += "null";
        } else {
          Write(m, f.type, depth + 1, {});
        }
      }
      members.push_back(std::move(m));
    }
    // The member record may not declare the discriminator as a field; it is then put first, so the
    // union's label is still in the text.
    if (!discriminator.empty() && !wroteDiscriminator) {
      std::string m;
      json::AppendString(m, discriminator);
      m += ':';
      json::AppendString(m, label);
      members.insert(members.begin(), std::move(m));
    }
    if (Chance(15)) members.push_back(R"("unknown_member":)" + std::string(Chance(50) ? "[1,{\"x\":null}]" : "\"x\""));
    if (!members.empty() && Chance(4)) members.push_back(members[Below(members.size())]);  // a repeated key
    // Keys are matched whatever their letter case, so beside a "type" discriminator this is a
    // second, conflicting one.
    if (!discriminator.empty() && Chance(3)) members.push_back(R"("TYPE":"x")");
    // Shuffling comes after the additions, so unknown, repeated and conflicting members can also
    // land ahead of the regular ones.
    if (Chance(25)) std::shuffle(members.begin(), members.end(), rng_);
    out += '{';
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) out += ',';
      Space(out);
      out += members[i];
      Space(out);
    }
    out += '}';
  }

  // Shared by all draws: adding or removing a single draw changes every text generated after it.
  std::mt19937 rng_;
};

// The events the stream benchmark's gateway sends, which must be written in one pass.
const char* const kBenchEvents[] = {
    R"({"event":"message","data":{"type":"response.output_text.delta","sequence_number":1,"item_id":"msg_bench","output_index":0,"content_index":0,"delta":"token 1 xxxxxxxx \u00e9\n"}})",
    R"({"event":"message","data":{"type":"response.future_kind","sequence_number":1000,"note":"xxxx"}})",
};

TEST(Transcode, AgreesWithTheCodecOnEveryStreamEventType) {
  const std::vector<const TypeDesc*> types = StreamEventTypes();
  // With no types the loop below would pass without checking anything.
  ASSERT_FALSE(types.empty());
  Corpus corpus(20261229);
  constexpr int kTextsPerType = 6000;
  for (const TypeDesc* type : types) {
    int written = 0;
    int agreedFailures = 0;
    for (int i = 0; i < kTextsPerType; ++i) {
      const std::string text = corpus.Text(*type);
      // Starting from a filled string shows both that the writer appends and that declining leaves
      // earlier content untouched.
      std::string fast = "prefix";
      const bool took = TranscodeJSON(fast, text, *type, {.refuseLabel = RefusedLabel});
      Value v;
      const std::optional<std::string> slow = CodecLine(text, *type, v);
      // Declining is always allowed, even where the codec succeeds; only the untouched output is
      // checked. Texts the codec rejects too are counted for the report.
      if (!took) {
        EXPECT_EQ(fast, "prefix") << "a declined text leaves the output as it was: " << text;
        if (!slow) ++agreedFailures;
        continue;
      }
      ++written;
      // Must be an assertion that stops the test, because the next line dereferences slow.
      ASSERT_TRUE(slow.has_value()) << type->name << ": written where the codec fails: " << text;
      EXPECT_EQ(fast, "prefix" + *slow) << type->name << ": " << text;
      EXPECT_FALSE(HoldsRefusedUnion(v)) << type->name << ": an error event written: " << text;
    }
    RecordProperty(std::string(type->name), std::to_string(written) + " written, " + std::to_string(agreedFailures) +
                                               " failing both ways of " + std::to_string(kTextsPerType));
    // The corpus is worth its name only if a good share of it goes the one-pass way.
    EXPECT_GT(written, kTextsPerType / 10) << type->name << " (" << agreedFailures << " failed both ways)";
  }
}

TEST(Transcode, AgreesWithTheCodecOnTheEventsOfAStream) {
  Corpus corpus(1229);
  constexpr int kBlocksPerType = 1500;
  for (const StreamEvent& event : StreamEvents()) {
    const TypeDesc& data = Corpus::DataOf(*event.type);
    int written = 0;
    for (int i = 0; i < kBlocksPerType; ++i) {
      const std::string block = corpus.Block(data);
      auto s = types::stream::NewEventStream(nullptr, http::MemoryBody(block),
                                             types::stream::DescriptorUnmarshaller(*event.type), "",
                                             types::stream::EventType{event.encoding});
      // Some blocks yield no event, and there is nothing to compare for them.
      if (!s->NextUndecoded()) continue;
      ASSERT_EQ(s->DecodedType(), event.type);
      std::string fast;
      // Runs before DecodeCurrent, on the members as the stream holds them undecoded; the same
      // event is then decoded for the comparison.
      const bool took = TranscodeMembers(fast, s->EventMembers(), *event.type, {.refuseLabel = RefusedLabel});
      if (!s->DecodeCurrent()) {
        EXPECT_FALSE(took) << "written where the codec fails: " << block;
        continue;
      }
      const Value& v = s->Value();
      const TypeDesc* own = event.type;
      if (v.state() == State::Record && v.asRecord().type != nullptr) own = v.asRecord().type;
      if (v.state() == State::Union && v.asUnion().type != nullptr) own = v.asUnion().type;
      std::string slow;
      // A failure to encode matters only if the one-pass writer took the event, so it is kept here
      // and asserted after that check.
      const bool encoded = static_cast<bool>(AppendMarshalJSON(slow, v, *own, {}, true, {.emptyUnionsAsNull = true}));
      if (!took) continue;
      ++written;
      ASSERT_TRUE(encoded) << block;
      EXPECT_EQ(fast, slow) << block;
      EXPECT_FALSE(HoldsRefusedUnion(v)) << block;
    }
    EXPECT_GT(written, kBlocksPerType / 10) << event.type->name;
  }
}

TEST(Transcode, WritesTheBenchmarkEventsInOnePass) {
  const TypeDesc* envelope = nullptr;
  for (const TypeDesc* t : StreamEventTypes()) {
    if (t->name == "CreateResponseResponseBody") envelope = t;
  }
  ASSERT_NE(envelope, nullptr);
  for (const char* text : kBenchEvents) {
    std::string fast;
    // Declining is a failure here, unlike in the corpus tests.
    ASSERT_TRUE(TranscodeJSON(fast, text, *envelope, {.refuseLabel = RefusedLabel})) << text;
    Value v;
    // The placeholder turns a codec failure into a readable mismatch instead of a read of an empty
    // optional.
    EXPECT_EQ(fast, CodecLine(text, *envelope, v).value_or("(fails)")) << text;
  }
}

TEST(Transcode, LeavesErrorEventsAndOddTextsToTheCodec) {
  const TypeDesc* envelope = nullptr;
  for (const TypeDesc* t : StreamEventTypes()) {
    if (t->name == "CreateResponseResponseBody") envelope = t;
  }
  ASSERT_NE(envelope, nullptr);
  const char* const kDeclined[] = {
      R"({"event":"message","data":{"type":"error","code":"x","message":"m","param":null,"sequence_number":1}})",
      R"({"event":"message","data":{"type":"response.output_text.delta","TYPE":"x","sequence_number":1}})",
      R"({"event":"message","data":{"type":"response.output_text.delta","sequence_number":1.5}})",
      R"({"event":"message","data":{"type":"response.output_text.delta","sequence_number":"1"}})",
      R"({"event":"message","data":{"type":"response.output_text.delta","delta":"x"})",
      R"({"event":"message","data":{"type":"response.output_text.delta","delta":"x"}} {})",
      R"({"event":"message","d\u0061ta":{}})",
  };
  for (const char* text : kDeclined) {
    std::string fast;
    EXPECT_FALSE(TranscodeJSON(fast, text, *envelope, {.refuseLabel = RefusedLabel})) << text;
    EXPECT_EQ(fast, "");
  }
}

}  // namespace
}  // namespace vorn::sdk::utils
