// The order in which the writers put an object's members when they sort them: the one rule of the JSON writer,
// which the JSON, TOON, YAML and pretty forms all follow.
#pragma once

#include <string_view>
#include <vector>

#include "json/json.h"

namespace vorn::json {

// An order of keys: whether a goes before b.
using KeyLess = bool (*)(std::string_view a, std::string_view b);

// The members of an object ascending by key, in byte order or by less when given, keys that order as equal in the
// order given; of a repeated key only the member given last.
std::vector<const Member*> SortedMembers(const Node& object, KeyLess less = nullptr);

}  // namespace vorn::json
