// The command line's words for each kind of hint.
#include "output/hint.h"

namespace vorn::output {

std::string CommandLineWords(const Hint& hint) {
  switch (hint.kind) {
    case HintKind::kWords:
      return hint.words;
    case HintKind::kGiveCredential:
      return "Set VORN_BEARER_AUTH (or use --bearer-auth)";
    case HintKind::kPreview:
      return "Use --dry-run to preview the request and check parameters";
    case HintKind::kExamples:
      return "Run the command with --help for runnable examples, or --usage for the machine-readable surface";
    case HintKind::kMoreDetail:
      return "Review the server message and retry with --debug if more response detail is needed";
    case HintKind::kFailureDetail:
      return "Re-run with --debug for the full failure detail";
    case HintKind::kUnavailable:
      return "This command is not available in this build; run --usage to list the supported surface";
    case HintKind::kWaitAgain:
      return "The background operation did not reach the state waited for in time and goes on; wait again with its "
             "get command, its ids and --wait";
    case HintKind::kResumeWalk:
      return "resume the walk with " + hint.facts;
    case HintKind::kWaitAgainWith:
      return "wait again with " + hint.facts;
    case HintKind::kSendWhatIsLeft:
      return "send what is left with: " + hint.facts;
  }
  return hint.words;
}

}  // namespace vorn::output
