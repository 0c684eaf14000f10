// The security writer: walks the security tags of the record a source yields and places each
// credential where its scheme says.
#include "sdk/utils/security.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "base/strings.h"
#include "http/http.h"
#include "sdk/utils/params.h"
#include "sdk/utils/tags.h"

namespace vorn::sdk::utils {

using internal::ForEachMember;
using internal::See;
using internal::Seen;
using internal::Shape;

SecuritySource AsSecuritySource(const TypeDesc& type, Value security) {
  return SecuritySource{&type,
                        [security = std::move(security)](const http::Context&) -> Result<Value> { return security; }};
}

std::string prefixBearer(std::string_view text) {
  if (text.size() >= 7) {
    if (EqualFoldASCII(text.substr(0, 7), "bearer ")) return std::string(text);
  }
  return "Bearer " + std::string(text);
}


namespace {

// Writes that are still to be applied; a later write to a name replaces an earlier one.
struct Pending {
  std::map<std::string, std::string> headers;
  std::map<std::string, std::string> query;
};

[[noreturn]] void NotSupported() {
  // Only a model table can name such a scheme; no input reaches here.
  std::fputs("not supported\n", stderr);
  std::abort();
}

void PlaceValue(Pending& out, const securityTag& scheme, const securityTag& part, const std::string& text) {
  if (scheme.Type == "apiKey") {
    if (scheme.SubType == "header") {
      out.headers[part.Name] = text;
    } else if (scheme.SubType == "query") {
      out.query[part.Name] = text;
    } else if (scheme.SubType == "cookie") {
      out.headers["Cookie"] = part.Name + "=" + text;
    } else {
      NotSupported();
    }
  } else if (scheme.Type == "openIdConnect") {
    out.headers[part.Name] = prefixBearer(text);
  } else if (scheme.Type == "oauth2") {
    if (scheme.SubType != "client_credentials") out.headers[part.Name] = prefixBearer(text);
  } else if (scheme.Type == "http") {
    if (scheme.SubType == "bearer") {
      out.headers[part.Name] = prefixBearer(text);
    } else if (scheme.SubType == "basic") {
      out.headers[part.Name] = text;
    } else if (scheme.SubType != "custom") {
      NotSupported();
    }
  } else {
    NotSupported();
  }
}

void BasicAuth(Pending& out, const Seen& record) {
  std::string user;
  std::string password;
  ForEachMember(*record.type, *record.value, [&](const ResolvedField& field, const Value& v) {
    auto tag = parseSecurityTag(field);
    if (!tag) return;
    Value scratch;
    Seen s = See(*field.type, v, scratch);
    if (s.shape == Shape::Absent || s.shape == Shape::Null) return;
    if (tag->Name == "username") user = internal::TextOf(s);
    if (tag->Name == "password") password = internal::TextOf(s);
  });
  out.headers["Authorization"] = "Basic " + base64::Encode(user + ":" + password);
}

void ApplyScheme(Pending& out, const securityTag& scheme, const TypeDesc& type, const Value& value) {
  Value scratch;
  Seen s = See(type, value, scratch);
  if (s.shape == Shape::Absent || s.shape == Shape::Null) return;
  if (s.shape != Shape::Record) {
    PlaceValue(out, scheme, scheme, internal::TextOf(s));
    return;
  }
  if (scheme.Type == "http" && scheme.SubType == "basic") {
    BasicAuth(out, s);
    return;
  }
  if (scheme.Type == "http" && scheme.SubType == "custom") return;
  bool ended = false;
  ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
    if (ended) return;
    Value partScratch;
    Seen part = See(*field.type, v, partScratch);
    if (part.shape == Shape::Absent || part.shape == Shape::Null) return;
    auto tag = parseSecurityTag(field);
    if (!tag || tag->Name.empty()) {
      ended = true;
      return;
    }
    PlaceValue(out, scheme, *tag, internal::TextOf(part));
  });
}

void ApplyOption(Pending& out, const TypeDesc& type, const Value& value) {
  Value scratch;
  Seen option = See(type, value, scratch);
  if (option.shape != Shape::Record) return;
  bool stopped = false;
  ForEachMember(*option.type, *option.value, [&](const ResolvedField& field, const Value& v) {
    if (stopped) return;
    auto tag = parseSecurityTag(field);
    if (!tag || !tag->Scheme) return;
    Value fieldScratch;
    if (tag->Type == "http" && tag->SubType == "basic" && See(*field.type, v, fieldScratch).shape != Shape::Record) {
      BasicAuth(out, option);
      stopped = true;
      return;
    }
    ApplyScheme(out, *tag, *field.type, v);
  });
}

}  // namespace

Result<void> PopulateSecurity(const http::Context& ctx, http::Request& req, const SecuritySource& source,
                              std::span<const std::string_view> fieldNames) {
  if (!source) return {};
  auto security = source.fn(ctx);
  if (!security) return Fail(security.error());
  Value scratch;
  Seen record = See(*source.type, *security, scratch);
  if (record.shape != Shape::Record) return {};

  const ResolvedType& rt = Resolve(*record.type);
  std::vector<size_t> selected;
  if (fieldNames.empty()) {
    for (size_t i = 0; i < rt.fields.size(); ++i) selected.push_back(i);
  } else {
    for (std::string_view name : fieldNames) {
      int index = rt.FieldIndex(name);
      if (index >= 0) selected.push_back(static_cast<size_t>(index));
    }
  }
  // The record's members as the writers see them, by field index.
  std::vector<const Value*> slots;
  ForEachMember(*record.type, *record.value, [&](const ResolvedField&, const Value& v) { slots.push_back(&v); });

  Pending pending;
  for (size_t index : selected) {
    const ResolvedField& field = rt.fields[index];
    const Value& v = *slots[index];
    Value fieldScratch;
    Seen s = See(*field.type, v, fieldScratch);
    if (s.shape == Shape::Absent) continue;
    auto tag = parseSecurityTag(field);
    if (!tag) continue;
    if (tag->Option) {
      ApplyOption(pending, *field.type, v);
      break;
    }
    if (!tag->Scheme) continue;
    if (tag->SubType == "basic" && s.shape != Shape::Record) {
      ApplyScheme(pending, *tag, *record.type, *record.value);
    } else {
      ApplyScheme(pending, *tag, *field.type, v);
    }
    if (!tag->Composite) break;
  }

  for (const auto& [name, text] : pending.headers) {
    if (!http::ValidHeaderValue(text)) return Fail(MakeError<HeaderValueError>(name));
  }
  for (const auto& [name, text] : pending.headers) req.header.Add(name, text);

  std::string_view current = internal::QueryOf(req.url);
  bool lossless = true;
  FormValues query = ParseQuery(current, &lossless);
  if (lossless) {
    for (const auto& [name, text] : pending.query) query.Set(name, text);
    req.url = internal::WithQuery(req.url, query.Encode());
  } else if (!pending.query.empty()) {
    // A query the server URL brought in a form this reader cannot round-trip is kept verbatim.
    FormValues added;
    for (const auto& [name, text] : pending.query) added.Set(name, text);
    std::string text(current);
    if (!text.empty()) text += '&';
    text += added.Encode();
    req.url = internal::WithQuery(req.url, text);
  }
  return {};
}

}  // namespace vorn::sdk::utils
