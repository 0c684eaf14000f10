// The one mapping from an output form to the writer of its text, for answers, events and file envelopes alike:
// the forms that walk a value's JSON document (JSON laid out, TOON, YAML, pretty) and how each is written.
#pragma once

#include <cstdint>
#include <ostream>

#include "base/error.h"
#include "json/json.h"
#include "settings/settings.h"

namespace vorn::output {

// How the JSON form lays out a document.
enum class JSONLayout : uint8_t {
  kIndentSorted,  // members sorted, two-space indentation, strings escaped again as the writer escapes them
  kIndentAsIs,    // the document's own text indented by two spaces: members and strings as they stand
};

// What the callers of WriteForm choose. Each field is a way in which the places that write a form differ, and a
// user sees the difference; the defaults are an answer's.
struct FormWriting {
  bool color = false;
  // YAML: numbers by the exact rule (native where they read back the same, else the literal tagged), or every
  // number as a double (for a document whose numbers were decoded as doubles: the response-header envelope).
  bool exactYAMLNumbers = true;
  JSONLayout json = JSONLayout::kIndentSorted;
  // TOON and YAML made as one text and written as it stands (the file envelope), rather than streamed through the
  // output buffer, which hands a long text on in pieces and shows the gateway's control characters escaped on a
  // terminal.
  bool wholeText = false;
  // The document is an item of a sequence (the events of a stream) after its first: the form's separator goes
  // before it, "---\n" for YAML and an empty line for the others.
  bool separated = false;
};

// Writes the document in the form: JSON laid out as how.json says (coloured when how.color, ending with a
// newline), TOON (no newline at the end), YAML (ending with a newline), or the pretty tree (coloured when
// how.color). Table, which lays out typed values and has no writer over a document, and an unknown form get the
// pretty tree. The first error met is returned.
vorn::Error WriteForm(std::ostream& w, settings::OutputForm form, const json::Node& doc, const FormWriting& how);

}  // namespace vorn::output
