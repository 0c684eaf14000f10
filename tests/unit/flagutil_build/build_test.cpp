// The request builder over fixture commands: every flag kind with its checks and texts, bodies from --body,
// files and standard input with flags applied over them, the whole-body conflict, and when required flags
// may be missing.
#include "flagutil/build.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/filecontent.h"
#include "flagutil/flags.h"
#include "unit/flagutil_build/fixtures.h"

namespace vorn::flagutil::buildtest {
namespace {

using sdk::utils::Value;

// Shared by the color row here and by the check test further down. The order is part of the
// expected texts: the refusal of an unknown value lists the options as "red, green", so a change
// of order changes those messages.
constexpr std::string_view kColors[] = {"red"sv, "green"sv};

// One row per kind, all under Body; the path row is the only required one.
constexpr FlagMeta kItemRows[] = {
    {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
    {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString, .MinLength = 3},
    {.FlagName = "count"sv,
     .FieldPath = "Body.Count"sv,
     .Kind = FlagKindInt64,
     .Optional = true,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 10},
    {.FlagName = "big"sv,
     .FieldPath = "Body.Count"sv,
     .Kind = FlagKindInt64,
     .Optional = true,
     .HasMinimum = true,
     .Minimum = -9007199254740992.0,
     .HasMaximum = true,
     .Maximum = 9007199254740992.0},
    {.FlagName = "ratio"sv,
     .FieldPath = "Body.Ratio"sv,
     .Kind = FlagKindFloat64,
     .Optional = true,
     .HasMaximum = true,
     .Maximum = 0.25},
    {.FlagName = "enabled"sv, .FieldPath = "Body.Enabled"sv, .Kind = FlagKindBool, .Optional = true},
    {.FlagName = "tag"sv, .FieldPath = "Body.Tags"sv, .Kind = FlagKindStringArray, .Optional = true},
    {.FlagName = "at"sv, .FieldPath = "Body.At"sv, .Kind = FlagKindDateTime, .Optional = true},
    {.FlagName = "day"sv, .FieldPath = "Body.Day"sv, .Kind = FlagKindDate, .Optional = true},
    {.FlagName = "color"sv, .FieldPath = "Body.Color"sv, .Kind = FlagKindEnum, .Optional = true, .EnumValues = kColors},
    {.FlagName = "note"sv, .FieldPath = "Body.Note"sv, .Kind = FlagKindJSON, .Optional = true},
    {.FlagName = "sub"sv, .FieldPath = "Body.Sub"sv, .Kind = FlagKindJSON, .Optional = true},
    {.FlagName = "extra"sv, .FieldPath = "Body.Extra"sv, .Kind = FlagKindJSON, .Optional = true},
    {.FlagName = "data"sv, .FieldPath = "Body.Data"sv, .Kind = FlagKindBytes, .Optional = true},
};

// Writes the content under a directory named for the process id, so test processes running side by
// side do not share files. Within one process the same name means the same path: a second call
// truncates and rewrites it, as two tests do with a.txt, both times with the content "A".
std::string TempFile(std::string_view name, std::string_view content) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / ("vorn-build-" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  p /= name;
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the path is returned, so a caller can read the whole content at once.
  std::ofstream(p, std::ios::binary) << content;
  return p.string();
}

// What one run left behind, in three texts that can be compared directly. The warnings are filled
// in on success and on failure alike, so a test can also assert that a refused request warned
// about nothing.
struct Outcome {
  std::string body;  // the Body field as sent, or empty on error
  std::string error;
  std::string warnings;
};

// Parses the arguments in a fresh harness, builds the request and encodes the part named by
// bodyField, or the whole request when that is empty. The bodyFlag names the flag that carries a
// whole body; an empty one leaves the request without such a flag. For a row such as --count 10
// with bodyField "Body", the result's body is the JSON of the Body field, without the path fields.
Outcome RunBuild(std::span<const FlagMeta> rows, const TypeDesc& type, std::string_view bodyField,
                 std::string_view bodyFlag, const std::vector<std::string>& args, BuildOptions options = {},
                 bool withBody = true) {
  Harness h(rows, withBody);
  cmdline::Command& cmd = h.Parse(args);
  auto req = BuildRequest(cmd, type, rows, bodyField, bodyFlag, options);
  Outcome out;
  // Taken before the result is looked at, because the error branch returns early. The agent-mode
  // tests depend on this when they expect empty warnings next to an error.
  out.warnings = h.err.str();
  if (!req) {
    out.error = req.error().Text();
    return out;
  }
  if (bodyField.empty()) {
    out.body = Encode(*req, type);
  } else {
    auto ref = navigateToField(*req, bodyField);
    // A path that cannot be walked puts its error text into body, so the comparison in the test
    // fails and shows the reason.
    out.body = ref ? Encode(*ref->value, *ref->type) : ref.error().Text();
  }
  return out;
}

// Runs one flag, or one repeated flag, per case and compares error, encoded body and warnings
// together. Expected bodies hold "name":"" wherever --name is not given: that field is encoded
// even when empty, while the optional fields that were not set are left out.
TEST(BuildRequest, EveryFlagKind) {
  // Four bytes, the last one not printable, so the bytes case shows that file content passes
  // through unchanged: "raw" encodes to cmF3 and the byte 1 to AQ==, which gives the expected
  // "cmF3AQ==".
  std::string dataFile = TempFile("data.bin", "raw\x01");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string body;
    std::string error;
    std::string warnings;
  };
  // A value outside its range or under its minimum length warns and is still sent, but becomes an
  // error with --agent-mode. A value of the wrong form, a non-finite number or an unknown enum
  // value fails in either mode. The --big cases need integer comparison: 9007199254740993 is 2^53
  // + 1 and rounds to 9007199254740992 as a double, so a comparison in doubles would find it equal
  // to the maximum and give no warning. The message must print the value's own digits for the same
  // reason.
  const Case kCases[] = {
      {"string", {"--name", "abc"}, R"({"name":"abc"})", "", ""},
      {"string shorter than its minimum warns and is sent",
       {"--name", "ab"},
       R"({"name":"ab"})",
       "",
       "Warning: invalid value for --name: \"ab\" is shorter than the minimum length 3\n"},
      {"string shorter than its minimum fails in agent mode",
       {"--name", "ab", "--agent-mode"},
       "",
       R"(invalid value for --name: "ab" is shorter than the minimum length 3)",
       ""},
      {"empty string under a minimum",
       {"--name", "", "--agent-mode"},
       "",
       "invalid value for --name: empty (the schema requires at least 3 character(s)); omit the flag to leave the "
       "field unset",
       ""},
      {"bool", {"--enabled"}, R"({"enabled":true,"name":""})", "", ""},
      {"int64 at its maximum", {"--count", "10"}, R"({"count":10,"name":""})", "", ""},
      {"int64 above its maximum warns and is sent",
       {"--count", "11"},
       R"({"count":11,"name":""})",
       "",
       "Warning: invalid value for --count: 11 is above the maximum 10\n"},
      {"int64 below its minimum fails in agent mode",
       {"--count", "0", "--agent-mode"},
       "",
       "invalid value for --count: 0 is below the minimum 1",
       ""},
      {"int64 one past a bound no double tells apart from it",
       {"--big", "9007199254740993"},
       R"({"count":9007199254740993,"name":""})",
       "",
       "Warning: invalid value for --big: 9007199254740993 is above the maximum 9007199254740992\n"},
      {"int64 below a bound is named in its own digits",
       {"--big", "-9223372036854775808"},
       R"({"count":-9223372036854775808,"name":""})",
       "",
       "Warning: invalid value for --big: -9223372036854775808 is below the minimum -9007199254740992\n"},
      {"int64 at a bound beyond 2^53",
       {"--big", "-9007199254740992"},
       R"({"count":-9007199254740992,"name":""})",
       "",
       ""},
      {"float64 above its maximum",
       {"--ratio", "0.5"},
       R"({"name":"","ratio":0.5})",
       "",
       "Warning: invalid value for --ratio: 0.5 is above the maximum 0.25\n"},
      {"float64 NaN fails even when lenient",
       {"--ratio", "NaN"},
       "",
       "invalid value for --ratio: NaN is not a finite number",
       ""},
      {"float64 infinity", {"--ratio", "-Inf"}, "", "invalid value for --ratio: -Inf is not a finite number", ""},
      {"string array", {"--tag", "a", "--tag", "b"}, R"({"name":"","tags":["a","b"]})", "", ""},
      {"date-time with fraction and offset",
       {"--at", "2024-01-15T10:30:00.5+02:00"},
       R"({"at":"2024-01-15T10:30:00.5+02:00","name":""})",
       "",
       ""},
      {"date-time with a blank for T",
       {"--at", "2024-01-15 10:30:00Z"},
       "",
       R"(invalid value for --at: expected RFC3339 format (e.g., 2024-01-15T10:30:00Z), got "2024-01-15 10:30:00Z")",
       ""},
      {"date", {"--day", "2024-01-15"}, R"({"day":"2024-01-15","name":""})", "", ""},
      {"calendar-invalid date",
       {"--day", "2024-02-30"},
       "",
       R"(invalid value for --day: expected date format (e.g., 2024-01-15), got "2024-02-30")",
       ""},
      {"enum", {"--color", "green"}, R"({"color":"green","name":""})", "", ""},
      {"enum outside its values",
       {"--color", "blue"},
       "",
       R"(invalid value for --color: "blue"; valid options: red, green)",
       ""},
      {"enum given empty",
       {"--color", ""},
       "",
       "invalid value for --color: empty; valid options: red, green (omit the flag to leave the field unset)",
       ""},
      {"json null on an optional-nullable is an explicit null",
       {"--note", "null"},
       R"({"name":"","note":null})",
       "",
       ""},
      {"json text on an optional-nullable", {"--note", R"("hi")"}, R"({"name":"","note":"hi"})", "", ""},
      {"json record", {"--sub", R"({"name":"n"})"}, R"({"name":"","sub":{"name":"n"}})", "", ""},
      {"json null clears an optional record", {"--sub", "null"}, R"({"name":""})", "", ""},
      {"json that is no JSON goes into an any-value as text",
       {"--extra", "abc"},
       R"({"extra":"abc","name":""})",
       "",
       ""},
      {"json object into an any-value", {"--extra", R"({"a":1})"}, R"({"extra":{"a":1},"name":""})", "", ""},
      {"bytes from unpadded base64", {"--data", "b64:aGk"}, R"({"data":"aGk=","name":""})", "", ""},
      {"bytes from a file", {"--data", "file:" + dataFile}, R"({"data":"cmF3AQ==","name":""})", "", ""},
      {"bytes as literal text", {"--data", "hi"}, R"({"data":"aGk=","name":""})", "", ""},
      {"bytes from bad base64",
       {"--data", "b64:!!"},
       "",
       "invalid base64 for --data: illegal base64 data at input byte 0",
       ""},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = c.args;
    // The id row is required, so without this pair each case would end in the missing-flag error
    // before its own flag was judged. The arguments are copied first because the case table is
    // const.
    args.insert(args.begin(), {"--id", "x"});
    Outcome out = RunBuild(kItemRows, ItemRequest, "Body", "", args);
    EXPECT_EQ(out.error, c.error) << c.name;
    EXPECT_EQ(out.body, c.body) << c.name;
    EXPECT_EQ(out.warnings, c.warnings) << c.name;
  }
}

// Compares the start of the message and leaves the decoder's own wording after the colon open. The
// input "{" is an object cut short, so it fails as JSON before any field of the record is matched.
TEST(BuildRequest, JSONRowThatDoesNotDecode) {
  Outcome out = RunBuild(kItemRows, ItemRequest, "Body", "", {"--id", "x", "--sub", "{"});
  EXPECT_TRUE(out.error.starts_with("invalid value for --sub: error unmarshalling json response body: ")) << out.error;
}

// ---- secrets in messages ----

inline constexpr FieldDesc kVaultFields[] = {
    {"Pass"sv, kText, R"(json:"pass")"sv, sdk::utils::kSecretField},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Note"sv, Ptr(kText), R"(json:"note,omitzero")"sv},
};
// Pass is the one field that carries the secret mark. Label and Note are unmarked, so for flags
// that point at them the flag's name alone decides whether the value is hidden.
inline constinit const TypeDesc Vault = sdk::utils::Record(kPkg, "Vault"sv, kVaultFields);
inline constexpr FieldDesc kVaultRequestFields[] = {
    {"Body"sv, Ptr(Vault), R"(request:"mediaType=application/json")"sv},
};
// Wraps Vault in a Body field, which is why the paths in these tests begin with "Body.". It has to
// follow Vault, since its field table refers to that descriptor.
inline constinit const TypeDesc VaultRequest = sdk::utils::Record(kPkg, "VaultRequest"sv, kVaultRequestFields);

// A flag counts as secret when the model marks the field its path leads to, or when its own name
// reads like a credential. The table keeps the two grounds apart by pointing the name cases at the
// unmarked Label field.
TEST(SecretFlags, ByModelMarkNameOrCredentialFlag) {
  struct Case {
    std::string_view flag;
    std::string_view path;
    bool secret;
  };
  // The word "pass" is no ground by itself: the same flag name is secret on Body.Pass and not on
  // Body.Missing or Body.Label.Deeper, so the first answer comes from the field's mark. The name
  // test is also finer than a search for "token" or "key", since session-token is secret while
  // max-tokens, key-id and idempotency-key are not.
  const Case kCases[] = {
      {"pass", "Body.Pass", true},                                                    // the model marks the field
      {"label", "Body.Label", false},        {"webhook-secret", "Body.Label", true},  // the name says so
      {"session-token", "Body.Label", true}, {"client-password", "Body.Label", true},
      {"bearer-auth", "Body.Label", true},   {"max-tokens", "Body.Label", false},  // counts, not secrets
      {"key-id", "Body.Label", false},       {"idempotency-key", "Body.Label", false},
      {"pass", "Body.Missing", false},  // a path that leads nowhere marks nothing
      {"pass", "Body.Label.Deeper", false},
  };
  for (const auto& c : kCases) {
    // Name and path are the two members set, so the answer must not depend on the row's kind,
    // limits or other settings.
    const FlagMeta row{.FlagName = c.flag, .FieldPath = c.path};
    EXPECT_EQ(IsSecretFlag(&VaultRequest, row), c.secret) << c.flag << " " << c.path;
  }
  // With no request type there is no field to look up a mark on, and the name "pass" does not
  // decide alone, so the answer is false. The null pointer is a permitted argument here.
  EXPECT_FALSE(IsSecretFlag(nullptr, FlagMeta{.FlagName = "pass", .FieldPath = "Body.Pass"}));
}

// Covers the places where a flag's value could be repeated to the user: the range warning, the
// decode error and the hint that shows how to quote plain text.
TEST(SecretFlags, MessagesLeaveTheValueOut) {
  // The rows come in pairs that differ in secrecy. Both text rows have the minimum 12, so
  // "hunter2" with 7 characters and "short" with 5 each warn. The rows note-secret and note share
  // one field and one kind, so any difference between their messages comes from the name.
  const FlagMeta rows[] = {
      {.FlagName = "pass"sv, .FieldPath = "Body.Pass"sv, .Kind = FlagKindString, .Optional = true, .MinLength = 12},
      {.FlagName = "label"sv, .FieldPath = "Body.Label"sv, .Kind = FlagKindString, .Optional = true, .MinLength = 12},
      {.FlagName = "note-secret"sv, .FieldPath = "Body.Note"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "note"sv, .FieldPath = "Body.Note"sv, .Kind = FlagKindJSON, .Optional = true},
  };
  struct Case {
    std::vector<std::string> args;
    std::string error;
    std::string warnings;
    std::string hint;  // of a FlagHintError
  };
  // For a secret flag the warning shows [REDACTED] and the hint shows the placeholder <value>,
  // where an ordinary flag shows its text. The hint is meant for plain words given to a JSON flag:
  // my words gets one, while "open, which starts with a quotation mark and never closes it, does
  // not.
  const Case kCases[] = {
      {{"--pass", "hunter2"},
       "",
       "Warning: invalid value for --pass: \"[REDACTED]\" is shorter than the minimum length 12\n",
       ""},
      {{"--label", "short"},
       "",
       "Warning: invalid value for --label: \"short\" is shorter than the minimum length 12\n",
       ""},
      {{"--note-secret", "hunter2"},
       "invalid value for --note-secret: error unmarshalling json response body: invalid character 'h' looking for "
       "beginning of value",
       "",
       "--note-secret takes a JSON value; a plain text is written '\"<value>\"'"},
      {{"--note", "my words"},
       "invalid value for --note: error unmarshalling json response body: invalid character 'm' looking for "
       "beginning of value",
       "",
       "--note takes a JSON value; a plain text is written '\"my words\"'"},
      // A value that already begins as a JSON text is a mistake of another kind: no hint.
      {{"--note", "\"open"},
       "invalid value for --note: error unmarshalling json response body: unexpected end of JSON input",
       "",
       ""},
  };
  for (const auto& c : kCases) {
    Harness h(rows, true);
    cmdline::Command& cmd = h.Parse(c.args);
    auto req = BuildRequest(cmd, VaultRequest, rows, "Body", "", {});
    // Checked before the branch on the error, because the cases that succeed have a warning as
    // their whole visible result.
    EXPECT_EQ(h.err.str(), c.warnings) << c.args[0];
    if (c.error.empty()) {
      // The streamed operand is evaluated only when the expectation fails, so error() is not asked
      // for on a request that was built. The same pattern is used in the later tests.
      EXPECT_TRUE(req) << c.args[0] << ": " << req.error().Text();
      continue;
    }
    ASSERT_FALSE(req) << c.args[0];
    EXPECT_EQ(req.error().Text(), c.error);
    // The hint travels as its own error type and is not part of Text(). No such error is treated
    // as an empty hint, so a single comparison covers both the cases with a hint and those
    // without.
    const auto* hinted = FindAs<FlagHintError>(req.error());
    EXPECT_EQ(hinted != nullptr ? hinted->hint : std::string(), c.hint) << c.args[0];
  }
}

// A flag that holds a secret and a one-of that fits no shape: the decode error quotes none of the value.
inline constexpr FieldDesc kGrantFields[] = {{"Grant"sv, Ptr(Schedule), R"(json:"grant,omitzero")"sv}};
inline constinit const TypeDesc Grant = sdk::utils::Record(kPkg, "Grant"sv, kGrantFields);
inline constexpr FieldDesc kGrantRequestFields[] = {
    {"Body"sv, Ptr(Grant), R"(request:"mediaType=application/json")"sv},
};
// Also the request type for the union row in the test of a single field's text, since the path
// Body.Grant leads nowhere in ItemRequest.
inline constinit const TypeDesc GrantRequest = sdk::utils::Record(kPkg, "GrantRequest"sv, kGrantRequestFields);

// Three rows lead to the same field, so the same value runs through the JSON kind and the union
// kind. Both ways of decoding have to hide the value under a secret name, and the neutral name
// shows that it is quoted otherwise.
TEST(SecretFlags, DecodeErrorsQuoteNoneOfTheValue) {
  const FlagMeta rows[] = {
      {.FlagName = "grant"sv, .FieldPath = "Body.Grant"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "grant-secret"sv, .FieldPath = "Body.Grant"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "grant-token"sv, .FieldPath = "Body.Grant"sv, .Kind = FlagKindUnion, .Union = &kScheduleUnion},
  };
  // Well-formed JSON on purpose: it gets past the parser and fails later, when the type "weekly"
  // matches no variant. That later error is the one that quotes the entire object, code included,
  // and so the one that needs redaction.
  const std::string value = R"({"type":"weekly","code":"c-77"})";
  const std::string_view tail = " into any supported union types for Schedule";
  struct Case {
    std::string_view flag;
    std::string quoted;
  };
  const Case kCases[] = {
      {"grant", "`" + value + "`"},
      {"grant-secret", "`[REDACTED]`"},
      {"grant-token", "`[REDACTED]`"},
  };
  for (const auto& c : kCases) {
    Harness h(rows, true);
    cmdline::Command& cmd = h.Parse({"--" + std::string(c.flag), value});
    auto req = BuildRequest(cmd, GrantRequest, rows, "Body", "", {});
    ASSERT_FALSE(req) << c.flag;
    EXPECT_EQ(req.error().Text(), "invalid value for --" + std::string(c.flag) +
                                      ": error unmarshalling json response body: could not unmarshal " + c.quoted +
                                      std::string(tail));
  }
}

// The name is given and valid, which leaves the path row as the sole gap. The error names the flag
// the user types, --id, and not the field path ID.
TEST(BuildRequest, MissingRequiredFlagNamesTheFlag) {
  Outcome out = RunBuild(kItemRows, ItemRequest, "Body", "", {"--name", "abc"});
  EXPECT_EQ(out.error, "missing required flag: --id");
}

// Tests the path walk directly, without a command or flags. A failure has to name the segment, the
// full path and the type that was met there, because the rows are tables whose paths are checked
// at run time.
TEST(FieldPaths, WalkAndConvert) {
  RegisterFixtures();
  struct Case {
    std::string path;
    const TypeDesc* type;
    Value value;
    std::string error;
  };
  // Conversion is narrow: the double 3 fits the integer Count field and a plain text fits the enum
  // field, but a bool is not turned into the text "true". Body.Nope fails because the record lacks
  // the field, Body.Name.X because a string has no fields to step into.
  const Case kCases[] = {
      {"Body.Name", &sdk::utils::kText, Value::Text("n"), ""},
      {"Body.Count", &sdk::utils::kDouble, Value::Double(3), ""},
      {"Body.Color", &sdk::utils::kText, Value::Text("red"), ""},
      {"Body.Nope", &sdk::utils::kText, Value::Text("x"),
       R"(field "Nope" not found at path "Body.Nope" (target type: buildtest.ItemBody))"},
      {"Body.Name.X", &sdk::utils::kText, Value::Text("x"),
       R"(expected struct at "X" in path "Body.Name.X", got string)"},
      {"Body.Name", &sdk::utils::kBool, Value::Bool(true),
       R"(cannot convert bool to string for field "Name" at path "Body.Name")"},
  };
  for (const Case& c : kCases) {
    // A new request for each case, so that what one write created on its way cannot help or
    // disturb the next.
    Value root = Value::MakeRecord(ItemRequest);
    Error err = setFieldByPath(root, c.path, *c.type, c.value);
    EXPECT_EQ(err.Text(), c.error) << c.path;
  }
  Value root = Value::MakeRecord(ItemRequest);
  // An Error tests true when it holds a failure, so ASSERT_FALSE means that the write succeeded.
  // The root starts without a Body; the walk creates it on the way to Count, and the encoding
  // below shows 3 as an integer next to the empty name.
  ASSERT_FALSE(setFieldByPath(root, "Body.Count", sdk::utils::kDouble, Value::Double(3)));
  EXPECT_EQ(Encode(root.field("Body"), T("*ItemBody")), R"({"count":3,"name":""})");
  // Only the steps before the last one are filled in by the walk. The last slot is returned as it
  // is, together with its type, so a caller can tell an unset optional from a set one; HeldType
  // looks through the optional to the record descriptor, which is compared by address.
  auto ref = navigateToField(root, "Body.Sub");
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->value->absent()) << "an absent optional field at the end stays absent";
  EXPECT_TRUE(ref->Optional());
  EXPECT_EQ(ref->HeldType(), &Sub);
}

// Neither row is required, so each test can give one of them alone. The first takes one file per
// flag, the second a comma-separated list in which an item may carry a file name of its own.
constexpr FlagMeta kUploadRows[] = {
    {.FlagName = "doc"sv, .FieldPath = "Doc"sv, .Kind = FlagKindFile, .Optional = true},
    {.FlagName = "docs"sv, .FieldPath = "Docs"sv, .Kind = FlagKindFileArray, .Optional = true},
};

// The bytes a file record's content stands for: a regular file is held as content read from disk when it is sent.
std::string ContentText(const Value& content) {
  // Content that is not a stream is held as plain bytes and can be returned directly.
  if (content.state() != Value::State::Stream) return content.asText();
  // A dynamic cast needs a polymorphic source type, so the pointer is first taken as a ByteStream.
  // The second cast then gives null for a stream of another kind, which is reported as text so
  // that the comparison fails with a reason.
  auto file = std::dynamic_pointer_cast<FileContent>(std::static_pointer_cast<ByteStream>(content.asStream().ptr));
  if (!file) return "(not a file)";
  std::string out(static_cast<size_t>(file->Size()), '\0');
  auto n = file->ReadAt(out.data(), out.size(), 0);
  // The result is tested before it is dereferenced, and a short read counts as a failure, so a
  // test never compares a partly filled buffer.
  return n && *n == out.size() ? out : "(unreadable)";
}

TEST(BuildRequest, Files) {
  std::string a = TempFile("a.txt", "A");
  std::string b = TempFile("b.txt", "B");
  Harness h(kUploadRows, false);
  // The comma separates files and the semicolon starts an option of one file. Here the first item
  // is read from a.txt but sent as x.txt, and the blank before b.txt is not part of its path.
  cmdline::Command& cmd = h.Parse({"--doc", a, "--docs", a + ";fileName=x.txt, b.txt"});
  // b.txt is relative: read from the working directory, so run from the files' directory.
  auto cwd = std::filesystem::current_path();
  // Changed after parsing and around the build alone, since that is when the paths are opened. It
  // is restored before the first assertion, because a failed ASSERT leaves the function and the
  // rest of the process would keep the changed directory. The relative b.txt must still be
  // readable afterwards, when its content is checked.
  std::filesystem::current_path(std::filesystem::path(a).parent_path());
  auto req = BuildRequest(cmd, UploadRequest, kUploadRows, "", "");
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(req) << req.error().Text();
  const Value& doc = req->field("Doc");
  EXPECT_EQ(doc.field("FileName").asText(), "a.txt");
  EXPECT_EQ(ContentText(doc.field("Content")), "A");
  const auto& docs = req->field("Docs").asList();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].field("FileName").asText(), "x.txt");
  EXPECT_EQ(ContentText(docs[0].field("Content")), "A");
  EXPECT_EQ(docs[1].field("FileName").asText(), "b.txt");
  EXPECT_EQ(ContentText(docs[1].field("Content")), "B");

  // Given again, a list adds its files after the earlier ones.
  Harness repeated(kUploadRows, false);
  // The three uses add up in order: b.txt and a.txt from the first, y.txt from the second and
  // nothing from the empty third. The same file on disk appears twice under two names, which is
  // allowed.
  auto more = BuildRequest(repeated.Parse({"--docs", b + "," + a, "--docs", a + ";fileName=y.txt", "--docs", ""}),
                           UploadRequest, kUploadRows, "", "");
  ASSERT_TRUE(more) << more.error().Text();
  std::vector<std::string> names;
  for (const Value& d : more->field("Docs").asList()) names.push_back(d.field("FileName").asText());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "a.txt", "y.txt"}));

  Harness empty(kUploadRows, false);
  // Three items that are all blank after trimming. Each is skipped, so the flag yields an empty
  // list and not an attempt to open a file with an empty name.
  auto none = BuildRequest(empty.Parse({"--docs", " , ,"}), UploadRequest, kUploadRows, "", "");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->field("Docs").asList().empty());
}

// A pipe can be read only once: named by two inputs of one request, under one name or two, it is refused before any
// input is read, where the second would read nothing and send an empty part. A file on disk may be named again.
TEST(BuildRequest, AStreamNamedTwiceIsRefusedBeforeAnyRead) {
  int fds[2];
  // The descriptors are non-blocking, so the read at the end returns at once if the byte is gone.
  // On a blocking pipe whose write end is still open, that read would hang the test.
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  // The single byte is the witness: whatever reads the pipe during the cases takes it away, and
  // the check at the end notices.
  ASSERT_EQ(::write(fds[1], "P", 1), 1);
  const std::string fd = "/proc/self/fd/" + std::to_string(fds[0]);
  // On Linux this is a second name for the same open pipe, so comparing the path texts would not
  // find the duplicate. The cases mix both names to make that matter.
  const std::string devFd = "/dev/fd/" + std::to_string(fds[0]);
  const std::string fifo = TempFile("fifo", "");
  // TempFile serves here to create the directory and form the path, but it leaves a regular file
  // there, and mkfifo fails on a name that exists. The FIFO never gets a writer, so a blocking
  // open for reading would wait forever if the refusal came too late.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string a = TempFile("a.txt", "A");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: built
  };
  const std::string once = " name the same pipe, which can be read only once";
  // The error quotes each input as it was typed, including the @ of --body but without the
  // fileName option. The last two cases mark the limits of the rule: a regular file may be named
  // three times, and a pipe named once is accepted.
  const Case kCases[] = {
      {{"--docs", fd + "," + fd}, "--docs \"" + fd + "\" and --docs \"" + fd + "\"" + once},
      {{"--doc", fd, "--docs", devFd + ";fileName=x"}, "--doc \"" + fd + "\" and --docs \"" + devFd + "\"" + once},
      {{"--docs", a, "--docs", fifo, "--docs", fifo}, "--docs \"" + fifo + "\" and --docs \"" + fifo + "\"" + once},
      {{"--body", "@" + fd, "--doc", devFd}, "--body \"@" + fd + "\" and --doc \"" + devFd + "\"" + once},
      {{"--docs", a + "," + a, "--doc", a}, ""},
      {{"--docs", a, "--doc", fd}, ""},
  };
  for (const Case& c : kCases) {
    // This harness has the body flag, unlike the one in the test above, because one case names the
    // pipe through --body.
    Harness h(kUploadRows);
    auto req = BuildRequest(h.Parse(c.args), UploadRequest, kUploadRows, "", "body");
    if (c.error.empty()) {
      EXPECT_TRUE(req) << c.args[1] << ": " << req.error().Text();
      continue;
    }
    ASSERT_FALSE(req) << c.args[1];
    EXPECT_EQ(req.error().Text(), c.error);
    EXPECT_NE(FindAs<cliValidationError>(req.error()), nullptr) << c.error;
  }
  // Holds for all the cases together, including the last one, which builds successfully with the
  // pipe as --doc. Building therefore only holds on to the pipe, and its content is left for the
  // time of sending.
  char got = 0;
  EXPECT_EQ(::read(fds[0], &got, 1), 1) << "the pipe was read";
  EXPECT_EQ(got, 'P');
  ::close(fds[0]);
  ::close(fds[1]);
  std::filesystem::remove(fifo);
}

// The list row repeats the path in its message because one flag may name several files; the single
// row has no need to. The path is shown without its fileName option. Both must be validation
// errors, so the type is checked as well as the text.
TEST(BuildRequest, UnreadableFilesAreValidationErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case kCases[] = {
      {{"--doc", "/nonexistent/f"}, "failed to read file for --doc: open /nonexistent/f: no such file or directory"},
      {{"--docs", "/nonexistent/f;fileName=x"},
       R"(failed to read file "/nonexistent/f" for --docs: open /nonexistent/f: no such file or directory)"},
  };
  for (const Case& c : kCases) {
    Harness h(kUploadRows, false);
    auto req = BuildRequest(h.Parse(c.args), UploadRequest, kUploadRows, "", "");
    ASSERT_FALSE(req);
    EXPECT_EQ(req.error().Text(), c.error);
    EXPECT_NE(FindAs<cliValidationError>(req.error()), nullptr);
  }
}

// The body rows: a required path field, a required body field, and a body field with a default.
constexpr FlagMeta kBodyRows[] = {
    {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
    {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString, .Required = true},
    {.FlagName = "count"sv,
     .FieldPath = "Body.Count"sv,
     .Kind = FlagKindInt64,
     .Optional = true,
     .HasDefault = true,
     .DefaultInt = 5},
};

// Covers where a body can come from and what its presence changes: required body rows are lifted,
// defaults are not applied, and flags that were given are written over it.
TEST(BuildRequest, BodyThenFlags) {
  std::string file = TempFile("body.json", R"({"name":"from-file"})");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string stdinData;  // piped, when not empty
    std::string body;
    std::string error;
  };
  // Count shows the rule for defaults: a body with count 2 keeps 2, a body without count gets
  // none, and with no body at all the default 5 is written. The ID row lies outside the body, so
  // no body can satisfy it. White space on standard input counts as no body, which brings back the
  // demand for --name, whereas null counts as a body and yields an empty record.
  const Case kCases[] = {
      {"body relaxes body rows; defaults do not overwrite it",
       {"--id", "x", "--body", R"({"name":"a","count":2})"},
       "",
       R"({"count":2,"name":"a"})",
       ""},
      {"a flag beside the body overrides its member",
       {"--id", "x", "--body", R"({"name":"a"})", "--name", "b"},
       "",
       R"({"name":"b"})",
       ""},
      {"path rows stay required", {"--body", R"({"name":"a"})"}, "", "", "missing required flag: --id"},
      {"body from a file", {"--id", "x", "--body", "@" + file}, "", R"({"name":"from-file"})", ""},
      {"body from a pipe", {"--id", "x"}, R"({"name":"piped"})", R"({"name":"piped"})", ""},
      {"an empty --body reads the pipe", {"--id", "x", "--body", ""}, R"({"name":"piped"})", R"({"name":"piped"})", ""},
      {"white space on the pipe is no body", {"--id", "x"}, " \n\t", "", "missing required flag: --name"},
      {"no body: flags and defaults", {"--id", "x", "--name", "n"}, "", R"({"count":5,"name":"n"})", ""},
      {"a body that is not JSON",
       {"--id", "x", "--body", "{"},
       "",
       "",
       "failed to parse --body as JSON: unexpected end of JSON input"},
      {"a piped body that is not JSON", {"--id", "x"}, "nope", "", ""},
      {"a body of null is a new empty body", {"--id", "x", "--body", "null"}, "", R"({"name":""})", ""},
      {"null on the pipe is a new empty body", {"--id", "x"}, " null\n", R"({"name":""})", ""},
  };
  for (const Case& c : kCases) {
    Harness h(kBodyRows);
    // An empty stdinData leaves the harness's own standard input in place, so it cannot be used in
    // this table to mean a pipe that delivers nothing.
    if (!c.stdinData.empty()) h.UseStdin(StdinSource::Kind::kOther, c.stdinData);
    auto req = BuildRequest(h.Parse(c.args), ItemRequest, kBodyRows, "Body", "body");
    // This one case is recognised by its input, because its error column is empty and only the
    // start of the message is compared. Without the branch it would be taken for a case that
    // should succeed.
    if (c.stdinData == "nope") {
      ASSERT_FALSE(req) << c.name;
      EXPECT_TRUE(req.error().Text().starts_with("failed to parse stdin as JSON: ")) << req.error().Text();
      continue;
    }
    if (!c.error.empty()) {
      ASSERT_FALSE(req) << c.name;
      EXPECT_EQ(req.error().Text(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(req) << c.name << ": " << req.error().Text();
    EXPECT_EQ(Encode(req->field("Body"), T("*ItemBody")), c.body) << c.name;
  }
}

// The same misspelt key is run in both modes. The lenient run sends the body without it, so the
// name is empty; agent mode refuses with the same sentence, without the "Warning: " prefix and the
// line end. The missing name itself is no error, since a given body lifts that demand.
TEST(BuildRequest, UnknownBodyKeyWarnsOrFails) {
  const std::string text = R"(--body: key "nmae" is not part of the request body and would be dropped )"
                           R"((did you mean "name" instead of "nmae"?))";
  Outcome lenient = RunBuild(kBodyRows, ItemRequest, "Body", "body", {"--id", "x", "--body", R"({"nmae":"a"})"});
  EXPECT_EQ(lenient.error, "");
  EXPECT_EQ(lenient.warnings, "Warning: " + text + "\n");
  EXPECT_EQ(lenient.body, R"({"name":""})");
  Outcome strict =
      RunBuild(kBodyRows, ItemRequest, "Body", "body", {"--id", "x", "--agent-mode", "--body", R"({"nmae":"a"})"});
  EXPECT_EQ(strict.error, text);
  EXPECT_EQ(strict.warnings, "");
}

// A body that leaves its required one-of to the flags is checked like any other: the key it drops would otherwise go
// unsent without a word, even in agent mode.
TEST(BuildRequest, BodyKeysAreCheckedWhenFlagsGiveTheOneOf) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString},
      {.FlagName = "schedule"sv, .FieldPath = "Body.Schedule"sv, .Kind = FlagKindUnion, .Union = &kScheduleUnion},
  };
  const std::string text = R"(--body: key "nmae" is not part of the request body and would be dropped )"
                           R"((did you mean "name" instead of "nmae"?))";
  // The body alone would lack its schedule, and the flag supplies it. The expected body holds the
  // name from one source and the one-of from the other, while the misspelt key is still reported.
  const std::vector<std::string> args = {"--body", R"({"name":"n","nmae":"x"})", "--schedule.once.run-at", "soon"};
  Outcome lenient = RunBuild(rows, ScheduleRequest, "Body", "body", args);
  EXPECT_EQ(lenient.error, "");
  EXPECT_EQ(lenient.warnings, "Warning: " + text + "\n");
  EXPECT_EQ(lenient.body, R"({"name":"n","schedule":{"run_at":"soon","type":"once"}})");
  std::vector<std::string> agent = args;
  agent.push_back("--agent-mode");
  Outcome strict = RunBuild(rows, ScheduleRequest, "Body", "body", agent);
  EXPECT_EQ(strict.error, text);
  EXPECT_EQ(strict.warnings, "");
}

// In agent mode a pipe that stays open without finishing must not block the command for good. The
// body on this pipe is valid, so the timeout is the one possible reason for the failure.
TEST(BuildRequest, AgentModeStdinTimeout) {
  Harness h(kBodyRows);
  auto stalled = h.UseStdin(StdinSource::Kind::kOther, R"({"name":"late"})", Pace::kStalled);
  cmdline::Command& cmd = h.Parse({"--id", "x", "--agent-mode"});
  auto start = std::chrono::steady_clock::now();
  auto req = BuildRequest(cmd, ItemRequest, kBodyRows, "Body", "body");
  auto waited = std::chrono::steady_clock::now() - start;
  // Released after the time is taken, so that it cannot shorten the wait, and before the first
  // ASSERT, which would leave the function and skip it.
  stalled->Release();
  ASSERT_FALSE(req);
  EXPECT_NE(FindAs<StdinTimeoutError>(req.error()), nullptr);
  EXPECT_EQ(req.error().Text(),
            "stdin body did not reach EOF within 1s — pipe the complete body promptly, use --body @- to wait for EOF, "
            "or --body @path to read a file");
  // The limit is one second; 50 ms of slack allow for timer differences. There is no upper bound,
  // so a slow machine does not fail the test.
  EXPECT_GE(waited, std::chrono::milliseconds(950));
}

// The row's path equals the body field, so this flag stands for the entire body just as --body
// does. Both values are the same harmless {}, which shows that the refusal depends on two sources
// being given and not on their content.
TEST(BuildRequest, WholeBodyConflict) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "body-param"sv, .FieldPath = "Body"sv, .Kind = FlagKindUnion, .Union = &kAutoUnion},
  };
  Outcome out = RunBuild(rows, AutoRequest, "Body", "body", {"--body", "{}", "--body-param", "{}"});
  EXPECT_EQ(out.error, "--body and --body-param both supply the whole request body; pass exactly one");
}

// Here the body field is Body.Data, the very field the bytes row writes. Once that flag is given
// the body is complete, and standard input must be left alone.
TEST(BuildRequest, WholeBodyBytesRowKeepsStdinUnread) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "body-param"sv, .FieldPath = "Body.Data"sv, .Kind = FlagKindBytes},
  };
  Harness h(rows);
  auto pipe = h.UseStdin(StdinSource::Kind::kOther, "raw bytes");
  auto req = BuildRequest(h.Parse({"--body-param", "b64:aGk="}), ItemRequest, rows, "Body.Data", "body");
  ASSERT_TRUE(req) << req.error().Text();
  // The counter is checked and not only the result, since a read whose bytes were then thrown away
  // would leave the request unchanged.
  EXPECT_EQ(pipe->reads.load(), 0);
  // The field holds the decoded bytes: aGk= becomes "hi". Base64 appears again only when the
  // request is encoded.
  EXPECT_EQ(req->field("Body").field("Data").asText(), "hi");
  // Without the row, the same pipe is read as the JSON body and fails to parse.
  Harness again(rows);
  again.UseStdin(StdinSource::Kind::kOther, "raw bytes");
  auto piped = BuildRequest(again.Parse({}), ItemRequest, rows, "Body.Data", "body");
  ASSERT_FALSE(piped);
  EXPECT_TRUE(piped.error().Text().starts_with("failed to parse stdin as JSON: ")) << piped.error().Text();
}

// No row gives a variant by flag; the JSON of --body alone decides which one is used and whether a
// default is added.
TEST(BuildRequest, UnionBodyDefaultsAndVariantConflict) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "body-param"sv, .FieldPath = "Body"sv, .Kind = FlagKindUnion, .Union = &kAutoUnion},
  };
  struct Case {
    std::string body;
    std::string sent;
    std::string error;
  };
  // An empty object receives the default policy "balanced". With model_id given, that default must
  // stay out, or the request would carry two members of which the variant sends one. When the user
  // names both, neither is dropped silently: the build fails.
  const Case kCases[] = {
      {"{}", R"({"policy":"balanced"})", ""},
      {R"({"model_id":"m"})", R"({"model_id":"m"})", ""},
      {R"({"model_id":"m","policy":"p"})", "",
       R"(--body names both "model_id" and "policy", but the request variant it selects carries only one of )"
       R"(them; keep exactly one)"},
  };
  for (const Case& c : kCases) {
    Outcome out = RunBuild(rows, AutoRequest, "Body", "body", {"--body", c.body});
    EXPECT_EQ(out.error, c.error) << c.body;
    EXPECT_EQ(out.body, c.sent) << c.body;
  }
}

// A check is the pass that sends in its other mode: what it refuses, the send refuses in the same words; it reads no
// file, FIFO or standard input, writes no warning, and a missing input is no refusal.
TEST(BuildRequest, ACheckRefusesWhatTheSendRefusesAndReadsNothing) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
      {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString, .MinLength = 3},
      {.FlagName = "color"sv, .FieldPath = "Body.Color"sv, .Kind = FlagKindEnum, .EnumValues = kColors},
      {.FlagName = "sub"sv, .FieldPath = "Body.Sub"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "data"sv, .FieldPath = "Body.Data"sv, .Kind = FlagKindBytes, .Optional = true},
  };
  // Kept without prefix or line end, because the same sentence serves as an error in strict mode
  // and, wrapped, as the send's warning.
  const std::string shortName = R"(invalid value for --name: "ab" is shorter than the minimum length 3)";
  const std::string dropped = R"(--body: key "nmae" is not part of the request body and would be dropped )"
                              R"((did you mean "name" instead of "nmae"?))";
  // The text begins with the source the user named. A body that arrives on standard input unasked
  // is called stdin, while --body @- is reported as --body, although its bytes come from the same
  // place.
  const std::string piped = R"(stdin: key "nmae" is not part of the request body and would be dropped )"
                            R"((did you mean "name" instead of "nmae"?))";
  // Check and send have separate error columns, since they differ where a value is missing or a
  // file would have to be read. There is one warnings column because a check is expected to write
  // none.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string stdinData;  // piped, when not empty
    std::string checkError;
    std::string sendError;
    std::string sendWarnings;
  };
  // In the second case the send stops at the missing --id before it looks at the color, while the
  // check passes over the gap and reports the color. The nonexistent paths prove that a check
  // opens nothing: opening them would give the error that the send reports.
  const Case kCases[] = {
      {"a value outside its set",
       {"--id", "x", "--color", "blue"},
       "",
       R"(invalid value for --color: "blue"; valid options: red, green)",
       R"(invalid value for --color: "blue"; valid options: red, green)",
       ""},
      {"a missing input is no refusal yet",
       {"--color", "blue"},
       "",
       R"(invalid value for --color: "blue"; valid options: red, green)",
       "missing required flag: --id",
       ""},
      {"a literal body that does not parse",
       {"--id", "x", "--body", "{"},
       "",
       "failed to parse --body as JSON: unexpected end of JSON input",
       "failed to parse --body as JSON: unexpected end of JSON input",
       ""},
      {"a JSON flag that does not decode",
       {"--id", "x", "--sub", "[1]"},
       "",
       "invalid value for --sub: error unmarshalling json response body: json: cannot unmarshal array into Go value "
       "of type map[string]json.RawMessage",
       "invalid value for --sub: error unmarshalling json response body: json: cannot unmarshal array into Go value "
       "of type map[string]json.RawMessage",
       ""},
      {"a warning is the send's to write", {"--id", "x", "--name", "ab"}, "", "", "", "Warning: " + shortName + "\n"},
      {"a warning strict mode refuses is refused by both",
       {"--id", "x", "--name", "ab", "--agent-mode"},
       "",
       shortName,
       shortName,
       ""},
      {"a dropped body key", {"--id", "x", "--body", R"({"nmae":"a"})"}, "", "", "", "Warning: " + dropped + "\n"},
      {"a body file is not read",
       {"--id", "x", "--body", "@/nonexistent/b.json"},
       "",
       "",
       "failed to read file for --body: open /nonexistent/b.json: no such file or directory",
       ""},
      {"a row's file is not read",
       {"--id", "x", "--data", "file:/nonexistent/d"},
       "",
       "",
       "failed to read file for --data: open /nonexistent/d: no such file or directory",
       ""},
      {"standard input is not read", {"--id", "x"}, R"({"nmae":"a"})", "", "", "Warning: " + piped + "\n"},
      {"standard input named by the body is not read",
       {"--id", "x", "--body", "@-"},
       R"({"nmae":"a"})",
       "",
       "",
       "Warning: " + dropped + "\n"},
  };
  for (const Case& c : kCases) {
    for (BuildMode mode : {BuildMode::kCheck, BuildMode::kSend}) {
      const bool check = mode == BuildMode::kCheck;
      // A new harness for each mode, because the error text and the read counter belong to it; a
      // warning from one pass must not be counted for the other.
      Harness h(rows);
      std::shared_ptr<FakeStdin> in;
      if (!c.stdinData.empty()) in = h.UseStdin(StdinSource::Kind::kOther, c.stdinData);
      cmdline::Command& cmd = h.Parse(c.args);
      auto req = BuildRequest(cmd, ItemRequest, rows, "Body", "body", {.mode = mode});
      const std::string want = check ? c.checkError : c.sendError;
      EXPECT_EQ(req ? std::string() : req.error().Text(), want) << c.name << (check ? " (check)" : " (send)");
      EXPECT_EQ(h.err.str(), check ? std::string() : c.sendWarnings) << c.name << (check ? " (check)" : " (send)");
      // Set for the cases that pipe something. The send has to read exactly once, which shows that
      // the zero of the check is due to its mode and not to an input nobody wanted.
      if (in) {
        EXPECT_EQ(in->reads.load(), check ? 0 : 1) << c.name << (check ? " (check)" : " (send)");
      }
    }
  }
}

// A check that no prompt will follow refuses a missing input as the send does, and still reads nothing: a body named
// in a file, or one that standard input may hold, counts as given.
TEST(BuildRequest, ACheckThatRefusesMissingInputsJudgesAsTheSendDoes) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
      {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString, .Required = true},
      {.FlagName = "data"sv, .FieldPath = "Body.Data"sv, .Kind = FlagKindBytes, .Optional = true},
  };
  struct Case {
    const char* name;
    // stdinBody in this table is what the caller tells the check about standard input; the check
    // does not find it out for itself.
    std::vector<std::string> args;
    bool stdinBody;
    std::string error;
  };
  const Case kCases[] = {
      {"a missing path input", {"--name", "abc"}, false, "missing required flag: --id"},
      {"a missing body input", {"--id", "x"}, false, "missing required flag: --name"},
      {"everything given", {"--id", "x", "--name", "abc"}, false, ""},
      {"a literal body gives the body's inputs", {"--id", "x", "--body", R"({"name":"abc"})"}, false, ""},
      {"a body file gives them unread", {"--id", "x", "--body", "@/nonexistent/b.json"}, false, ""},
      {"standard input may give them", {"--id", "x"}, true, ""},
  };
  for (const Case& c : kCases) {
    Harness h(rows);
    // The pipe holds a complete name in every case, even where stdinBody is false. The case with
    // only --id is still refused, so the judgement rests on the option and not on a look at the
    // pipe.
    std::shared_ptr<FakeStdin> in = h.UseStdin(StdinSource::Kind::kOther, R"({"name":"abc"})");
    cmdline::Command& cmd = h.Parse(c.args);
    auto req = BuildRequest(cmd, ItemRequest, rows, "Body", "body",
                            {.mode = BuildMode::kCheck, .stdinBody = c.stdinBody, .refuseMissing = true});
    EXPECT_EQ(req ? std::string() : req.error().Text(), c.error) << c.name;
    EXPECT_EQ(in->reads.load(), 0) << c.name;
    // Without the option a check refuses nothing that is missing, as before.
    auto plain = BuildRequest(cmd, ItemRequest, rows, "Body", "body", {.mode = BuildMode::kCheck});
    EXPECT_TRUE(plain) << c.name << ": " << plain.error().Text();
  }
}

// A form field's answer is checked by the same pass over its row alone.
TEST(BuildRequest, AFieldsTextIsCheckedOverItsRowAlone) {
  constexpr FlagMeta rows[] = {
      {.FlagName = "sub"sv, .FieldPath = "Body.Sub"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "note"sv, .FieldPath = "Body.Note"sv, .Kind = FlagKindJSON, .Optional = true},
      {.FlagName = "data"sv, .FieldPath = "Body.Data"sv, .Kind = FlagKindBytes, .Optional = true},
      {.FlagName = "grant"sv, .FieldPath = "Body.Grant"sv, .Kind = FlagKindUnion, .Union = &kScheduleUnion},
  };
  struct Case {
    // An index into the rows above, so a row put in front or moved changes which flag a case
    // tests.
    size_t row;
    const TypeDesc* type;
    std::string text;
    std::string error;
    std::string hint;
  };
  // Each case names its request type because the rows do not share one: the first three paths
  // exist in ItemRequest, the grant path in GrantRequest. The warning in the second case and the
  // file in the fifth are no refusals, so both give an empty error, even though the file does not
  // exist.
  const Case kCases[] = {
      {0, &ItemRequest, R"({"name":"n"})", "", ""},
      {0, &ItemRequest, R"({"nmae":"n"})", "", ""},  // a dropped key warns, and the check writes no warning
      {0, &ItemRequest, "[1]",
       "invalid value for --sub: error unmarshalling json response body: json: cannot unmarshal array into Go value "
       "of type map[string]json.RawMessage",
       ""},
      {1, &ItemRequest, "my words",
       "invalid value for --note: error unmarshalling json response body: invalid character 'm' looking for "
       "beginning of value",
       "--note takes a JSON value; a plain text is written '\"my words\"'"},
      {2, &ItemRequest, "file:/nonexistent/d", "", ""},  // a row that reads a file is checked when it is read
      {3, &GrantRequest, R"({"type":"weekly"})",
       "invalid value for --grant: error unmarshalling json response body: could not unmarshal "
       "`{\"type\":\"weekly\"}` into any supported union types for Schedule",
       ""},
  };
  for (const Case& c : kCases) {
    // Works on the bare text with no command and no parsed flags, so the other rows, and whether
    // anything else is missing, play no part.
    Error err = CheckFlagText(*c.type, rows[c.row], c.text);
    EXPECT_EQ(err.Text(), c.error) << c.text;
    const auto* hinted = FindAs<FlagHintError>(err);
    EXPECT_EQ(hinted != nullptr ? hinted->hint : std::string(), c.hint) << c.text;
  }
}

constexpr FlagMeta kGetRows[] = {
    {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
    {.FlagName = "limit"sv,
     .FieldPath = "Limit"sv,
     .Kind = FlagKindInt64,
     .Optional = true,
     .HasDefault = true,
     .DefaultInt = 10},
};

// Lifting the required check takes two things together: prompting is announced and no flag was
// given. Otherwise the missing flag is reported as usual.
TEST(BuildRequest, RequiredChecksLiftOnlyForPrompting) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool prompting;
    std::string error;
  };
  // The third case draws the line: with --limit 3 alone, the announced prompting no longer helps
  // and --id is demanded. The first two have the same empty arguments and differ only in the
  // option.
  const Case kCases[] = {
      {"no flags, prompting will run", {}, true, ""},
      {"no flags, no prompting", {}, false, "missing required flag: --id"},
      {"one flag given, prompting will run", {"--limit", "3"}, true, "missing required flag: --id"},
  };
  for (const Case& c : kCases) {
    Harness h(kGetRows, false);
    auto req = BuildRequest(h.Parse(c.args), GetRequest, kGetRows, "", "", {.promptingWillRun = c.prompting});
    if (!c.error.empty()) {
      ASSERT_FALSE(req) << c.name;
      EXPECT_EQ(req.error().Text(), c.error) << c.name;
      EXPECT_NE(FindAs<MissingRequiredFlagError>(req.error()), nullptr);
      continue;
    }
    ASSERT_TRUE(req) << c.name << ": " << req.error().Text();
    // The one case that gets here gave no flags, so the 10 comes from the row's default. Lifting
    // the required check does not stop defaults from being applied.
    EXPECT_EQ(req->field("Limit").asInt(), 10) << "rows with defaults are still written";
  }
  // A command whose request is the body follows the same rule.
  constexpr FlagMeta bodyRows[] = {
      {.FlagName = "name"sv, .FieldPath = "Name"sv, .Kind = FlagKindString, .Required = true},
  };
  Harness lifted(bodyRows);
  // ItemBody is itself the request here, so the body field is empty and the row's path is a bare
  // Name, but the body flag exists all the same.
  EXPECT_TRUE(BuildRequest(lifted.Parse({}), ItemBody, bodyRows, "", "body", {.promptingWillRun = true}));
  Harness kept(bodyRows);
  auto req = BuildRequest(kept.Parse({}), ItemBody, bodyRows, "", "body");
  ASSERT_FALSE(req);
  EXPECT_EQ(req.error().Text(), "missing required flag: --name");
}

// The union rows carry no Required mark, yet leaving them out fails: the demand comes from the
// request and not from the row. The message has to list the ways to satisfy it, as a union can be
// given whole or by the flags of one variant.
TEST(BuildRequest, RequiredUnionMissing) {
  constexpr FlagMeta scheduleRows[] = {
      {.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Kind = FlagKindString},
      {.FlagName = "schedule"sv, .FieldPath = "Body.Schedule"sv, .Kind = FlagKindUnion, .Union = &kScheduleUnion},
  };
  Outcome nested = RunBuild(scheduleRows, ScheduleRequest, "Body", "body", {"--name", "n"});
  EXPECT_EQ(nested.error,
            R"(missing required field "schedule" (--schedule, or --schedule.once.* / --schedule.cron.*))");
  // One member flag is enough to choose its variant, and the builder adds the matching
  // "type":"once" itself. The name row is not required and is sent empty.
  Outcome chosen = RunBuild(scheduleRows, ScheduleRequest, "Body", "body", {"--schedule.once.run-at", "soon"});
  EXPECT_EQ(chosen.error, "");
  EXPECT_EQ(chosen.body, R"({"name":"","schedule":{"run_at":"soon","type":"once"}})");

  constexpr FlagMeta connectorRows[] = {
      {.FlagName = "id"sv, .FieldPath = "ID"sv, .Kind = FlagKindString, .Required = true},
      {.FlagName = "body-param"sv, .FieldPath = "Body"sv, .Kind = FlagKindUnion, .Union = &kConnectorUnion},
  };
  // The id is given so that the missing path flag does not hide the error under test. Since the
  // union is the whole body, the message offers --body first and the row's own flags as the
  // alternative.
  Outcome whole = RunBuild(connectorRows, ConnectorRequest, "Body", "body", {"--id", "x"});
  EXPECT_EQ(whole.error,
            "the request body is missing or selects no variant; pass --body (or --body-param / --body-param.once.* / "
            "--body-param.cron)");
}

}  // namespace
}  // namespace vorn::flagutil::buildtest
