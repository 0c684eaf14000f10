// Whether a JSON text is already in the compact, sorted form the writer gives a value, so that a caller can use its
// bytes as they stand instead of parsing and writing them again.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn::json {

struct SortedForm {
  // The text is one value that Valid takes, with no white space outside its strings, each object's keys strictly
  // ascending as decoded (so no key is given twice), and never more than the nesting asked for.
  bool sorted = false;
  // Where sorted and a key test was given: whether some key of the value, decoded, passes it, as FirstValueHoldsKey
  // answers for such a text.
  bool keyMatched = false;
};

// A test of a decoded key.
using KeyTest = bool (*)(std::string_view key);

// One pass over text that builds nothing. maxNesting: the most containers open at once. keyTest (may be none) is
// asked of decoded keys until one passes.
SortedForm CheckSortedForm(std::string_view text, size_t maxNesting, KeyTest keyTest = nullptr);

}  // namespace vorn::json
