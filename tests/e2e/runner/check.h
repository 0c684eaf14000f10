// Comparison of what a run of vorn did against what its case expects, worded so that a failure shows
// exactly which field differed, with the expected and the actual value side by side.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/case.h"

namespace vorn::e2e {

// What a run produced.
struct Outcome {
  std::string startError;  // non-empty: the child could not be started
  int exitCode = -1;       // -1 when killed by a signal
  int signal = 0;
  bool timedOut = false;
  std::string out;
  std::string err;
  std::vector<RecordedRequest> requests;
  // The files the case expects, as found after the run: path -> content; nullopt: no such file. For a pattern:
  // the paths that match it, or nullopt when none does.
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
  int mostAtOnce = 0;  // the most requests the gateway was answering at one moment
};

// Values of the placeholders a case may use in its texts.
struct Placeholders {
  std::string server;  // {server}: http://127.0.0.1:PORT
  std::string port;    // {port}
  std::string home;    // {home}: the case's temporary home directory
  std::string now;     // {now}: the Unix time in seconds when the case starts
};

std::string ExpandText(std::string_view text, const Placeholders& p);
// Replaces the placeholders in every text of the case that a run or a check uses.
void Expand(Case& c, const Placeholders& p);

// Every difference between the run and the case, one message each; empty when the case passed.
std::vector<std::string> CheckOutcome(const Case& c, const Outcome& o);

// Differences between two JSON texts compared as values: members in any order, numbers by value.
// A text that is not JSON is reported as such.
std::vector<std::string> JsonDifferences(std::string_view expected, std::string_view actual);

// Parses a raw query as form data ("+" is a space), grouping the values of each name in order of
// first appearance.
std::vector<QueryParam> ParseQuery(std::string_view raw);

// A text shown for a failure message: quoted with escapes when short, else as a numbered block.
std::string ShowText(std::string_view text);

}  // namespace vorn::e2e
