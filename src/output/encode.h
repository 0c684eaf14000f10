// The encoding layer under every output form: typed values to compact sorted JSON, generic JSON with exact
// numbers, YAML and TOON with their number rules, and JSON printing with optional colour.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::output {

// Compact JSON, members sorted at every level (the SDK's tag-aware writer at top level);
// failure "failed to marshal response: %w".
// sizeHint, when known, is about how long the text will be (the length of the answer it was read from).
Result<std::string> marshalJSON(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type, size_t sizeHint = 0);

// The value's JSON form as a generic JSON document whose numbers keep their literal text;
// failure "failed to decode marshalled response: %w".
Result<json::Document> normalizeForOutput(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type);
// The same, calling release (when set) once the JSON text is made and before the document is built: the
// caller drops the value (and what else it no longer needs), so the two forms are never held together.
Result<json::Document> normalizeForOutput(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                                          const std::function<void()>& release, size_t sizeHint = 0);

// The value's JSON form for the text forms, as normalizeForOutput gives it, except that a list the value holds
// (the value itself, or a list field of its records) is not encoded whole: its array in the document makes one
// element's JSON at a time as the forms walk it (json::ItemSource), so neither the text nor the document of a long
// list is ever held. Each element is encoded in its place: the value is encoded with that list holding the element
// alone. The value must outlive the document. Without such a list this is normalizeForOutput with release.
class OutputDocument {
 public:
  OutputDocument(OutputDocument&&) noexcept;
  OutputDocument& operator=(OutputDocument&&) noexcept;
  ~OutputDocument();

  const json::Node& root() const;
  // The first failure to encode an element while the document was walked (the walk stopped there).
  Error error() const;

 private:
  friend Result<OutputDocument> MakeOutputDocument(const sdk::utils::Value&, const sdk::utils::TypeDesc&,
                                                   const std::function<void()>&, size_t);
  struct Impl;
  explicit OutputDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
Result<OutputDocument> MakeOutputDocument(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type,
                                          const std::function<void()>& release = nullptr, size_t sizeHint = 0);

// YAML of the value (exact numbers: native where they read back the same, else the literal tagged !!int or
// !!float); failure "failed to marshal response as YAML: %w". Members sorted; strings that would read back as
// another type are quoted.
Result<std::string> marshalYAML(const json::Node& generic);
// The YAML writer with numbers as doubles (no exact-number rule); failure "failed to marshal response as YAML: %w".
Result<std::string> MarshalYAMLDoubles(const json::Node& generic);

// What text shown on a terminal is: any text, whose control characters are shown as "\x1b", "\r"; or JSON text,
// whose control characters are shown as JSON escapes ("\u001b", "\u007f"), so that the screen still shows JSON.
enum class ShownText : uint8_t { kText, kJSON };

// Appends output text in memory and hands it to the stream in large pieces, so a long answer is written as it
// is produced without a call per token. The first failed write is kept; later text is dropped. What text() holds is
// the gateway's text and the form's own printable layout: on a terminal it goes out with its control characters
// escaped (utf8::EscapeControls, or utf8::EscapeControlsInJSON for JSON text), as all text from the gateway does
// there. The escape sequences the form writes itself (colours) go in through own() and reach the terminal as they
// are.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::ostream& w, ShownText kind = ShownText::kText);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  std::string& text() { return buf_; }
  // Appends a sequence of the form's own, passed on unescaped.
  void own(std::string_view sequence);
  // How many bytes text appended to text() takes once written: more than its size on a terminal when it holds
  // control characters, for forms that align what follows it.
  size_t shownSize(std::string_view text) const;
  // Writes the text held once it passes the buffer's capacity.
  void flushIfFull();
  // Writes all text held; the error of the first failed write (with the system's reason), if any.
  Error flush();
  // Whether a write has failed (the text given since is dropped).
  bool failed() const { return !ok_; }

 private:
  static constexpr size_t kCapacity = 64 * 1024;
  // Escapes the text appended since the last sequence of the form's own, on a terminal.
  void settle();
  // text as the terminal is to show it.
  std::string escaped(std::string_view text) const;
  // Writes the first n bytes held.
  void write(size_t n);
  std::ostream& w_;
  std::string buf_;
  // On a terminal, buf_ up to here is as it is to be shown (escaped text and the form's own sequences); the rest
  // is text still to escape.
  size_t settled_ = 0;
  bool ok_ = true;
  int reason_ = 0;
  bool escape_;
  ShownText kind_;
};

// The YAML form above written straight to w, ending with a newline; a write error is returned.
Error WriteYAML(std::ostream& w, const json::Node& generic, bool exactNumbers = true);

// Writes bytes (coloured when color is on) and one newline; a write error is returned. On a terminal, control
// characters in the bytes are shown as JSON escapes (before any colour is added).
Error printJSON(std::ostream& w, std::string_view bytes, bool color);
// One pass over any bytes: keys bold blue, strings green, numbers yellow, booleans magenta, null cyan.
std::string ColorizeJSON(std::string_view bytes);

// The generic JSON value with members sorted and indented by two spaces, strings HTML-escaped, no newline.
// With doubleNumbers, numbers are read as doubles and written in their JSON form (1.0 becomes 1), as a generic
// value decoded with double numbers would be.
Result<std::string> IndentSorted(const json::Node& generic, bool doubleNumbers = false);
// IndentSorted (depth >= 0, the indentation the value starts at) or the same compact (depth < 0) written to out as it
// is produced; the caller flushes out. A failure (a number no double holds) leaves part of the text written.
Result<void> WriteSorted(OutputBuffer& out, const json::Node& generic, bool doubleNumbers, int depth);
// Whether every number of the value reads as a double, so that WriteSorted with doubleNumbers cannot fail.
bool NumbersFitDoubles(const json::Node& generic);
// s as a JSON string literal (json::AppendString's escaping), written in pieces: a long text is never held
// escaped as a whole.
void AppendStringInPieces(OutputBuffer& out, std::string_view s);

// Each element of an array in order, the elements a generated array makes included (each lives only during fn);
// fn returns false to stop. A source that fails stops the walk and keeps its error (OutputDocument::error). The
// writers take documents the reader built whole or MakeOutputDocument made: an array the reader deferred has no count.
void ForEachItemWhile(const json::Node& array, const std::function<bool(const json::Node&)>& fn);
// Whether some element, or every element, of an array satisfies pred.
bool AnyItem(const json::Node& array, const std::function<bool(const json::Node&)>& pred);
bool AllItems(const json::Node& array, const std::function<bool(const json::Node&)>& pred);

// The error a failed write to w gives, with the system's reason err (an errno value taken right after the failed
// write): standard output and error are named as the system names them ("write /dev/stdout: no space left on
// device"); 0 or another stream gives "write error: output stream failed".
Error WriteError(std::ostream& w, int err);
// Writes bytes and flushes w at once, for output passed on as it arrives; a failure carries the system's reason.
Error WriteNow(std::ostream& w, std::string_view bytes);
// Writes bytes to w (through its buffer); a failure carries the system's reason.
Error WriteBuffered(std::ostream& w, std::string_view bytes);
// Writes text from the gateway to w: on a terminal with its control characters escaped as kind's are, elsewhere as
// it is.
Error WriteShown(std::ostream& w, std::string_view text, ShownText kind = ShownText::kText);
// text as a terminal is to show it (kind's escapes).
std::string EscapedForTerminal(std::string_view text, ShownText kind);

}  // namespace vorn::output
