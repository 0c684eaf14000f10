// Telling a request's revision from its _meta, and writing a standalone request's result as its revision asks.
#include "mcp/revision.h"

#include "base/gofmt.h"
#include "json/ordered.h"

namespace vorn::mcp {

std::optional<size_t> LogLevel(std::string_view name) {
  for (size_t i = 0; i < std::size(kLogLevels); ++i) {
    if (kLogLevels[i] == name) return i;
  }
  return std::nullopt;
}

Asked AskedRevision(const Incoming& in) {
  Asked named;
  const json::Node* meta = in.Param("_meta");
  if (meta == nullptr || meta->type != json::Type::Object) return named;
  const json::Node* version = meta->Find(kProtocolVersionKey);
  if (version == nullptr) return named;
  if (version->type != json::Type::String) {
    named.kind = Asked::Kind::kInvalid;
    named.why = Format("%s is a string", kProtocolVersionKey);
    return named;
  }
  const std::string_view asked = version->str();
  for (std::string_view known : kSessionVersions) {
    if (asked == known) return named;
  }
  if (asked != kStandaloneVersion) {
    named.kind = Asked::Kind::kUnsupported;
    named.requested = std::string(asked);
    return named;
  }
  const json::Node* capabilities = meta->Find(kClientCapabilitiesKey);
  if (capabilities == nullptr || capabilities->type != json::Type::Object) {
    named.kind = Asked::Kind::kInvalid;
    named.why = Format("a request of %s declares the client's capabilities: _meta[%q] is an object",
                       kStandaloneVersion, kClientCapabilitiesKey);
    return named;
  }
  named.revision.version = kStandaloneVersion;
  named.revision.standalone = true;
  named.revision.clientCapabilities = Compact(capabilities->raw()).value_or(std::string(json::kEmptyObject));
  if (const json::Node* level = meta->Find(kLogLevelKey); level != nullptr) {
    std::optional<size_t> at = level->type == json::Type::String ? LogLevel(level->str()) : std::nullopt;
    if (!at) {
      named.kind = Asked::Kind::kInvalid;
      named.why = Format(
          "_meta[%q] is a level: debug, info, notice, warning, error, critical, alert or emergency", kLogLevelKey);
      return named;
    }
    named.revision.logLevel = at;
  }
  named.kind = Asked::Kind::kStandalone;
  return named;
}

std::string SupportedVersions() {
  json::List out;
  out.String(kStandaloneVersion);
  for (std::string_view v : kSessionVersions) out.String(v);
  return out.Done();
}

std::string UnsupportedData(std::string_view requested) { return UnsupportedData(requested, SupportedVersions()); }

std::string UnsupportedData(std::string_view requested, std::string_view supported) {
  return json::Object().Raw("supported", supported).String("requested", Echoed(requested)).Done();
}

std::string ServerInfo(std::string_view version) {
  return json::Object().String("name", "vorn").String("version", version).Done();
}

std::string StandaloneResult(std::string_view result, std::string_view version, std::string_view resultType) {
  // The result is a compact object the server wrote.
  return json::Object()
      .String("resultType", resultType)
      .Members(result)
      .Add("_meta", json::Object().Raw(kServerInfoKey, ServerInfo(version)))
      .Done();
}

}  // namespace vorn::mcp
