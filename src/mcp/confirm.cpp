// The question about a call the guards leave to a person, how its answer is read, and the state that carries a
// question asked inside a result to its answer.
#include "mcp/confirm.h"

#include <algorithm>
#include <utility>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/hmac.h"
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

constexpr std::string_view kStatePrefix = "c1.";

std::string_view BytesOf(const Sha256::Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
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

ConfirmStates::ConfirmStates() : key_(RandomBytes(32)) {}
ConfirmStates::ConfirmStates(std::string key) : key_(std::move(key)) {}

// A state: "c1.", then base64url of its lines (the tool, the arguments' digest, the expiry in Unix milliseconds and
// the nonce), ".", and base64url of their tag.
std::string ConfirmStates::Issue(std::string_view tool, std::string_view arguments, int64_t nowMs) {
  Forget(nowMs);
  std::string body = std::string(tool) + "\n" + HexDigest(Sha256Of(arguments)) + "\n" +
                     std::to_string(nowMs + kLifetimeMs) + "\n" + RandomHex(16);
  std::string state(kStatePrefix);
  base64::Append(state, body, base64::kRawURL);
  state += '.';
  base64::Append(state, BytesOf(HmacSha256(key_, body)), base64::kRawURL);
  return state;
}

ConfirmStates::Check ConfirmStates::Spend(std::string_view state, std::string_view tool, std::string_view arguments,
                                          int64_t nowMs) {
  Forget(nowMs);
  if (!state.starts_with(kStatePrefix)) return Check::kForged;
  state.remove_prefix(kStatePrefix.size());
  const size_t dot = state.find('.');
  if (dot == std::string_view::npos) return Check::kForged;
  auto body = base64::Decode(state.substr(0, dot), base64::kRawURL);
  auto tag = base64::Decode(state.substr(dot + 1), base64::kRawURL);
  if (!body || !tag || !SameBytes(*tag, BytesOf(HmacSha256(key_, *body)))) return Check::kForged;
  // Only the text this process wrote: a last character whose unused bits differ decodes to the same bytes, and is
  // another state all the same.
  if (base64::Encode(*body, base64::kRawURL) != state.substr(0, dot) ||
      base64::Encode(*tag, base64::kRawURL) != state.substr(dot + 1)) {
    return Check::kForged;
  }
  // What this process tagged reads back as it wrote it.
  std::string_view lines[4];
  std::string_view rest = *body;
  for (size_t i = 0; i < 4; ++i) {
    const size_t end = i < 3 ? rest.find('\n') : rest.size();
    if (end == std::string_view::npos) return Check::kForged;
    lines[i] = rest.substr(0, end);
    rest.remove_prefix(i < 3 ? end + 1 : end);
  }
  int64_t expires = 0;
  for (char c : lines[2]) {
    if (c < '0' || c > '9') return Check::kForged;
    expires = expires * 10 + (c - '0');
  }
  if (nowMs >= expires) return Check::kExpired;
  if (lines[0] != tool || lines[1] != HexDigest(Sha256Of(arguments))) return Check::kOtherCall;
  if (!spent_.emplace(std::string(lines[3]), expires).second) return Check::kSpent;
  return Check::kValid;
}

void ConfirmStates::Forget(int64_t nowMs) {
  std::erase_if(spent_, [nowMs](const auto& entry) { return entry.second <= nowMs; });
}

}  // namespace vorn::mcp
