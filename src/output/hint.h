// A failure's hint as a kind and its words: each front end words a kind its own way (the command line in flags, the
// tool server in tool calls), so no front end reads another's text to tell what a hint says.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::output {

enum class HintKind : uint8_t {
  kWords,           // words of their own (the gateway's, a command's, an error's), given as they are
  kGiveCredential,  // no credential went, or the gateway turned it away: give one
  kPreview,         // check the request's arguments before it goes
  kExamples,        // the operation's examples and its machine-readable surface
  kMoreDetail,      // review the gateway's message; more of the answer can be shown
  kFailureDetail,   // the failure's full detail can be shown
  kUnavailable,     // the operation is not in this build
  kWaitAgain,       // a background operation goes on past the wait: wait again with its get and ids
};

struct Hint {
  HintKind kind = HintKind::kWords;
  std::string words;  // kWords: the words; empty for every other kind

  friend bool operator==(const Hint&, const Hint&) = default;
};

inline Hint Words(std::string words) { return {HintKind::kWords, std::move(words)}; }

// The hint as the command line says it: "Use --dry-run to preview the request and check parameters".
std::string CommandLineWords(const Hint& hint);

// How a front end other than the command line words a failure's hints (type: the failure's error type), in order,
// leaving out any it has no words for; an empty one: the command line's words.
using HintWording = std::function<std::vector<std::string>(std::string_view type, std::span<const Hint> hints)>;

}  // namespace vorn::output
