// Our TOON encoder over a generic JSON document: objects as indented key lines, uniform arrays of records as
// tables, primitive arrays inline.
#pragma once

#include <climits>
#include <ostream>
#include <string>

#include "base/error.h"
#include "json/json.h"

namespace vorn::output {

struct ToonOptions {
  int indent = 2;
  char delimiter = ',';        // ',', '\t' or '|'
  bool keyFolding = false;     // "safe" folding of single-key chains into dotted keys
  int flattenDepth = INT_MAX;  // the most segments one folded key may have
  bool sortKeys = true;        // members in ascending byte order; false keeps the document's order
  // Numbers that are neither an int64 nor a double whose JSON form is their literal become strings, so that no
  // digit is lost. Off: every number is written in its canonical decimal form.
  bool exactNumbers = true;
};

// The document's TOON text, with no trailing newline.
std::string EncodeToonDocument(const json::Node& root, const ToonOptions& opts = {});
// The same text written to w as it is produced; a write error is returned.
Error WriteToonDocument(std::ostream& w, const json::Node& root, const ToonOptions& opts = {});

// The output form: TOON with the default options (indent 2, delimiter ",", no length marker); numbers that are not
// native become strings. The text ends without a newline.
Result<std::string> encodeTOON(const json::Node& generic);
// The same written straight to w; a write error is returned.
Error WriteTOON(std::ostream& w, const json::Node& generic);

}  // namespace vorn::output
