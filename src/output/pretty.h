// The pretty output form: an indented, YAML-like tree of the value's JSON form, coloured by kind.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/json.h"

namespace vorn::output {

// A generic JSON value (numbers print as their literal text).
Error prettyPrint(std::ostream& w, const json::Node& generic, bool color);

// The pretty form of an object one of whose members is a list that arrives in pieces (the pages of a walk),
// written as the pieces come: the text is prettyPrint's of the object whose list holds every piece's elements in
// order, its other members as the first piece's object and the last one's have them.
class PrettyParts {
 public:
  PrettyParts(std::ostream& w, bool color);
  ~PrettyParts();
  PrettyParts(const PrettyParts&) = delete;
  PrettyParts& operator=(const PrettyParts&) = delete;

  // Writes the members of the first piece's object that go before the list, and the list's key; false, with
  // nothing written, when the whole object's text could differ from what the first piece says: the list is empty
  // or holds no object or array (the layout of every element depends on them all), a member named in varying
  // (one that the last piece's object may give another value, or leave out) sorts before the list, or one could
  // change how wide the keys written before the list line up. Every other member must be the same in every
  // piece's object.
  bool Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying);
  // Writes the elements of one piece's list (the first piece's too) and hands the text on.
  Error Elements(const json::Node& piece);
  // Writes the members of the last piece's object that go after the list, and hands the text on.
  Error End(const json::Node& last);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::output
