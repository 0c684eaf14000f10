// The descriptor facts the loops of calls share, read from the operation's rows.
#include "sdk/utils/facts.h"

#include "sdk/models/sdkerrors/sdkerrors.h"

namespace vorn::sdk::utils {

AnswerRecord JSONAnswerOf(const OperationDesc& op) {
  for (const SuccessStatus& s : op.Success) {
    for (const ResponseContent& c : s.Contents) {
      // The scan keeps row order, so a status holding only an event stream is passed over and a
      // later JSON content is taken.
      if (c.Kind == ContentKind::JSON) return {Deref(AnswerBodyType(op, s.Status, c.MediaType)), c.Field};
    }
  }
  return {};
}

bool DeclaredSuccess(const OperationDesc& op, const OperationResponse& response) {
  // Without an HTTP response there is no status to compare, and the loop below reads through this
  // pointer.
  if (response.HTTPMeta.Response == nullptr) return false;
  for (const SuccessStatus& s : op.Success) {
    if (s.Status == response.HTTPMeta.Response->statusCode) return true;
  }
  return false;
}

Error DefaultAnswerError(const OperationDesc& op, const OperationResponse& response) {
  if (op.Default == nullptr || op.Default->Kind != ContentKind::JSON || op.ResponseType == nullptr) return {};
  const ResolvedType& rt = Resolve(*op.ResponseType);
  const int idx = rt.FieldIndex(op.Default->Field);
  if (idx < 0) return {};
  const Value& envelope = response.Record.field(op.Default->Field);
  // A null envelope counts as unfilled too, so it does not turn the answer into an error.
  if (envelope.absent() || envelope.isNull()) return {};
  return MakeError<sdkerrors::TypedError>(*Deref(rt.fields[static_cast<size_t>(idx)].type), envelope,
                                          response.HTTPMeta);
}

const TypeDesc* HeldType(const TypeDesc* type) {
  // Wrappers may nest, so the loop peels until neither kind is left: an Optional around an
  // OptionalNullable around a Text ends at the Text.
  const TypeDesc* t = type;
  while (t != nullptr && (t->kind == Kind::Optional || t->kind == Kind::OptionalNullable)) t = t->elem;
  return Deref(t);
}

Kind HeldKind(const TypeDesc* type) {
  const TypeDesc* t = HeldType(type);
  return t == nullptr ? Kind::Any : t->kind;
}

const ResolvedField* RecordField(const TypeDesc* record, std::string_view name) {
  const TypeDesc* t = HeldType(record);
  if (t == nullptr || name.empty() || t->kind != Kind::Record) return nullptr;
  const ResolvedType& rt = Resolve(*t);
  const int idx = rt.FieldIndex(name);
  return idx < 0 ? nullptr : &rt.fields[static_cast<size_t>(idx)];
}

std::pair<Value*, const TypeDesc*> RequestSlot(Value& request, const TypeDesc* type, std::string_view path) {
  Value* at = &request;
  const TypeDesc* t = type;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    // For "Body.PageToken" the first turn takes "Body" and leaves "PageToken"; the next finds no
    // dot, takes the rest and empties path, which ends the loop.
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const ResolvedField* f = RecordField(t, name);
    if (f == nullptr || at->state() != Value::State::Record) return {nullptr, nullptr};
    at = &at->field(name);
    t = f->type;
    // Only a step on the way is made: with Body unset, "Body.PageToken" creates an empty Body
    // record and returns the PageToken slot still absent.
    if (!path.empty() && at->absent()) {
      const TypeDesc* inner = Deref(t);
      if (inner == nullptr || inner->kind != Kind::Record) return {nullptr, nullptr};
      *at = Value::MakeRecord(*inner);
    }
  }
  return {at, t};
}

std::optional<std::string> RequestText(Value& request, const TypeDesc* type, std::string_view path) {
  // The lookup goes through RequestSlot, so even this read can create an empty record on the way;
  // that is why request is not const.
  const Value* v = RequestSlot(request, type, path).first;
  if (v == nullptr) return std::nullopt;
  if (v->state() == Value::State::Text) return v->asText();
  if (v->state() == Value::State::Int) return std::to_string(v->asInt());
  return std::nullopt;
}

std::optional<std::string> Scalar(const json::Node* n) {
  if (n == nullptr) return std::nullopt;
  if (n->type == json::Type::String && !n->str().empty()) return std::string(n->str());
  // The literal is kept as written, so a long integer id loses no digits to a floating-point
  // conversion.
  if (n->type == json::Type::Number) return std::string(n->raw());
  return std::nullopt;
}

}  // namespace vorn::sdk::utils
