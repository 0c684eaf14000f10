// The command a renderer writes for, as the renderers see it: its two streams and the facts of its own that shape
// what is written. The command layer makes one from the parsed command; nothing in output reads a command or its
// flags: a run's settings come with the target, as the record the command layer resolved for the run.
#pragma once

#include <ostream>
#include <string>

#include "output/hint.h"
#include "settings/settings.h"

namespace vorn::output {

// How the command's results and failures look, decided once from the run's settings, the environment and the
// streams when the target is made: the renderers read these and decide none of them again.
struct Presentation {
  settings::OutputForm form = settings::OutputForm::kPretty;
  bool formExplicit = false;  // the form was asked for, not defaulted
  std::string jq;             // --jq; empty: none
  bool rawOutput = false;     // --raw-output: jq's string results bare
  bool headers = false;       // --include-headers
  bool machine = false;       // IsMachineMode: nothing for people beside the result
  // Colour, decided against standard output: for answers and for the error bodies and header blocks on the
  // error stream alike.
  bool color = false;
  // Failures: the classified envelope (agent mode); else a failed call as a JSON object (structuredErrors), and a
  // failure of the command line, which takes the filter an error takes, as one (structuredCLIErrors).
  bool classifiedErrors = false;
  bool structuredErrors = false;
  bool structuredCLIErrors = false;
};

struct Target {
  std::ostream* out = nullptr;  // the command's standard output
  std::ostream* err = nullptr;  // its error stream
  // The settings of the run the command belongs to.
  settings::RunSettings run;
  // How its results look, resolved from run.
  Presentation show;
  // The command's extra hints per reason (kCommandHintsAnnotation); empty when it declares none.
  std::string hints;
  // The JSON pointer an event stream's text is projected through (kStreamSelectAnnotation); empty: none. A given
  // --raw-response turns the projection off.
  std::string streamSelect;
  bool rawResponse = false;
  // The binary outputs: --output-file (and whether it was given, even empty) and --output-b64.
  std::string outputFile;
  bool outputFileGiven = false;
  bool outputB64 = false;
  // How a front end other than the command line (the tool server) words a failure's hints; empty: the command line's.
  HintWording hintWording;

  std::ostream& Out() const { return *out; }
  std::ostream& Err() const { return *err; }
};

}  // namespace vorn::output
