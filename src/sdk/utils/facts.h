// What the loops of calls (a walk, a wait) read from an operation's descriptors: the record its JSON answer decodes
// into, what a declared success is, a record's fields and a request's slots by declared name, and the scalars of an
// answer's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// The record the first JSON content of op's successes decodes into, and the response record's field that holds it.
struct AnswerRecord {
  const TypeDesc* type = nullptr;  // none when no success is JSON
  std::string_view field;
};
AnswerRecord JSONAnswerOf(const OperationDesc& op);

// Whether the answer's status is one op declares a success (not, say, a 202 read into its error envelope).
bool DeclaredSuccess(const OperationDesc& op, const OperationResponse& response);
// An operation's default answer is the error envelope of any status it does not declare: a decoded answer that
// filled it failed, whatever its status, and is the API error it carries. None when it did not fill it.
Error DefaultAnswerError(const OperationDesc& op, const OperationResponse& response);

// The declared field of a record (behind its wrappers and reference) by its declared name; none when there is none.
const ResolvedField* RecordField(const TypeDesc* record, std::string_view name);
// A field's type behind its optional and nullable wrappers and its reference, and the kind it holds (Any for none).
const TypeDesc* HeldType(const TypeDesc* type);
Kind HeldKind(const TypeDesc* type);

// The request's slot of a field path of declared names ("PageToken", "Body.PageToken"), made where a step is not
// there yet, and its declared type; none when the request has no such field.
std::pair<Value*, const TypeDesc*> RequestSlot(Value& request, const TypeDesc* type, std::string_view path);
// A request field's value as text: a text's own, an integer's digits; none for anything else.
std::optional<std::string> RequestText(Value& request, const TypeDesc* type, std::string_view path);

// An id, a cursor or a count as the answer gives it: a string's text, a number's literal; none for null, absent,
// an empty text or anything else.
std::optional<std::string> Scalar(const json::Node* n);

}  // namespace vorn::sdk::utils
