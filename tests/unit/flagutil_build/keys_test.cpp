// Body-key verification, closest-key hints, the required-union walk and its texts, and strictness.
#include "flagutil/keys.h"

#include <gtest/gtest.h>

#include "flagutil/build.h"
#include "sdk/utils/codec.h"
#include "unit/flagutil_build/fixtures.h"

namespace vorn::flagutil::buildtest {
namespace {

using sdk::utils::Value;

TEST(Keys, ClosestKey) {
  struct Case {
    std::string key;
    std::vector<std::string> known;
    std::string want;
  };
  const Case kCases[] = {
      {"nmae", {"count", "name"}, "name"},              // a transposition costs 2, below the limit 3 of four letters
      {"nm", {"name"}, ""},                             // three letters or fewer allow only a distance below 2
      {"Model-ID", {"count", "model_id"}, "model_id"},  // case, "_" and "-" do not count
      {"nam", {"nap", "nat"}, "nap"},                   // a tie goes to the first in sorted order
      {"zzzzzz", {"name"}, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(closestKey(c.key, c.known), c.want) << c.key;
  EXPECT_EQ(editDistance("kitten", "sitting"), 3);
  EXPECT_EQ(editDistance("héllo", "hello"), 1);
}

TEST(Keys, KnownKeysReachIntoUnionMembers) {
  RegisterFixtures();
  EXPECT_EQ(knownJSONKeys(AutoModel), (std::vector<std::string>{"judge_model_id", "model_id", "policy"}));
  EXPECT_EQ(knownJSONKeys(RouteBody), (std::vector<std::string>{"auto", "name"}));
  EXPECT_TRUE(bodyTypeIsUnion(AutoModel));
  EXPECT_FALSE(bodyTypeIsUnion(ItemBody));
  EXPECT_TRUE(isJSONSerialized(ItemBody));
  EXPECT_FALSE(isJSONSerialized(UploadRequest));
}

Value Decode(std::string_view text, const TypeDesc& type) {
  Value v;
  auto r = sdk::utils::UnmarshalJSON(text, v, type, {}, true);
  EXPECT_TRUE(r) << r.error().Text();
  return v;
}

// The parse of a text the check walks; a text that does not parse is walked as null.
json::Document Parsed(std::string_view text) {
  auto doc = json::Document::ParseView(text);
  return doc ? std::move(*doc) : *json::Document::Parse("null");
}

TEST(Keys, VerifyBodyKeys) {
  RegisterFixtures();
  struct Case {
    std::string text;
    const TypeDesc* type;
    const UnionMeta* u;
    std::string want;
    bool unionKind;
  };
  const Case kCases[] = {
      {R"({"name":"a"})", &ItemBody, nullptr, "", false},
      {R"({"name":"a","nmae":"b","zz":1})", &ItemBody, nullptr,
       R"(--body: keys "nmae", "zz" are not part of the request body and would be dropped )"
       R"((did you mean "name" instead of "nmae"?))",
       false},
      {R"([1,2])", &ItemBody, nullptr, "", false},
      // A known key set to null that the encoding leaves out is not reported ...
      {R"({"model_id":"m","judge_model_id":null})", &AutoModel, nullptr, "", false},
      // ... but with a value it belongs to the other variant.
      {R"({"model_id":"m","judge_model_id":"j"})", &AutoModel, nullptr,
       R"(--body: key "judge_model_id" is not part of the request body and would be dropped )"
       R"(("judge_model_id" belongs to a different request variant than the rest of the body))",
       true},
      {R"({"model_id":"m","policy":"p"})", &AutoModel, &kAutoUnion,
       R"(--body names both "model_id" and "policy", but the request variant it selects carries only one of )"
       R"(them; keep exactly one)",
       true},
      // Below the top of a one-of body a dropped key is a slip inside the variant: it warns like any other ...
      {R"({"type":"hook","sub":{"name":"a","nmae":"b"}})", &HookBody, nullptr,
       R"(--body: key "sub.nmae" is not part of the request body and would be dropped )"
       R"((did you mean "sub.name" instead of "sub.nmae"?))",
       false},
      // ... and one at the top, alone or beside it, means another variant was meant.
      {R"({"type":"hook","subb":{"name":"a"}})", &HookBody, nullptr,
       R"(--body: key "subb" is not part of the request body and would be dropped (did you mean "sub" instead of )"
       R"("subb"?))",
       true},
      {R"({"type":"hook","run_at":"r","sub":{"name":"a","zz":1}})", &HookBody, nullptr,
       R"(--body: keys "run_at", "sub.zz" are not part of the request body and would be dropped )"
       R"(("run_at" belongs to a different request variant than the rest of the body))",
       true},
  };
  for (const Case& c : kCases) {
    Value body;
    (void)sdk::utils::UnmarshalJSON(c.text, body, *c.type, {}, true);
    Error err = verifyBodyKeys("--body", Parsed(c.text).root(), body, *c.type, c.u);
    EXPECT_EQ(err.Text(), c.want) << c.text;
    EXPECT_EQ(FindAs<unionBodyKeyError>(err) != nullptr, c.unionKind) << c.text;
  }
}

TEST(Keys, VerifyKeysBelowTheTop) {
  RegisterFixtures();
  struct Case {
    std::string text;
    const TypeDesc* type;
    std::string want;
  };
  const Case kCases[] = {
      {R"({"name":"a","sub":{"name":"b","nmae":"c"}})", &ItemBody,
       R"(--body: key "sub.nmae" is not part of the request body and would be dropped )"
       R"((did you mean "sub.name" instead of "sub.nmae"?))"},
      // Free-form values keep every key.
      {R"({"name":"a","extra":{"any":{"thing":1}}})", &ItemBody, ""},
      // A nested one-of is held against the member it chose; a known key set to null is not reported.
      {R"({"name":"a","auto":{"model_id":"m","judge_model_id":"j"}})", &RouteBody,
       R"(--body: key "auto.judge_model_id" is not part of the request body and would be dropped )"
       R"(("auto.judge_model_id" belongs to a different request variant than the rest of the body))"},
      {R"({"name":"a","auto":{"model_id":"m","judge_model_id":null}})", &RouteBody, ""},
      {R"({"items":[{"content":{"type":"once","run_at":"r"}},{"content":{"type":"cron","cron_expression":"c","zz":1}}]})",
       &Entries, R"(--body: key "items[1].content.zz" is not part of the request body and would be dropped)"},
  };
  for (const Case& c : kCases) {
    Value body = Decode(c.text, *c.type);
    Error err = verifyBodyKeys("--body", Parsed(c.text).root(), body, *c.type, nullptr);
    EXPECT_EQ(err.Text(), c.want) << c.text;
    // Below the top a dropped key warns like any other, below the top of a one-of body too.
    EXPECT_EQ(FindAs<unionBodyKeyError>(err), nullptr) << c.text;
  }

  // A flag's value is named from its field's place in the body.
  EXPECT_EQ(JSONPathOfField(&ItemRequest, "Body.Sub"), "sub");
  EXPECT_EQ(JSONPathOfField(&ItemRequest, "Body.Sub.Name", "outer"), "outer.sub.name");
  const std::string list = R"([{"content":{"type":"once","run_at":"r","bogus":1}}])";
  const TypeDesc& entries = *sdk::utils::ResolveRef(ListOf(Entry));
  Value items = Decode(list, entries);
  EXPECT_EQ(VerifyValueKeys("--items", Parsed(list).root(), items, entries, "items").Text(),
            R"(--items: key "items[0].content.bogus" is not part of the request body and would be dropped)");
}

TEST(Keys, StrictOrWarn) {
  constexpr FlagMeta rows[] = {{.FlagName = "name"sv, .FieldPath = "Name"sv}};
  struct Case {
    std::vector<std::string> args;
    bool annotated;
    bool unionKind;
    bool returned;
  };
  const Case kCases[] = {
      {{}, false, false, false},
      {{"--agent-mode"}, false, false, true},
      {{"--agent-mode=false"}, false, false, false},
      {{}, true, false, true},
      {{}, false, true, true},
  };
  for (const Case& c : kCases) {
    Harness h(rows, false);
    cmdline::Command& cmd = h.Parse(c.args);
    if (c.annotated) cmd.SetAnnotation(kStrictBodyKeysAnnotation, "true");
    Error problem = NewError("bad key");
    if (c.unionKind) problem = MakeError<unionBodyKeyError>(problem);
    Error out = enforceStrictOrWarn(cmd, problem);
    EXPECT_EQ(static_cast<bool>(out), c.returned);
    EXPECT_EQ(h.err.str(), c.returned ? "" : "Warning: bad key\n");
  }
  EXPECT_FALSE(strictBodyKeys(nullptr));
}

TEST(Keys, MissingRequiredFieldTexts) {
  struct Case {
    MissingRequiredFieldError err;
    std::string want;
  };
  const Case kCases[] = {
      {{"items[0].content", "--content"}, R"(missing required field "items[0].content" (--content))"},
      {{"schedule", ""}, R"(missing required field "schedule")"},
      {{"", "--body-param, or --body-param.a.* / --body-param.b", "body"},
       "the request body is missing or selects no variant; pass --body (or --body-param / --body-param.a.* / "
       "--body-param.b)"},
      {{"", "", "body"}, "the request body is missing or selects no variant; pass --body"},
      {{"", "--body-param", ""}, "the request body is missing or selects no variant; pass --body-param"},
      {{"", "", ""}, "the request body is missing or selects no variant; provide a body that selects one variant"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.err.Message(), c.want);
    EXPECT_EQ(c.err.CLIReason(), "CLI_VALIDATION");
  }
}

TEST(Keys, RequiredUnionInsideAList) {
  RegisterFixtures();
  constexpr FlagMeta rows[] = {{.FlagName = "items"sv, .FieldPath = "Items"sv, .Kind = FlagKindJSON}};
  Value selected = Decode(R"({"items":[{"content":{"type":"cron","cron_expression":"* * * * *"}}]})", Entries);
  EXPECT_FALSE(validateRequiredUnionFields(selected, Entries, rows, "", "body"));
  Value empty = Decode(R"({"items":[{"content":{"type":"cron"}},{}]})", Entries);
  Error err = validateRequiredUnionFields(empty, Entries, rows, "", "body");
  EXPECT_EQ(err.Text(), R"(missing required field "items[1].content")");
  // An absent optional union is never reported.
  EXPECT_FALSE(validateRequiredUnionFields(Decode(R"({"name":"n"})", RouteBody), RouteBody, rows, "", ""));
  // Content that no variant took, kept as raw bytes, fills the union; there is no member below it to walk.
  Value raw = Decode(R"({"items":[{"content":{"type":"cron"}},{}]})", Entries);
  for (Value& item : raw.field("Items").asList()) {
    Value content = Value::MakeUnion(Schedule);
    content.asUnion().raw = "5";
    content.asUnion().hasRaw = true;
    item.field("Content") = std::move(content);
  }
  EXPECT_FALSE(validateRequiredUnionFields(raw, Entries, rows, "", "body"));
}

TEST(Keys, UnionFlagHint) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "input"sv, .FieldPath = "Body.Input"sv, .Kind = FlagKindUnion},
      {.FlagName = "schedule"sv, .FieldPath = "Body.Schedule"sv, .Kind = FlagKindUnion, .Union = &kScheduleUnion},
  };
  EXPECT_EQ(unionFlagHint(rows, "Body.Input"), "--input");
  EXPECT_EQ(unionFlagHint(rows, "Body.Schedule"), "--schedule, or --schedule.once.* / --schedule.cron.*");
  EXPECT_EQ(unionFlagHint(rows, "Body"), "");
}

}  // namespace
}  // namespace vorn::flagutil::buildtest
