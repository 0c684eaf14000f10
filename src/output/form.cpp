// The form's writer: every text form a document is written in, chosen here once for answers, events and file
// envelopes.
#include "output/form.h"

#include <string>

#include "output/encode.h"
#include "output/pretty.h"
#include "output/toon.h"

namespace vorn::output {

using settings::OutputForm;

vorn::Error WriteForm(std::ostream& w, OutputForm form, const json::Node& doc, const FormWriting& how) {
  if (how.separated) {
    if (vorn::Error err = WriteBuffered(w, form == OutputForm::kYAML ? "---\n" : "\n")) return err;
  }
  switch (form) {
    case OutputForm::kJSON: {
      auto text = how.json == JSONLayout::kIndentSorted ? IndentSorted(doc) : json::Indent(doc.raw());
      if (!text) return text.error();
      return printJSON(w, *text, how.color);
    }
    case OutputForm::kTOON: {
      if (!how.wholeText) return WriteTOON(w, doc);
      auto text = encodeTOON(doc);
      if (!text) return text.error();
      return WriteBuffered(w, *text);
    }
    case OutputForm::kYAML: {
      if (!how.wholeText) return WriteYAML(w, doc, how.exactYAMLNumbers);
      auto text = how.exactYAMLNumbers ? marshalYAML(doc) : MarshalYAMLDoubles(doc);
      if (!text) return text.error();
      return WriteBuffered(w, *text);
    }
    case OutputForm::kPretty:
    case OutputForm::kTable:
    case OutputForm::kOther:
      break;
  }
  return prettyPrint(w, doc, how.color);
}

}  // namespace vorn::output
