// Request types, flag tables and a command harness for the request-builder tests, in a package of their own
// so they cannot collide with other tests' tables.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/process.h"
#include "cmdline/command.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/global_flags.h"
#include "support/typeexpr.h"
#include "tables/meta.h"

namespace vorn::flagutil::buildtest {

using ::vorn::sdk::utils::kAny;
using ::vorn::sdk::utils::kBool;
using ::vorn::sdk::utils::kBytes;
using ::vorn::sdk::utils::kDateTimeType;
using ::vorn::sdk::utils::kDateType;
using ::vorn::sdk::utils::kDouble;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::NullableOf;
using ::vorn::sdk::utils::Ptr;

using namespace std::literals;
using sdk::utils::FieldDesc;
using sdk::utils::TypeDesc;
using sdk::utils::UnionMemberDesc;

inline constexpr std::string_view kPkg = "buildtest"sv;

// ---- a body with one field per flag kind ----

inline constexpr std::string_view kColorValues[] = {"red"sv, "green"sv};
inline constinit const TypeDesc Color = sdk::utils::TextEnum(kPkg, "Color"sv, kColorValues, false);
inline constexpr FieldDesc kSubFields[] = {{"Name"sv, kText, R"(json:"name")"sv}};
inline constinit const TypeDesc Sub = sdk::utils::Record(kPkg, "Sub"sv, kSubFields);

inline constexpr FieldDesc kItemBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Count"sv, Ptr(kInt64), R"(json:"count,omitzero")"sv},
    {"Ratio"sv, Ptr(kDouble), R"(json:"ratio,omitzero")"sv},
    {"Enabled"sv, Ptr(kBool), R"(json:"enabled,omitzero")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitempty")"sv},
    {"At"sv, Ptr(kDateTimeType), R"(json:"at,omitzero")"sv},
    {"Day"sv, Ptr(kDateType), R"(json:"day,omitzero")"sv},
    {"Color"sv, Ptr(Color), R"(json:"color,omitzero")"sv},
    {"Note"sv, NullableOf(kText), R"(json:"note,omitzero")"sv},
    {"Sub"sv, Ptr(Sub), R"(json:"sub,omitzero")"sv},
    {"Extra"sv, kAny, R"(json:"extra,omitzero")"sv},
    {"Data"sv, kBytes, R"(json:"data,omitzero")"sv},
};
inline constinit const TypeDesc ItemBody = sdk::utils::Record(kPkg, "ItemBody"sv, kItemBodyFields);
inline constexpr FieldDesc kItemRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, Ptr(ItemBody), R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc ItemRequest = sdk::utils::Record(kPkg, "ItemRequest"sv, kItemRequestFields);

// ---- uploads ----

inline constexpr FieldDesc kUploadFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
inline constinit const TypeDesc Upload = sdk::utils::Record(kPkg, "Upload"sv, kUploadFields);
inline constexpr FieldDesc kUploadRequestFields[] = {
    {"Doc"sv, Ptr(Upload), R"(multipartForm:"file")"sv},
    {"Docs"sv, ListOf(Upload), R"(multipartForm:"file")"sv},
};
inline constinit const TypeDesc UploadRequest = sdk::utils::Record(kPkg, "UploadRequest"sv, kUploadRequestFields);

// ---- a request without a body ----

inline constexpr FieldDesc kGetRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
};
inline constinit const TypeDesc GetRequest = sdk::utils::Record(kPkg, "GetRequest"sv, kGetRequestFields);

// ---- one-of fields ----

inline constexpr FieldDesc kOnceFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"RunAt"sv, kText, R"(json:"run_at")"sv},
};
inline constinit const TypeDesc Once = sdk::utils::Record(kPkg, "Once"sv, kOnceFields);
inline constexpr FieldDesc kCronFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Expr"sv, kText, R"(json:"cron_expression")"sv},
};
inline constinit const TypeDesc Cron = sdk::utils::Record(kPkg, "Cron"sv, kCronFields);
inline constexpr UnionMemberDesc kScheduleMembers[] = {
    {"Once"sv, "once"sv, Once},
    {"Cron"sv, "cron"sv, Cron},
};
inline constinit const TypeDesc Schedule = sdk::utils::Union(kPkg, "Schedule"sv, kScheduleMembers, "type"sv, false);
inline constexpr FieldDesc kScheduleBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Schedule"sv, Schedule, R"(json:"schedule")"sv},
};
inline constinit const TypeDesc ScheduleBody = sdk::utils::Record(kPkg, "ScheduleBody"sv, kScheduleBodyFields);
inline constexpr FieldDesc kScheduleRequestFields[] = {
    {"Body"sv, ScheduleBody, R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc ScheduleRequest = sdk::utils::Record(kPkg, "ScheduleRequest"sv, kScheduleRequestFields);

// A request whose whole body is a one-of.
inline constexpr FieldDesc kConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, Schedule, R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc ConnectorRequest =
    sdk::utils::Record(kPkg, "ConnectorRequest"sv, kConnectorRequestFields);

// A one-of body whose member holds a record of its own, as a connector's access settings are.
inline constexpr FieldDesc kHookFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Sub"sv, Ptr(Sub), R"(json:"sub,omitzero")"sv},
};
inline constinit const TypeDesc Hook = sdk::utils::Record(kPkg, "Hook"sv, kHookFields);
inline constexpr UnionMemberDesc kHookBodyMembers[] = {
    {"Hook"sv, "hook"sv, Hook},
    {"Once"sv, "once"sv, Once},
};
inline constinit const TypeDesc HookBody = sdk::utils::Union(kPkg, "HookBody"sv, kHookBodyMembers, "type"sv, false);

// A best-fit one-of body with default JSON, as the auto-model body has.
inline constexpr FieldDesc kFixedFields[] = {{"ModelID"sv, kText, R"(json:"model_id")"sv}};
inline constinit const TypeDesc Fixed = sdk::utils::Record(kPkg, "Fixed"sv, kFixedFields);
inline constexpr FieldDesc kPolicyFields[] = {
    {"Policy"sv, kText, R"(json:"policy")"sv},
    {"JudgeModelID"sv, Ptr(kText), R"(json:"judge_model_id,omitzero")"sv},
};
inline constinit const TypeDesc Policy = sdk::utils::Record(kPkg, "Policy"sv, kPolicyFields);
inline constexpr UnionMemberDesc kAutoMembers[] = {
    {"Fixed"sv, "Fixed"sv, Fixed},
    {"Policy"sv, "Policy"sv, Policy},
};
inline constinit const TypeDesc AutoModel = sdk::utils::Union(kPkg, "AutoModel"sv, kAutoMembers, ""sv, false);
inline constexpr FieldDesc kAutoRequestFields[] = {
    {"Body"sv, AutoModel, R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc AutoRequest = sdk::utils::Record(kPkg, "AutoRequest"sv, kAutoRequestFields);
// The same one-of nested one level below the body.
inline constexpr FieldDesc kRouteBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Auto"sv, Ptr(AutoModel), R"(json:"auto,omitzero")"sv},
};
inline constinit const TypeDesc RouteBody = sdk::utils::Record(kPkg, "RouteBody"sv, kRouteBodyFields);

// Unions inside list elements.
inline constexpr FieldDesc kEntryFields[] = {{"Content"sv, Schedule, R"(json:"content")"sv}};
inline constinit const TypeDesc Entry = sdk::utils::Record(kPkg, "Entry"sv, kEntryFields);
inline constexpr FieldDesc kEntriesFields[] = {{"Items"sv, ListOf(Entry), R"(json:"items")"sv}};
inline constinit const TypeDesc Entries = sdk::utils::Record(kPkg, "Entries"sv, kEntriesFields);

inline constexpr const TypeDesc* kTypes[] = {
    &Color,    &Sub,       &ItemBody,    &ItemRequest,  &Upload,          &UploadRequest,    &GetRequest,
    &Once,     &Cron,      &Schedule,    &ScheduleBody, &ScheduleRequest, &ConnectorRequest, &Fixed,
    &Policy,   &AutoModel, &AutoRequest, &RouteBody,    &Entry,           &Entries,          &Hook,
    &HookBody,
};

inline void RegisterFixtures() {
  static const bool registered = (sdk::utils::RegisterTypesForTest(kTypes), true);
  (void)registered;
}

// ---- union metadata and tables ----

inline constexpr FlagMeta kOnceFieldRows[] = {
    {.FlagName = "schedule.once.run-at"sv, .FieldPath = "RunAt"sv, .Kind = FlagKindString},
};
inline constexpr FlagMeta kCronFieldRows[] = {
    {.FlagName = "schedule.cron.expr"sv, .FieldPath = "Expr"sv, .Kind = FlagKindString},
};
inline constexpr UnionVariantMeta kScheduleVariants[] = {
    {.DiscriminatorValue = "once"sv,
     .FlagName = "schedule.once"sv,
     .FieldName = "Once"sv,
     .CanExpand = true,
     .Fields = kOnceFieldRows},
    {.DiscriminatorValue = "cron"sv,
     .FlagName = "schedule.cron"sv,
     .FieldName = "Cron"sv,
     .CanExpand = true,
     .Fields = kCronFieldRows},
};
inline constexpr UnionMeta kScheduleUnion{
    .Discriminated = true, .DiscriminatorKey = "Type"sv, .Variants = kScheduleVariants};

inline constexpr FlagMeta kConnectorOnceRows[] = {
    {.FlagName = "body-param.once.run-at"sv, .FieldPath = "RunAt"sv, .Kind = FlagKindString},
};
inline constexpr UnionVariantMeta kConnectorVariants[] = {
    {.DiscriminatorValue = "once"sv,
     .FlagName = "body-param.once"sv,
     .FieldName = "Once"sv,
     .CanExpand = true,
     .Fields = kConnectorOnceRows},
    {.DiscriminatorValue = "cron"sv, .FlagName = "body-param.cron"sv, .FieldName = "Cron"sv},
};
inline constexpr UnionMeta kConnectorUnion{
    .Discriminated = true, .DiscriminatorKey = "Type"sv, .Variants = kConnectorVariants};

inline constexpr std::string_view kAutoVariantKeys[] = {"model_id"sv, "policy"sv, "judge_model_id"sv};
inline constexpr UnionMeta kAutoUnion{.VariantKeys = kAutoVariantKeys, .DefaultJSON = R"({"policy":"balanced"})"sv};

// ---- standard input ----

// How a fake standard input reaches its end: at once; after 1.2 s, longer than the agent-mode limit (for reads that
// must be waited for); or only once the test releases it, so that a limit always wins however loaded the machine.
enum class Pace { kPrompt, kSlow, kStalled };

// Standard input of a given kind holding data, read at the given pace.
class FakeStdin final : public StdinSource {
 public:
  FakeStdin(Kind kind, std::string data, Pace pace = Pace::kPrompt)
      : kind_(kind), data_(std::move(data)), pace_(pace) {}
  Kind Stat() override { return kind_; }
  Result<std::string> ReadAll() override {
    ++reads;
    if (pace_ == Pace::kSlow) std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    if (pace_ == Pace::kStalled) {
      std::unique_lock<std::mutex> lock(m_);
      released_.wait(lock, [this] { return isReleased_; });
    }
    return data_;
  }
  // Lets a stalled read end (the reader the limit left behind).
  void Release() {
    std::lock_guard<std::mutex> lock(m_);
    isReleased_ = true;
    released_.notify_all();
  }
  std::atomic<int> reads{0};

 private:
  Kind kind_;
  std::string data_;
  Pace pace_;
  std::mutex m_;
  std::condition_variable released_;
  bool isReleased_ = false;
};

// ---- a command with the table's flags, --body and the global --agent-mode ----

struct Harness {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* cmd = nullptr;
  std::ostringstream err;

  explicit Harness(std::span<const FlagMeta> table, bool withBody = true) {
    RegisterFixtures();
    root = std::make_unique<cmdline::Command>("vorn");
    testsupport::DeclareGlobalFlags(*root);
    auto child = std::make_unique<cmdline::Command>("run");
    RegisterFlags(*child, table);
    if (withBody) child->Flags().String("body", "", "", "Request body");
    cmd = root->AddCommand(std::move(child));
    cmd->SetErr(&err);
    // No test ever reads the test runner's own input: a terminal-like one until the test gives its own.
    UseStdin(StdinSource::Kind::kCharDevice);
  }

  // Runs the tree in a process whose standard input is a fake of the test's, waited for in agent mode as long as
  // deadline says (the real process's wait unless told).
  std::shared_ptr<FakeStdin> UseStdin(
      StdinSource::Kind kind, std::string data = {}, Pace pace = Pace::kPrompt,
      std::chrono::nanoseconds deadline = std::chrono::nanoseconds(kStdinBodyTimeout.nanos)) {
    auto fake = std::make_shared<FakeStdin>(kind, std::move(data), pace);
    ProcessEnv process = DetachedProcess();
    process.stdinDeadline = deadline;
    process.stdinSource = fake;
    KeepProcess(*root, std::move(process));
    return fake;
  }

  cmdline::Command& Parse(const std::vector<std::string>& args) {
    Error e = cmd->ParseFlags(args);
    EXPECT_FALSE(e) << e.Text();
    testsupport::ResolveParsed(*cmd);
    return *cmd;
  }
};

// The JSON the codec sends for a value of the given type.
inline std::string Encode(const sdk::utils::Value& v, const TypeDesc& type) {
  auto out = sdk::utils::MarshalJSON(v, type);
  return out ? *out : "<" + out.error().Text() + ">";
}

inline const TypeDesc& T(std::string_view expr) { return **sdk::utils::ResolveTypeExpr(expr, kPkg); }

}  // namespace vorn::flagutil::buildtest
