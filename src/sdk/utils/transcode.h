// A second way to the codec's compact text of a decoded answer, for the events of a stream: the JSON text is read
// once, guided by its type's descriptor, and the line the codec would write after decoding it is written straight
// out, with no tree and no value between. It follows the codec's rules only where it is sure to write the same bytes;
// anything else it leaves to the codec (tests/unit/sdk/transcode_test.cpp holds the two together).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

struct TranscodeOptions {
  // A union whose label this answers true for is not transcoded (the caller has more to do with such a value: an
  // error event is rendered as an error).
  bool (*refuseLabel)(std::string_view label) = nullptr;
};

// Appends to out what decoding text as a top-level value of type (UnmarshalJsonFromBytes) and writing the value
// again (AppendMarshalJSON at the top level, empty unions as null) would append, and returns true; or returns false
// with out as it was, when it is not certain to write those bytes: the text is not plainly JSON it reads in one pass
// (nesting beyond a small depth, escaped keys, uncommon number forms), the decoding would fail, or the type holds
// what it does not write itself (best-fit unions, dates, additional properties, ...). A false answer says nothing
// about the text: the codec decides.
bool TranscodeJSON(std::string& out, std::string_view text, const TypeDesc& type, const TranscodeOptions& options = {});

// One member of an object given as its key and its value's JSON text (white space around it allowed).
struct TextMember {
  std::string_view key;
  std::string_view text;
};

// TranscodeJSON of the object these members make, in this order, without the object's text being made (where the
// type is a record; else it is made and read).
bool TranscodeMembers(std::string& out, std::span<const TextMember> members, const TypeDesc& type,
                      const TranscodeOptions& options = {});

}  // namespace vorn::sdk::utils
