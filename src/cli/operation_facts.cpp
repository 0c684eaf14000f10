// What an operation's row implies for its command: names, the body's field and flag, the own credential's record.
#include "cli/operation_facts.h"

#include "sdk/utils/operation.h"

namespace vorn::cli {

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

sdk::utils::SecuritySource OwnSecurity(cmdline::Command& cmd, const sdk::utils::OperationDesc& op) {
  return OwnSecurity(op, [&cmd](std::string_view name) -> std::optional<std::string> {
    const cmdline::Flag* flag = cmd.Flags().Lookup(name);
    if (flag != nullptr && flag->changed) return flag->ValueString();
    return std::nullopt;
  });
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

}  // namespace vorn::cli
