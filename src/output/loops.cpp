// The failure of a loop of calls and its two readers.
#include "output/loops.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/streams.h"
#include "base/utf8.h"
#include "output/classify.h"
#include "output/errors.h"
#include "output/result.h"

namespace vorn::output {

namespace {

class LoopFailureNode final : public ErrorNode, public LaterCallCapability, public HintsCapability {
 public:
  LoopFailureNode(Error cause, Hint hint, bool callFailed, bool afterOwnCall)
      : cause_(std::move(cause)), hint_(std::move(hint)), callFailed_(callFailed), afterOwnCall_(afterOwnCall) {}
  std::string Message() const override { return cause_.Text(); }
  std::vector<Error> Unwrap() const override { return {cause_}; }
  bool AfterOwnCall() const override { return afterOwnCall_; }
  // The way on first, then the cause's own hints.
  std::vector<Hint> Hints() const override {
    std::vector<Hint> hints;
    if (!words().empty()) hints.push_back(hint_);
    for (Hint& own : ErrorHints(cause_)) hints.push_back(std::move(own));
    return hints;
  }
  std::optional<std::vector<std::string>> CLIHints() const override {
    std::vector<std::string> hints;
    for (const Hint& h : Hints()) hints.push_back(CommandLineWords(h));
    if (hints.empty()) return std::nullopt;
    return hints;
  }
  // The way on in the command line's words; empty when there is none.
  std::string words() const { return CommandLineWords(hint_); }
  bool callFailed() const { return callFailed_; }

 private:
  Error cause_;
  Hint hint_;
  bool callFailed_;
  bool afterOwnCall_;
};

}  // namespace

Error LoopFailure(Error cause, Hint hint, bool callFailed, int signal, bool afterOwnCall) {
  return EndedBySignal(MakeError<LoopFailureNode>(std::move(cause), std::move(hint), callFailed, afterOwnCall), signal);
}

Error LoopFailure(Error cause, std::string hint, bool callFailed, int signal, bool afterOwnCall) {
  return LoopFailure(std::move(cause), Words(std::move(hint)), callFailed, signal, afterOwnCall);
}

std::string LoopFailureHint(const Error& failure) {
  const auto* loop = FindAs<LoopFailureNode>(failure);
  return loop != nullptr ? loop->words() : std::string();
}

Error ShowLoopFailure(const Target& target, const Error& failure) {
  if (!failure) return {};
  const auto* loop = FindAs<LoopFailureNode>(failure);
  const bool ownStop = loop != nullptr && !loop->callFailed();
  // A person reads the way on below the error; the machine forms hold it inside the error's object.
  const bool hintLine = loop != nullptr && !loop->words().empty() && !target.show.classifiedErrors &&
                        !(ownStop ? target.show.structuredCLIErrors : target.show.structuredErrors);
  // In a machine form the loop's own stop is the command's to show, as any failure of its command line, unless its
  // hint must follow; a person reads it as every failed call.
  const bool machine = target.show.classifiedErrors || target.show.structuredCLIErrors;
  if (ownStop && !hintLine && machine) return failure;
  Error shown;
  std::string text;
  if (ownStop) {
    text = "\nError: " + failure.Text() + "\n";
    shown = markRendered(failure, Classify(target.hints, withErrorOrigin(failure, kOriginCLI)));
  } else {
    shown = RenderError(target, failure);
  }
  if (Error err = WriteLoopEnding(target, std::move(text), hintLine ? loop->words() : std::string())) return err;
  return shown;
}

Error WriteLoopEnding(const Target& target, std::string text, std::string_view hint) {
  if (!hint.empty()) text += "Hint: " + std::string(hint) + "\n";
  // The gateway's text (a cursor, an id) cannot drive the screen.
  return WriteNow(target.Err(), IsInteractiveTTY(target.Err()) ? utf8::EscapeControls(text) : text);
}

}  // namespace vorn::output
