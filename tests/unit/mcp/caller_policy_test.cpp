// Each caller's policy of the shared tool server: its entry's keys over the server's flags, judged by the flags' rules
// in their words; the endpoint's query, which only narrows; the subject sent on its behalf; its limits over a clock
// the test turns.
#include "mcp/caller_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "tool_server.h"

namespace vorn::mcp {
namespace {

using Strings = std::vector<std::string>;

// The server's settings its flags give, as `vorn mcp` reads them.
ServerSettings ServerOfFlags(const Strings& words) {
  // The root command is given this object's address, so it is declared first and is destroyed
  // after the command.
  const cli::ToolServer server = ProgramToolServer();
  auto root = cli::NewRootCommand(&server);
  EXPECT_TRUE(root);
  // The subcommand's name goes in front, so that Find reaches it and gives back the words left for
  // its flags: {"--read-only"} is looked up as {"mcp", "--read-only"}.
  Strings args{"mcp"};
  args.insert(args.end(), words.begin(), words.end());
  cmdline::Command::Found found = (*root)->Find(args);
  EXPECT_NE(found.command, nullptr);
  // ParseFlags returns an error, so false is success. The flags must be parsed before
  // ReadSettings, which reads them off the command.
  EXPECT_FALSE(found.command->ParseFlags(found.args));
  auto read = ReadSettings(*found.command);
  EXPECT_TRUE(read) << read.error().Text();
  // A failed read has already failed the test; default settings let the caller go on without
  // moving from a result that holds none.
  return read ? std::move(*read) : ServerSettings{};
}

// A set, so that a comparison does not hang on the order in which the tools are listed.
std::set<std::string> ListedNames(const std::vector<const Tool*>& tools) {
  std::set<std::string> out;
  for (const Tool* t : tools) out.insert(t->name);
  return out;
}

bool AllNamed(const std::vector<const Tool*>& tools, std::string_view prefix) {
  // The check for an empty list is needed: all_of holds for no elements, and a selection that lost
  // every tool would pass as rightly named.
  return !tools.empty() &&
         std::all_of(tools.begin(), tools.end(), [prefix](const Tool* t) { return t->name.starts_with(prefix); });
}

// No toolsets beside allowed means every toolset. A default Allowance is the opposite, an
// allowance taken back, as the read-only case below uses it.
Allowance AllowedEverywhere() { return {.allowed = true}; }
Allowance AllowedIn(Strings toolsets) { return {.allowed = true, .toolsets = std::move(toolsets)}; }

// A case either holds or is refused, and an empty function in holds marks the second. The refusal
// may be just the start of the text, as the loop compares no further than its length.
struct EntryCase {
  std::string name;
  Strings flags;
  CallerPolicy entry;
  std::function<bool(const CallerSettings&)> holds;  // none: refused
  std::string refusal;                               // the refusal's text after the caller's name
  bool onBehalfOfHeader = false;                     // the server's -H sets X-On-Behalf-Of
};

// The first cases give the same setting in both places or in one, to show which is taken; the
// later ones pair keys that exclude or need each other. A refusal names a key without dashes when
// the entry gave it and with them when a server's flag did, so the reader knows which of the two
// to change.
TEST(EntrySettings, EachKeyHoldsOverTheServersFlagAndALeftOutOneTakesIt) {
  const EntryCase cases[] = {
      {"nothing given: the server's flags",
       {"--toolsets", "agents", "--read-only", "--in-flight", "4"},
       {},
       [](const CallerSettings& c) {
         // An entry without keys still gets a selection here, because the server's flags make one.
         // A rate of 0 means that no rate was set.
         return c.selected && AllNamed(c.listed, "agents_") && c.settings.calls.readOnly && c.settings.inFlight == 4 &&
                c.settings.rate == 0 && !c.profile && !c.onBehalfOfSubject;
       }},
      {"nothing anywhere: the meta-tools",
       {},
       {},
       [](const CallerSettings& c) { return !c.selected && c.listed.empty(); }},
      {"its toolsets are its whole selection, the server's --all none of it",
       {"--all", "--tools", "agents_get"},
       {.toolsets = Strings{"llm.batches"}},
       [](const CallerSettings& c) {
         // The 4 is the number of tools in llm.batches and has to change with that toolset.
         // Neither --all nor --tools may be left in the settings, or they would add to what the
         // entry selected.
         return c.listed.size() == 4 && AllNamed(c.listed, "llm_batches_") && !c.settings.all &&
                c.settings.tools.empty();
       }},
      {"its tools over the server's toolsets",
       {"--toolsets", "agents"},
       {.tools = Strings{"llm_files_*"}},
       [](const CallerSettings& c) { return AllNamed(c.listed, "llm_files_") && c.settings.toolsets.empty(); }},
      {"a list item may itself be a comma list",
       {},
       {.toolsets = Strings{"agents, llm.batches"}},
       [](const CallerSettings& c) {
         // The one item "agents, llm.batches" becomes two toolsets, with the space after the comma
         // dropped.
         return c.settings.toolsets == Strings{"agents", "llm.batches"};
       }},
      {"read-only, with the server's allowance taken back",
       {"--allow-writes"},
       {.readOnly = true, .allowWrites = Allowance{}},
       [](const CallerSettings& c) { return c.settings.calls.readOnly && !c.settings.calls.allowWrites; }},
      {"an entry may give what the server's flags do not",
       {"--read-only"},
       {.readOnly = false, .allowWrites = AllowedEverywhere()},
       [](const CallerSettings& c) { return !c.settings.calls.readOnly && c.settings.calls.allowWrites; }},
      {"allowances to toolsets",
       {},
       {.allowWrites = AllowedIn({"llm.batches", "llm.files"}), .allowDestructive = AllowedIn({"llm.batches"})},
       [](const CallerSettings& c) {
         // Each allowance keeps its own list. The destructive one is accepted because llm.batches
         // is among the toolsets that may write.
         return c.settings.calls.writeToolsets == Strings{"llm.batches", "llm.files"} &&
                c.settings.calls.destructiveToolsets == Strings{"llm.batches"};
       }},
      {"destructive calls given bare go where writes may",
       {},
       {.allowWrites = AllowedIn({"llm.batches"}), .allowDestructive = AllowedEverywhere()},
       [](const CallerSettings& c) {
         // Destructive calls allowed without a list take over the list of the writes, here
         // llm.batches. An empty list would have meant every toolset, more than the writes have.
         return c.settings.calls.allowDestructive && c.settings.calls.destructiveToolsets == Strings{"llm.batches"};
       }},
      {"a confirmation where the allowance holds back",
       {"--allow-writes=llm.batches"},
       {.confirmWrites = true},
       [](const CallerSettings& c) { return c.settings.calls.confirmWrites; }},
      {"profile and limits",
       {"--max-answer", "64KiB"},
       {.profile = "team", .inFlight = 2, .rate = 0.5, .maxAnswer = 1024},
       [](const CallerSettings& c) {
         // The entry's 1024 bytes replace the server's 64KiB, and a rate may be a fraction: 0.5 is
         // one call every two seconds.
         return c.profile == "team" && c.settings.inFlight == 2 && c.settings.rate == 0.5 &&
                c.settings.calls.maxAnswer == 1024;
       }},
      {"its own end user over the server's",
       {"--on-behalf-of", "user-1"},
       {.onBehalfOf = "user-9"},
       [](const CallerSettings& c) { return c.settings.calls.onBehalfOf == "user-9" && !c.onBehalfOfSubject; }},
      {"the token's subject over the server's end user",
       {"--on-behalf-of", "user-1"},
       {.onBehalfOfSubject = true},
       [](const CallerSettings& c) { return c.settings.calls.onBehalfOf.empty() && c.onBehalfOfSubject; }},
      // Each guard's refusal, in the flags' words: a key the entry gives as it spells it, the server's as its flag.
      {"read-only and writes",
       {},
       {.readOnly = true, .allowWrites = AllowedEverywhere()},
       {},
       "read-only cannot be used with allow-writes"},
      {"read-only over the server's writes",
       {"--allow-writes"},
       {.readOnly = true},
       {},
       "read-only cannot be used with --allow-writes"},
      {"the server's read-only under the entry's destructive calls",
       {"--read-only"},
       {.allowDestructive = AllowedEverywhere()},
       {},
       "--read-only cannot be used with allow-destructive"},
      {"destructive without writes",
       {},
       {.allowDestructive = AllowedEverywhere()},
       {},
       "allow-destructive needs allow-writes"},
      {"read-only and a confirmation",
       {},
       {.readOnly = true, .confirmWrites = true},
       {},
       "read-only cannot be used with confirm-writes"},
      {"the server's read-only and a confirmation",
       {"--read-only"},
       {.confirmDestructive = true},
       {},
       "--read-only cannot be used with confirm-destructive"},
      {"a destructive confirmation where nothing writes",
       {},
       {.confirmDestructive = true},
       {},
       "confirm-destructive needs allow-writes"},
      {"a destructive confirmation with nothing to ask",
       {},
       {.confirmDestructive = true, .allowWrites = AllowedEverywhere(), .allowDestructive = AllowedEverywhere()},
       {},
       "confirm-destructive cannot be used with allow-destructive for every toolset: no destructive call is left to "
       "ask about"},
      {"a write confirmation with nothing to ask",
       {"--allow-writes"},
       {.confirmWrites = true},
       {},
       "confirm-writes cannot be used with --allow-writes for every toolset: no write is left to ask about"},
      {"destructive where writes may not",
       {},
       {.allowWrites = AllowedIn({"agents"}), .allowDestructive = AllowedIn({"llm.batches"})},
       {},
       "allow-destructive=llm.batches needs allow-writes to name llm.batches, or a group it is in, too (it names "
       "agents)"},
      {"destructive under the server's writes",
       {"--allow-writes=agents"},
       {.allowDestructive = AllowedIn({"llm.batches"})},
       {},
       "allow-destructive=llm.batches needs --allow-writes to name llm.batches, or a group it is in, too (it names "
       "agents)"},
      {"an allowance to no toolset there is",
       {},
       {.allowWrites = AllowedIn({"llm.bathces"})},
       {},
       "invalid value for allow-writes: unknown toolset \"llm.bathces\" (did you mean \"llm.batches\"?): the "
       "toolsets are "},
      {"an allowance to an empty list",
       {},
       {.allowWrites = AllowedIn({" , "})},
       {},
       "invalid value for allow-writes: empty; give group paths such as agents,llm.batches, or true for every one"},
      {"empty toolsets",
       {"--toolsets", "agents"},
       {.toolsets = Strings{}},
       {},
       "invalid value for toolsets: empty; give group paths such as agents,llm.batches"},
      {"empty tools would offer every tool",
       {},
       {.tools = Strings{}},
       {},
       "invalid value for tools: empty; give a glob"},
      {"a glob that matches no tool",
       {},
       {.tools = Strings{"nope_*"}},
       {},
       "tools \"nope_*\" matches no tool: a tool's name is its command path joined by \"_\""},
      {"a toolset there is not", {}, {.toolsets = Strings{"agent"}}, {}, "unknown toolset \"agent\""},
      {"a profile name that is a path", {}, {.profile = "../team"}, {}, "invalid value \"../team\" for profile: "},
      {"an empty end user",
       {},
       {.onBehalfOf = ""},
       {},
       "invalid value for on-behalf-of: empty; give the end user's id, or subject"},
      {"an end user no header holds",
       {},
       {.onBehalfOf = "a\r\nb"},
       {},
       "invalid value for on-behalf-of: a header value cannot hold CR, LF or NUL"},
      {"an end user the server's -H sets",
       {},
       {.onBehalfOfSubject = true},
       {},
       "-H \"X-On-Behalf-Of\" cannot be used with on-behalf-of: both set the same header",
       true},
      {"no call at once",
       {},
       {.inFlight = 0},
       {},
       "invalid argument \"0\" for in-flight: 1 to 64 calls under way at once"},
      {"too many at once",
       {},
       {.inFlight = 65},
       {},
       "invalid argument \"65\" for in-flight: 1 to 64 calls under way at once"},
      {"no rate", {}, {.rate = 0.0}, {}, "invalid argument \"0\" for rate: more than 0 calls a second"},
      {"a rate that is no number",
       {},
       {.rate = std::numeric_limits<double>::quiet_NaN()},
       {},
       "invalid argument \"NaN\" for rate: more than 0 calls a second"},
      {"no answer at all", {}, {.maxAnswer = 0}, {}, "invalid argument \"0\" for max-answer: at least 1 byte"},
  };
  for (const EntryCase& c : cases) {
    // Built anew for each case, so that the header set below does not reach the next one.
    ServerSettings server = ServerOfFlags(c.flags);
    // Put straight into the run settings instead of passing through a flag. The name is in lower
    // case here, while the refusal spells it "X-On-Behalf-Of".
    if (c.onBehalfOfHeader) server.run.headers = std::map<std::string, std::string>{{"x-on-behalf-of", "u"}};
    auto got = EntrySettings(server, "ci-bot", c.entry);
    // The function decides which way a case goes; the error is read and compared just for those
    // without one.
    if (c.holds) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
      EXPECT_TRUE(c.holds(*got)) << c.name;
      continue;
    }
    ASSERT_FALSE(got) << c.name;
    const std::string prefix = "caller \"ci-bot\": ";
    // Compares as much of the text as the case gives, so a refusal that ends in a long list, such
    // as the one after "the toolsets are ", needs no copy of it here. A text shorter than expected
    // still fails, since substr then returns less.
    EXPECT_EQ(got.error().Text().substr(0, prefix.size() + c.refusal.size()), prefix + c.refusal) << c.name;
    // Every refusal of an entry carries this exit code, whichever key or guard it came from.
    EXPECT_EQ(clierrors::ExitCode(got.error()), 2) << c.name;
  }
}

// A caller offered llm, writing there and deleting in llm.batches; another offered the meta-tools; a read-only one.
struct QueryCase {
  std::string name;
  std::string query;
  std::function<bool(const CallerSettings&)> holds;  // none: refused
  std::string refusal;
  int caller = 0;  // 0: the llm caller, 1: the meta-tools', 2: the read-only one
};

// A query that is taken leaves the caller the same or less. One that asks for more is refused
// outright instead of being cut down to what the caller has, so a client learns that it will not
// get what it asked for.
TEST(NarrowedBy, TheQueryOnlyTakesAwayAndRefusesWhatWouldWiden) {
  // No flags, so that what each caller may do comes from its entry alone.
  const ServerSettings server = ServerOfFlags({});
  // The cases pick a caller by its place in this list, so the order must match the numbers given
  // at QueryCase.
  const CallerPolicy entries[] = {
      {.toolsets = Strings{"llm"}, .allowWrites = AllowedIn({"llm"}), .allowDestructive = AllowedIn({"llm.batches"})},
      {.allowWrites = AllowedEverywhere()},
      {.readOnly = true},
  };
  // Made once and shared by all the cases: each query is applied to the caller's full policy,
  // never to the result of the query before.
  std::vector<CallerSettings> callers;
  for (const CallerPolicy& entry : entries) {
    auto caller = EntrySettings(server, "host", entry);
    ASSERT_TRUE(caller) << caller.error().Text();
    callers.push_back(std::move(*caller));
  }
  // Counted from the caller's own listing, so that a tool added to llm does not break the cases
  // that expect nothing to be taken away.
  const size_t llmTools = callers[0].listed.size();
  // Compares both switches and both lists. An allowed call with an empty list may go to every
  // toolset, so the switch and its list have to be checked together; the lists are compared in
  // order.
  const auto writes = [](const CallerSettings& c, Strings w, bool destructive, Strings d) {
    const CallSettings& s = c.settings.calls;
    return s.allowWrites && s.writeToolsets == w && s.allowDestructive == destructive && s.destructiveToolsets == d;
  };
  // Narrowing the writes takes the destructive calls along: of llm.batches,
  // allow-writes=llm.batches leaves all and allow-writes=llm.files leaves nothing, which turns
  // them off. Naming llm.batches for destructive calls in that second query is refused, because
  // the query then contradicts itself.
  const QueryCase cases[] = {
      {"nothing asked", "", [&](const CallerSettings& c) { return c.listed.size() == llmTools; }},
      {"a toolset within", "toolsets=llm.batches",
       [](const CallerSettings& c) { return c.listed.size() == 4 && AllNamed(c.listed, "llm_batches_"); }},
      {"toolsets by comma and by repeat, and empty pieces", "&toolsets=llm.batches&&toolsets=llm.files&",
       [](const CallerSettings& c) {
         // The repeated key adds to the first one, and the empty pieces between the ampersands are
         // skipped. The models' tool shows that the result is the two toolsets and not all of llm.
         const std::set<std::string> names = ListedNames(c.listed);
         return names.count("llm_batches_cancel") && names.count("llm_files_list") && !names.count("llm_models_list");
       }},
      {"a glob, percent-decoded", "tools=llm_batches_c%2A",
       [](const CallerSettings& c) {
         // "%2A" decodes to "*", so the glob is llm_batches_c* and matches cancel and create but
         // neither of the other two tools of the toolset.
         return ListedNames(c.listed) == std::set<std::string>{"llm_batches_cancel", "llm_batches_create"};
       }},
      {"read-only turns writes off and keeps the tools", "read-only=true",
       [&](const CallerSettings& c) {
         // An entry with both read-only and writes is refused, but here read-only is the narrower
         // wish and switches off the writes the caller had. The listing stays whole, so read-only
         // alone hides no tool.
         const CallSettings& s = c.settings.calls;
         return s.readOnly && !s.allowWrites && !s.allowDestructive && c.listed.size() == llmTools;
       }},
      {"read-only given bare", "read-only", [](const CallerSettings& c) { return c.settings.calls.readOnly; }},
      {"read-only=false where the caller writes", "read-only=false",
       [](const CallerSettings& c) { return !c.settings.calls.readOnly && c.settings.calls.allowWrites; }},
      {"writes narrowed, destructive calls with them", "allow-writes=llm.batches",
       [&](const CallerSettings& c) { return writes(c, {"llm.batches"}, true, {"llm.batches"}); }},
      {"writes narrowed away from the destructive calls", "allow-writes=llm.files",
       [&](const CallerSettings& c) { return writes(c, {"llm.files"}, false, {}); }},
      {"writes off", "allow-writes=false",
       [](const CallerSettings& c) { return !c.settings.calls.allowWrites && !c.settings.calls.allowDestructive; }},
      {"destructive calls off", "allow-destructive=false",
       [&](const CallerSettings& c) { return writes(c, {"llm"}, false, {}); }},
      {"destructive calls as they are", "allow-destructive=llm.batches",
       [&](const CallerSettings& c) { return writes(c, {"llm"}, true, {"llm.batches"}); }},
      {"the meta-tools' caller narrowed to a toolset", "toolsets=agents&allow-writes=agents",
       [&](const CallerSettings& c) {
         // This caller had no selection, so nothing limits which toolset the query may pick. It
         // was never allowed destructive calls, and they stay off.
         return c.selected && AllNamed(c.listed, "agents_") && writes(c, {"agents"}, false, {});
       },
       "", 1},
      {"the meta-tools' caller keeps writing everywhere", "allow-writes=true",
       [&](const CallerSettings& c) { return writes(c, {}, false, {}); }, "", 1},
      {"a toolset outside", "toolsets=agents", {}, "toolset \"agents\" is not offered to this caller"},
      {"a glob outside", "tools=agents_*", {}, "tools \"agents_*\" matches no tool offered to this caller"},
      {"a toolset there is not", "toolsets=agent", {}, "unknown toolset \"agent\""},
      {"a key it does not narrow",
       "profile=team",
       {},
       "\"profile\" is not a key it takes: it narrows only toolsets, tools, read-only, allow-writes and "
       "allow-destructive"},
      {"a limit", "in-flight=64", {}, "\"in-flight\" is not a key it takes"},
      {"writes everywhere",
       "allow-writes=true",
       {},
       "allow-writes=true would widen the caller's policy, where the caller may write only in llm"},
      {"writes given bare", "allow-writes", {}, "allow-writes=all would widen the caller's policy"},
      {"writes outside",
       "allow-writes=agents,llm",
       {},
       "allow-writes=agents,llm would widen the caller's policy, where the caller may write only in llm"},
      {"destructive calls wider",
       "allow-destructive=llm",
       {},
       "allow-destructive=llm would widen the caller's policy, where the caller's destructive calls may send only in "
       "llm.batches"},
      {"destructive calls wherever writes may",
       "allow-destructive=true",
       {},
       "allow-destructive=true would widen the caller's policy"},
      {"destructive calls where writes no longer may",
       "allow-writes=llm.files&allow-destructive=llm.batches",
       {},
       "allow-destructive=llm.batches needs allow-writes to name llm.batches, or a group it is in, too (it names "
       "llm.files)"},
      {"read-only and writes", "read-only=true&allow-writes=llm", {}, "read-only cannot be used with allow-writes"},
      {"read-only of no meaning", "read-only=maybe", {}, "invalid value \"maybe\" for read-only: give true or false"},
      {"a key twice", "read-only=true&read-only=true", {}, "read-only is given twice"},
      {"a malformed escape", "toolsets=llm%zz", {}, "the value of \"toolsets\" holds a malformed percent escape"},
      {"a malformed key", "read%2-only=true", {}, "a key holds a malformed percent escape"},
      {"an empty toolsets", "toolsets=", {}, "invalid value for toolsets: empty"},
      {"an allowance to no toolset there is",
       "allow-writes=llm.bathces",
       {},
       "invalid value for allow-writes: unknown toolset \"llm.bathces\""},
      {"read-only=false of a read-only caller",
       "read-only=false",
       {},
       "read-only=false would widen the caller's policy, where the caller is read-only",
       2},
      {"writes of a read-only caller",
       "allow-writes=llm",
       {},
       "allow-writes=llm would widen the caller's policy, where the caller may not write",
       2},
  };
  for (const QueryCase& c : cases) {
    auto got = NarrowedBy(callers[c.caller], c.query);
    if (c.holds) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().Text();
      EXPECT_TRUE(c.holds(*got)) << c.name;
      // A narrowed policy must still pass the guards a server's flags are held to; for example, no
      // destructive call may be left in a toolset that writes were just taken from.
      EXPECT_FALSE(GuardsRefusal(got->settings.calls, FlagName)) << c.name;
      continue;
    }
    ASSERT_FALSE(got) << c.name;
    // The words in front tell a refusal of the query from one of the entry, which begins with the
    // caller's name.
    const std::string expected = "the endpoint's query: " + c.refusal;
    EXPECT_EQ(got.error().Text().substr(0, expected.size()), expected) << c.name;
  }
  // PolicyFor is the entry's settings narrowed by the query, and names the caller.
  auto both = PolicyFor(server, entries[0], "toolsets=llm.files&read-only=true", "host");
  ASSERT_TRUE(both) << both.error().Text();
  // Both halves of the query must take effect together: the listing shrinks to the files' tools,
  // and the writes the entry allows in llm give way to read-only.
  EXPECT_TRUE(AllNamed(both->listed, "llm_files_") && both->settings.calls.readOnly);
  // With an empty query the refusal can come from nothing but the entry, so it must carry the
  // caller's name in front and not the query's words.
  auto refused = PolicyFor(server, CallerPolicy{.inFlight = 0}, "", "host");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().Text().starts_with("caller \"host\": invalid argument \"0\" for in-flight"));
}

TEST(WithSubject, SendsTheTokensSubjectOnlyWhereAHeaderCarriesItAsItIs) {
  // Letters outside ASCII pass, while control bytes and a space or tab at either end do not. The
  // subject with a NUL is given its length, as it would otherwise end at the NUL, and "b" is a
  // literal of its own because "\x01b" would read as one escape.
  const struct {
    std::string subject;
    bool sent;
  } cases[] = {
      {"alice", true},
      {"auth0|5f7c8ec7", true},
      {"Jürgen Weiß", true},
      {"", false},
      {"a\r\nX-Admin: 1", false},
      {std::string("a\0b", 3), false},
      {"a\x01"
       "b",
       false},
      {" alice", false},
      {"alice\t", false},
      {"a\x7f", false},
  };
  for (const auto& c : cases) {
    CallSettings calls;
    // A value set beforehand shows what a refusal does to it: it must stay, so a subject that
    // cannot be sent neither clears nor half replaces the end user.
    calls.onBehalfOf = "before";
    const Error err = WithSubject(calls, c.subject);
    EXPECT_EQ(!err, c.sent) << c.subject;
    EXPECT_EQ(calls.onBehalfOf, c.sent ? c.subject : "before") << c.subject;
    // The error must not repeat the subject, whose bytes could break a line wherever the text is
    // written. The empty subject is left out, since find reports an empty string in every text.
    if (err && !c.subject.empty()) {
      EXPECT_EQ(err.Text().find(c.subject), std::string::npos) << err.Text();
    }
  }
}

// A step of a caller's requests: the clock moved on by ms, then a request admitted (want: none, or its Retry-After)
// or one ended.
struct LimitStep {
  int ms;
  bool release = false;
  std::optional<int> retryAfter;  // for an arrival: none admitted
};

// The waits are whole seconds rounded up. At 2 a second the burst is two calls and the next is due
// in 500 ms, told as 1; after 499 ms it is still refused and 1 ms later admitted. At 0.1 a second
// one call may come at once, the next in 10 seconds, and with 900 ms left the answer is 1, not 0.
TEST(CallerLimits, RateAndInFlightEachRefuseWithWhenToComeBack) {
  const struct {
    std::string name;
    int inFlight;
    double rate;
    std::vector<LimitStep> steps;
  } cases[] = {
      {"a burst of the rate, then one a half second",
       64,
       2,
       {{0}, {0}, {0, false, 1}, {500}, {0, false, 1}, {499, false, 1}, {1}}},
      {"a slow rate says how long", 64, 0.1, {{0}, {0, false, 10}, {5000, false, 5}, {4100, false, 1}, {900}}},
      {"a refused request takes nothing", 64, 1, {{0}, {0, false, 1}, {0, false, 1}, {1000}, {0, false, 1}}},
      {"idle time fills no more than the burst", 64, 1, {{0}, {100000}, {0, false, 1}}},
      {"in-flight: open requests, until one ends",
       2,
       0,
       {{0}, {0}, {0, false, 1}, {0, true}, {0}, {0, false, 1}, {0, true}, {0, true}, {0}, {0}}},
      {"a request refused for in-flight takes no call of the rate", 1, 2, {{0}, {0, false, 1}, {0, true}, {0}}},
      {"no bound", 64, 0, {{0}, {0}, {0}, {0}, {0}}},
  };
  for (const auto& c : cases) {
    CallerLimits limits(c.inFlight, c.rate);
    // The clock's zero point serves as the start. Admit is given the time instead of reading a
    // clock, so the steps need no waiting and come out the same on every run.
    CallerLimits::Clock::time_point now{};
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const LimitStep& step = c.steps[i];
      // Added before the step is taken, for a release as well, so each step's ms counts from the
      // step before it and not from the start.
      now += std::chrono::milliseconds(step.ms);
      if (step.release) {
        // Ends one request admitted earlier. It gives back a place in flight but no call of the
        // rate.
        limits.Release();
        continue;
      }
      const std::optional<std::chrono::seconds> got = limits.Admit(now);
      // A value is a refusal with the time to wait; none means that the request was admitted and
      // now counts as open.
      EXPECT_EQ(got.has_value(), step.retryAfter.has_value()) << c.name << ", step " << i;
      // Compared when both are there; a step where just one is has already failed above.
      if (got && step.retryAfter) {
        EXPECT_EQ(got->count(), *step.retryAfter) << c.name << ", step " << i;
      }
    }
  }
}

// Two sets of limits must share no count, neither of the open requests nor of the rate, so one
// caller's use cannot be charged to another.
TEST(CallerLimits, OneCallerAtItsLimitsHoldsNoOtherBack) {
  ServerSettings slow;
  slow.inFlight = 1;
  slow.rate = 1;
  ServerSettings other;
  // Its bound on open requests stays at the default, which has to leave room for the five admitted
  // below.
  other.rate = 5;
  CallerLimits a(slow), b(other);
  const CallerLimits::Clock::time_point now{};
  EXPECT_FALSE(a.Admit(now));
  // Refused by both bounds at once: the one place in flight is taken and the one call of the burst
  // is spent.
  EXPECT_TRUE(a.Admit(now));
  // Five calls at the same instant are just the burst that a rate of 5 allows, so a single one
  // charged from the other caller would make the last fail.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(b.Admit(now)) << i;
  EXPECT_EQ(b.open(), 5);
  // The refused request is not counted as open; if it were, the single release below would leave
  // one behind.
  EXPECT_EQ(a.open(), 1);
  a.Release();
  EXPECT_EQ(a.open(), 0);
  EXPECT_EQ(b.open(), 5);
}

}  // namespace
}  // namespace vorn::mcp
