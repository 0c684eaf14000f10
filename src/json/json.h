// Our JSON reader and writer. The reader builds a span DOM over the input: every node keeps the
// exact input text it came from (numbers stay exact, sub-documents stay raw), strings are decoded
// with invalid UTF-8 and lone surrogates as U+FFFD, a repeated key keeps its last value, and
// nesting is bounded. The writer produces the compact form the SDK codec sends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::json {

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

// Name of a JSON type as Go's decoder words it in type errors: "null", "bool", "number",
// "string", "array", "object".
std::string_view TypeName(Type t);

struct Node;

struct Member {
  std::string_view key;  // decoded key
  const Node* value;
};

struct Node {
  Type type = Type::Null;
  bool boolean = false;                 // Bool
  std::string_view raw;                 // the node's exact input text (whole sub-document)
  std::string_view str;                 // String: decoded text
  std::span<const Node* const> items;   // Array, in input order
  std::span<const Member> members;      // Object: input order of first appearance, last value wins

  bool IsNull() const { return type == Type::Null; }
  // Exact, case-sensitive lookup of a member; nullptr when missing or not an object.
  const Node* Find(std::string_view key) const;
  // A Number's literal is an integer literal (no fraction, no exponent).
  bool IsIntegerLiteral() const;
};

struct ParseOptions {
  int maxDepth = 10000;  // arrays and objects nested deeper than this are an error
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

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Whether input is exactly one well-formed JSON value (white space around it allowed).
bool Valid(std::string_view input);
// The same check with the reader's error for a malformed input (no tree is built).
Result<void> Validate(std::string_view input, ParseOptions opts = {});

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

// Validates raw and appends it without insignificant white space; strings inside are re-escaped
// per opts (Go's json.Compact with HTML escaping).
Result<void> AppendCompact(std::string& out, std::string_view raw, WriteOptions opts = {});

// Builds a compact object from (key, raw JSON text) pairs: members sorted by key in ascending
// byte order, a repeated key keeping its last text; each text validated and compacted.
Result<std::string> WriteObject(std::vector<std::pair<std::string, std::string>> members, WriteOptions opts = {});
// Builds a compact array from raw JSON texts, each validated and compacted.
Result<std::string> WriteArray(const std::vector<std::string>& elements, WriteOptions opts = {});

// Indented form of a valid document (json.Indent): members in input order, prefix "" and the
// given indent unit.
Result<std::string> Indent(std::string_view raw, std::string_view indent = "  ");

}  // namespace vorn::json
