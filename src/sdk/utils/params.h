// Writers of the parameters that travel outside the body: the URL path, the query string and the
// request headers, and the form-value builder the query writer shares with the form body encoder.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// ---- Errors ---------------------------------------------------------------------------------

// A path parameter (or one segment of a multi-segment one) that is empty, "." or "..": such a
// value would change the request's target, so it is refused before anything is sent. It is the
// caller's input that is wrong, so it counts as a usage error (reason "CLI_VALIDATION", exit code 2).
class PathParamError : public ErrorNode {
 public:
  PathParamError(std::string name, std::string value, std::optional<std::string> segment);
  std::string Message() const override;
  // An input error of the command line like any other bad flag value (exit code 2).
  std::optional<std::string> CLIReason() const override { return "CLI_VALIDATION"; }

 private:
  std::string name_;
  std::string value_;
  std::optional<std::string> segment_;  // the offending segment of a multi-segment value
};

// A header value holding CR, LF or NUL (http/http.h): a usage error like PathParamError.
using http::HeaderValueError;

// ---- Form values ----------------------------------------------------------------------------

// An ordered multimap from a name to the texts added under it, in the order they were added.
class FormValues {
 public:
  void Add(std::string_view name, std::string value);
  // Replaces every text of name.
  void Set(std::string_view name, std::string value);
  // Appends every text of other, name by name.
  void Merge(const FormValues& other);
  // name=value pairs joined by "&", names sorted, both escaped by QueryEscape.
  std::string Encode() const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

// Escapes a query component: ASCII letters, digits and - _ . ~ stay, a space becomes "+",
// every other byte %XX (upper-case hexadecimal).
std::string QueryEscape(std::string_view s);
// Escapes one path segment: ASCII letters, digits and - _ . ~ $ & + : = @ stay, every other
// byte %XX.
std::string PathSegmentEscape(std::string_view s);
// Reads a query string (without "?") into form values; "+" is a space, %XX a byte. Pairs that
// do not decode are dropped, and *lossless (when given) is set to false if there were any.
FormValues ParseQuery(std::string_view query, bool* lossless = nullptr);

// ---- Writers --------------------------------------------------------------------------------

// Names that may be sent with an empty value.
using AllowEmptySet = std::set<std::string, std::less<>>;

// Names the member of a record parameter is written under; empty text skips the member.
using MemberNameFunc = std::function<std::string(const ResolvedField&)>;

// Joins the server URL (which may carry a query; it is kept after the path) and the path
// template, and fills the placeholders from the pathParam fields of pathParams. Every value is
// escaped as one path segment; a parameter named in multiSegmentParams is a path of several
// segments, "/" staying the separator and each segment escaped on its own. An empty, "." or ".."
// value or segment fails with a PathParamError. In the parameter named queryParam the first "?" ends the path:
// what follows joins the URL's query (after the server URL's own), escaped only where a query may not hold a
// character ("#" among them).
Result<std::string> GenerateURL(const http::Context& ctx, std::string_view serverURL, std::string_view pathTemplate,
                                const Value& pathParams, const TypeDesc& type, const Value* globals = nullptr,
                                std::span<const std::string_view> multiSegmentParams = {},
                                std::string_view queryParam = {});

// Writes the queryParam fields of queryParams (absent: none) after the query the request URL
// already carries, which is kept as it stands.
Result<void> PopulateQueryParams(const http::Context& ctx, http::Request& req, const Value& queryParams,
                                 const TypeDesc& type, const Value* globals = nullptr,
                                 const AllowEmptySet* allowEmpty = nullptr);

// Adds a header for every header field that has something to send. A value with CR, LF or NUL
// fails with a HeaderValueError and then no header is added.
Result<void> PopulateHeaders(const http::Context& ctx, http::Request& req, const Value& headerParams,
                             const TypeDesc& type, const Value* globals = nullptr);

// One value in the form style under paramName.
FormValues populateForm(std::string_view paramName, bool explode, const TypeDesc& type, const Value& value,
                        std::string_view delimiter, const std::string* defaultValue, const AllowEmptySet* allowEmpty,
                        const MemberNameFunc& memberName);

// The element texts of a list: one per element with explode, else one joined by delimiter
// (none for an empty list).
std::vector<std::string> parseDelimitedArray(bool explode, const TypeDesc& type, const Value& list,
                                             std::string_view delimiter);

// The simple-style header text of a value; empty when nothing is to be sent.
std::string serializeHeader(const TypeDesc& type, const Value& value, bool explode);

// ---- Shared with the security and body writers -----------------------------------------------

namespace internal {

// How the writers see one value: optionals followed, unset plain slots read as their zero value,
// an optional-nullable unwrapped (Null when it holds null), an any-value by what it holds.
enum class Shape { Absent, Null, List, Map, TimeLike, Record, Text, Scalar };
struct Seen {
  Shape shape = Shape::Absent;
  const TypeDesc* type = nullptr;  // the type after unwrapping; for Record the record or union type
  const Value* value = nullptr;    // the value, or scratch when a zero value stands in
};
Seen See(const TypeDesc& declared, const Value& value, Value& scratch);
// The element type of a list or map type (any-value when unknown).
const TypeDesc& ElemType(const TypeDesc& seenType);
std::string TextOf(const Seen& s);

// Every member of a record or union value with its resolved field, in declaration order; a
// union's members other than the one set read as absent.
void ForEachMember(const TypeDesc& recordType, const Value& value,
                   const std::function<void(const ResolvedField&, const Value&)>& fn);

// The fields of a parameter record, then those of the globals record the first pass did not
// fill from it; stops at the first error.
using FieldFunc = std::function<Result<void>(const ResolvedField&, const Value&)>;
Result<void> ForEachParamField(const TypeDesc& type, const Value& record, std::string_view tagKey, const Value* globals,
                               const FieldFunc& fn);

// The query string of a URL (without "?"), and the URL with its query replaced ("" drops it).
std::string_view QueryOf(std::string_view url);
std::string WithQuery(std::string_view url, std::string_view query);

}  // namespace internal

}  // namespace vorn::sdk::utils
