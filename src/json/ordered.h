// The ordered writer: compact JSON text whose members stand in the order they are written, for messages whose
// readers expect their members in a given order (the tool server's protocol). The sorted forms of a parsed value
// are WriteValue's and WriteObject's (json.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"

namespace vorn::json {

// Strings as the ordered writer writes them unless told otherwise: <, > and & as they are.
inline constexpr WriteOptions kPlainStrings{.escapeHTML = false};

// The text of an object with no members.
inline constexpr std::string_view kEmptyObject = "{}";

class List;

// A compact JSON object, its members in the order they are added, keys and strings escaped per the options given.
// A repeated key is written as often as it is added.
class Object {
 public:
  explicit Object(WriteOptions strings = kPlainStrings) : strings_(strings) {}

  Object& String(std::string_view key, std::string_view text);
  Object& Int(std::string_view key, int64_t value);
  Object& Bool(std::string_view key, bool value);
  Object& Null(std::string_view key);
  // A member whose value is JSON text already, compact.
  Object& Raw(std::string_view key, std::string_view json);
  // An array of values that are JSON text already, compact.
  Object& Array(std::string_view key, std::span<const std::string> elements);
  // A member whose value is an object or an array written with this writer; it is spent.
  Object& Add(std::string_view key, Object& inner);
  Object& Add(std::string_view key, Object&& inner) { return Add(key, inner); }
  Object& Add(std::string_view key, List& inner);
  Object& Add(std::string_view key, List&& inner) { return Add(key, inner); }
  // The members of another object, its compact text (a "{...}" this writer or the compactor wrote), in its order.
  Object& Members(std::string_view object);
  // The object's text; the object is spent.
  std::string Done();

 private:
  void Key(std::string_view key);
  WriteOptions strings_;
  std::string out_ = "{";
};

// A compact JSON array, its elements in the order they are added.
class List {
 public:
  explicit List(WriteOptions strings = kPlainStrings) : strings_(strings) {}

  List& String(std::string_view text);
  List& Int(int64_t value);
  // An element that is JSON text already, compact.
  List& Raw(std::string_view json);
  // An element written with this writer; it is spent.
  List& Add(Object& inner);
  List& Add(Object&& inner) { return Add(inner); }
  bool Empty() const { return out_.size() == 1; }
  // The array's text; the array is spent.
  std::string Done();

 private:
  void Next();
  WriteOptions strings_;
  std::string out_ = "[";
};

}  // namespace vorn::json
