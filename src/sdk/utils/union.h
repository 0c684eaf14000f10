// Union selection: decoding a union by its discriminator or by the member that fits the input
// best, and the scores that rank best-fit candidates. The codec reaches decoding and encoding
// through sdk/utils/unioncodec.h.
//
// A union is a Value holding a UnionValue beside its TypeDesc (Kind::Union): the member table,
// the discriminator key (empty for best fit) and whether it keeps unknown input in a raw slot.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/codecoptions.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// The unknown labels: discriminated unions use the first, best-fit unions the second.
inline constexpr std::string_view kUnknownDiscriminated = "UNKNOWN";
inline constexpr std::string_view kUnknownBestFit = "Unknown";

// One member that decoded the input, with the counts PickBestUnionCandidate fills.
struct UnionCandidate {
  int Matched = 0;                       // input values that found a typed place in the member
  int Inexact = 0;                       // of those, values that fit only loosely
  int Unmatched = 0;                     // declared fields whose key the input object lacks
  int AdditionalProperties = 0;          // input members gathered in additional-properties maps
  std::string Type;                      // the member's label
  ::vorn::sdk::utils::Value Value;       // the decoded member
  int Member = -1;                       // member index in the union
  const TypeDesc* MemberType = nullptr;  // the member's type, optional references followed
};

// Chooses among candidates (in member declaration order): more Matched, then fewer Inexact, then
// fewer Unmatched, then more AdditionalProperties; a full tie keeps the earlier. A single
// candidate is taken without counting. tree is the input (nullptr or a null node: JSON null).
UnionCandidate* PickBestUnionCandidate(std::span<UnionCandidate> candidates, const json::Node* tree);

// Adds the candidate's counts for the input tree.
void countFields(UnionCandidate& candidate, const json::Node* tree);
// Adds counts for value v of declared type t against input node j (nullptr or a null node: the
// input holds null there). fromConst marks a value read from a constant field (always exact).
// Kinds with no rule of their own (optional-nullable, raw JSON, streams) count one match.
void countFieldsRecursive(UnionCandidate& candidate, const TypeDesc* t, const Value& v, const json::Node* j,
                          bool fromConst = false);
// The key the scores look a field up by: the first part of its json tag, or the declared name;
// not usable when the json tag is exactly "-".
std::pair<std::string_view, bool> jsonFieldName(const ResolvedField& field);
// Whether t is a union, and the index of the member that is set (-1 for none).
std::pair<bool, int> findActiveUnionVariant(const TypeDesc* t, const Value& v);
// False only for an open enumeration's value outside its declared list (or absent).
bool isExact(const TypeDesc* t, const Value& v, bool fromConst = false);

// The two decoders UnmarshalUnionNode chooses between; on failure target keeps what it held.
// The discriminator key is found as the plain reader finds record members: exactly, or else
// without regard to letter case ("TYPE" serves for "type"); its value is compared exactly.
Result<void> UnmarshalDiscriminatedUnion(const json::Node& input, Value& target, const TypeDesc& type,
                                         const DecodeOptions& options = {});
Result<void> UnmarshalBestFitUnion(const json::Node& input, Value& target, const TypeDesc& type,
                                   const DecodeOptions& options = {});

}  // namespace vorn::sdk::utils
