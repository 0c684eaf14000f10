// Fixture model types for the codec and union tests, written as the model's own tables are.
// Everything lives in the package "codectest" so it cannot collide with other tests' tables.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sdk/utils/descriptor.h"
#include "support/typeexpr.h"

namespace vorn::sdk::utils::fixtures {

using namespace std::literals;

// Package name passed to the table builders below and to ResolveTypeExpr in TypeOf, so a bare name
// such as "Loc" is looked up among these fixtures. The tables are constant data: field arrays feed
// Record, member arrays feed Union, and the finished descriptors are listed in kTypes, which
// RegisterFixtures hands over before a lookup. A test therefore asks TypeOf for a type by its
// table name and needs no setup of its own.
inline constexpr std::string_view kPkg = "codectest"sv;

// ---- Enumerations ---------------------------------------------------------------------------

inline constexpr std::string_view kStatusValues[] = {"active"sv, "paused"sv};
// Closed: a value outside the list is rejected.
inline constinit const TypeDesc Status = TextEnum(kPkg, "Status"sv, kStatusValues, false);
inline constexpr std::string_view kKindValues[] = {"known"sv, "other_known"sv};
// Open: any text is kept; IsExact tells.
inline constinit const TypeDesc KindEnum = TextEnum(kPkg, "Kind"sv, kKindValues, true);
inline constexpr int64_t kLevelValues[] = {1, 2, 3};
// Closed like Status, but over integers: 1, 2 and 3 are in the list, so 4 is a value outside it.
inline constinit const TypeDesc Level = IntEnum(kPkg, "Level"sv, kLevelValues, false);

// ---- Records for the codec ----------------------------------------------------------------

// Declared out of key order: b, a, Z.
inline constexpr FieldDesc kOrderedFields[] = {
    {"B"sv, kText, R"(json:"b")"sv},
    {"A"sv, kInt64, R"(json:"a")"sv},
    {"Upper"sv, kBool, R"(json:"Z")"sv},
    {"Labels"sv, MapOf(kText), R"(json:"labels,omitzero")"sv},
};
// In byte order the keys are Z, a, b, labels, because capital letters come before small ones. A
// sort that ignores case would put Z last, so this table tells the two orders apart.
inline constinit const TypeDesc Ordered = Record(kPkg, "Ordered"sv, kOrderedFields);

// Constants stand in the tag as text whatever the field's type: "message" belongs to a text field,
// "true" to a boolean one. Type also has omitzero and Flag does not, so a record with neither
// field set covers a constant both with and without an omit option.
inline constexpr FieldDesc kConstsFields[] = {
    {"Type"sv, kText, R"(const:"message" json:"type,omitzero")"sv},
    {"Flag"sv, kBool, R"(const:"true" json:"flag")"sv},
    {"Text"sv, kText, R"(json:"text,omitempty")"sv},
};
inline constinit const TypeDesc Consts = Record(kPkg, "Consts"sv, kConstsFields);

// The fields are pointers so that an unset one differs from one set to 0 or to empty text. Empty
// has a default that is itself the empty text, which is not the same as having no default tag, and
// Order combines a default with omitempty.
inline constexpr FieldDesc kDefaultsFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"100" json:"limit")"sv},
    {"Zone"sv, Ptr(kText), R"(default:"UTC" json:"zone")"sv},
    {"Empty"sv, Ptr(kText), R"(default:"" json:"empty")"sv},
    {"Order"sv, Ptr(kText), R"(default:"desc" json:"order,omitempty")"sv},
};
inline constinit const TypeDesc Defaults = Record(kPkg, "Defaults"sv, kDefaultsFields);

inline constexpr FieldDesc kSubFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Count"sv, kInt64, R"(json:"count")"sv},
};
inline constinit const TypeDesc Sub = Record(kPkg, "Sub"sv, kSubFields);

// Declared ahead because kOmitFields names it before its definition further down. A constexpr
// array can take the address of such an object but cannot read its contents, so the field table
// refers to the descriptor and holds no copy.
extern const TypeDesc HTTPMeta;
// One list type appears with omitzero, with omitempty and with neither, and one record type with
// the first two, so the effect of an option can be compared on equal values. Changing the type of
// one field in such a group would spoil the comparison. Meta has "-" where the others have a key.
inline constexpr FieldDesc kOmitFields[] = {
    {"ListZ"sv, ListOf(kText), R"(json:"list_z,omitzero")"sv},
    {"ListE"sv, ListOf(kText), R"(json:"list_e,omitempty")"sv},
    {"ListN"sv, ListOf(kText), R"(json:"list_n")"sv},
    {"SubZ"sv, Sub, R"(json:"sub_z,omitzero")"sv},
    {"SubE"sv, Sub, R"(json:"sub_e,omitempty")"sv},
    {"TextE"sv, kText, R"(json:"text_e,omitempty")"sv},
    {"IntZ"sv, kInt64, R"(json:"int_z,omitzero")"sv},
    {"Opt"sv, Ptr(kText), R"(json:"opt,omitempty")"sv},
    {"MapE"sv, MapOf(kText), R"(json:"map_e,omitempty")"sv},
    {"Nul"sv, NullableOf(kText), R"(json:"nul,omitzero")"sv},
    {"Meta"sv, HTTPMeta, R"(json:"-")"sv},
};
inline constinit const TypeDesc Omit = Record(kPkg, "Omit"sv, kOmitFields);

inline constexpr FieldDesc kHTTPMetaFields[] = {
    {"Status"sv, kInt64, R"(json:"-")"sv},
};
// The trailing 0 has the same meaning as on PlainError: the record gets no JSON operations of its
// own.
inline constinit const TypeDesc HTTPMeta = Record(kPkg, "HTTPMeta"sv, kHTTPMetaFields, 0);

// The additionalProperties tag marks the map that takes keys the other fields do not name, and its
// json tag "-" gives the map no key of its own. With {"type":"t","q":1}, q is such a key, and kAny
// lets its value be of any JSON kind.
inline constexpr FieldDesc kExtrasFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc Extras = Record(kPkg, "Extras"sv, kExtrasFields);

// Extra keys are typed here: {"total":3,"a":1} fits, while an extra key with a text value does not
// fit MapOf(kInt64).
inline constexpr FieldDesc kCountsFields[] = {
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"AdditionalProperties"sv, MapOf(kInt64), R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc Counts = Record(kPkg, "Counts"sv, kCountsFields);

// The tagged field is a plain text, not a map as in Extras and Counts, so it has nowhere to put a
// key. It has to stay that way: as a map it would merely repeat those two tables.
inline constexpr FieldDesc kBadExtrasFields[] = {
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"AdditionalProperties"sv, kText, R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc BadExtras = Record(kPkg, "BadExtras"sv, kBadExtrasFields);

// ID and Version have no omit option and the remaining fields have omitzero, so a test can set one
// field at a time and expect a short text. The enumerations and the record sit behind Ptr, which
// keeps an unset field apart from one that holds a zero value.
inline constexpr FieldDesc kScalarsFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"Ratio"sv, kDouble, R"(json:"ratio,omitzero")"sv},
    {"On"sv, kBool, R"(json:"on,omitzero")"sv},
    {"Any"sv, kAny, R"(json:"any,omitzero")"sv},
    {"Ints"sv, ListOf(kInt64), R"(json:"ints,omitzero")"sv},
    {"Data"sv, kBytes, R"(json:"data,omitzero")"sv},
    {"Raw"sv, kRawJSON, R"(json:"raw,omitzero")"sv},
    {"Status"sv, Ptr(Status), R"(json:"status,omitzero")"sv},
    {"Kind"sv, Ptr(KindEnum), R"(json:"kind,omitzero")"sv},
    {"Level"sv, Ptr(Level), R"(json:"level,omitzero")"sv},
    {"Sub"sv, Ptr(Sub), R"(json:"sub,omitzero")"sv},
};
inline constinit const TypeDesc Scalars = Record(kPkg, "Scalars"sv, kScalarsFields);

// Date-times appear as a required field, an optional one and map values, with a plain date beside
// them. The key of Release is release_date, so a lookup by field name and one by key give
// different results.
inline constexpr FieldDesc kTimesFields[] = {
    {"At"sv, kDateTimeType, R"(json:"at")"sv},
    {"Until"sv, Ptr(kDateTimeType), R"(json:"until,omitzero")"sv},
    {"Release"sv, Ptr(kDateType), R"(json:"release_date,omitzero")"sv},
    {"Stamps"sv, MapOf(kDateTimeType), R"(json:"stamps,omitzero")"sv},
};
inline constinit const TypeDesc Times = Record(kPkg, "Times"sv, kTimesFields);

// A record the generator gave no JSON operations: its standalone form keeps declaration order.
inline constexpr FieldDesc kPlainErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Code"sv, kText, R"(json:"code,omitempty")"sv},
};
inline constinit const TypeDesc PlainError = Record(kPkg, "PlainError"sv, kPlainErrorFields, 0);

// PlainError is reached through a nullable, a map and a list, which puts a record without JSON
// operations inside one that has them. Epochs and Sub do the same for a nullable integer and a
// nullable record with operations.
inline constexpr FieldDesc kJobFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Error"sv, NullableOf(PlainError), R"(json:"error,omitzero")"sv},
    {"Epochs"sv, NullableOf(kInt64), R"(json:"n_epochs,omitzero")"sv},
    {"Sub"sv, NullableOf(Sub), R"(json:"sub,omitzero")"sv},
    {"Errors"sv, MapOf(PlainError), R"(json:"errors,omitzero")"sv},
    {"ErrorList"sv, ListOf(PlainError), R"(json:"error_list,omitzero")"sv},
};
inline constinit const TypeDesc Job = Record(kPkg, "Job"sv, kJobFields);

// ---- Unions -------------------------------------------------------------------------------

inline constexpr UnionMemberDesc kLocMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Integer"sv, "integer"sv, kInt64},
};
// The last argument decides what happens to a value that no member accepts. A JSON true is neither
// text nor integer, so Loc refuses it, while LocRaw, with the same members, keeps it as it came.
inline constinit const TypeDesc Loc = Union(kPkg, "Loc"sv, kLocMembers, ""sv, false);
inline constinit const TypeDesc LocRaw = Union(kPkg, "LocRaw"sv, kLocMembers, ""sv, true);

inline constexpr FieldDesc kXFields[] = {{"X"sv, kText, R"(json:"x")"sv}};
inline constinit const TypeDesc RecX = Record(kPkg, "RecX"sv, kXFields);
// Shares its field array with RecX, so the two fit any input equally well and differ in name
// alone. Tie depends on that.
inline constinit const TypeDesc RecX2 = Record(kPkg, "RecX2"sv, kXFields);
inline constexpr FieldDesc kXYFields[] = {
    {"X"sv, kText, R"(json:"x")"sv},
    {"Y"sv, Ptr(kText), R"(json:"y,omitzero")"sv},
};
inline constinit const TypeDesc RecXY = Record(kPkg, "RecXY"sv, kXYFields);
inline constexpr FieldDesc kXZFields[] = {
    {"X"sv, kText, R"(json:"x")"sv},
    {"Z"sv, Ptr(kText), R"(json:"z,omitzero")"sv},
};
inline constinit const TypeDesc RecXZ = Record(kPkg, "RecXZ"sv, kXZFields);
inline constexpr FieldDesc kXExtraFields[] = {
    {"X"sv, kText, R"(json:"x")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
inline constinit const TypeDesc RecXExtra = Record(kPkg, "RecXExtra"sv, kXExtraFields);
inline constexpr FieldDesc kOpenKindFields[] = {{"Kind"sv, KindEnum, R"(json:"kind")"sv}};
inline constinit const TypeDesc RecOpenKind = Record(kPkg, "RecOpenKind"sv, kOpenKindFields);
inline constexpr FieldDesc kTextKindFields[] = {{"Kind"sv, kText, R"(json:"kind")"sv}};
inline constinit const TypeDesc RecTextKind = Record(kPkg, "RecTextKind"sv, kTextKindFields);

// One best-fit union per scoring rule; the member expected to lose is declared first.
inline constexpr UnionMemberDesc kByMatchedMembers[] = {
    {"RecX"sv, "RecX"sv, RecX},
    {"RecXY"sv, "RecXY"sv, RecXY},
};
// With {"x":"1","y":"2"}, RecX matches one field and RecXY two, so RecXY wins from second place.
inline constinit const TypeDesc ByMatched = Union(kPkg, "ByMatched"sv, kByMatchedMembers, ""sv, false);
inline constexpr UnionMemberDesc kByExactMembers[] = {
    {"RecOpenKind"sv, "RecOpenKind"sv, RecOpenKind},
    {"RecTextKind"sv, "RecTextKind"sv, RecTextKind},
};
// With {"kind":"new"} both members match one field, but "new" is not in the list of the open
// enumeration, so RecOpenKind holds it inexactly and RecTextKind wins. With "known" both would be
// exact and the rule would not show.
inline constinit const TypeDesc ByExact = Union(kPkg, "ByExact"sv, kByExactMembers, ""sv, false);
inline constexpr UnionMemberDesc kByUnmatchedMembers[] = {
    {"RecXZ"sv, "RecXZ"sv, RecXZ},
    {"RecX"sv, "RecX"sv, RecX},
};
// With {"x":"1"} both members match x, but RecXZ is left with z unfilled, so RecX wins.
inline constinit const TypeDesc ByUnmatched = Union(kPkg, "ByUnmatched"sv, kByUnmatchedMembers, ""sv, false);
inline constexpr UnionMemberDesc kByExtrasMembers[] = {
    {"RecX"sv, "RecX"sv, RecX},
    {"RecXExtra"sv, "RecXExtra"sv, RecXExtra},
};
// With {"x":"1","q":2}, RecX has no place for q, while RecXExtra keeps it in its map and wins.
inline constinit const TypeDesc ByExtras = Union(kPkg, "ByExtras"sv, kByExtrasMembers, ""sv, false);
inline constexpr UnionMemberDesc kTieMembers[] = {
    {"RecX"sv, "RecX"sv, RecX},
    {"RecX2"sv, "RecX2"sv, RecX2},
};
// The members have the same fields, so no score separates them and just their order in the list is
// left to decide.
inline constinit const TypeDesc Tie = Union(kPkg, "Tie"sv, kTieMembers, ""sv, false);
// Records read from objects only: a null is neither, kept as it came (TieRaw) or refused (TieObjects).
inline constinit const TypeDesc TieRaw = Union(kPkg, "TieRaw"sv, kTieMembers, ""sv, true, kRecordsFromObjects);
inline constinit const TypeDesc TieObjects = Union(kPkg, "TieObjects"sv, kTieMembers, ""sv, false, kRecordsFromObjects);
// Record, text and list members all accept null.
inline constexpr UnionMemberDesc kNullPickMembers[] = {
    {"RecX"sv, "RecX"sv, RecX},
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
inline constinit const TypeDesc NullPick = Union(kPkg, "NullPick"sv, kNullPickMembers, ""sv, false);
// These are the first two members of NullPick in the opposite order, so comparing the two unions
// shows what the place in the list does to a null.
inline constexpr UnionMemberDesc kNullPickTextFirstMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"RecX"sv, "RecX"sv, RecX},
};
inline constinit const TypeDesc NullPickTextFirst =
    Union(kPkg, "NullPickTextFirst"sv, kNullPickTextFirstMembers, ""sv, false);

// A record and a list against a free-form member, and a record with a field that holds any JSON against one.
inline constexpr UnionMemberDesc kFreeFormMembers[] = {
    {"RecX"sv, "RecX"sv, RecX},
    {"Any"sv, "any"sv, kAny},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// The free-form member stands between the other two, so it competes once from behind and once from
// ahead: {"x":"1"} fits RecX and Any, ["a"] fits Any and ArrayOfStr, and 5 fits Any alone.
inline constinit const TypeDesc FreeForm = Union(kPkg, "FreeForm"sv, kFreeFormMembers, ""sv, false);
inline constexpr FieldDesc kXAnyFields[] = {
    {"X"sv, kText, R"(json:"x")"sv},
    {"A"sv, kAny, R"(json:"a,omitzero")"sv},
};
inline constinit const TypeDesc RecXAny = Record(kPkg, "RecXAny"sv, kXAnyFields);
inline constexpr UnionMemberDesc kFreeFormBelowMembers[] = {
    {"RecXAny"sv, "RecXAny"sv, RecXAny},
    {"Any"sv, "any"sv, kAny},
};
// With {"x":"1","a":{"b":2}} both members accept the whole input. RecXAny is free-form just below
// its key a, whereas Any is free-form from the top.
inline constinit const TypeDesc FreeFormBelow = Union(kPkg, "FreeFormBelow"sv, kFreeFormBelowMembers, ""sv, false);

inline constexpr FieldDesc kEventCreatedFields[] = {
    {"Type"sv, kText, R"(const:"created" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
inline constinit const TypeDesc EventCreated = Record(kPkg, "EventCreated"sv, kEventCreatedFields);
inline constexpr FieldDesc kEventDeletedFields[] = {
    {"Type"sv, kText, R"(const:"deleted" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Count"sv, kInt64, R"(json:"count,omitzero")"sv},
};
inline constinit const TypeDesc EventDeleted = Record(kPkg, "EventDeleted"sv, kEventDeletedFields);
// The second text of a member doubles as the value of the "type" key, so it must equal the const
// in that record's Type field. For {"type":"deleted","id":"e1"} the text "deleted" leads to
// EventDeleted, although the id alone would fit both records.
inline constexpr UnionMemberDesc kEventMembers[] = {
    {"EventCreated"sv, "created"sv, EventCreated},
    {"EventDeleted"sv, "deleted"sv, EventDeleted},
};
inline constinit const TypeDesc Event = Union(kPkg, "Event"sv, kEventMembers, "type"sv, false);
// Differs from Event in the last flag: an input whose type is, say, "moved" is kept as it came
// instead of being refused.
inline constinit const TypeDesc EventRaw = Union(kPkg, "EventRaw"sv, kEventMembers, "type"sv, true);

// Unions as fields, and a union of a union.
inline constexpr FieldDesc kPlaceFields[] = {
    {"Loc"sv, Loc, R"(json:"loc")"sv},
    {"Locs"sv, ListOf(Loc), R"(json:"locs,omitzero")"sv},
    {"Event"sv, Ptr(Event), R"(json:"event,omitzero")"sv},
    {"Maybe"sv, NullableOf(Loc), R"(json:"maybe,omitzero")"sv},
};
inline constinit const TypeDesc Place = Record(kPkg, "Place"sv, kPlaceFields);
inline constexpr UnionMemberDesc kNestedMembers[] = {
    {"Loc"sv, "Loc"sv, Loc},
    {"Boolean"sv, "boolean"sv, kBool},
};
// A number has to pass through two unions: 5 goes to the Loc member here and to Integer inside
// Loc. A JSON true is refused by Loc, which leaves Boolean.
inline constinit const TypeDesc Nested = Union(kPkg, "Nested"sv, kNestedMembers, ""sv, false);

// A descriptor missing from this list is not registered, and TypeOf then aborts on its name, so a
// new table needs an entry here. Lookups go by the name given to the builder, not by the variable:
// KindEnum is found as "Kind".
inline constexpr const TypeDesc* kTypes[] = {
    &Status,        &KindEnum,     &Level,   &Ordered,     &Consts,   &Defaults, &Sub,        &Omit,
    &HTTPMeta,      &Extras,       &Counts,  &BadExtras,   &Scalars,  &Times,    &PlainError, &Job,
    &Loc,           &LocRaw,       &RecX,    &RecX2,       &RecXY,    &RecXZ,    &RecXExtra,  &RecOpenKind,
    &RecTextKind,   &ByMatched,    &ByExact, &ByUnmatched, &ByExtras, &Tie,      &NullPick,   &NullPickTextFirst,
    &EventCreated,  &EventDeleted, &Event,   &EventRaw,    &Place,    &Nested,   &FreeForm,   &RecXAny,
    &FreeFormBelow, &TieRaw,       &TieObjects,
};

// Registers the tables once per test binary.
inline void RegisterFixtures() {
  // The static is initialized on the first call and skipped on later ones, even with several
  // threads. The comma expression turns the registering call into a value that can initialize the
  // flag.
  static const bool registered = (RegisterTypesForTest(kTypes), true);
  (void)registered;
}

// The resolved type of an expression over the fixtures ("[]Loc", "nullable[Sub]"); aborts on a
// reference that does not resolve, which is a fixture error.
inline const TypeDesc& TypeOf(std::string_view expr) {
  // Comes before the lookup so that a test can call TypeOf without registering anything first.
  RegisterFixtures();
  auto t = ResolveTypeExpr(expr, kPkg);
  if (!t) {
    // A string_view need not end in a zero byte, so its length is passed along and printing stops
    // there.
    std::fprintf(stderr, "fixture type %.*s: %s\n", int(expr.size()), expr.data(), t.error().Text().c_str());
    std::abort();
  }
  // The first star takes the pointer out of the result and the second follows it, so the returned
  // reference is to the descriptor and not to the local t.
  return **t;
}

}  // namespace vorn::sdk::utils::fixtures
