// Our JSON reader and writer. The reader builds a span DOM over the input: every node keeps the
// exact input text it came from (numbers stay exact, sub-documents stay raw), strings are decoded
// with invalid UTF-8 and lone surrogates as U+FFFD, a repeated key keeps its last value, and
// nesting is bounded. The writer produces the compact form the SDK codec sends and the sorted, optionally indented
// and filtered form of a parsed value; json/ordered.h builds objects whose members stand in the order written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"

namespace vorn::json {

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

// Name of a JSON type as Go's decoder words it in type errors: "null", "bool", "number",
// "string", "array", "object".
std::string_view TypeName(Type t);
// The kind as a message names it: "null", "a boolean", "a number", "a string", "an array", "an object".
std::string_view KindPhrase(Type t);
// A JSON value's type from its first character, for a text known to be JSON; any other character counts as a number.
Type TypeStartingWith(char c);

// JSON's white space between tokens: space, tab, line feed and carriage return; not the vertical tab and form feed
// that TrimSpace also takes.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Node;

// The elements of an array that a document does not hold (Document::Generate): each is made when it is asked
// for and lives only during fn, so a long array is never held whole.
class ItemSource {
 public:
  virtual ~ItemSource() = default;
  // Calls fn on each element in order and stops at its first error.
  virtual Result<void> ForEach(const std::function<Result<void>(const Node&)>& fn) const = 0;
};

struct Member {
  std::string_view key;  // decoded key
  const Node* value;
};

// 32 bytes: a document holds one node per value, so the node's size is most of a document's memory.
struct Node {
  Type type = Type::Null;
  bool boolean = false;  // Bool

  // The node's exact input text (the whole sub-document).
  std::string_view raw() const { return {raw_, rawLen_}; }
  // String: the decoded text.
  std::string_view str() const {
    return type == Type::String ? std::string_view(payload_.str, count_) : std::string_view();
  }
  // Array: the elements in input order; empty for a deferred or generated array, which ForEachItem reads.
  std::span<const Node* const> items() const {
    return type == Type::Array && !generated_ ? std::span<const Node* const>(payload_.items, count_)
                                              : std::span<const Node* const>();
  }
  // Array: the number of elements, those of a generated array included (a deferred one's are not counted).
  size_t ItemCount() const { return type == Type::Array ? count_ : 0; }
  // Object: input order of first appearance, last value wins.
  std::span<const Member> members() const {
    return type == Type::Object ? std::span<const Member>(payload_.members, count_) : std::span<const Member>();
  }

  bool IsNull() const { return type == Type::Null; }
  // An array that was checked but not built (ParseOptions::deferArraysFrom): items() is empty and
  // ForEachItem reads the elements.
  bool IsDeferred() const { return deferred_; }
  // An array whose elements a source makes (Document::Generate): items() is empty and ForEachItem reads them.
  bool IsGenerated() const { return generated_; }
  const ItemSource* Source() const { return generated_ ? payload_.source : nullptr; }
  // Exact, case-sensitive lookup of a member; nullptr when missing or not an object.
  const Node* Find(std::string_view key) const;
  // A Number's literal is an integer literal (no fraction, no exponent).
  bool IsIntegerLiteral() const;

  // For the reader, which sets the type first. Lengths fit in 32 bits: the reader refuses larger inputs.
  void SetRaw(std::string_view raw) {
    raw_ = raw.data();
    rawLen_ = static_cast<uint32_t>(raw.size());
  }
  void SetStr(std::string_view s) {
    payload_.str = s.data();
    count_ = static_cast<uint32_t>(s.size());
  }
  void SetItems(std::span<const Node* const> items) {
    payload_.items = items.data();
    count_ = static_cast<uint32_t>(items.size());
  }
  void SetMembers(std::span<const Member> members) {
    payload_.members = members.data();
    count_ = static_cast<uint32_t>(members.size());
  }
  void SetDeferred() { deferred_ = true; }
  void SetGenerated(const ItemSource* source, uint32_t count) {
    generated_ = true;
    payload_.source = source;
    count_ = count;
  }

 private:
  bool deferred_ = false;
  bool generated_ = false;
  uint32_t rawLen_ = 0;
  const char* raw_ = nullptr;
  uint32_t count_ = 0;
  union Payload {
    const char* str;
    const Node* const* items;
    const Member* members;
    const ItemSource* source;
  } payload_{nullptr};
};

struct ParseOptions {
  int maxDepth = 10000;  // arrays and objects nested deeper than this are an error
  // Arrays below the top level whose text is at least this many bytes are checked but not built, so a
  // reader that walks them with ForEachItem never holds the tree of a long list; 0 builds everything.
  size_t deferArraysFrom = 0;
};

// A parsed document. The input is copied into the document unless ParseView is used, in which
// case the caller keeps the input alive as long as the document, or ParseOwned, which takes the
// caller's string over without copying it (the string is consumed also when parsing fails).
class Document {
 public:
  static Result<Document> Parse(std::string_view input, ParseOptions opts = {});
  static Result<Document> ParseView(std::string_view input, ParseOptions opts = {});
  static Result<Document> ParseOwned(std::string&& input, ParseOptions opts = {});

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Node& root() const;
  // Turns an array of this document into one whose elements the source makes, count of them; the source must
  // outlive the document's use.
  void Generate(const Node& array, const ItemSource& source, size_t count);

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Calls fn on each element of an array, in order, and stops at its first error. The elements of a deferred
// array are built one at a time and live only during fn; its nesting limit is maxDepth from the array. Those of
// a generated array are its source's.
Result<void> ForEachItem(const Node& array, const std::function<Result<void>(const Node&)>& fn,
                         int maxDepth = ParseOptions{}.maxDepth);

// Whether input is exactly one well-formed JSON value (white space around it allowed).
bool Valid(std::string_view input);
// The same check with the reader's error for a malformed input (no tree is built).
Result<void> Validate(std::string_view input, ParseOptions opts = {});
// Appends the content of a well-formed string literal (the quotes left out) decoded as the reader decodes a string:
// invalid UTF-8 and unpaired surrogate escapes as U+FFFD.
void AppendDecodedString(std::string_view content, std::string& out);

// ---- Writer -------------------------------------------------------------------------------

struct WriteOptions {
  bool escapeHTML = true;  // <, >, & as \u003c, \u003e, \u0026
};

// Appends s as a JSON string literal: \" \\ \b \f \n \r \t, other controls as \u00xx, U+2028 and
// U+2029 escaped, invalid UTF-8 replaced by U+FFFD.
void AppendString(std::string& out, std::string_view s, WriteOptions opts = {});
std::string QuoteString(std::string_view s, WriteOptions opts = {});

// Appends the ECMAScript-style shortest form of f; NaN and infinities are an error.
Result<void> AppendDouble(std::string& out, double f);
void AppendInt(std::string& out, int64_t v);

// A number literal as a native number: an int64 when it parses as one, else a double whose AppendDouble form is the
// literal; none when neither reads back as the same text.
using NativeNumber = std::variant<int64_t, double>;
std::optional<NativeNumber> AsNativeNumber(std::string_view literal);

// Validates raw and appends it without insignificant white space; strings inside are re-escaped
// per opts (Go's json.Compact with HTML escaping).
Result<void> AppendCompact(std::string& out, std::string_view raw, WriteOptions opts = {});

// AppendCompact with each string as the reader reads it: an invalid UTF-8 byte and an unpaired surrogate escape
// become U+FFFD (its UTF-8 bytes); every other byte and escape stays, so a sound raw text comes out as
// AppendCompact writes it. For raw input kept to be written out again, so that what goes out reads as it read.
Result<void> AppendCompactAsRead(std::string& out, std::string_view raw, WriteOptions opts = {});

// AppendCompact without the check: appends raw compacted the same way and returns true when the result stands
// or falls with raw, so that parsing it (where it is to be parsed anyway) takes the place of the check. False
// (out unspecified) when raw is not plainly one value: white space between two letters or digits, a comma,
// colon or closing bracket outside any container, unbalanced brackets, an unterminated string. For a valid raw
// the text is AppendCompact's.
bool AppendCompactUnchecked(std::string& out, std::string_view raw, WriteOptions opts = {});

// Builds a compact object from (key, raw JSON text) pairs: members sorted by key in ascending
// byte order, a repeated key keeping its last text; each text validated and compacted.
Result<std::string> WriteObject(std::vector<std::pair<std::string, std::string>> members, WriteOptions opts = {});

// Objects made of members of parsed documents, which a reader takes as it takes parsed ones: no document is written
// out and parsed again. A made object holds its members in ascending byte order of their keys (of a repeated key the
// one given last), and as its own text the compact object they make, as WriteObject writes it; the nodes and keys its
// members point at must outlive it. A made object lives as long as its maker.
class ObjectMaker {
 public:
  ObjectMaker();
  ~ObjectMaker();
  ObjectMaker(const ObjectMaker&) = delete;
  ObjectMaker& operator=(const ObjectMaker&) = delete;
  ObjectMaker(ObjectMaker&&) noexcept;
  ObjectMaker& operator=(ObjectMaker&&) noexcept;

  const Node& Make(std::vector<Member> members, WriteOptions opts = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How WriteValue lays out a value: compact with an empty indent; otherwise every member and element starts a new
// line of prefix and then indent once per level of nesting, and a key is followed by ": " (json.MarshalIndent's
// layout). An empty object or array stays "{}" or "[]".
struct Layout {
  WriteOptions strings;
  std::string_view prefix;
  std::string_view indent;
};

// Lets the caller of WriteValue write a changed value (a masked one) without making the changed copy. Enter is
// asked before each value is written, in document order, and Leave once that value is done, so a filter that keeps
// what it knows of each place on a stack pushes in Enter and pops in Leave.
class WriteFilter {
 public:
  virtual ~WriteFilter() = default;
  // value is to be written next: the top value, an element of the array entered last, or (key given) the value of
  // that member of the object entered last. A text returned is written as a JSON string in its place, and value is
  // not walked.
  virtual std::optional<std::string> Enter(const Node& value, std::optional<std::string_view> key) = 0;
  virtual void Leave() = 0;
};

// Where a long text goes while WriteValue makes it, so that it is never held whole: called whenever out has grown
// past kDrainFrom bytes (between members, elements and strings), it writes out a start of out and erases what it
// wrote; what it keeps stays in front of what follows.
using Drain = std::function<void(std::string& out)>;
inline constexpr size_t kDrainFrom = size_t{64} << 10;

// Appends value with its members sorted by key in ascending byte order (a repeated key keeps its last value),
// strings re-escaped per layout.strings, numbers and literals as written; the elements of a deferred or generated
// array are read one at a time. Stops once more than limit bytes have been appended and returns false then: what
// was appended (drained or not) is the start of the whole text.
bool WriteValue(std::string& out, const Node& value, const Layout& layout, WriteFilter* filter = nullptr,
                size_t limit = std::string::npos, const Drain& drain = {});

// The canonical text of a value: WriteValue's compact form.
std::string Canonical(const Node& value, WriteOptions opts = {});
Result<std::string> Canonical(std::string_view text, WriteOptions opts = {});

// Indented form of a valid document (json.Indent): members in input order, prefix "" and the
// given indent unit.
Result<std::string> Indent(std::string_view raw, std::string_view indent = "  ");

}  // namespace vorn::json
