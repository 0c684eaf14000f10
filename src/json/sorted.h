// Whether a JSON text is already in the compact, sorted form the writer gives a value, so that a caller can use its
// bytes as they stand instead of parsing and writing them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// Where a text in the sorted form holds what a reader that copies it as it stands must look at, found by the check
// on the way: so that such a reader can copy long stretches without reading them again.
struct SortedIndex {
  struct Asked {
    KeyTest markKey = nullptr;   // keys it takes are marked
    size_t longFrom = 128;       // strings (not keys) with content at least this long are marked
    size_t spanFrom = 4096;      // containers at least this long ...
    size_t spanNesting = 2;      // ... and opened with fewer containers than this open get their span
  };
  // The offsets of the opening quotes of every literal whose content is not plain (a byte beyond printable ASCII,
  // an escape), of every key markKey takes, and of every other string at least longFrom long: in the text's order.
  std::vector<uint32_t> marks;
  // The start and end (past the closing bracket) of the containers asked for, in the order of their starts.
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  // The index was made: the text is under 4 GiB and held no more marks than a 32nd of its size.
  bool made = false;
};

// One pass over text that builds nothing. maxNesting: the most containers open at once. keyTest (may be none) is
// asked of decoded keys until one passes. index (may be none): made where the text is sorted.
SortedForm CheckSortedForm(std::string_view text, size_t maxNesting, KeyTest keyTest = nullptr,
                           SortedIndex* index = nullptr, const SortedIndex::Asked& asked = {});

}  // namespace vorn::json
