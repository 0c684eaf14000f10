// The model of an end-to-end case and the loader of case files (tests/e2e/cases/<group>.json).
// tests/e2e/README.md is the reference of the format; the loader rejects anything it does not know.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "runner/child.h"
#include "runner/exchange.h"

namespace vorn::e2e {

// A name with its values, in order: a parsed query parameter or an expected one.
using QueryParam = std::pair<std::string, std::vector<std::string>>;

// One part of a multipart/form-data body: its Content-Disposition name, its filename and Content-Type
// (each unchecked when left out; an inner nullopt: the part must have none) and its bytes.
struct ExpectedPart {
  std::string name;
  std::optional<std::optional<std::string>> filename;
  std::optional<std::optional<std::string>> contentType;
  std::string body;
  std::optional<int> size;  // the body's length in bytes, checked in place of body (a part too large to write out)
};

// What one request must look like; every field left out is not checked.
struct ExpectedRequest {
  std::optional<std::string> method;
  std::optional<std::string> path;       // as sent, percent-encoding included
  std::optional<std::string> queryText;  // the raw query after "?"
  std::optional<std::vector<QueryParam>> query;
  std::vector<std::pair<std::string, std::optional<std::string>>> headers;  // nullopt: must be absent
  std::optional<std::string> bodyJson;                                      // raw JSON text, compared semantically
  std::optional<std::string> bodyText;                                      // compared byte for byte
  std::optional<std::vector<ExpectedPart>> multipart;  // the parts, in order, framed by the boundary
};

// Checks of one output stream; every field left out is not checked.
struct ExpectedStream {
  std::optional<std::string> text;
  std::vector<std::string> contains;
  std::optional<std::string> json;  // raw JSON text, compared semantically
  std::optional<std::string> matches;  // an ECMAScript regular expression the whole stream must match
};

struct Expectation {
  int exit = 0;
  std::optional<int> signal;  // the run must end by this signal (the exit code is then not checked)
  ExpectedStream out;
  ExpectedStream err;
  // Files inside the home directory after the run: path -> exact content; nullopt: the path must not exist (a
  // path with *, ? or [ is a glob: nothing may match it).
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
  // Bounds of the most requests the gateway was answering at one moment (received, not yet answered).
  std::optional<int> atOnceMost;
  std::optional<int> atOnceLeast;
};

struct Case {
  std::string name;
  std::string testName;  // name reduced to [A-Za-z0-9_], unique within the file
  int line = 0;          // where the case starts in its file
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;  // nullopt: removed
  std::optional<std::string> stdinText;
  std::string stdinFile;                                   // relative to tests/e2e/fixtures; empty when not used
  std::vector<std::pair<std::string, std::string>> files;  // relative path inside home -> content
  StreamSink stdoutTo = StreamSink::kPipe;
  StreamSink stderrTo = StreamSink::kPipe;
  std::vector<CannedResponse> responses;
  bool checkRequests = false;  // "request", "requests" or "no_request" was given
  std::vector<ExpectedRequest> requests;
  Expectation expect;
  int timeoutMs = 20000;
  std::string skip;       // non-empty: the case is skipped with this reason
  int memoryLimitMb = 0;  // > 0: the child's address space is limited to this many MiB
  // A shell command run in the home directory after its files are written, before the child starts; exit status
  // 77 skips the case (what it needs is not there), any other failure fails it.
  std::string setup;
  bool unprivileged = false;    // a runner that is root runs the child as "nobody", the home directory handed over
  bool sigpipeIgnored = false;  // the child starts with SIGPIPE ignored
  // A signal sent to the child once a path inside the home directory matches signalWhenFile (a glob).
  int sendSignal = 0;
  std::string signalWhenFile;
};

struct CaseFile {
  std::string path;
  std::string group;  // the file name without ".json"
  std::vector<Case> cases;
};

// Parses the text of a case file; every problem found is reported, each with its line.
Result<CaseFile> ParseCaseFile(std::string_view content, std::string path);
Result<CaseFile> LoadCaseFile(const std::string& path);

// Whether an expected file's path is a glob pattern.
bool IsFilePattern(std::string_view path);

// A case name as a test name: runs of characters outside [A-Za-z0-9] become one "_".
std::string TestNameOf(std::string_view name);

}  // namespace vorn::e2e
