// Union flags: the union, variant and expanded field flags with their annotations, and the union value built
// from the union's JSON, a variant's JSON or a variant's field flags.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flagutil/build.h"
#include "flagutil/register.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"
#include "support/values.h"
#include "unit/flagutil_meta/fixtures.h"

namespace vorn::flagutil {
namespace {

using cmdline::Command;
using sdk::utils::Value;
using namespace fixtures;

const OperationCommandRow kCreateSchedule = {.Name = "create",
                                             .GeneratedName = "create-agent-schedule",
                                             .OperationID = "createAgentSchedule",
                                             .RequestType = &CreateScheduleRequest,
                                             .Flags = kCreateScheduleFlags,
                                             .BodyField = "Body",
                                             .HasBodyFlag = true,
                                             .HasSchema = true};
const OperationCommandRow kEmbed = {
    .Name = "embed", .OperationID = "embed", .RequestType = &EmbedRequest, .Flags = kEmbedFlags};
const OperationCommandRow kUpdateEntry = {.Name = "update-catalog-entry",
                                          .OperationID = "updateCatalogEntry",
                                          .RequestType = &UpdateEntryRequest,
                                          .Flags = kUpdateEntryFlags};

std::unique_ptr<Command> BuildUnionCommand(const OperationCommandRow& def) {
  RegisterFixtures();
  auto cmd = NewOperationCommand(def, [](Command&, const cmdline::Args&) { return Error(); });
  EXPECT_TRUE(cmd.has_value()) << (cmd ? "" : cmd.error().Text());
  return cmd ? std::move(*cmd) : std::make_unique<Command>("broken");
}

TEST(UnionFlags, RegistrationAndAnnotations) {
  using Texts = std::optional<std::vector<std::string>>;
  struct Case {
    std::string_view flag;
    std::string_view key;
    Texts want;
  };
  const std::vector<std::string> kSchedule = {"schedule"};
  const Case kCases[] = {
      {"schedule", kAnnotationUnionMember, std::nullopt},
      {"schedule", kAnnotationPromptKind, std::vector<std::string>{"json"}},
      {"schedule", kAnnotationRequired, std::nullopt},
      {"schedule", kAnnotationPromptOrder, std::vector<std::string>{"2"}},
      {"schedule.once", kAnnotationUnionMember, kSchedule},
      {"schedule.once", kAnnotationBodyField, std::vector<std::string>{"body"}},
      {"schedule.once.run-at", kAnnotationUnionMember, kSchedule},
      {"schedule.once.run-at", kAnnotationRequired, std::vector<std::string>{"true"}},
      {"schedule.once.run-at", kAnnotationPromptOrder, std::vector<std::string>{"0"}},
      {"schedule.once.run-at", kAnnotationBodyField, std::vector<std::string>{"body"}},
      {"schedule.once.timezone", kAnnotationPromptOrder, std::vector<std::string>{"1"}},
      {"schedule.cron.cron-expression", kAnnotationUnionMember, kSchedule},
      {"agent-id", kAnnotationBodyField, std::nullopt},
  };
  auto cmd = BuildUnionCommand(kCreateSchedule);
  for (const Case& c : kCases) {
    cmdline::Flag* f = cmd->Flags().Lookup(c.flag);
    ASSERT_NE(f, nullptr) << c.flag;
    const std::vector<std::string>* got = f->Annotation(c.key);
    EXPECT_EQ(got ? Texts(*got) : std::nullopt, c.want) << "--" << c.flag << " " << c.key;
  }
  cmdline::Flag* schedule = cmd->Flags().Lookup("schedule");
  EXPECT_EQ(schedule->ShorthandText(), "s");
  EXPECT_EQ(schedule->usage, kScheduleUnion.TypeDescription);
  cmdline::Flag* once = cmd->Flags().Lookup("schedule.once");
  EXPECT_EQ(once->ShorthandText(), "");
  EXPECT_EQ(once->usage, "AgentScheduleSpec_Once variant as JSON");
  EXPECT_EQ(cmd->Flags().Lookup("schedule.once.timezone")->defValue, "UTC");
}

TEST(UnionFlags, BuildFromEachInput) {
  struct Case {
    const char* name;
    const OperationCommandRow* def;
    std::vector<std::string> args;
    std::vector<std::string_view> path;  // to the union field in the request
    std::string_view fieldType;          // its type expression, to encode it
    const char* wantJSON;                // nullptr: the field stays absent
    const char* wantErr;                 // a prefix of the error text
  };
  const Case kCases[] = {
      {"expanded fields with a field default",
       &kCreateSchedule,
       {"--schedule.once.run-at", "2024-01-15T10:30:00Z"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       R"({"run_at":"2024-01-15T10:30:00Z","timezone":"UTC","type":"once"})",
       nullptr},
      {"variant JSON without its discriminator",
       &kCreateSchedule,
       {"--schedule.interval", R"({"every_seconds":60})"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       R"({"every_seconds":60,"type":"interval"})",
       nullptr},
      {"a variant field flag beside the union JSON",
       &kCreateSchedule,
       {"--schedule", R"({"type":"cron","cron_expression":"0 * * * *"})", "--schedule.interval.every-seconds", "5"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "--schedule.interval.every-seconds cannot be used with --schedule, whose JSON gives the whole value; set the "
       "field in that JSON or leave out --schedule"},
      {"a variant JSON beside the union JSON",
       &kCreateSchedule,
       {"--schedule", R"({"type":"cron","cron_expression":"0 * * * *"})", "--schedule.once", "{}"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "--schedule.once cannot be used with --schedule, whose JSON gives the whole value; set the variant in that "
       "JSON or leave out --schedule"},
      {"a variant field flag beside the variant JSON",
       &kCreateSchedule,
       {"--schedule.once", R"({"timezone":"Asia/Tokyo"})", "--schedule.once.run-at", "2026-01-15T10:30:00Z"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "--schedule.once.run-at cannot be used with --schedule.once, whose JSON gives the whole variant; set the "
       "field in that JSON or leave out --schedule.once"},
      {"two variants",
       &kCreateSchedule,
       {"--schedule.once.run-at", "2024-01-15T10:30:00Z", "--schedule.cron.cron-expression", "0 * * * *"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "multiple union variants provided for --schedule; choose one of: once, interval, cron"},
      {"variant JSON naming another variant",
       &kCreateSchedule,
       {"--schedule.interval", R"({"type":"cron","every_seconds":60})"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "invalid value for --schedule.interval: "},
      {"union text that is not JSON",
       &kCreateSchedule,
       {"--schedule", "once"},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       "invalid value for --schedule: "},
      {"required discriminated union left to the later check",
       &kCreateSchedule,
       {},
       {"Body", "Schedule"},
       "AgentScheduleSpec",
       nullptr,
       nullptr},
      {"required plain union", &kEmbed, {}, {"Input"}, "EmbedInput", nullptr, "missing required flag: --input"},
      {"plain union JSON", &kEmbed, {"--input", R"(["a","b"])"}, {"Input"}, "EmbedInput", R"(["a","b"])", nullptr},
      {"nullable field from a variant field",
       &kUpdateEntry,
       {"--health-check.preflight.path", "/healthz"},
       {"HealthCheck"},
       "nullable[HealthCheck]",
       R"({"mode":"preflight","path":"/healthz"})",
       nullptr},
      {"nullable field given null",
       &kUpdateEntry,
       {"--health-check", "null"},
       {"HealthCheck"},
       "nullable[HealthCheck]",
       "null",
       nullptr},
      {"empty variant JSON",
       &kUpdateEntry,
       {"--health-check.off", "{}"},
       {"HealthCheck"},
       "nullable[HealthCheck]",
       R"({"mode":"off"})",
       nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cmd = BuildUnionCommand(*c.def);
    std::ostringstream errOut;
    cmd->SetErr(&errOut);
    ASSERT_FALSE(cmd->ParseFlags(c.args));

    Value root = Value::MakeRecord(*c.def->RequestType);
    Error err;
    for (const FlagMeta& row : c.def->Flags) {
      if (row.Kind == FlagKindUnion && !err) err = buildUnionField({*cmd}, root, row);
    }
    if (c.wantErr != nullptr) {
      ASSERT_TRUE(err);
      EXPECT_EQ(err.Text().substr(0, std::string_view(c.wantErr).size()), c.wantErr) << err.Text();
      continue;
    }
    ASSERT_FALSE(err) << err.Text();
    const Value* field = &root;
    for (std::string_view name : c.path) field = &field->field(name);
    if (c.wantJSON == nullptr) {
      EXPECT_TRUE(field->absent());
      continue;
    }
    auto type = sdk::utils::ResolveTypeExpr(c.fieldType, kPkg);
    ASSERT_TRUE(type.has_value());
    auto json = sdk::utils::MarshalJSON(*field, **type);
    ASSERT_TRUE(json.has_value()) << json.error().Text();
    EXPECT_EQ(*json, c.wantJSON);
  }
}

TEST(UnionFlags, AssembleAndInject) {
  RegisterFixtures();
  Value once = Value::MakeRecord(AgentScheduleSpecOnce);
  injectDiscriminator(once, "Type", "once");
  injectDiscriminator(once, "Missing", "x");  // no such field: nothing happens
  injectDiscriminator(once, "RunAt", "x");    // not a text field: nothing happens
  EXPECT_EQ(once.field("Type").asText(), "once");
  EXPECT_TRUE(once.field("RunAt").absent());

  Value u = assembleUnionValue(AgentScheduleSpec, "AgentScheduleSpecOnce", once);
  EXPECT_EQ(u.asUnion().member, 0);
  EXPECT_EQ(*u.asUnion().value, once);
  EXPECT_EQ(assembleUnionValue(AgentScheduleSpec, "Nope", once).asUnion().member, -1);
}

}  // namespace
}  // namespace vorn::flagutil
