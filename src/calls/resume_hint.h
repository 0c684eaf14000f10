// The flag and value that resume a loop of calls (a walk's next page, a wait's job), written as a shell passes it
// back to the flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline/flag.h"
#include "tables/meta.h"

namespace vorn::calls {

// Usage, where a loop that stopped early says how to go on:
//   const std::string hint = ResumeFlag(row.FlagName, row.Kind, cursor, IsInteractiveTTY(target.Err()));
//   … "resume the walk with " + hint …   // "--after b_10", "--after '\"ft\\\"job\\\\2\"'"
//
// A JSON flag (FlagKindJSON) takes the cursor as a JSON string, written by the JSON writer; every other kind takes
// it as text. A value that begins with "-" follows the flag after "=" ("--after=-x1"), so the parser does not read it
// as a flag; one the parser would refuse as a credential word (ResumeRefused) is never written: "[REDACTED]" stands
// in its place, and the caller says why instead of giving the hint (UnresumableNote). The value is then one shell
// word: as it is when plain, else single-quoted, so that pasting the line
// hands the flag exactly the value it takes. On a terminal the line's control bytes (C0 but tab and newline, DEL,
// C1, bytes that are not UTF-8) are shown escaped, as every text of the gateway is there, so a cursor cannot
// retitle or clear the screen; elsewhere the text is left as it is. A hint that goes inside a JSON error object
// takes terminal = false: the object's writer escapes it with the rest of the object.
std::string ResumeValue(flagutil::FlagKind kind, std::string_view cursor, bool terminal);

// "--NAME VALUE", or "--NAME=VALUE" for a value that begins with "-"; VALUE as ResumeValue writes it.
std::string ResumeFlag(std::string_view flagName, flagutil::FlagKind kind, std::string_view cursor, bool terminal);

// Whether no hint can hand the cursor back to the flag: the words ResumeFlag would write hold a credential word, which
// the parser refuses wherever it stands (a cursor "--bearer-auth=x").
bool ResumeRefused(std::string_view flagName, flagutil::FlagKind kind, std::string_view cursor);
// What stands in for such a hint: "the gateway's cursor looks like a credential flag, …" (what: "cursor", "id").
std::string UnresumableNote(std::string_view what);

// Whether the -H masking rule hides a header entry's value, whole or in part (the debug log then shows it masked).
bool MasksHeader(std::string_view name, std::string_view value);

// The values of a flag as a hint may repeat them on a command line that goes on from this one: none of a flag that
// holds a secret; of --header, the entries whose value the debug log shows unmasked (a header the masking rule hides,
// whole or in part, is left out); --server-url as messages show it; any other flag's values as given.
std::vector<std::string> HintValues(const cmdline::Flag& flag);

}  // namespace vorn::calls
