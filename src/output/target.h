// The command a renderer writes for, as the renderers see it: its two streams and the facts of its own that shape
// what is written. The command layer makes one from the parsed command; nothing in output reads a command or its
// flags: a run's settings come with the target, as the record the command layer resolved for the run.
#pragma once

#include <ostream>
#include <string>

#include "settings/settings.h"

namespace vorn::output {

struct Target {
  std::ostream* out = nullptr;  // the command's standard output
  std::ostream* err = nullptr;  // its error stream
  // The settings of the run the command belongs to.
  settings::RunSettings run;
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

  std::ostream& Out() const { return *out; }
  std::ostream& Err() const { return *err; }
};

}  // namespace vorn::output
