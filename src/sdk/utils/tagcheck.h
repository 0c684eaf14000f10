// The compile-time check of the tag texts written in the tables: every entry is key:"value", entries are
// separated by single spaces, each key is one the serialisers read, and an option list holds only the options
// its key has. A table row whose tag breaks a rule does not compile: the message names the broken rule (the
// function the evaluation stopped at) and the row (the field's name and tag text). The run-time tag reader
// keeps its own, more lenient rules; this only keeps mistakes out of the tables.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace vorn::sdk::utils::tagcheck {

enum class Problem {
  None,
  MalformedEntry,   // not key:"value", not one space between entries, or a key given twice
  UnknownKey,       // a key no serialiser reads
  UnknownOption,    // an option its key does not have
  MalformedOption,  // an option list item with two equals signs, or a value the option cannot take
};

// Never defined: a constant evaluation that reaches one of them fails there, naming it.
void MalformedTagEntry();
void UnknownTagKey();
void UnknownTagOption();
void MalformedTagOption();

consteval bool OneOf(std::string_view s, std::initializer_list<std::string_view> set) {
  for (std::string_view x : set) {
    if (s == x) return true;
  }
  return false;
}

// An option list: items split at commas, each a bare key or key=value; flags are the keys that stand alone
// (or take true or false), every other key needs a value.
consteval Problem CheckOptions(std::string_view list, std::initializer_list<std::string_view> keys,
                               std::initializer_list<std::string_view> flags) {
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const size_t eq = item.find('=');
    const std::string_view key = item.substr(0, eq);
    if (eq != std::string_view::npos && item.find('=', eq + 1) != std::string_view::npos) {
      return Problem::MalformedOption;
    }
    if (!OneOf(key, keys)) return Problem::UnknownOption;
    if (OneOf(key, flags)) {
      if (eq != std::string_view::npos && !OneOf(item.substr(eq + 1), {"true", "false"})) {
        return Problem::MalformedOption;
      }
    } else if (eq == std::string_view::npos || eq + 1 == item.size()) {
      return Problem::MalformedOption;
    }
    if (comma == std::string_view::npos) return Problem::None;
    list.remove_prefix(comma + 1);
  }
}

consteval Problem CheckEntry(std::string_view key, std::string_view value) {
  if (key == "json") {
    // A wire name, then omitempty or omitzero.
    size_t comma = value.find(',');
    while (comma != std::string_view::npos) {
      value.remove_prefix(comma + 1);
      comma = value.find(',');
      if (!OneOf(value.substr(0, comma), {"omitempty", "omitzero"})) return Problem::UnknownOption;
    }
    return Problem::None;
  }
  if (OneOf(key, {"queryParam", "pathParam", "header"})) {
    return CheckOptions(value, {"style", "explode", "name", "inline", "serialization"}, {"explode", "inline"});
  }
  if (key == "request") return CheckOptions(value, {"mediaType"}, {});
  if (key == "multipartForm") return CheckOptions(value, {"file", "content", "json", "name"}, {"file", "content", "json"});
  if (key == "form") return CheckOptions(value, {"name", "json", "style", "explode"}, {"json", "explode"});
  if (key == "security") {
    return CheckOptions(value, {"scheme", "type", "subtype", "name", "option", "composite", "env"},
                        {"scheme", "option", "composite"});
  }
  if (key == "union") return OneOf(value, {"member", "unknown"}) ? Problem::None : Problem::UnknownOption;
  if (key == "additionalProperties") return value == "true" ? Problem::None : Problem::UnknownOption;
  if (OneOf(key, {"integer", "number", "bigint", "decimal"})) {
    return value == "string" ? Problem::None : Problem::UnknownOption;
  }
  return OneOf(key, {"const", "default"}) ? Problem::None : Problem::UnknownKey;
}

// The first problem of a whole tag text.
consteval Problem Find(std::string_view tag) {
  std::string_view keys[16];
  size_t seen = 0;
  while (!tag.empty()) {
    const size_t colon = tag.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon + 1 >= tag.size() || tag[colon + 1] != '"') {
      return Problem::MalformedEntry;
    }
    const std::string_view key = tag.substr(0, colon);
    for (char c : key) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return Problem::MalformedEntry;
    }
    size_t end = colon + 2;
    while (end < tag.size() && tag[end] != '"') end += tag[end] == '\\' ? 2 : 1;
    if (end >= tag.size()) return Problem::MalformedEntry;
    for (size_t i = 0; i < seen; ++i) {
      if (keys[i] == key) return Problem::MalformedEntry;
    }
    if (seen == std::size(keys)) return Problem::MalformedEntry;
    keys[seen++] = key;
    if (Problem p = CheckEntry(key, tag.substr(colon + 2, end - colon - 2)); p != Problem::None) return p;
    tag.remove_prefix(end + 1);
    if (!tag.empty()) {
      if (tag.size() < 2 || tag[0] != ' ' || tag[1] == ' ') return Problem::MalformedEntry;
      tag.remove_prefix(1);
    }
  }
  return Problem::None;
}

// Stops the compilation of a row whose tag has a problem; field is the row's declared name, which the
// compiler shows with the failure.
consteval void Check(std::string_view field, std::string_view tag) {
  (void)field;
  switch (Find(tag)) {
    case Problem::None:
      return;
    case Problem::MalformedEntry:
      MalformedTagEntry();
      return;
    case Problem::UnknownKey:
      UnknownTagKey();
      return;
    case Problem::UnknownOption:
      UnknownTagOption();
      return;
    case Problem::MalformedOption:
      MalformedTagOption();
      return;
  }
}

}  // namespace vorn::sdk::utils::tagcheck
