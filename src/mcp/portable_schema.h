// A tool's input schema in the forms agent hosts take: the full one as written, the common subset the stricter
// model APIs accept (no references, no choices of kinds, no formats, constants or key schemas, no schema-valued
// additionalProperties), where what the subset cannot say is said in the description, or that subset strict (every
// object closed, every member required), and a call's arguments under a form turned back into the full form's.
#pragma once

#include <string>
#include <string_view>

#include "json/json.h"

namespace vorn::mcp {

// --schemas: the tools' input schemas as written, in the subset the stricter model APIs take, or in that subset
// with every object closed and every member required.
enum class SchemaForm { kFull, kPortable, kStrict };

// How deep a definition that reaches itself is spelled out before its loosest form stands in.
inline constexpr int kInlineDepth = 3;

// A schema (compact JSON) in the form given: the full one unchanged; the portable one with every reference inlined
// (a definition met again inside itself, or past kInlineDepth references, as the loosest schema of its type with a
// description), a choice of kinds as its loosest kind with the choices described, and formats, constants, key
// schemas and value schemas of maps described in words. Text that is no JSON object is given back as it is.
// The strict form is the portable one with every object closed and every member required, an optional one taking
// null as well (null: not given); a map written as a list of {"key","value"} objects, an object of any members as its
// JSON text; patterns and bounds described in words.
std::string SchemaInForm(std::string_view schema, SchemaForm form);

// A tool definition (compact JSON) with its inputSchema in the form given.
std::string DefinitionInForm(std::string_view definition, SchemaForm form);

// A call's arguments (an object) as the full schema takes them, from those the form's schema describes: under the
// strict form a null of an optional member left out, a map's list its object again, an object's JSON text the
// object; otherwise as given. Compact JSON.
std::string ArgumentsInFull(std::string_view schema, const json::Node& given, SchemaForm form);

}  // namespace vorn::mcp
