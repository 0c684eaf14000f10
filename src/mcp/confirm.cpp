// The question about a call the guards leave to a person, and how its answer is read.
#include "mcp/confirm.h"

#include <algorithm>
#include <utility>

#include "base/gofmt.h"
#include "mcp/jsonrpc.h"
#include "sdk/utils/descriptor.h"

namespace vorn::mcp {

namespace {

// The most of one id the message shows: a person reads it in a dialog.
constexpr size_t kIdShown = 200;

// The start of text that holds at most most bytes and ends on a character's boundary, with "…" when it was cut.
std::string Shortened(std::string_view text) {
  if (text.size() <= kIdShown) return std::string(text);
  size_t end = kIdShown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "…";
}

// The name the path parameter a row fills has in the path template ("agent_id"), by its field's tag; empty when the
// row fills none.
std::string PathParamName(const sdk::utils::OperationDesc& op, const flagutil::FlagMeta& row) {
  if (op.RequestType == nullptr || op.RequestType->kind != sdk::utils::Kind::Record ||
      row.FieldPath.find('.') != std::string_view::npos) {
    return {};
  }
  const sdk::utils::ResolvedType& request = sdk::utils::Resolve(*op.RequestType);
  const int index = request.FieldIndex(row.FieldPath);
  if (index < 0) return {};
  const std::optional<std::string> tag =
      sdk::utils::LookupTag(request.fields[static_cast<size_t>(index)].tag, "pathParam");
  if (!tag) return {};
  for (std::string_view rest = *tag; !rest.empty();) {
    const size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (part.starts_with("name=")) return std::string(part.substr(5));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return {};
}

}  // namespace

bool AsksInForms(const json::Node* capabilities) {
  if (capabilities == nullptr || capabilities->type != json::Type::Object) return false;
  const json::Node* elicitation = capabilities->Find("elicitation");
  if (elicitation == nullptr || elicitation->type != json::Type::Object) return false;
  const auto declared = [elicitation](std::string_view mode) {
    const json::Node* node = elicitation->Find(mode);
    return node != nullptr && node->type == json::Type::Object;
  };
  // A capability that names no mode stands for form mode.
  return declared("form") || !declared("url");
}

std::string Question::Form(bool withMode) const {
  Object params;
  if (withMode) params.String("mode", "form");
  params.String("message", message);
  params.Raw("requestedSchema", Object().String("type", "object").Raw("properties", Object().Done()).Done());
  return params.Done();
}

Question AskAbout(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                  std::string_view does, std::string_view lacks, const Redaction& redaction) {
  const sdk::utils::OperationDesc& op = *tool.command->Operation;
  // The ids, in the order the path names them.
  struct Id {
    size_t at;
    std::string text;
  };
  std::vector<Id> ids;
  for (const flagutil::FlagMeta& row : rows) {
    const std::string name = PathParamName(op, row);
    if (name.empty()) continue;
    const size_t at = op.PathTemplate.find("{" + name + "}");
    const json::Node* value = arguments.Find(row.FlagName);
    if (at == std::string_view::npos || value == nullptr || value->IsNull()) continue;
    std::string shown = row.Secret                           ? std::string("[REDACTED]")
                        : value->type == json::Type::String ? Quote(Shortened(value->str()))
                                                             : Shortened(value->raw());
    ids.push_back({at, name + " " + shown});
  }
  std::sort(ids.begin(), ids.end(), [](const Id& a, const Id& b) { return a.at < b.at; });
  std::string named;
  for (size_t i = 0; i < ids.size(); ++i) {
    named += i == 0 ? ", " : i + 1 == ids.size() ? " and " : ", ";
    named += ids[i].text;
  }
  Question q;
  q.message = redaction.Apply(Format(
      "Send %s (%s %s%s)? It %s, and the server was started without %s: it sends this call once if you accept, "
      "and nothing if you decline.",
      tool.name, op.HTTPMethod, op.PathTemplate, named, does, lacks));
  return q;
}

bool SaysSend(const json::Node* result) {
  if (result == nullptr || result->type != json::Type::Object) return false;
  const json::Node* action = result->Find("action");
  return action != nullptr && action->type == json::Type::String && action->str() == "accept";
}

}  // namespace vorn::mcp
