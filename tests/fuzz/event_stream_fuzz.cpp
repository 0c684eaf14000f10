// libFuzzer target for the event-stream reader: whatever the bytes and however they are cut into reads, the events
// and the error that ends the stream are the same, every event object is JSON, and the time limit is let go once.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytestream.h"
#include "json/json.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/typedesc.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

using sdk::types::stream::EventType;
using sdk::types::stream::Unmarshaller;

// An event type that says how to read the data by the event's name.
std::string_view EncodingByName(std::string_view name) {
  if (name.starts_with("j")) return "application/json";
  if (name.starts_with("s")) return "string";
  return "auto";
}

struct Setup {
  std::string sentinel;
  EventType type;
  // The reader's own cap is far beyond any input here, and its buffer grows to a read's room of 256 KiB below it; a
  // cap of 64 KiB, still beyond any input, keeps the buffers small enough for thousands of runs a second.
  size_t blockLimit = size_t{64} << 10;
  bool failAtEnd = false;
};

struct Outcome {
  std::vector<std::string> events;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome ReadStream(std::string_view input, std::vector<size_t> sizes, const Setup& setup, const Unmarshaller& decode,
                   bool echo) {
  auto body = std::make_shared<PiecewiseBody>(std::string(input), std::move(sizes), setup.failAtEnd);
  int releases = 0;
  auto cancel = sdk::types::stream::WithCancel([&releases] { ++releases; });
  auto limit = sdk::types::stream::WithBlockLimitForTest(setup.blockLimit);
  auto stream = sdk::types::stream::NewEventStream(nullptr, body, decode, setup.sentinel, setup.type, {cancel, limit});
  Outcome out;
  while (stream->Next()) {
    Require(releases == 0, "the time limit is held while events come");
    if (echo) {
      const std::string& object = stream->Value().asText();
      Require(object.starts_with('{') && json::Valid(object), "an event object is JSON");
      out.events.push_back(object);
    } else {
      out.events.emplace_back();
    }
  }
  Require(releases == 1, "the time limit is let go once at the end");
  Require(!stream->Next(), "an ended stream stays ended");
  out.error = stream->Err() ? stream->Err().Text() : "";
  (void)stream->Close();
  Require(releases == 1, "closing lets nothing go twice");
  return out;
}

bool LimitMet(const Outcome& o) { return o.error.starts_with("event stream block larger than"); }

int Run(const uint8_t* data, size_t size) {
  Controls controls(data, size);
  const uint8_t mode = controls.Byte();
  Setup setup;
  if (mode & 1) setup.sentinel = "[DONE]";
  if (mode & 2) setup.type.GetEventEncoding = EncodingByName;
  if (mode & 4) setup.blockLimit = 1 + controls.Byte() % 64;
  setup.failAtEnd = (mode & 8) != 0;
  // Read sizes of 1 to 16 bytes, cycled, from the next control bytes.
  std::vector<size_t> sizes;
  for (int i = 0, n = 1 + controls.Byte() % 8; i < n; ++i) sizes.push_back(1 + controls.Byte() % 16);
  const std::string_view input = controls.Rest();

  const Unmarshaller echo = [](std::string_view object) -> Result<sdk::utils::Value> {
    return sdk::utils::Value::Text(std::string(object));
  };
  const Outcome whole = ReadStream(input, {}, setup, echo, true);
  // Every read size is 1 byte in half the inputs, so that the byte-by-byte cut is met often.
  if (mode & 16) sizes = {1};
  const Outcome cut = ReadStream(input, sizes, setup, echo, true);
  if (LimitMet(whole) || LimitMet(cut)) {
    // A CR at the end of the bytes so far ends its line at once, so a LF that arrives after it opens the next block:
    // that block is a byte longer than with both bytes in one read, and a cap can be met one byte earlier.
    const Outcome& fewer = whole.events.size() <= cut.events.size() ? whole : cut;
    const Outcome& more = &fewer == &whole ? cut : whole;
    Require(std::equal(fewer.events.begin(), fewer.events.end(), more.events.begin()),
            "reads of any size give the same events up to the cap");
  } else {
    Require(cut == whole, "reads of any size give the same events");
  }
  // A decoder of the type's own, which checks the data as it decodes the object, fails where the echo fails, or
  // before: a free-form value holds no number beyond a double's range (2e999).
  const Outcome decoded =
      ReadStream(input, sizes, setup, sdk::types::stream::DescriptorUnmarshaller(sdk::utils::kAny), false);
  Require(decoded.events.size() <= cut.events.size(), "a decoding reader meets no more events");
  if (decoded.events.size() == cut.events.size())
    Require(decoded.error == cut.error, "a decoding reader meets the same error");
  return 0;
}

}  // namespace

int EventStreamOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::EventStreamOneInput)
