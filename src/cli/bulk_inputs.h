// What every line of a bulk run shares (the command and the inputs its command line gives every line), as the
// results file's run record keeps it, and the refusal of a rerun whose shared inputs are not the ones recorded.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "calls/line_builder.h"
#include "cli/bulk_lines.h"
#include "cli/calls_layer.h"
#include "cmdline/command.h"
#include "tables/meta.h"

namespace vorn::cli {

// {"command":"vorn llm embeddings embed","inputs":{"header":["X-Team: t1"],"model":"m1"}}, compact, members sorted:
// the command's own flags given on the command line (rows: its table), --header, --server, --server-url and --jq.
// Left out: the flags that make the loop (the bulk run's, a wait's, a walk's) and every other global flag, so that a
// rerun may change how it waits, shows or times its calls; and every flag holding a credential the tables declare.
// A value that is never shown in the clear is kept as "sha256:" and the hex digest of its text: a flag holding a
// secret by any other rule, a header the -H masking rule masks ("Cookie: sha256:…"), a server URL that holds a
// password or a secret query value, and a JSON value (which may hold secret members), digested in its canonical
// form.
std::string BulkRunInputs(const cmdline::Command& cmd, std::span<const flagutil::FlagMeta> rows);

// None when the run record's object a results file holds (recorded) says what now says; else the refusal (a usage
// error is the caller's to make of it), naming each input that differs: "the results file r.jsonl was written by a
// run with other shared inputs (--model: "m1" there, "m2" now): …".
Error CompareBulkRun(std::string_view recorded, std::string_view now, std::string_view path);

// The most bad lines a check lists; the rest are counted.
inline constexpr size_t kBulkLinesListed = 20;

// Builds every line of the input in check mode: none when all build, else one usage error (exit 2) that lists each
// bad line by its number and the builder's refusal ("line 3: unknown flag \"inptu\" (did you mean \"input\"?)"), the
// first kBulkLinesListed of them, then "… and N more". Only the messages listed are kept, whatever the line count.
// A file the command line names for every line is checked once, first.
Error CheckBulkLines(LineBuilder& builder, const BulkInput& input);

}  // namespace vorn::cli
