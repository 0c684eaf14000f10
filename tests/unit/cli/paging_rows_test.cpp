// Every paging row held against the operation it walks: the cursor and the page size are fields of the request,
// the items, the next cursor and the flag that says there is more are fields of the answer, and the page size the
// walk sends by itself is one the command's own --limit accepts. A misspelt name fails here, not in a user's walk.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "output/encode.h"
#include "output/form.h"
#include "output/table.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "support/group_operations.h"
#include "tables/rows.h"

namespace vorn::cli {
namespace {

namespace su = sdk::utils;

// The list commands whose pages can be walked: every list that takes a cursor back and says where the next page
// starts. A new walkable list adds its row and one to this count.
constexpr size_t kWalkableLists = 57;

// Lists that take no cursor, cap rows rather than page them, or whose further answers do not join as pages: none
// may carry a row.
const std::set<std::string> kNotWalkable = {
    "agents list",
    "agent-versions list",
    "agent-connectors list",
    "agent-runs list",
    "agent-schedules list",
    "llm skills list-preconfigured",
    "llm vector-stores search",
    "usage-stats sandbox",
    "analytics query",
    "llm evals get-suite-leaderboard",
    "llm prompts list-versions",
    "llm evals list-suite-leaderboard-runs",
    "compute-usage get",
};

// The type under the optional and nullable wrappers.
const su::TypeDesc* Bare(const su::TypeDesc* t) {
  while (t != nullptr && (t->kind == su::Kind::Optional || t->kind == su::Kind::OptionalNullable)) t = t->elem;
  return t;
}

// The field of a record at a dotted path of declared names ("Body.PageToken"); null when a step names no field.
const su::ResolvedField* FieldAt(const su::TypeDesc* record, std::string_view path) {
  const su::ResolvedField* field = nullptr;
  while (true) {
    record = Bare(record);
    if (record == nullptr || record->kind != su::Kind::Record) return nullptr;
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    const su::ResolvedType& resolved = su::Resolve(*record);
    const int index = resolved.FieldIndex(name);
    if (index < 0) return nullptr;
    field = &resolved.fields[static_cast<size_t>(index)];
    if (dot == std::string_view::npos) return field;
    record = field->type;
    path = path.substr(dot + 1);
  }
}

su::Kind BareKind(const su::ResolvedField& f) {
  const su::TypeDesc* t = Bare(f.type);
  return t == nullptr ? su::Kind::Any : t->kind;
}

// The record a successful answer's JSON body decodes into: the response record's field that the success content
// fills.
const su::TypeDesc* AnswerRecord(const su::OperationDesc& op) {
  for (const su::SuccessStatus& status : op.Success) {
    for (const su::ResponseContent& content : status.Contents) {
      if (content.Kind != su::ContentKind::JSON) continue;
      if (op.ResponseType == nullptr) return nullptr;
      const su::ResolvedField* field = FieldAt(op.ResponseType, content.Field);
      if (field == nullptr) return nullptr;
      const su::TypeDesc* record = Bare(field->type);
      return record != nullptr && record->kind == su::Kind::Record ? record : nullptr;
    }
  }
  return nullptr;
}

const flagutil::FlagMeta* FlagFilling(const CommandDesc& cmd, std::string_view fieldPath) {
  for (const flagutil::FlagMeta& f : cmd.Flags) {
    if (f.FieldPath == fieldPath) return &f;
  }
  return nullptr;
}

struct Listed {
  std::string path;  // "llm batches list"
  const CommandDesc* command;
};
std::vector<Listed> AllCommands() {
  std::vector<Listed> out;
  for (const GroupRegistration& r : GroupRegistrations()) {
    const std::string group = testing::GroupPath(*r.Group);
    for (const CommandDesc& c : r.Group->Commands) out.push_back({group + " " + std::string(c.Name), &c});
  }
  return out;
}

TEST(PagingRows, EveryRowNamesFieldsOfItsOperation) {
  for (const auto& [where, cmd] : AllCommands()) {
    if (cmd->Paging == nullptr) continue;
    SCOPED_TRACE(where);
    const PagingDesc& row = *cmd->Paging;
    ASSERT_NE(cmd->Operation, nullptr);
    const su::OperationDesc& op = *cmd->Operation;

    // The request takes the cursor, as text; the user can give their own, where the walk then starts.
    ASSERT_NE(op.RequestType, nullptr) << "a row on an operation without inputs";
    const su::ResolvedField* cursor = FieldAt(op.RequestType, row.Cursor);
    ASSERT_NE(cursor, nullptr) << "no request field " << row.Cursor;
    EXPECT_EQ(su::KindName(BareKind(*cursor)), su::KindName(su::Kind::Text)) << row.Cursor << " is not text";
    EXPECT_NE(FlagFilling(*cmd, row.Cursor), nullptr) << "no flag fills " << row.Cursor;

    // The page size: a request field, whose largest the command's flag agrees with.
    if (row.PageSize.empty()) {
      EXPECT_EQ(row.MaxPageSize, 0) << "a largest page size without a page size";
    } else {
      const su::ResolvedField* size = FieldAt(op.RequestType, row.PageSize);
      ASSERT_NE(size, nullptr) << "no request field " << row.PageSize;
      EXPECT_EQ(su::KindName(BareKind(*size)), su::KindName(su::Kind::Int64)) << row.PageSize << " is not an integer";
      const flagutil::FlagMeta* flag = FlagFilling(*cmd, row.PageSize);
      ASSERT_NE(flag, nullptr) << "no flag fills " << row.PageSize;
      EXPECT_GE(row.MaxPageSize, 0);
      if (flag->HasMaximum) {
        EXPECT_EQ(static_cast<double>(row.MaxPageSize), flag->Maximum) << "--" << flag->FlagName << "'s maximum";
      } else {
        EXPECT_EQ(row.MaxPageSize, 0) << "--" << flag->FlagName << " has no maximum";
      }
      if (row.MaxPageSize > 0 && flag->HasMinimum) {
        EXPECT_GE(static_cast<double>(row.MaxPageSize), flag->Minimum);
      }
    }

    // The answer: a list of items, the next cursor (or the items' own ids), what says more.
    const su::TypeDesc* answer = AnswerRecord(op);
    ASSERT_NE(answer, nullptr) << "no JSON answer record";
    const su::ResolvedField* items = FieldAt(answer, row.Items);
    ASSERT_NE(items, nullptr) << "no answer field " << row.Items << " in " << answer->name;
    ASSERT_EQ(su::KindName(BareKind(*items)), su::KindName(su::Kind::List)) << row.Items << " is not a list";
    if (row.NextCursor.empty()) {
      const su::TypeDesc* item = Bare(Bare(items->type)->elem);
      ASSERT_TRUE(item != nullptr && item->kind == su::Kind::Record) << "the items are not records";
      bool hasID = false;
      for (const su::ResolvedField& f : su::Resolve(*item).fields) hasID = hasID || f.info.json.key == "id";
      EXPECT_TRUE(hasID) << "the items of " << answer->name << " have no \"id\"";
      EXPECT_FALSE(row.More.empty()) << "neither a next cursor nor a flag says there is more";
    } else {
      const su::ResolvedField* next = FieldAt(answer, row.NextCursor);
      ASSERT_NE(next, nullptr) << "no answer field " << row.NextCursor << " in " << answer->name;
      EXPECT_EQ(su::KindName(BareKind(*next)), su::KindName(su::Kind::Text)) << row.NextCursor << " is not text";
    }
    if (!row.More.empty()) {
      const su::ResolvedField* more = FieldAt(answer, row.More);
      ASSERT_NE(more, nullptr) << "no answer field " << row.More << " in " << answer->name;
      EXPECT_EQ(su::KindName(BareKind(*more)), su::KindName(su::Kind::Bool)) << row.More << " is not a flag";
    }
    if (row.MoreNeedsCursor) {
      EXPECT_FALSE(row.More.empty() || row.NextCursor.empty()) << "MoreNeedsCursor needs both More and NextCursor";
    }
  }
}

TEST(PagingRows, EveryWalkableListHasARowAndNoOtherCommandHasOne) {
  std::vector<std::string> walkable;
  for (const auto& [where, cmd] : AllCommands()) {
    if (cmd->Paging == nullptr) continue;
    walkable.push_back(where);
    EXPECT_FALSE(kNotWalkable.count(where)) << where << " is not walkable";
  }
  std::string names;
  for (const std::string& w : walkable) names += "\n  " + w;
  EXPECT_EQ(walkable.size(), kWalkableLists) << "the commands with a row:" << names;
  // Every list named as not walkable is still in the tree, so the list above checks something.
  std::set<std::string> present;
  for (const auto& [where, cmd] : AllCommands()) present.insert(where);
  for (const std::string& n : kNotWalkable) EXPECT_TRUE(present.count(n)) << n << " is not a command";
}

// Whether the pretty tree or YAML of a walk of the list is written a page at a time, asked of the form's writer with
// a page of one item, every member at its zero value: the writer takes it where the paging members sort after the
// items and cannot move how the keys before them line up.
bool WrittenByPage(const CommandDesc& cmd, settings::OutputForm form) {
  const PagingDesc& row = *cmd.Paging;
  const su::TypeDesc* answer = AnswerRecord(*cmd.Operation);
  const su::ResolvedField* items = FieldAt(answer, row.Items);
  // The page's JSON with its items left out, and one item put in: a record's zero value, or an empty object for an
  // item of another kind (a union of records).
  auto text = output::marshalJSON(su::Value::MakeRecord(*answer), *answer);
  if (!text) return false;
  auto zero = json::Document::ParseView(*text);
  if (!zero || zero->root().type != json::Type::Object) return false;
  std::string itemText = "{}";
  if (const su::TypeDesc* item = Bare(Bare(items->type)->elem); item != nullptr && item->kind == su::Kind::Record) {
    auto t = output::marshalJSON(su::Value::MakeRecord(*item), *item);
    if (!t) return false;
    itemText = *t;
  }
  const std::string itemsKey = items->info.json.key;
  std::string pageText = "{";
  for (const json::Member& m : zero->root().members()) {
    if (m.key == itemsKey) continue;
    pageText += json::QuoteString(m.key) + ":" + std::string(m.value->raw()) + ",";
  }
  pageText += json::QuoteString(itemsKey) + ":[" + itemText + "]}";
  auto doc = json::Document::ParseView(pageText);
  if (!doc) return false;
  std::vector<std::string_view> varying;
  for (std::string_view name : {row.NextCursor, row.More}) {
    if (!name.empty()) varying.push_back(FieldAt(answer, name)->info.json.key);
  }
  std::ostringstream out;
  output::FormParts parts(out, form, {});
  return parts.Begin(doc->root(), itemsKey, varying);
}

TEST(PagingRows, TheTextFormsWriteAPageAtATimeWhereThePagingMembersSortAfterTheItems) {
  std::string streamed, held;
  for (const auto& [where, cmd] : AllCommands()) {
    if (cmd->Paging == nullptr) continue;
    const bool pretty = WrittenByPage(*cmd, settings::OutputForm::kPretty);
    const bool yaml = WrittenByPage(*cmd, settings::OutputForm::kYAML);
    (pretty && yaml ? streamed : held) += "\n  " + where + (pretty == yaml ? "" : pretty ? " (pretty)" : " (yaml)");
  }
  // The table of a walk shows the document's members, not its items, where the items are not a column of the
  // answer's table: it is then the last page's document's table.
  std::string tableWithItems;
  for (const auto& [where, cmd] : AllCommands()) {
    if (cmd->Paging == nullptr) continue;
    const su::TypeDesc* answer = AnswerRecord(*cmd->Operation);
    const std::string_view itemsKey = FieldAt(answer, cmd->Paging->Items)->info.json.key;
    const su::ResolvedType& rt = su::Resolve(*answer);
    for (const output::tableColumn& c : output::collectTableColumns(*answer)) {
      if (rt.fields[static_cast<size_t>(c.index)].info.json.key == itemsKey) tableWithItems += "\n  " + where;
    }
  }
  std::cout << "written a page at a time:" << streamed << "\nheld whole:" << held
            << "\ntables that show the items (held whole):" << tableWithItems << "\n";
  const struct {
    std::string_view command;
    bool byPage;
  } kCases[] = {
      {"llm batches list", true},          // data, first_id, has_more, last_id, object
      {"llm fine-tuning list", true},      // the cursor is the last item's id: has_more alone varies
      {"analytics projects list", false},  // next_cursor sorts before projects
      {"tracking runs search", false},     // next_page_token sorts before runs
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.command));
    bool found = false;
    for (const auto& [where, cmd] : AllCommands()) {
      if (where != c.command) continue;
      found = true;
      ASSERT_NE(cmd->Paging, nullptr);
      EXPECT_EQ(WrittenByPage(*cmd, settings::OutputForm::kPretty), c.byPage);
      EXPECT_EQ(WrittenByPage(*cmd, settings::OutputForm::kYAML), c.byPage);
      EXPECT_FALSE(WrittenByPage(*cmd, settings::OutputForm::kJSON));
      EXPECT_FALSE(WrittenByPage(*cmd, settings::OutputForm::kTOON));
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace vorn::cli
