// Looking up and printing the JSON Schema of an operation's request body from the per-group tables.
#include <algorithm>
#include <mutex>
#include <vector>

#include "base/gofmt.h"
#include "usage/internal.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

std::mutex& TestTablesMutex() {
  static std::mutex mu;
  return mu;
}
std::vector<std::span<const BodySchema>>& TestTables() {
  static std::vector<std::span<const BodySchema>> tables;
  return tables;
}

const BodySchema* FindIn(std::span<const BodySchema> table, std::string_view id) {
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const BodySchema& row, std::string_view key) { return row.OperationID < key; });
  return it != table.end() && it->OperationID == id ? &*it : nullptr;
}

}  // namespace

void RegisterBodySchemasForTest(std::span<const BodySchema> table) {
  std::lock_guard lock(TestTablesMutex());
  TestTables().push_back(table);
}

std::vector<std::span<const BodySchema>> AllBodySchemaTables() {
  std::vector<std::span<const BodySchema>> out;
  for (BodySchemaTable table : RegisteredBodySchemaTables()) out.push_back(table());
  std::lock_guard lock(TestTablesMutex());
  out.insert(out.end(), TestTables().begin(), TestTables().end());
  return out;
}

std::optional<std::string_view> FindBodySchema(std::string_view operationId) {
  for (BodySchemaTable table : RegisteredBodySchemaTables()) {
    if (const BodySchema* row = FindIn(table(), operationId)) return row->Schema;
  }
  std::lock_guard lock(TestTablesMutex());
  for (std::span<const BodySchema> table : TestTables()) {
    if (const BodySchema* row = FindIn(table, operationId)) return row->Schema;
  }
  return std::nullopt;
}

Error EmitBodySchema(std::ostream& out, std::string_view operationId) {
  const std::optional<std::string_view> schema = FindBodySchema(operationId);
  if (!schema) return Errorf("no request body schema for %s", operationId);
  std::string text(*schema);
  text += '\n';
  return internal::WriteAll(out, text);
}

}  // namespace vorn::usage
