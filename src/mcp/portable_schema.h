// A tool's input schema in the forms agent hosts take: the full one as written, or the common subset the stricter
// model APIs accept (no references, no choices of kinds, no formats, constants or key schemas, no schema-valued
// additionalProperties), where what the subset cannot say is said in the description.
#pragma once

#include <string>
#include <string_view>

#include "calls/tool_server.h"

namespace vorn::mcp {

using calls::SchemaForm;

// How deep a definition that reaches itself is spelled out before its loosest form stands in.
inline constexpr int kInlineDepth = 3;

// A schema (compact JSON) in the form given: the full one unchanged; the portable one with every reference inlined
// (a definition met again inside itself, or past kInlineDepth references, as the loosest schema of its type with a
// description), a choice of kinds as its loosest kind with the choices described, and formats, constants, key
// schemas and value schemas of maps described in words. Text that is no JSON object is given back as it is.
std::string SchemaInForm(std::string_view schema, SchemaForm form);

}  // namespace vorn::mcp
