// The question about a call the guards leave to a person, how its answer is read, and the state that carries a
// question asked inside a result to its answer.
#include "mcp/confirm.h"

#include <algorithm>
#include <utility>

#include "base/gofmt.h"
#include "base/random.h"
#include "base/sha256.h"
#include "json/ordered.h"
#include "mcp/jsonrpc.h"
#include "sdk/utils/descriptor.h"

namespace vorn::mcp {

namespace {

// The most of one argument's value the message shows, and of all of them: a person reads it in a dialog.
constexpr size_t kIdShown = 200;
constexpr size_t kArgumentsShown = 2048;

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

// A confirmation's state is sealed; one of the form of earlier releases (c1.) is none of this server's.
constexpr std::string_view kStatePrefix = "c2.";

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
  json::Object params;
  if (withMode) params.String("mode", "form");
  params.String("message", message);
  params.Add("requestedSchema", json::Object().String("type", "object").Raw("properties", json::kEmptyObject));
  return params.Done();
}

Question AskAbout(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                  std::string_view does, std::string_view lacks, const Redaction& redaction) {
  const sdk::utils::OperationDesc& op = *tool.command->Operation;
  // Every argument as given, "name: value" with the value as JSON: the ids first, in the order the path names them,
  // then the others in the call's order, so that the person sees what the call would send.
  struct Given {
    size_t at;  // where the path names it; npos: it names no id
    size_t order;
    std::string text;
  };
  std::vector<Given> given;
  for (const json::Member& m : arguments.members()) {
    const flagutil::FlagMeta* row = nullptr;
    for (const flagutil::FlagMeta& r : rows) {
      if (r.FlagName == m.key) row = &r;
    }
    size_t at = std::string_view::npos;
    if (row != nullptr) {
      if (const std::string name = PathParamName(op, *row); !name.empty()) at = op.PathTemplate.find("{" + name + "}");
    }
    const std::string value = row != nullptr && row->Secret
                                  ? std::string("[REDACTED]")
                                  : Shortened(Compact(m.value->raw()).value_or(std::string(m.value->raw())));
    given.push_back({at, given.size(), std::string(m.key) + ": " + value});
  }
  std::stable_sort(given.begin(), given.end(), [](const Given& a, const Given& b) { return a.at < b.at; });
  std::string named;
  size_t shown = 0;
  for (const Given& g : given) {
    if (named.size() + g.text.size() + 2 > kArgumentsShown) break;
    named += (shown++ == 0 ? "" : ", ") + g.text;
  }
  if (given.empty()) named = "no arguments";
  if (shown < given.size()) named += Format(", … (%d more not shown)", given.size() - shown);
  Question q;
  q.message = redaction.Apply(Format(
      "Send %s (%s %s) with %s? It %s, and the server was started without %s: it sends this call once if you "
      "accept, and nothing if you decline.",
      tool.name, op.HTTPMethod, op.PathTemplate, named, does, lacks));
  return q;
}

bool SaysSend(const json::Node* result) {
  if (result == nullptr || result->type != json::Type::Object) return false;
  const json::Node* action = result->Find("action");
  return action != nullptr && action->type == json::Type::String && action->str() == "accept";
}

std::string InputRequired(const Question& question, std::string_view requestState) {
  json::Object ask;
  ask.String("method", "elicitation/create").Raw("params", question.Form(true));
  json::Object requests;
  requests.Raw(kConfirmInput, ask.Done());
  json::Object result;
  result.Raw("inputRequests", requests.Done()).String("requestState", requestState);
  return result.Done();
}

// A state: "c2." and its members sealed (the tool, the arguments' digest, the caller and profile, the expiry in Unix
// milliseconds, the nonce and the idempotency key), as compact JSON.
std::string ConfirmStates::Issue(std::string_view tool, std::string_view arguments, int64_t nowMs,
                                 std::string_view idempotencyKey) {
  json::Object o;
  o.String("tool", tool).String("arguments", HexDigest(Sha256Of(arguments)));
  if (!owner_.caller.empty()) o.String("caller", owner_.caller);
  if (!owner_.profile.empty()) o.String("profile", owner_.profile);
  o.Int("expires", nowMs + kLifetimeMs).String("nonce", RandomHex(16));
  if (!idempotencyKey.empty()) o.String("idempotency-key", idempotencyKey);
  Result<std::string> sealed = seal_.Seal(kStatePrefix, o.Done());
  return sealed ? std::move(*sealed) : std::string();
}

ConfirmStates::Spent ConfirmStates::Spend(std::string_view state, std::string_view tool, std::string_view arguments,
                                          int64_t nowMs) {
  std::optional<std::string> text = seal_.Open(kStatePrefix, state);
  if (!text) return {};
  auto doc = json::Document::Parse(*text);
  if (!doc || doc->root().type != json::Type::Object) return {};
  const json::Node& root = doc->root();
  const auto member = [&root](std::string_view name) -> std::string_view {
    const json::Node* v = root.Find(name);
    return v != nullptr && v->type == json::Type::String ? v->str() : std::string_view();
  };
  // Another caller's state is as good as made up.
  if (member("caller") != owner_.caller || member("profile") != owner_.profile) return {};
  const json::Node* expires = root.Find("expires");
  const std::optional<json::NativeNumber> at =
      expires != nullptr && expires->type == json::Type::Number ? json::AsNativeNumber(expires->raw()) : std::nullopt;
  const std::string_view nonce = member("nonce");
  if (!at || !std::holds_alternative<int64_t>(*at) || nonce.empty()) return {};
  const int64_t expiresMs = std::get<int64_t>(*at);
  if (nowMs >= expiresMs) return {.check = Check::kExpired};
  if (member("tool") != tool || member("arguments") != HexDigest(Sha256Of(arguments))) {
    return {.check = Check::kOtherCall};
  }
  if (seal_.Spend(nonce, expiresMs, nowMs) != StateSeal::Spent::kNow) return {.check = Check::kSpent};
  return {.check = Check::kValid, .idempotencyKey = std::string(member("idempotency-key"))};
}

}  // namespace vorn::mcp
