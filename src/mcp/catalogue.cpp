// The gateway's operations as tools: their definitions, the selection a server offers, the meta-tools and the search
// over the tools offered.
#include "mcp/catalogue.h"

#include "base/gofmt.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "flagutil/flags.h"
#include "json/json.h"
#include "json/ordered.h"
#include "mcp/input_schema.h"
#include "mcp/resources.h"
#include "mcp/streams.h"

namespace vorn::mcp {

namespace {

// The tool table and the group paths drawn from it. tools is only a view, so the Tool pointers
// that OfferableTools and SelectTools hand out point into the storage AllTools() gave, which has
// to outlive them.
struct Catalogue {
  std::span<const Tool> tools;
  std::vector<std::string> groups;  // every toolset: each group path and each of its parents', in table order
};

// Built by the first caller and kept for the life of the process: the static's initialization runs
// once even when threads race to it, and the object is never deleted, so references into it stay
// good during shutdown. Nothing changes it afterwards, which is why it is read without a lock.
const Catalogue& TheCatalogue() {
  static const Catalogue* catalogue = [] {
    auto* c = new Catalogue();
    c->tools = AllTools();
    for (const Tool& tool : c->tools) {
      // Each pass cuts the group at its next dot, and the last one, where find gives npos, takes
      // it whole. For "llm.batches" the first pass finds the dot at 3 and yields "llm", the second
      // searches from 4, finds none and yields "llm.batches". A parent therefore comes before its
      // children.
      for (size_t dot = 0; dot != std::string::npos;) {
        dot = tool.group.find('.', dot == 0 ? 0 : dot + 1);
        const std::string path = tool.group.substr(0, dot);
        // Many tools share a group, so a path is kept only the first time it is seen. A linear
        // search rather than a sorted set keeps table order, which the lists in the error messages
        // show.
        if (std::find(c->groups.begin(), c->groups.end(), path) == c->groups.end()) c->groups.push_back(path);
      }
    }
    return c;
  }();
  return *catalogue;
}

// The groups at the root of the tree, in table order: the first word of every tool's name.
std::vector<std::string> RootGroups() {
  std::vector<std::string> out;
  for (const std::string& group : TheCatalogue().groups) {
    if (group.find('.') == std::string::npos) out.push_back(group);
  }
  return out;
}

// The words of a list given as repeated values, each of which may hold several, comma-separated.
std::vector<std::string_view> ListWords(std::span<const std::string> values) {
  // The words are views into the strings of values, so those must outlive the result.
  std::vector<std::string_view> out;
  for (const std::string& value : values) {
    std::string_view rest = value;
    // Blank words are dropped: "a, ,b," gives "a" and "b". After the last comma rest is empty,
    // which ends the loop.
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view word = TrimSpace(rest.substr(0, comma));
      if (!word.empty()) out.push_back(word);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  return out;
}

// The strings of a tool's definition and of search results, escaped as the JSON writer's default does.
constexpr json::WriteOptions kDefinitionStrings{};

// The hints of a tool's annotations.
json::Object Annotations(bool readOnly, bool destructive, bool idempotent, bool openWorld) {
  json::Object out(kDefinitionStrings);
  out.Bool("readOnlyHint", readOnly)
      .Bool("destructiveHint", destructive)
      .Bool("idempotentHint", idempotent)
      .Bool("openWorldHint", openWorld);
  return out;
}

// Joins up to five parts: the short help, the long help unless it is empty or repeats the short
// one, the note on files, the command line with its HTTP method and path, and the next tools. The
// first three may be absent, so a blank line is put before a part only when something precedes it.
std::string Description(const Tool& tool, const Offered& offered) {
  const cli::CommandDesc& command = *tool.command;
  std::string out(command.Short);
  if (!command.Long.empty() && command.Long != command.Short) {
    if (!out.empty()) out += "\n\n";
    out += command.Long;
  }
  // A tool that reads a file says where the file may lie.
  std::string files;
  size_t count = 0;
  for (const Argument& a : CommandInputSchema(command, tool.words).arguments) {
    // Only a required file argument earns the note, since a call that can leave the file out works
    // without --files-root.
    if (!a.required || !a.file) continue;
    // count picks the separator here and the singular or plural wording below: two arguments give
    // two quoted names with a comma between them, then "arguments each name one".
    files += Format("%s%q", count++ == 0 ? "" : ", ", a.name);
  }
  if (count > 0) {
    if (!out.empty()) out += "\n\n";
    out += Format(
        "It reads a file: its %s %s under the server's --files-root DIR (where a relative path starts), "
        "through no symbolic link; a server started without --files-root refuses the call.",
        files, count == 1 ? "argument names one" : "arguments each name one");
  }
  if (!out.empty()) out += "\n\n";
  out += "(vorn " + Join(tool.words, " ") + "; ";
  out += command.Operation->HTTPMethod;
  out += ' ';
  out += command.Operation->PathTemplate;
  out += ')';
  // Last, the tools an agent calls next where the tables name them.
  if (const NextTools next = NextToolsOf(tool, offered); !next.text.empty()) out += "\n\n" + next.text;
  return out;
}

// The three meta-tools, written once: the names are the protocol's own, each definition as tools/list holds it.
constexpr std::string_view kSearchOperations =
    R"({"name":"search_operations","title":"Search operations","description":"Operations ranked by query words (none )"
    R"(needed) in name, path, summary, help. describe_operation shows one's arguments; call_operation calls it.",)"
    R"("inputSchema":{"type":"object","properties":{"query":{"type":"string","description":"Words to find"},)"
    R"("group":{"type":"string","description":"Only this group, e.g. llm.batches"},"limit":{"type":"integer",)"
    R"("minimum":1,"maximum":50,"default":10,"description":"How many at most"}},"required":["query"],)"
    R"("additionalProperties":false},"annotations":{"readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,)"
    R"("openWorldHint":false}})";
constexpr std::string_view kDescribeOperation =
    R"({"name":"describe_operation","title":"Describe operation","description":"One operation's whole tool )"
    R"(definition: description, arguments' JSON Schema, annotations.","inputSchema":{"type":"object",)"
    R"("properties":{"operation":{"type":"string","description":"A name search_operations gave"}},)"
    R"("required":["operation"],"additionalProperties":false},"annotations":{"readOnlyHint":true,)"
    R"("destructiveHint":false,"idempotentHint":true,"openWorldHint":false}})";
// Holds no annotations, unlike the other two: what this tool can do depends on the operations the
// server lets it reach, so MetaToolDefinitions adds them for each server. Writing them here as
// well would give the key twice.
constexpr std::string_view kCallOperation =
    R"({"name":"call_operation","title":"Call operation","description":"Call an operation with its arguments as )"
    R"(describe_operation lists them: the same guards and result as its own tool.","inputSchema":{"type":"object",)"
    R"("properties":{"operation":{"type":"string","description":"A name search_operations gave"},)"
    R"("arguments":{"type":"object","description":"Its arguments"}},"required":["operation"],)"
    R"("additionalProperties":false}})";

}  // namespace

// The whole name has to match, not a part of it, and case counts. An empty glob matches only an
// empty name.
bool GlobMatches(std::string_view glob, std::string_view name) {
  // The classic two-pointer match, where `*` is the only special character: on a mismatch the last star takes one
  // character more.
  size_t g = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // Tested before equality, so a star in the glob is a wildcard even where the name holds the
    // same character. It first takes nothing; mark remembers where its share of the name starts.
    if (g < glob.size() && glob[g] == '*') {
      star = g++;
      mark = n;
    } else if (g < glob.size() && glob[g] == name[n]) {
      ++g;
      ++n;
    } else if (star != std::string_view::npos) {
      // For "a*c" against "abcc", the star first takes nothing, then "b" on the mismatch with "c".
      // The "c" at 2 matches, but the glob is then used up with a character left, so the star
      // takes "bc" and the last "c" ends both. Going back to the latest star is enough, as a
      // longer share for an earlier one could not match anything more.
      g = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  // The name is used up here, and stars left at the end match nothing: "agents_get*" matches
  // "agents_get".
  return g == glob.size();
}

// A command rendered as binary counts only if some declared success content is other than CSV,
// which is text. With no content declared the answer is false.
bool AnswersBytes(const Tool& tool) {
  const cli::CommandDesc& command = *tool.command;
  if (command.Render != cli::RenderKind::kBinary) return false;
  for (const sdk::utils::SuccessStatus& status : command.Operation->Success) {
    for (const sdk::utils::ResponseContent& content : status.Contents) {
      if (!IsCSV(content.MediaType)) return true;
    }
  }
  return false;
}

// Binary answers are written to files under the root, so without one such a tool has nowhere to
// put its result.
bool Offerable(const Tool& tool, bool filesRoot) { return filesRoot || !AnswersBytes(tool); }

std::vector<const Tool*> OfferableTools(bool filesRoot) {
  std::vector<const Tool*> out;
  for (const Tool& tool : TheCatalogue().tools) {
    if (Offerable(tool, filesRoot)) out.push_back(&tool);
  }
  return out;
}

// Checks every toolset and glob before selecting, even when all is set, and fails on the first bad
// one with exit code 2. Toolset values may be comma-separated lists, while each glob is taken
// whole. With nothing named and all false the result is empty.
Result<std::vector<const Tool*>> SelectTools(std::span<const std::string> toolsets, std::span<const std::string> globs,
                                             bool all, bool filesRoot, std::string_view toolsKey) {
  const Catalogue& c = TheCatalogue();
  const std::vector<std::string_view> sets = ListWords(toolsets);
  for (std::string_view set : sets) {
    if (std::find(c.groups.begin(), c.groups.end(), set) != c.groups.end()) continue;
    return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(NewError(UnknownToolset("toolset", set))), 2));
  }
  // A glob that matches no tool offers nothing of what was meant.
  for (const std::string& glob : globs) {
    bool matches = false, offerable = false;
    for (const Tool& tool : c.tools) {
      if (!GlobMatches(glob, tool.name)) continue;
      matches = true;
      // Kept apart from matches so that the error can tell a glob that fits no tool from one whose
      // tools all need --files-root. A glob that fits both kinds passes, and the loop below leaves
      // out the tools that cannot be offered.
      offerable = offerable || Offerable(tool, filesRoot);
    }
    if (offerable) continue;
    std::string text =
        matches ? Format("%s %q matches only tools that answer with binary data, which are offered only with "
                         "--files-root",
                         toolsKey, glob)
                : Format("%s %q matches no tool: a tool's name is its command path joined by \"_\" "
                         "(agents_get, llm_batches_cancel), starting with a group's name: %s",
                         toolsKey, glob, Join(RootGroups(), ", "));
    return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(NewError(std::move(text))), 2));
  }
  std::vector<const Tool*> out;
  for (const Tool& tool : c.tools) {
    if (!Offerable(tool, filesRoot)) continue;
    // A tool is in when all, any toolset or any glob takes it, and the loops stop at the first
    // that does. Going through the table rather than the requests lists a tool once, in table
    // order, however many requests name it.
    bool offered = all;
    for (size_t i = 0; !offered && i < sets.size(); ++i) offered = InToolset(tool, sets[i]);
    for (size_t i = 0; !offered && i < globs.size(); ++i) offered = GlobMatches(globs[i], tool.name);
    if (offered) out.push_back(&tool);
  }
  return out;
}

// The dot keeps whole path parts together: "llm" holds "llm.batches" but would not hold a group
// "llmx". The size test comes first, so the index stays within the group's name.
bool InToolset(const Tool& tool, std::string_view toolset) {
  return tool.group == toolset ||
         (tool.group.size() > toolset.size() && tool.group.starts_with(toolset) && tool.group[toolset.size()] == '.');
}

bool IsToolset(std::string_view name) {
  const std::vector<std::string>& groups = TheCatalogue().groups;
  return std::find(groups.begin(), groups.end(), name) != groups.end();
}

// what is made plural by adding an "s", so "toolset" ends the text with "the toolsets are" and
// every path, nested ones included.
std::string UnknownToolset(std::string_view what, std::string_view name) {
  const std::vector<std::string>& groups = TheCatalogue().groups;
  std::vector<std::string_view> known(groups.begin(), groups.end());
  std::string text = Format("unknown %s %q", what, name);
  if (const std::string suggestion = flagutil::closestMatch(name, known); !suggestion.empty()) {
    text += Format(" (did you mean %q?)", suggestion);
  }
  text += Format(": the %ss are %s", what, Join(groups, ", "));
  return text;
}

std::string ToolDefinition(const Tool& tool, std::span<const std::string_view> hidden, const Offered& offered,
                           SchemaForm form) {
  // A read is also marked idempotent. A destructive tool is not, since the hint is otherwise given
  // only to the idempotent write kind.
  const bool read = tool.kind == OperationKind::kRead;
  return json::Object(kDefinitionStrings)
      .String("name", tool.name)
      .String("title", tool.command->Short)
      .String("description", Description(tool, offered))
      .Raw("inputSchema", SchemaInForm(InputSchemaText(CommandInputSchema(*tool.command, tool.words), hidden), form))
      .Add("annotations", Annotations(read, tool.kind == OperationKind::kDestructive,
                                      read || tool.kind == OperationKind::kIdempotentWrite, true))
      .Done();
}

std::vector<std::string> MetaToolDefinitions(const CallReach& reach, SchemaForm form) {
  // call_operation's hints are those of the operations it reaches.
  std::string call = json::Object(kDefinitionStrings)
                         .Members(kCallOperation)
                         .Add("annotations", Annotations(reach.readOnly, reach.destructive, reach.idempotent, true))
                         .Done();
  // The full form is already in the common subset; the strict one closes and requires.
  if (form == SchemaForm::kStrict) {
    // Both returns keep the same order: search, describe, call.
    return {DefinitionInForm(kSearchOperations, form), DefinitionInForm(kDescribeOperation, form),
            DefinitionInForm(call, form)};
  }
  return {std::string(kSearchOperations), std::string(kDescribeOperation), std::move(call)};
}

// Keeps the order of found, so ranking is up to the caller. Arguments are left out, as
// describe_operation gives them.
std::string SearchResult(std::span<const Tool* const> found) {
  json::List operations(kDefinitionStrings);
  for (const Tool* tool : found) {
    operations.Add(json::Object(kDefinitionStrings)
                       .String("name", tool->name)
                       .String("method", tool->command->Operation->HTTPMethod)
                       .String("path", tool->command->Operation->PathTemplate)
                       .String("summary", tool->command->Short)
                       .String("kind", KindName(tool->kind)));
  }
  return json::Object(kDefinitionStrings).Add("operations", std::move(operations)).Done();
}

bool TakesArgument(const Tool& tool, std::string_view name) {
  // A negative index means that the name is no argument of the command.
  return CommandInputSchema(*tool.command, tool.words).Role(name).argument >= 0;
}

}  // namespace vorn::mcp
