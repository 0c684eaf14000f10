// jq filtering of results: the expression is compiled once per process through libjq, loaded on first use.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::output {

// One result of a jq run: its compact JSON text (members sorted, numbers as doubles), and its text when it is
// a string.
struct JqResult {
  std::string json;
  std::optional<std::string> str;
};

// Runs expression over the value's JSON form (numbers as doubles). A parse error of the expression is a CLI
// validation error: "invalid jq expression %q: %w". A runtime error: "jq error: %w" (earlier results dropped).
vorn::Result<std::vector<JqResult>> ApplyJqFilter(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                                                  std::string_view expression);
// The same over a JSON text (a generic value); failure to read it "failed to prepare data for jq: %w".
vorn::Result<std::vector<JqResult>> ApplyJqFilter(std::string_view jsonText, std::string_view expression);

// Only compiles the expression (cached), so a bad one fails before anything is printed.
vorn::Error ValidateJqExpression(std::string_view expression);

// Decodes bytes ("failed to parse response JSON for jq: %w"), filters and prints the results.
vorn::Error applyJqToRawJSON(std::ostream& w, std::string_view bytes, std::string_view expression, bool color,
                             bool rawOutput);
// The same for bytes the caller gives up: they are freed once jq has read them.
vorn::Error applyJqToRawJSON(std::ostream& w, std::string&& bytes, std::string_view expression, bool color,
                             bool rawOutput);
vorn::Error applyJqToTyped(std::ostream& w, const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                           std::string_view expression, bool color, bool rawOutput);
// A generic value (a header envelope, a file envelope) as a JSON text.
vorn::Error applyJqToTyped(std::ostream& w, std::string_view jsonText, std::string_view expression, bool color,
                           bool rawOutput);
// The same for a text the caller gives up: it is freed once jq has read it.
vorn::Error applyJqToTyped(std::ostream& w, std::string&& jsonText, std::string_view expression, bool color,
                           bool rawOutput);
// Strings bare under rawOutput; everything else as JSON indented by two spaces through printJSON.
vorn::Error outputJqResults(std::ostream& w, const std::vector<JqResult>& results, bool color, bool rawOutput);

}  // namespace vorn::output
