// What an operation's row implies for its command: names, the body's field and flag, the own credential's record,
// and the groups the tables nest.
#include "calls/operation_facts.h"

#include <algorithm>

#include "sdk/utils/operation.h"
#include "base/strings.h"
#include "sdk/utils/params.h"
#include "sdk/utils/tags.h"

namespace vorn::calls {

std::string GeneratedName(std::string_view operationID) {
  std::string out;
  for (size_t i = 0; i < operationID.size(); ++i) {
    const char c = operationID[i];
    // Snake-case ids: a run of underscores is one word break.
    if (c == '_') {
      if (!out.empty() && out.back() != '-') out += '-';
      continue;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0) {
      const char prev = operationID[i - 1];
      const bool prevLowerOrDigit = (prev >= 'a' && prev <= 'z') || (prev >= '0' && prev <= '9');
      const bool nextLower = i + 1 < operationID.size() && operationID[i + 1] >= 'a' && operationID[i + 1] <= 'z';
      const bool prevUpper = prev >= 'A' && prev <= 'Z';
      if (prevLowerOrDigit || (prevUpper && nextLower)) out += '-';
    }
    out += upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::string_view BodyFieldOf(const sdk::utils::OperationDesc& op) {
  if (op.Body == nullptr || op.Body->Field == "Request") return {};
  return op.Body->Field;
}

bool HasBodyFlag(const sdk::utils::OperationDesc& op) {
  return op.Body != nullptr && op.Body->SerializationMethod != "multipart";
}

sdk::utils::SecuritySource OwnSecurity(const sdk::utils::OperationDesc& op,
                                       const std::function<std::optional<std::string>(std::string_view)>& given) {
  sdk::utils::Value record = sdk::utils::Value::MakeRecord(*op.SecurityType);
  for (const sdk::utils::ResolvedField* f : CredentialFields(op)) {
    if (std::optional<std::string> value = given(GeneratedName(f->name))) {
      record.field(f->name) = sdk::utils::Value::Text(std::move(*value));
    }
  }
  return sdk::utils::AsSecuritySource(*op.SecurityType, std::move(record));
}

std::vector<const sdk::utils::ResolvedField*> CredentialFields(const sdk::utils::OperationDesc& op) {
  std::vector<const sdk::utils::ResolvedField*> out;
  if (op.Security != sdk::utils::SecurityKind::Own || op.SecurityType == nullptr) return out;
  for (const sdk::utils::ResolvedField& f : sdk::utils::Resolve(*op.SecurityType).fields) {
    if (sdk::utils::parseSecurityTag(f)) out.push_back(&f);
  }
  return out;
}

namespace {

void CollectOwnCredentialNames(const GroupDesc& group, std::vector<std::string>& out) {
  for (const GroupDesc* sub : Subgroups(group)) CollectOwnCredentialNames(*sub, out);
  for (const CommandDesc& command : group.Commands) {
    if (command.Operation == nullptr) continue;
    for (const sdk::utils::ResolvedField* f : CredentialFields(*command.Operation)) out.push_back(GeneratedName(f->name));
  }
}

}  // namespace

const std::vector<std::string>& OwnCredentialFlagNames() {
  static const std::vector<std::string>* names = [] {
    auto* out = new std::vector<std::string>();
    for (const GroupDesc* group : CommandGroups()) CollectOwnCredentialNames(*group, *out);
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return out;
  }();
  return *names;
}

bool IsOwnCredentialFlag(const sdk::utils::OperationDesc& op, std::string_view name) {
  for (const sdk::utils::ResolvedField* f : CredentialFields(op)) {
    if (GeneratedName(f->name) == name) return true;
  }
  return false;
}

std::vector<const GroupDesc*> Subgroups(const GroupDesc& parent, std::span<const GroupRegistration> registrations) {
  std::vector<const GroupDesc*> out(parent.Subgroups.begin(), parent.Subgroups.end());
  for (const GroupRegistration& r : registrations) {
    if (r.Parent == &parent) out.push_back(r.Group);
  }
  return out;
}

std::string_view IdempotencyKeyFlag(const CommandDesc& desc, std::span<const flagutil::FlagMeta> rows) {
  const sdk::utils::TypeDesc* request = desc.Operation != nullptr ? desc.Operation->RequestType : nullptr;
  if (request == nullptr || request->kind != sdk::utils::Kind::Record) return {};
  const sdk::utils::ResolvedType& type = sdk::utils::Resolve(*request);
  // Header parameters are members of the request record itself.
  for (const flagutil::FlagMeta& row : rows) {
    if (row.FieldPath.find('.') != std::string_view::npos) continue;
    const int index = type.FieldIndex(row.FieldPath);
    if (index < 0) continue;
    const auto header = sdk::utils::parseParamTag("header", type.fields[static_cast<size_t>(index)], "simple", false);
    if (header && EqualFoldASCII(header->ParamName, kIdempotencyHeader)) return row.FlagName;
  }
  return {};
}

}  // namespace vorn::calls
