// The form's writer: every text form a result is written in, chosen here once for answers, events, file
// envelopes, error bodies and jq results.
#include "output/form.h"

#include <string>

#include "base/gofmt.h"
#include "output/encode.h"
#include "output/pretty.h"
#include "output/table.h"
#include "output/toon.h"
#include "yaml/writer.h"

namespace vorn::output {

using settings::OutputForm;

namespace {

Error WriteJSONText(std::ostream& w, std::string_view text, const FormWriting& how) {
  switch (how.json) {
    case JSONLayout::kAsReceived:
      return printJSON(w, text, how.color);
    case JSONLayout::kIndentAsIs: {
      auto indented = json::Indent(text);
      if (!indented) return indented.error();
      return printJSON(w, *indented, how.color);
    }
    case JSONLayout::kIndentSorted:
      break;
  }
  auto doc = json::Document::ParseView(text);
  if (!doc) return doc.error();
  auto sorted = IndentSorted(doc->root());
  if (!sorted) return sorted.error();
  return printJSON(w, *sorted, how.color);
}

Error WriteDocument(std::ostream& w, OutputForm form, const json::Node& doc, const FormWriting& how) {
  if (how.separated) {
    if (Error err = WriteBuffered(w, form == OutputForm::kYAML ? "---\n" : "\n")) return err;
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

Error WriteJqResults(std::ostream& w, const std::vector<JqResult>& results, const FormWriting& how) {
  for (const JqResult& r : results) {
    if (how.rawStrings && r.str) {
      // A bare string is the gateway's text itself: on a terminal its control characters are shown, not run.
      if (Error err = WriteShown(w, *r.str)) return err;
      if (Error err = WriteBuffered(w, "\n")) return err;
      continue;
    }
    if (how.json == JSONLayout::kAsReceived) {
      if (Error err = printJSON(w, r.json, how.color)) return err;
      continue;
    }
    auto indented = json::Indent(r.json, "  ");
    if (!indented) return Errorf("failed to marshal jq result: %w", indented.error());
    if (Error err = printJSON(w, *indented, how.color)) return err;
  }
  return {};
}

}  // namespace

Error WriteForm(std::ostream& w, OutputForm form, const Shown& shown, const FormWriting& how) {
  if (const auto* doc = std::get_if<const json::Node*>(&shown)) return WriteDocument(w, form, **doc, how);
  if (const auto* text = std::get_if<RawJSON>(&shown)) return WriteJSONText(w, text->text, how);
  if (const auto* jq = std::get_if<JqResults>(&shown)) return WriteJqResults(w, *jq->results, how);
  const TypedValue& typed = std::get<TypedValue>(shown);
  if (form == OutputForm::kTable) return printTable(w, *typed.value, *typed.type);
  auto doc = normalizeForOutput(*typed.value, *typed.type);
  if (!doc) return doc.error();
  return WriteDocument(w, form, doc->root(), how);
}

struct FormParts::Impl {
  Impl(std::ostream& w, OutputForm f, const FormWriting& how) : form(f), writing(how), stream(w) {}
  OutputForm form;
  FormWriting writing;
  std::ostream& stream;
  std::unique_ptr<PrettyParts> pretty;
  std::unique_ptr<OutputBuffer> out;
  std::unique_ptr<yaml::Parts> yaml;
};

FormParts::FormParts(std::ostream& w, OutputForm form, const FormWriting& how)
    : impl_(std::make_unique<Impl>(w, form, how)) {}
FormParts::~FormParts() = default;

bool FormParts::Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying) {
  Impl& s = *impl_;
  if (s.pretty || s.yaml || s.writing.separated) return false;
  switch (s.form) {
    case OutputForm::kJSON:
    case OutputForm::kTOON:
      return false;
    case OutputForm::kYAML: {
      if (s.writing.wholeText) return false;
      auto out = std::make_unique<OutputBuffer>(s.stream);
      OutputBuffer* buffer = out.get();
      auto parts = std::make_unique<yaml::Parts>(
          out->text(), yaml::Options{.quoting = yaml::Quoting::kOutput, .exactNumbers = s.writing.exactYAMLNumbers},
          [buffer] { buffer->flushIfFull(); });
      if (!parts->Begin(first, listKey, varying)) return false;
      s.out = std::move(out);
      s.yaml = std::move(parts);
      return true;
    }
    case OutputForm::kPretty:
    case OutputForm::kTable:
    case OutputForm::kOther:
      break;
  }
  auto pretty = std::make_unique<PrettyParts>(s.stream, s.writing.color);
  if (!pretty->Begin(first, listKey, varying)) return false;
  s.pretty = std::move(pretty);
  return true;
}

Error FormParts::Elements(const json::Node& piece) {
  Impl& s = *impl_;
  if (s.pretty) return s.pretty->Elements(piece);
  if (!s.yaml) return NewError("the document was not begun");
  s.yaml->Elements(piece);
  return s.out->flush();
}

Error FormParts::End(const json::Node& last) {
  Impl& s = *impl_;
  if (s.pretty) return s.pretty->End(last);
  if (!s.yaml) return NewError("the document was not begun");
  s.yaml->End(last);
  return s.out->flush();
}

}  // namespace vorn::output
