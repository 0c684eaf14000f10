// The ordered writer: objects and arrays written member by member, in the order given.
#include "json/ordered.h"

namespace vorn::json {

// Appends JSON text straight to one string per container, which starts out holding just its
// opening bracket. Each added member or element first goes through Key or Next, which settle the
// comma, and Done adds the closing bracket and hands the text over.
Object& Object::String(std::string_view key, std::string_view text) {
  Key(key);
  AppendString(out_, text, strings_);
  return *this;
}

Object& Object::Int(std::string_view key, int64_t value) {
  Key(key);
  AppendInt(out_, value);
  return *this;
}

Object& Object::Bool(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

Object& Object::Null(std::string_view key) {
  Key(key);
  out_ += "null";
  return *this;
}

Object& Object::Raw(std::string_view key, std::string_view json) {
  Key(key);
  // Pasted unchecked, so json must be one complete value.
  out_ += json;
  return *this;
}

Object& Object::Array(std::string_view key, std::span<const std::string> elements) {
  Key(key);
  out_ += '[';
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out_ += ',';
    out_ += elements[i];
  }
  out_ += ']';
  return *this;
}

// The inner text is already escaped by the inner writer's own options; this object's do not apply
// to it.
Object& Object::Add(std::string_view key, Object& inner) { return Raw(key, inner.Done()); }

Object& Object::Add(std::string_view key, List& inner) { return Raw(key, inner.Done()); }

Object& Object::Members(std::string_view object) {
  // "{}" has no members to splice, and leaving here avoids a stray comma.
  if (object.size() <= 2) return *this;
  if (out_.size() > 1) out_ += ',';
  // Drops the outer braces: {"a":1} is 7 bytes, so 5 are taken from offset 1, giving "a":1.
  out_ += object.substr(1, object.size() - 2);
  return *this;
}

std::string Object::Done() {
  out_ += '}';
  return std::move(out_);
}

void Object::Key(std::string_view key) {
  // Size 1 means only the opening brace is there, so the first member gets no comma.
  if (out_.size() > 1) out_ += ',';
  AppendString(out_, key, strings_);
  out_ += ':';
}

List& List::String(std::string_view text) {
  Next();
  AppendString(out_, text, strings_);
  return *this;
}

List& List::Int(int64_t value) {
  Next();
  AppendInt(out_, value);
  return *this;
}

List& List::Raw(std::string_view json) {
  Next();
  out_ += json;
  return *this;
}

List& List::Add(Object& inner) { return Raw(inner.Done()); }

std::string List::Done() {
  out_ += ']';
  return std::move(out_);
}

void List::Next() {
  if (out_.size() > 1) out_ += ',';
}

}  // namespace vorn::json
