// libFuzzer target for the one-pass writer of a stream event's line: for each event type a stream of the tables
// carries (the first byte picks it), any text is either declined, leaving the output as it was, or written exactly
// as the codec writes the value it decodes from it, and never when that value is an error event.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/utils/codec.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/transcode.h"
#include "tables/rows.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

using sdk::utils::TypeDesc;
using sdk::utils::Value;
using ValueState = sdk::utils::Value::State;

bool RefusedEventLabel(std::string_view name) {
  return name == "error" || name.ends_with(".error") || name.ends_with("_error") || name.ends_with("-error");
}

const std::vector<const TypeDesc*>& TranscodedEventTypes() {
  static const std::vector<const TypeDesc*> types = [] {
    std::vector<const TypeDesc*> out;
    std::set<const TypeDesc*> seen;
    for (const cli::GroupRegistration& r : cli::GroupRegistrations()) {
      for (const cli::CommandDesc& cmd : r.Group->Commands) {
        if (cmd.Operation == nullptr) continue;
        for (const sdk::utils::SuccessStatus& status : cmd.Operation->Success) {
          for (const sdk::utils::ResponseContent& content : status.Contents) {
            if (content.Kind == sdk::utils::ContentKind::EventStream && content.EventType != nullptr &&
                seen.insert(content.EventType).second) {
              out.push_back(content.EventType);
            }
          }
        }
      }
    }
    return out;
  }();
  return types;
}

bool HoldsErrorEvent(const Value& v) {
  switch (v.state()) {
    case ValueState::Union:
      return RefusedEventLabel(v.asUnion().label) || (v.asUnion().value != nullptr && HoldsErrorEvent(*v.asUnion().value));
    case ValueState::Record:
      for (const auto& [i, slot] : v.asRecord().slots) {
        if (HoldsErrorEvent(slot)) return true;
      }
      return false;
    default:
      return false;
  }
}

int RunTranscode(const uint8_t* data, size_t size) {
  Controls controls(data, size);
  const std::vector<const TypeDesc*>& types = TranscodedEventTypes();
  Require(!types.empty(), "the tables carry event streams");
  const TypeDesc& type = *types[controls.Byte() % types.size()];
  const std::string text(controls.Rest());
  std::string fast = "kept";
  if (!sdk::utils::TranscodeJSON(fast, text, type, {.refuseLabel = RefusedEventLabel})) {
    Require(fast == "kept", "a declined text leaves the output as it was");
    return 0;
  }
  Value v;
  Require(static_cast<bool>(sdk::utils::UnmarshalJsonFromBytes(text, v, type)), "a written text decodes");
  const TypeDesc* own = &type;
  if (v.state() == ValueState::Record && v.asRecord().type != nullptr) own = v.asRecord().type;
  if (v.state() == ValueState::Union && v.asUnion().type != nullptr) own = v.asUnion().type;
  std::string slow = "kept";
  Require(static_cast<bool>(sdk::utils::AppendMarshalJSON(slow, v, *own, {}, true, {.emptyUnionsAsNull = true})),
          "a written text's value encodes");
  Require(fast == slow, "the written line is the codec's");
  Require(!HoldsErrorEvent(v), "an error event is left to the codec");
  return 0;
}

}  // namespace

int TranscodeOneInput(const uint8_t* data, size_t size) { return RunTranscode(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::TranscodeOneInput)
