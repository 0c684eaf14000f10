// Fixture model types for the codec and union tests, written as the model's own tables are.
// Everything lives in the package "codectest" so it cannot collide with other tests' tables.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils::fixtures {

using namespace std::literals;

inline constexpr std::string_view kPkg = "codectest"sv;

// ---- Enumerations ---------------------------------------------------------------------------

inline constexpr std::string_view kStatusValues[] = {"active"sv, "paused"sv};
// Closed: a value outside the list is rejected.
inline constinit const TypeDesc Status = TextEnum(kPkg, "Status"sv, kStatusValues, false);
inline constexpr std::string_view kKindValues[] = {"known"sv, "other_known"sv};
// Open: any text is kept; IsExact tells.
inline constinit const TypeDesc KindEnum = TextEnum(kPkg, "Kind"sv, kKindValues, true);
inline constexpr int64_t kLevelValues[] = {1, 2, 3};
inline constinit const TypeDesc Level = IntEnum(kPkg, "Level"sv, kLevelValues, false);

// ---- Records for the codec ----------------------------------------------------------------

// Declared out of key order: b, a, Z.
inline constexpr FieldDesc kOrderedFields[] = {
    {"B"sv, "string"sv, R"(json:"b")"sv},
    {"A"sv, "int64"sv, R"(json:"a")"sv},
    {"Upper"sv, "bool"sv, R"(json:"Z")"sv},
    {"Labels"sv, "map[string]string"sv, R"(json:"labels,omitzero")"sv},
};
inline constinit const TypeDesc Ordered = Record(kPkg, "Ordered"sv, kOrderedFields);

inline constexpr FieldDesc kConstsFields[] = {
    {"Type"sv, "string"sv, R"(const:"message" json:"type,omitzero")"sv},
    {"Flag"sv, "bool"sv, R"(const:"true" json:"flag")"sv},
    {"Text"sv, "string"sv, R"(json:"text,omitempty")"sv},
};
inline constinit const TypeDesc Consts = Record(kPkg, "Consts"sv, kConstsFields);

inline constexpr FieldDesc kDefaultsFields[] = {
    {"Limit"sv, "*int64"sv, R"(default:"100" json:"limit")"sv},
    {"Zone"sv, "*string"sv, R"(default:"UTC" json:"zone")"sv},
    {"Empty"sv, "*string"sv, R"(default:"" json:"empty")"sv},
    {"Order"sv, "*string"sv, R"(default:"desc" json:"order,omitempty")"sv},
};
inline constinit const TypeDesc Defaults = Record(kPkg, "Defaults"sv, kDefaultsFields);

inline constexpr FieldDesc kSubFields[] = {
    {"Name"sv, "string"sv, R"(json:"name")"sv},
    {"Count"sv, "int64"sv, R"(json:"count")"sv},
};
inline constinit const TypeDesc Sub = Record(kPkg, "Sub"sv, kSubFields);

inline constexpr FieldDesc kOmitFields[] = {
    {"ListZ"sv, "[]string"sv, R"(json:"list_z,omitzero")"sv},
    {"ListE"sv, "[]string"sv, R"(json:"list_e,omitempty")"sv},
    {"ListN"sv, "[]string"sv, R"(json:"list_n")"sv},
    {"SubZ"sv, "Sub"sv, R"(json:"sub_z,omitzero")"sv},
    {"SubE"sv, "Sub"sv, R"(json:"sub_e,omitempty")"sv},
    {"TextE"sv, "string"sv, R"(json:"text_e,omitempty")"sv},
    {"IntZ"sv, "int64"sv, R"(json:"int_z,omitzero")"sv},
    {"Opt"sv, "*string"sv, R"(json:"opt,omitempty")"sv},
    {"MapE"sv, "map[string]string"sv, R"(json:"map_e,omitempty")"sv},
    {"Nul"sv, "nullable[string]"sv, R"(json:"nul,omitzero")"sv},
    {"Meta"sv, "HTTPMeta"sv, R"(json:"-")"sv},
};
inline constinit const TypeDesc Omit = Record(kPkg, "Omit"sv, kOmitFields);

inline constexpr FieldDesc kHTTPMetaFields[] = {
    {"Status"sv, "int64"sv, R"(json:"-")"sv},
};
inline constinit const TypeDesc HTTPMeta = Record(kPkg, "HTTPMeta"sv, kHTTPMetaFields, 0);

inline constexpr FieldDesc kExtrasFields[] = {
    {"Type"sv, "string"sv, R"(json:"type")"sv},
    {"Name"sv, "*string"sv, R"(json:"name,omitzero")"sv},
    {"AdditionalProperties"sv, "map[string]any"sv, R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc Extras = Record(kPkg, "Extras"sv, kExtrasFields);

inline constexpr FieldDesc kCountsFields[] = {
    {"Total"sv, "int64"sv, R"(json:"total")"sv},
    {"AdditionalProperties"sv, "map[string]int64"sv, R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc Counts = Record(kPkg, "Counts"sv, kCountsFields);

inline constexpr FieldDesc kBadExtrasFields[] = {
    {"Total"sv, "int64"sv, R"(json:"total")"sv},
    {"AdditionalProperties"sv, "string"sv, R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc BadExtras = Record(kPkg, "BadExtras"sv, kBadExtrasFields);

inline constexpr FieldDesc kScalarsFields[] = {
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Version"sv, "int64"sv, R"(json:"version")"sv},
    {"Ratio"sv, "float64"sv, R"(json:"ratio,omitzero")"sv},
    {"On"sv, "bool"sv, R"(json:"on,omitzero")"sv},
    {"Any"sv, "any"sv, R"(json:"any,omitzero")"sv},
    {"Ints"sv, "[]int64"sv, R"(json:"ints,omitzero")"sv},
    {"Data"sv, "bytes"sv, R"(json:"data,omitzero")"sv},
    {"Raw"sv, "raw"sv, R"(json:"raw,omitzero")"sv},
    {"Status"sv, "*Status"sv, R"(json:"status,omitzero")"sv},
    {"Kind"sv, "*Kind"sv, R"(json:"kind,omitzero")"sv},
    {"Level"sv, "*Level"sv, R"(json:"level,omitzero")"sv},
    {"Sub"sv, "*Sub"sv, R"(json:"sub,omitzero")"sv},
};
inline constinit const TypeDesc Scalars = Record(kPkg, "Scalars"sv, kScalarsFields);

inline constexpr FieldDesc kTimesFields[] = {
    {"At"sv, "time"sv, R"(json:"at")"sv},
    {"Until"sv, "*time"sv, R"(json:"until,omitzero")"sv},
    {"Release"sv, "*date"sv, R"(json:"release_date,omitzero")"sv},
    {"Stamps"sv, "map[string]time"sv, R"(json:"stamps,omitzero")"sv},
};
inline constinit const TypeDesc Times = Record(kPkg, "Times"sv, kTimesFields);

// A record the generator gave no JSON operations: its standalone form keeps declaration order.
inline constexpr FieldDesc kPlainErrorFields[] = {
    {"Message"sv, "string"sv, R"(json:"message")"sv},
    {"Code"sv, "string"sv, R"(json:"code,omitempty")"sv},
};
inline constinit const TypeDesc PlainError = Record(kPkg, "PlainError"sv, kPlainErrorFields, 0);

inline constexpr FieldDesc kJobFields[] = {
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Error"sv, "nullable[PlainError]"sv, R"(json:"error,omitzero")"sv},
    {"Epochs"sv, "nullable[int64]"sv, R"(json:"n_epochs,omitzero")"sv},
    {"Sub"sv, "nullable[Sub]"sv, R"(json:"sub,omitzero")"sv},
    {"Errors"sv, "map[string]PlainError"sv, R"(json:"errors,omitzero")"sv},
};
inline constinit const TypeDesc Job = Record(kPkg, "Job"sv, kJobFields);

// ---- Unions -------------------------------------------------------------------------------

inline constexpr UnionMemberDesc kLocMembers[] = {
    {"Str"sv, "str"sv, "string"sv},
    {"Integer"sv, "integer"sv, "int64"sv},
};
inline constinit const TypeDesc Loc = Union(kPkg, "Loc"sv, kLocMembers, ""sv, false);
inline constinit const TypeDesc LocRaw = Union(kPkg, "LocRaw"sv, kLocMembers, ""sv, true);

inline constexpr FieldDesc kXFields[] = {{"X"sv, "string"sv, R"(json:"x")"sv}};
inline constinit const TypeDesc RecX = Record(kPkg, "RecX"sv, kXFields);
inline constinit const TypeDesc RecX2 = Record(kPkg, "RecX2"sv, kXFields);
inline constexpr FieldDesc kXYFields[] = {
    {"X"sv, "string"sv, R"(json:"x")"sv},
    {"Y"sv, "*string"sv, R"(json:"y,omitzero")"sv},
};
inline constinit const TypeDesc RecXY = Record(kPkg, "RecXY"sv, kXYFields);
inline constexpr FieldDesc kXZFields[] = {
    {"X"sv, "string"sv, R"(json:"x")"sv},
    {"Z"sv, "*string"sv, R"(json:"z,omitzero")"sv},
};
inline constinit const TypeDesc RecXZ = Record(kPkg, "RecXZ"sv, kXZFields);
inline constexpr FieldDesc kXExtraFields[] = {
    {"X"sv, "string"sv, R"(json:"x")"sv},
    {"AdditionalProperties"sv, "map[string]any"sv, R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc RecXExtra = Record(kPkg, "RecXExtra"sv, kXExtraFields);
inline constexpr FieldDesc kOpenKindFields[] = {{"Kind"sv, "Kind"sv, R"(json:"kind")"sv}};
inline constinit const TypeDesc RecOpenKind = Record(kPkg, "RecOpenKind"sv, kOpenKindFields);
inline constexpr FieldDesc kTextKindFields[] = {{"Kind"sv, "string"sv, R"(json:"kind")"sv}};
inline constinit const TypeDesc RecTextKind = Record(kPkg, "RecTextKind"sv, kTextKindFields);

// One best-fit union per scoring rule; the member expected to lose is declared first.
inline constexpr UnionMemberDesc kByMatchedMembers[] = {
    {"RecX"sv, "RecX"sv, "RecX"sv},
    {"RecXY"sv, "RecXY"sv, "RecXY"sv},
};
inline constinit const TypeDesc ByMatched = Union(kPkg, "ByMatched"sv, kByMatchedMembers, ""sv, false);
inline constexpr UnionMemberDesc kByExactMembers[] = {
    {"RecOpenKind"sv, "RecOpenKind"sv, "RecOpenKind"sv},
    {"RecTextKind"sv, "RecTextKind"sv, "RecTextKind"sv},
};
inline constinit const TypeDesc ByExact = Union(kPkg, "ByExact"sv, kByExactMembers, ""sv, false);
inline constexpr UnionMemberDesc kByUnmatchedMembers[] = {
    {"RecXZ"sv, "RecXZ"sv, "RecXZ"sv},
    {"RecX"sv, "RecX"sv, "RecX"sv},
};
inline constinit const TypeDesc ByUnmatched = Union(kPkg, "ByUnmatched"sv, kByUnmatchedMembers, ""sv, false);
inline constexpr UnionMemberDesc kByExtrasMembers[] = {
    {"RecX"sv, "RecX"sv, "RecX"sv},
    {"RecXExtra"sv, "RecXExtra"sv, "RecXExtra"sv},
};
inline constinit const TypeDesc ByExtras = Union(kPkg, "ByExtras"sv, kByExtrasMembers, ""sv, false);
inline constexpr UnionMemberDesc kTieMembers[] = {
    {"RecX"sv, "RecX"sv, "RecX"sv},
    {"RecX2"sv, "RecX2"sv, "RecX2"sv},
};
inline constinit const TypeDesc Tie = Union(kPkg, "Tie"sv, kTieMembers, ""sv, false);
// Record, text and list members all accept null.
inline constexpr UnionMemberDesc kNullPickMembers[] = {
    {"RecX"sv, "RecX"sv, "RecX"sv},
    {"Str"sv, "str"sv, "string"sv},
    {"ArrayOfStr"sv, "arrayOfStr"sv, "[]string"sv},
};
inline constinit const TypeDesc NullPick = Union(kPkg, "NullPick"sv, kNullPickMembers, ""sv, false);
inline constexpr UnionMemberDesc kNullPickTextFirstMembers[] = {
    {"Str"sv, "str"sv, "string"sv},
    {"RecX"sv, "RecX"sv, "RecX"sv},
};
inline constinit const TypeDesc NullPickTextFirst =
    Union(kPkg, "NullPickTextFirst"sv, kNullPickTextFirstMembers, ""sv, false);

inline constexpr FieldDesc kEventCreatedFields[] = {
    {"Type"sv, "string"sv, R"(const:"created" json:"type")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
};
inline constinit const TypeDesc EventCreated = Record(kPkg, "EventCreated"sv, kEventCreatedFields);
inline constexpr FieldDesc kEventDeletedFields[] = {
    {"Type"sv, "string"sv, R"(const:"deleted" json:"type")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Count"sv, "int64"sv, R"(json:"count,omitzero")"sv},
};
inline constinit const TypeDesc EventDeleted = Record(kPkg, "EventDeleted"sv, kEventDeletedFields);
inline constexpr UnionMemberDesc kEventMembers[] = {
    {"EventCreated"sv, "created"sv, "EventCreated"sv},
    {"EventDeleted"sv, "deleted"sv, "EventDeleted"sv},
};
inline constinit const TypeDesc Event = Union(kPkg, "Event"sv, kEventMembers, "type"sv, false);
inline constinit const TypeDesc EventRaw = Union(kPkg, "EventRaw"sv, kEventMembers, "type"sv, true);

// Unions as fields, and a union of a union.
inline constexpr FieldDesc kPlaceFields[] = {
    {"Loc"sv, "Loc"sv, R"(json:"loc")"sv},
    {"Locs"sv, "[]Loc"sv, R"(json:"locs,omitzero")"sv},
    {"Event"sv, "*Event"sv, R"(json:"event,omitzero")"sv},
    {"Maybe"sv, "nullable[Loc]"sv, R"(json:"maybe,omitzero")"sv},
};
inline constinit const TypeDesc Place = Record(kPkg, "Place"sv, kPlaceFields);
inline constexpr UnionMemberDesc kNestedMembers[] = {
    {"Loc"sv, "Loc"sv, "Loc"sv},
    {"Boolean"sv, "boolean"sv, "bool"sv},
};
inline constinit const TypeDesc Nested = Union(kPkg, "Nested"sv, kNestedMembers, ""sv, false);

inline constexpr const TypeDesc* kTypes[] = {
    &Status,       &KindEnum,     &Level,   &Ordered,     &Consts,   &Defaults, &Sub,        &Omit,
    &HTTPMeta,     &Extras,       &Counts,  &BadExtras,   &Scalars,  &Times,    &PlainError, &Job,
    &Loc,          &LocRaw,       &RecX,    &RecX2,       &RecXY,    &RecXZ,    &RecXExtra,  &RecOpenKind,
    &RecTextKind,  &ByMatched,    &ByExact, &ByUnmatched, &ByExtras, &Tie,      &NullPick,   &NullPickTextFirst,
    &EventCreated, &EventDeleted, &Event,   &EventRaw,    &Place,    &Nested,
};

// Registers the tables once per test binary.
inline void RegisterFixtures() {
  static const bool registered = (RegisterTypesForTest(kTypes), true);
  (void)registered;
}

// The resolved type of an expression over the fixtures ("[]Loc", "nullable[Sub]"); aborts on a
// reference that does not resolve, which is a fixture error.
inline const TypeDesc& TypeOf(std::string_view expr) {
  RegisterFixtures();
  auto t = ResolveTypeExpr(expr, kPkg);
  if (!t) {
    std::fprintf(stderr, "fixture type %.*s: %s\n", int(expr.size()), expr.data(), t.error().Text().c_str());
    std::abort();
  }
  return **t;
}

}  // namespace vorn::sdk::utils::fixtures
