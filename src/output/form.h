// The one writer of every form: answers, events, file envelopes, error bodies and jq results are each written by
// one call of WriteForm, which maps the output form and what is shown to the text, and lays it out as the caller's
// FormWriting says.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "json/json.h"
#include "output/jqresult.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/settings.h"

namespace vorn::output {

// How JSON is laid out.
enum class JSONLayout : uint8_t {
  kIndentSorted,  // members sorted, two-space indentation, strings escaped again as the writer escapes them
  kIndentAsIs,    // the text's own members and strings, indented by two spaces
  kAsReceived,    // the text as it stands: a body as the gateway sent it, or a compact text as one line
};

// A JSON text, to be written as JSON in any form.
struct RawJSON {
  std::string_view text;
};
// A typed value, which the table form lays out as rows (the other forms show its document's pretty tree).
struct TypedValue {
  const sdk::utils::Value* value;
  const sdk::utils::TypeDesc* type;
};
// jq's results: each one JSON text (or a bare string), one after the other.
struct JqResults {
  const std::vector<JqResult>* results;
};

// What WriteForm writes: a document, a JSON text, a typed value or jq's results.
using Shown = std::variant<const json::Node*, RawJSON, TypedValue, JqResults>;

// What the callers of WriteForm choose. Each field is a way in which the things written differ, and a user sees
// the difference; the defaults are an answer's.
struct FormWriting {
  bool color = false;
  // YAML: numbers by the exact rule (native where they read back the same, else the literal tagged), or every
  // number as a double (for a document whose numbers were decoded as doubles: the response-header envelope).
  bool exactYAMLNumbers = true;
  JSONLayout json = JSONLayout::kIndentSorted;
  // TOON and YAML made as one text and written as it stands (the file envelope, whose path is the user's own),
  // rather than streamed through the output buffer, which shows the gateway's control characters escaped on a
  // terminal.
  bool wholeText = false;
  // The document is an item of a sequence (the events of a stream) after its first: the form's separator goes
  // before it, "---\n" for YAML and an empty line for the others.
  bool separated = false;
  // jq's string results written bare (--raw-output), each on a line of its own.
  bool rawStrings = false;
};

// Writes what is shown in the form:
// - a document: JSON laid out as how.json says (coloured when how.color, ending with a newline), TOON (no newline
//   at the end), YAML (ending with a newline), or the pretty tree (coloured when how.color); table, which lays out
//   typed values and has no writer over a document, and an unknown form get the pretty tree;
// - a JSON text: as JSON laid out as how.json says, whatever the form;
// - a typed value: the table form's rows, or in any other form its document as above;
// - jq's results: each as JSON laid out as how.json says (kAsReceived: one compact line), or bare under
//   how.rawStrings when it is a string; what the program asked to end with is its caller's to write.
// The first error met is returned.
Error WriteForm(std::ostream& w, settings::OutputForm form, const Shown& shown, const FormWriting& how);

// A document one of whose members is a list that arrives in pieces (the pages of a walk), written in the form as
// the pieces come: the text is WriteForm's of the whole document, whose list holds every piece's elements in order
// and whose other members are the first piece's document's, except those named in varying, which are the last
// one's. The pretty tree and YAML are written so where Begin says they can; the other forms never are.
class FormParts {
 public:
  FormParts(std::ostream& w, settings::OutputForm form, const FormWriting& how);
  ~FormParts();
  FormParts(const FormParts&) = delete;
  FormParts& operator=(const FormParts&) = delete;

  // Writes what goes before the list's elements, from the first piece's document; false, with nothing written, when
  // the whole document's text cannot be known from it (output::PrettyParts::Begin and yaml::Parts::Begin say when).
  bool Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying);
  // Writes the elements of one piece's list, the first piece's included, and hands the text on.
  Error Elements(const json::Node& piece);
  // Writes what goes after the list, from the last piece's document, and hands the text on.
  Error End(const json::Node& last);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::output
