// jq filtering of results: the expression is compiled once per process through libjq, loaded on first use.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/json.h"
#include "output/jqresult.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::output {

// Runs expression over the value's JSON form (numbers as doubles). A parse error of the expression is a CLI
// validation error: "invalid jq expression %q: %w". A runtime error: "jq error: %w" (earlier results dropped).
// What the program writes itself (debug, stderr) goes to errOut, escaped on a terminal; a failed write there ends
// the run.
// input finds no more inputs and modules are not found: the answer is the program's only input.
Result<JqOutput> ApplyJqFilter(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                               std::string_view expression, std::ostream& errOut);
// The same over the text the codec writes of a typed value (AppendMarshalJSON at the top level, empty unions as
// null), which the caller gives up.
Result<JqOutput> ApplyJqFilterToEncoded(std::string&& encoded, std::string_view expression, std::ostream& errOut);
// The same over a JSON text (a generic value); failure to read it "failed to prepare data for jq: %w".
Result<JqOutput> ApplyJqFilter(std::string_view jsonText, std::string_view expression, std::ostream& errOut);

// Only compiles the expression (cached), so a bad one fails before anything is printed.
Error ValidateJqExpression(std::string_view expression);

// Decodes bytes ("failed to parse response JSON for jq: %w"), filters and prints the results (outputJqResults). The
// bytes are the caller's no more: they are freed once jq has read them.
Error applyJqToRawJSON(std::ostream& w, std::string&& bytes, std::string_view expression, bool color, bool rawOutput,
                       std::ostream& errOut);
Error applyJqToTyped(std::ostream& w, const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                     std::string_view expression, bool color, bool rawOutput, std::ostream& errOut);
// A generic value (a header envelope, a file envelope) as a JSON text.
Error applyJqToTyped(std::ostream& w, std::string_view jsonText, std::string_view expression, bool color,
                     bool rawOutput, std::ostream& errOut);
// The same for a text the caller gives up: it is freed once jq has read it.
Error applyJqToTyped(std::ostream& w, std::string&& jsonText, std::string_view expression, bool color, bool rawOutput,
                     std::ostream& errOut);
// Strings bare under rawOutput; everything else as JSON indented by two spaces through printJSON; then the
// program's halt, if it halted (WriteJqHalt).
Error outputJqResults(std::ostream& w, const JqOutput& output, bool color, bool rawOutput, std::ostream& errOut);
// Ends a halted program's output: what it printed to w comes first, as it does from jq, then halt_error's message
// on errOut (escaped on a terminal). The error that ends the command: none for exit code 0, else one with exit
// code 1 that is already shown (nothing is added to the program's own message).
Error WriteJqHalt(std::ostream& w, std::ostream& errOut, const JqHalt& halt);

}  // namespace vorn::output
