// The gateway's operations as tools of the tool server (mcp/tools.h): each one's description and input schema, the
// selection a server offers (toolsets, globs, all), the three meta-tools'
// definitions and the search over the tools offered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "mcp/portable_schema.h"
#include "mcp/tools.h"
#include "tables/rows.h"

namespace vorn::mcp {

// Whether the tool answers with bytes that only a file can hold: a binary answer, but a CSV export's, whose text a
// result holds as it is.
bool AnswersBytes(const Tool& tool);
// Whether a server may offer the tool: one that answers with bytes only where it writes them (filesRoot: the server
// was given --files-root); without, such an operation is no tool at all. One that needs a file is offered either
// way, so that a search finds it, and its call without a root is refused with what the server needs.
bool Offerable(const Tool& tool, bool filesRoot);
// Every tool a server may offer, in table order: what the meta-tools find and call when no selection is given.
std::vector<const Tool*> OfferableTools(bool filesRoot);

// The tools a server offers: --toolsets (comma-separated dotted group paths, subgroups included), --tools (globs,
// `*` any run of characters), --all, of those it may offer. Unknown toolset: an error naming it and those there are;
// a glob that matches no tool offered: an error saying how tools are named, the globs named as toolsKey names them
// (a caller's entry: "tools").
Result<std::vector<const Tool*>> SelectTools(std::span<const std::string> toolsets, std::span<const std::string> globs,
                                             bool all, bool filesRoot, std::string_view toolsKey = "--tools");

// One tool's definition as the tools/list array holds it, compact JSON text:
// {"name","description","inputSchema","annotations":{readOnlyHint,destructiveHint,idempotentHint,openWorldHint}}.
// hidden: argument names the server takes away (e.g. "x-on-behalf-of" under --on-behalf-of).
// offered: what the server offers, for the tools its "Next:" line names. form: the input schema's (--schemas).
std::string ToolDefinition(const Tool& tool, std::span<const std::string_view> hidden = {},
                           const Offered& offered = {}, SchemaForm form = SchemaForm::kFull);

// What call_operation can do under the guards in force, for its annotations: by default anything, as a server whose
// guards let every kind send.
struct CallReach {
  bool readOnly = false;     // only reads send
  bool destructive = true;   // a destructive operation may send
  bool idempotent = false;   // every operation that may send is a read or an idempotent write
};
// The three meta-tools' definitions (search_operations, describe_operation, call_operation), compact JSON each.
std::vector<std::string> MetaToolDefinitions(const CallReach& reach = {}, SchemaForm form = SchemaForm::kFull);

// search_operations (search.cpp): the tools offered (offered, so that what is not offered is not found) scored on
// every word of query, none required, over the name (weighing most), command words, path, summary, long help and
// schema, the words compared as search.h's terms, the query's verbs and a person's nouns standing for the
// operations' they mean, and the lexical database's words of the same sense (search_lexicon.h); a read first where
// the query names no change; group: only that toolset. The best limit in score order, ties in table order; no
// words: the group's tools in table order. Nothing comes back only when no tool offered shares a stem with a word.
std::vector<const Tool*> SearchTools(std::span<const Tool* const> offered, std::string_view query,
                                     std::string_view group, size_t limit);
// search_operations' answer, SearchResult's object; when nothing matches, with a "note" that suggests fewer or
// other words and names the groups offered.
std::string SearchAnswer(std::span<const Tool* const> offered, std::string_view query, std::string_view group,
                         size_t limit);

// The argument names a tool takes (its inputSchema's properties), for the server's refusals.
bool TakesArgument(const Tool& tool, std::string_view name);

// ---- beside the interface above ----

// Whether name is a toolset: a group's dotted path, or one of its parents' ("llm", "llm.batches").
bool IsToolset(std::string_view name);
// Whether the tool is in the toolset: the group itself or one of its subgroups.
bool InToolset(const Tool& tool, std::string_view toolset);
// The refusal of a name that is no toolset, with the nearest one and every one there is; what: how the refusal
// calls it ("toolset", "group").
std::string UnknownToolset(std::string_view what, std::string_view name);
// Whether a --tools glob matches a whole tool name: `*` any run of characters, every other character itself.
bool GlobMatches(std::string_view glob, std::string_view name);
// search_operations' limit when a call gives none, and the most it takes.
inline constexpr size_t kSearchLimitDefault = 10;
inline constexpr size_t kSearchLimitMax = 50;
// search_operations' result, compact JSON: {"operations":[{"name","method","path","summary","kind"}, ...]}.
std::string SearchResult(std::span<const Tool* const> found);

}  // namespace vorn::mcp
