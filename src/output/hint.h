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
  // The way on from where a loop ended, its facts written as the front end that ran the loop takes them:
  kResumeWalk,      // go on with the walk from its cursor: facts are the arguments that resume it ("--after b_4")
  kWaitAgainWith,   // wait again for the job: facts are the get with its ids and the run's own ways
  kSendWhatIsLeft,  // send the bulk run's lines that are left: facts are the command that does
};

struct Hint {
  HintKind kind = HintKind::kWords;
  std::string words;  // kWords: the words; empty for every other kind
  std::string facts;  // the way on's facts (kResumeWalk, kWaitAgainWith, kSendWhatIsLeft); empty for every other kind

  friend bool operator==(const Hint&, const Hint&) = default;
};

inline Hint Words(std::string words) { return {HintKind::kWords, std::move(words), {}}; }
// The way on of the kind, with its facts.
inline Hint WayOn(HintKind kind, std::string facts) { return {kind, {}, std::move(facts)}; }

// An error that holds its hints as kinds (a loop's way on): the command line reads their words through CLIHints, and
// each front end words the kinds its own way.
class HintsCapability {
 public:
  virtual ~HintsCapability() = default;
  virtual std::vector<Hint> Hints() const = 0;
};

// The hint as the command line says it: "Use --dry-run to preview the request and check parameters".
std::string CommandLineWords(const Hint& hint);

// How a front end other than the command line words a failure's hints (type: the failure's error type), in order,
// leaving out any it has no words for; an empty one: the command line's words.
using HintWording = std::function<std::vector<std::string>(std::string_view type, std::span<const Hint> hints)>;

}  // namespace vorn::output
