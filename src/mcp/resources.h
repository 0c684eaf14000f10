// The resources the operations' paths name, for what a tool's description tells an agent: a collection is a path
// whose next segment is a key in braces ("/api/v1/llm/batches" of "/api/v1/llm/batches/{batch_id}"); the tools that
// give a key of one are its list (a read of the collection's own path) and its create (a write posted there); the
// tools an agent calls next are a create's get (the read of the collection's path and a key) and a job's wait.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mcp/tools.h"
#include "tables/rows.h"

namespace vorn::mcp {

struct Tool;

// What a key argument names and the tools that give one. Empty text: the tables relate it to nothing.
struct KeySource {
  std::string text;                 // "The batch's id, as llm_batches_list or llm_batches_create return it"
  std::vector<const Tool*> givers;  // the tools the text names: the collection's lists, then its creates
  // What follows the argument's own help, where it has one: "Given by llm_batches_list or llm_batches_create.";
  // empty when no tool gives one.
  std::string given;
};

// The tool of an operation command, none for a command that is no tool.
const Tool* ToolOfCommand(const cli::CommandDesc& command);

// What the tool's path parameter param ("batch_id", as its path template writes it) names: the key of its
// collection, given by that collection's list and create; a key whose own collection has neither (an id read at
// one path and listed at another) by the collections of the same name or keyed by a parameter of the same name.
KeySource PathKey(const Tool& tool, std::string_view param);
// What a query parameter that names one thing by its id ("agent_id", "file_ids") names: the collection keyed by a
// path parameter of the same name, else the collection named as the id is. Empty for every other parameter.
KeySource QueryKey(const Tool& tool, std::string_view param);

// The tools an agent calls after this one where the tables name them: a create's get, a job's wait (the get its
// wait polls). Empty text when there are none, else a sentence ("Next: llm_batches_get (wait: true waits for the
// batch).").
struct NextTools {
  std::string text;
  std::vector<const Tool*> tools;
};
// offered: the server's ways to them, each named as the server offers it; a tool it does not offer is left out.
NextTools NextToolsOf(const Tool& tool, const Offered& offered = {});

}  // namespace vorn::mcp
