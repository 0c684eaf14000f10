// Flag parsing forms, values, changed marks, the parser's error texts and the standard flag listing.
#include <gtest/gtest.h>

#include "cmdline/flag.h"

namespace vorn::cmdline {
namespace {

std::unique_ptr<FlagSet> MakeSet() {
  auto fs = std::make_unique<FlagSet>("test");
  fs->String("name", "n", "def", "a name");
  fs->Int64("limit", "l", 20, "integer value");
  fs->Bool("verbose", "v", false, "talk more");
  fs->Bool("all", "a", false, "everything");
  fs->Float64("ratio", "", 0, "number value");
  fs->StringArray("header", "H", {}, "a header");
  Flag* mode = fs->String("mode", "", "", "given bare it means auto");
  mode->noOptDefVal = "auto";
  return fs;
}

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;  // exact text; empty for success
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> values;  // flag -> text of its value afterwards
  std::vector<std::string> changed;                         // exactly the flags marked given
};

const ParseCase kParseCases[] = {
    {"long with equals", {"--name=v"}, "", {}, {{"name", "v"}}, {"name"}},
    {"long with separate value", {"--name", "v"}, "", {}, {{"name", "v"}}, {"name"}},
    {"long with empty value", {"--name="}, "", {}, {{"name", ""}}, {"name"}},
    {"shorthand with separate value", {"-n", "v"}, "", {}, {{"name", "v"}}, {"name"}},
    {"shorthand with attached value", {"-nv"}, "", {}, {{"name", "v"}, {"verbose", "false"}}, {"name"}},
    {"shorthand with equals", {"-n=v"}, "", {}, {{"name", "v"}}, {"name"}},
    {"cluster of booleans", {"-va"}, "", {}, {{"verbose", "true"}, {"all", "true"}}, {"all", "verbose"}},
    {"cluster ending in a value flag", {"-van", "x"}, "", {}, {{"name", "x"}}, {"all", "name", "verbose"}},
    {"cluster with an attached value", {"-vnfoo"}, "", {}, {{"name", "foo"}}, {"name", "verbose"}},
    {"bare bool leaves false as a positional argument",
     {"--verbose", "false"},
     "",
     {"false"},
     {{"verbose", "true"}},
     {"verbose"}},
    {"bool with =false", {"--verbose=false"}, "", {}, {{"verbose", "false"}}, {"verbose"}},
    {"shorthand bool with =false", {"-v=false"}, "", {}, {{"verbose", "false"}}, {"verbose"}},
    {"hex integer", {"--limit", "0x10"}, "", {}, {{"limit", "16"}}, {"limit"}},
    {"0o octal integer", {"-l", "0o17"}, "", {}, {{"limit", "15"}}, {"limit"}},
    {"leading-zero octal integer", {"-l017"}, "", {}, {{"limit", "15"}}, {"limit"}},
    {"binary integer", {"--limit=0b11"}, "", {}, {{"limit", "3"}}, {"limit"}},
    {"negative value after a flag", {"-l", "-5"}, "", {}, {{"limit", "-5"}}, {"limit"}},
    {"float", {"--ratio", "1e3"}, "", {}, {{"ratio", "1000"}}, {"ratio"}},
    {"string array appends one value per occurrence",
     {"-H", "a,b", "--header", "c"},
     "",
     {},
     {{"header", "[\"a,b\",c]"}},
     {"header"}},
    {"last string wins", {"-n", "a", "-n", "b"}, "", {}, {{"name", "b"}}, {"name"}},
    {"positional arguments between flags", {"x", "--name", "v", "y"}, "", {"x", "y"}, {{"name", "v"}}, {"name"}},
    {"double dash ends the flags", {"a", "--", "--name", "v"}, "", {"a", "--name", "v"}, {{"name", "def"}}, {}},
    {"a lone dash is positional", {"-"}, "", {"-"}, {}, {}},
    {"an empty argument is positional", {""}, "", {""}, {}, {}},
    {"bare flag with a value-when-bare", {"--mode", "x"}, "", {"x"}, {{"mode", "auto"}}, {"mode"}},
    {"value-when-bare flag with its own value", {"--mode=x"}, "", {}, {{"mode", "x"}}, {"mode"}},
    {"unknown long flag", {"--nope"}, "unknown flag: --nope", {}, {}, {}},
    {"unknown long flag with a value", {"--nope=1"}, "unknown flag: --nope", {}, {}, {}},
    {"unknown shorthand", {"-z"}, "unknown shorthand flag: 'z' in -z", {}, {}, {}},
    {"unknown shorthand inside a cluster", {"-vz"}, "unknown shorthand flag: 'z' in -z", {}, {}, {"verbose"}},
    {"unknown shorthand names the rest of the cluster",
     {"-vafoo"},
     "unknown shorthand flag: 'f' in -foo",
     {},
     {},
     {"all", "verbose"}},
    {"long flag without its value", {"--name"}, "flag needs an argument: --name", {}, {}, {}},
    {"shorthand without its value", {"-n"}, "flag needs an argument: 'n' in -n", {}, {}, {}},
    {"cluster ending without a value", {"-vn"}, "flag needs an argument: 'n' in -n", {}, {}, {"verbose"}},
    {"invalid integer names shorthand and name",
     {"--limit", "abc"},
     "invalid argument \"abc\" for \"-l, --limit\" flag: strconv.ParseInt: parsing \"abc\": invalid syntax",
     {},
     {{"limit", "20"}},
     {}},
    {"integer out of range",
     {"-l", "99999999999999999999"},
     "invalid argument \"99999999999999999999\" for \"-l, --limit\" flag: strconv.ParseInt: parsing "
     "\"99999999999999999999\": value out of range",
     {},
     {},
     {}},
    {"invalid float names the long flag only",
     {"--ratio=x"},
     "invalid argument \"x\" for \"--ratio\" flag: strconv.ParseFloat: parsing \"x\": invalid syntax",
     {},
     {},
     {}},
    {"invalid bool",
     {"--verbose=maybe"},
     "invalid argument \"maybe\" for \"-v, --verbose\" flag: strconv.ParseBool: parsing \"maybe\": invalid syntax",
     {},
     {},
     {}},
    {"three dashes", {"---x"}, "bad flag syntax: ---x", {}, {}, {}},
    {"dashes and equals", {"--=x"}, "bad flag syntax: --=x", {}, {}, {}},
    {"an error stops the parse",
     {"--name", "a", "--nope", "--verbose"},
     "unknown flag: --nope",
     {},
     {{"name", "a"}, {"verbose", "false"}},
     {"name"}},
};

TEST(FlagSetTest, ParsesFormsAndReportsErrors) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(c.name);
    auto fs = MakeSet();
    Error err = fs->Parse(c.args);
    EXPECT_EQ(err.Text(), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(fs->Args(), c.positional);
    }
    for (const auto& [flag, value] : c.values) {
      ASSERT_NE(fs->Lookup(flag), nullptr) << flag;
      EXPECT_EQ(fs->Lookup(flag)->ValueString(), value) << flag;
    }
    std::vector<std::string> changed;
    fs->VisitAll([&](const Flag& f) {
      if (f.changed) changed.push_back(f.name);
    });
    EXPECT_EQ(changed, c.changed);
  }
}

// A set with a credential flag of its own (--token) in a tree whose other commands hold --session-cookie and
// --secret-code as credentials.
std::unique_ptr<FlagSet> MakeCredentialSet() {
  static const TreeCredentialTest kTree = [](std::string_view name) {
    return name == "session-cookie" || name == "secret-code";
  };
  auto fs = MakeSet();
  fs->String("token", "", "", "a credential")->credential = true;
  fs->SetTreeCredentials(&kTree);
  return fs;
}

// One rule for every word: split at its first "=" or after a shorthand letter, a part that after a run of dash-like
// characters names a credential flag makes the word a credential word. Only the flag's own spelling is taken; any
// other is refused without quoting the key, and no other flag takes it as its value, attached or not.
TEST(FlagSetTest, ACredentialWordIsTakenOnlyInItsFlagsOwnSpelling) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // exact text; empty for success
    std::vector<std::pair<std::string, std::string>> values;
  };
  const std::string kNeeds = " (the word after it is the credential flag --token)";
  const std::string kHeld = " flag: its value is the credential flag --token";
  const Case kCases[] = {
      {"the flag's own forms", {"--token", "k3y", "--name", "x"}, "", {{"token", "k3y"}, {"name", "x"}}},
      {"the equals form", {"--token=k3y"}, "", {{"token", "k3y"}}},
      {"the key may begin with a dash", {"--token", "-k3y"}, "", {{"token", "-k3y"}}},
      {"given empty", {"--token="}, "", {{"token", ""}}},
      {"long flag before the key's equals form",
       {"--name", "--token=k3y"},
       "flag needs an argument: --name" + kNeeds,
       {}},
      {"long flag before the key's space form",
       {"--name", "--token", "k3y"},
       "flag needs an argument: --name" + kNeeds,
       {}},
      {"integer flag before the credential flag",
       {"--limit", "--token=k3y"},
       "flag needs an argument: --limit" + kNeeds,
       {}},
      {"list flag before the credential flag",
       {"-H", "--token", "k3y"},
       "flag needs an argument: 'H' in -H" + kNeeds,
       {}},
      {"cluster ending in a value flag", {"-vl", "--token", "k3y"}, "flag needs an argument: 'l' in -l" + kNeeds, {}},
      {"the credential flag before a credential flag",
       {"--token", "--token=k3y"},
       "flag needs an argument: --token" + kNeeds,
       {}},
      {"the credential flag before a double dash",
       {"--token", "--", "k3y"},
       "flag needs an argument: --token (the word after it is \"--\")",
       {}},
      {"attached to a long flag",
       {"--name=--token=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"several values deep",
       {"--name=--mode=--token=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"attached bare", {"--limit=--token", "k3y"}, "invalid argument \"[REDACTED]\" for \"-l, --limit\"" + kHeld, {}},
      {"attached to a shorthand", {"-n--token=k3y"}, "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld, {}},
      {"attached to a shorthand with equals",
       {"-n=--token"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"attached after booleans of a bundle",
       {"-vaH--token=k3y"},
       "invalid argument \"[REDACTED]\" for \"-H, --header\"" + kHeld,
       {}},
      {"the bundle's value flag takes the rest",
       {"-vl" + std::string(100000, 'x') + "--token=k3y"},
       "invalid argument \"[REDACTED]\" for \"-l, --limit\"" + kHeld,
       {}},
      {"a bundle of booleans before it",
       {"-va--token=k3y"},
       "bad flag syntax: [REDACTED] (it holds the credential flag --token)",
       {}},
      {"attached without dashes but with its own equals",
       {"-ntoken=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"as its own value", {"--token=--token", "k3y"}, "invalid argument \"[REDACTED]\" for \"--token\"" + kHeld, {}},
      {"attached to an unknown flag", {"--bogus=--token=k3y"}, "unknown flag: --bogus", {}},
      {"attached to a typographic flag",
       {"\u2014name=--token=k3y"},
       "bad flag syntax: [REDACTED] (it holds the credential flag --token)",
       {}},
      {"a single dash", {"-token=k3y"}, "bad flag syntax: -token=[REDACTED] (a misspelt credential flag --token)", {}},
      {"a single dash, bare", {"-token", "k3y"}, "bad flag syntax: -token (a misspelt credential flag --token)", {}},
      {"three dashes",
       {"---token=k3y"},
       "bad flag syntax: ---token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"three dashes, empty", {"---token="}, "bad flag syntax: ---token= (a misspelt credential flag --token)", {}},
      {"an em dash",
       {"\u2014token=k3y"},
       "bad flag syntax: \u2014token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"an en dash and a hyphen",
       {"\u2013-token", "k3y"},
       "bad flag syntax: \u2013-token (a misspelt credential flag --token)",
       {}},
      {"two minus signs",
       {"\u2212\u2212token", "k3y"},
       "bad flag syntax: \u2212\u2212token (a misspelt credential flag --token)",
       {}},
      {"a hyphen and a figure dash",
       {"-\u2012token=k3y"},
       "bad flag syntax: -\u2012token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"another letter case",
       {"--Token=k3y"},
       "bad flag syntax: --Token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"another command's credential flag", {"--session-cookie=k3y"}, "unknown flag: --session-cookie", {}},
      {"another command's credential flag as a value",
       {"--name", "--session-cookie=k3y"},
       "flag needs an argument: --name (the word after it is the credential flag --session-cookie)",
       {}},
      {"another command's credential flag attached",
       {"--name=--secret-code=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\" flag: its value is the credential flag --secret-code",
       {}},
      {"a fullwidth hyphen-minus",
       {"\uFF0Dtoken=k3y"},
       "bad flag syntax: \uFF0Dtoken=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"two small hyphen-minus signs",
       {"\uFE63\uFE63token", "k3y"},
       "bad flag syntax: \uFE63\uFE63token (a misspelt credential flag --token)",
       {}},
      {"a hyphen bullet",
       {"\u2043token=k3y"},
       "bad flag syntax: \u2043token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"a soft hyphen and a hyphen",
       {"\u00AD-token=k3y"},
       "bad flag syntax: \u00AD-token=[REDACTED] (a misspelt credential flag --token)",
       {}},
      {"a soft hyphen attached to a shorthand",
       {"-n\u00ADtoken=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"a fullwidth hyphen-minus attached to a long flag",
       {"--name=\uFF0D\uFF0Dtoken=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      {"a dash ends a bundle, and what follows it is judged",
       {"-n-token=k3y"},
       "invalid argument \"[REDACTED]\" for \"-n, --name\"" + kHeld,
       {}},
      // A single-dash bundle ends at the first character no shorthand can be: the rest is a value's own text.
      {"a bundle ends at an underscore", {"--name", "-v_token=1"}, "", {{"name", "-v_token=1"}}},
      {"at a digit", {"--name", "-v1:token=2"}, "", {{"name", "-v1:token=2"}}},
      {"at a dot", {"--name", "-v.token=3"}, "", {{"name", "-v.token=3"}}},
      {"at a colon and a space", {"-HCookie: session-token=abc"}, "", {{"header", "[Cookie: session-token=abc]"}}},
      {"at a dash inside a header's value", {"-HX-Trace: a-token=1"}, "", {{"header", "[X-Trace: a-token=1]"}}},
      {"at a digit after the value flag", {"-n1token=4"}, "", {{"name", "1token=4"}}},
      {"so is an attached word", {"--name=-v_token=5"}, "", {{"name", "-v_token=5"}}},
      {"a word naming no credential flag is an ordinary value", {"--name", "--keyword"}, "", {{"name", "--keyword"}}},
      {"so is one whose name sounds like one", {"-n", "--max-tokens"}, "", {{"name", "--max-tokens"}}},
      {"attached too", {"--name=--session-id=s1"}, "", {{"name", "--session-id=s1"}}},
      {"a word that is no credential is still a value", {"--name", "--colour=5"}, "", {{"name", "--colour=5"}}},
      {"a bad syntax of another flag is quoted whole", {"---name=v"}, "bad flag syntax: ---name=v", {}},
      {"dashes alone", {"-----"}, "bad flag syntax: -----", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto fs = MakeCredentialSet();
    const Error err = fs->Parse(c.args);
    EXPECT_EQ(err.Text(), c.error);
    EXPECT_EQ(err.Text().find("k3y"), std::string::npos);
    for (const auto& [flag, value] : c.values) EXPECT_EQ(fs->Lookup(flag)->ValueString(), value) << flag;
    if (!c.error.empty()) {
      for (const std::string& a : fs->Args()) EXPECT_EQ(a.find("k3y"), std::string::npos) << a;
    }
  }
}

// Which arguments may hold a credential: every credential word, the word after a bare one (and after its "--"),
// and the word after one given empty.
TEST(FlagSetTest, HidesTheArgumentsACredentialWordGives) {
  auto fs = MakeCredentialSet();
  const std::vector<std::string> args = {"--token=k1", "w1", "--token", "k2", "--token=",  "k3",
                                         "--name",     "v",  "-token",  "k4", "--token",   "--",
                                         "k5",         "w2", "--",      "w3", "-o--token", "k6"};
  const bool kHidden[] = {true, false, true, true, true,  true,  false, false, true,
                          true, true,  true, true, false, false, false, true,  true};
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(fs->HidesArgument(args, i), kHidden[i]) << i << " " << args[i];
  EXPECT_FALSE(fs->HidesArgument(args, args.size()));
  struct Judged {
    const char* word;
    bool credential;
  };
  const Judged kWords[] = {
      {"--token", true},
      {"-token", true},
      {"--session-cookie=x", true},
      {"--name=--token", true},
      {"-n--token", true},
      {"\u2015token", true},
      {"--Secret_Code", true},
      {"--api-key=x", false},
      {"--order=x", false},
      {"--=", false},
      {"token", false},
      {"--keyword", false},
      {"-x--max-tokens", false},
      {"--name=token", false},
      {"--", false},
      {"-", false},
      {"\uFE63token", true},
      {"\u00ADtoken=x", true},
      {"-x_token=1", false},
      {"-v1:token=2", false},
      {"-HCookie: session-token=abc", false},
  };
  for (const Judged& j : kWords) EXPECT_EQ(fs->IsCredentialWord(j.word), j.credential) << j.word;
}

// A value flag followed by a word that spells one of the set's own flags was given no value: taking the word would
// drop the flag it names. A word counts when the parser would read all of it as the set's flags (a name, a name with
// a value attached, a bundle of shorthands); the attached form of the flag before keeps any text as a value.
TEST(FlagSetTest, AFlagOfTheSetIsNoValueOfTheFlagBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;                                        // exact text; empty for success
    std::vector<std::pair<std::string, std::string>> values;  // on success
  };
  const Case kCases[] = {
      {"a boolean after a long flag",
       {"--name", "--verbose"},
       "flag needs an argument: --name (--verbose is a flag; write --name=--verbose to mean it)",
       {}},
      {"a shorthand after a long flag",
       {"--name", "-v"},
       "flag needs an argument: --name (-v is a flag; write --name=-v to mean it)",
       {}},
      {"a value flag after a shorthand",
       {"-n", "--limit"},
       "flag needs an argument: 'n' in -n (--limit is a flag; write --name=--limit to mean it)",
       {}},
      {"after the value flag ending a bundle",
       {"-vn", "-a"},
       "flag needs an argument: 'n' in -n (-a is a flag; write --name=-a to mean it)",
       {}},
      {"an integer flag before a flag",
       {"--limit", "--ratio"},
       "flag needs an argument: --limit (--ratio is a flag; write --limit=--ratio to mean it)",
       {}},
      {"a list flag before a flag",
       {"-H", "--mode"},
       "flag needs an argument: 'H' in -H (--mode is a flag; write --header=--mode to mean it)",
       {}},
      {"the flag itself",
       {"--name", "--name"},
       "flag needs an argument: --name (--name is a flag; write --name=--name to mean it)",
       {}},
      {"a credential flag quotes no word after it",
       {"--token", "--verbose"},
       "flag needs an argument: --token (the word after it is a flag; write --token=VALUE to mean it)",
       {}},
      {"attached with equals", {"--name=--verbose"}, "", {{"name", "--verbose"}, {"verbose", "false"}}},
      {"attached to a shorthand", {"-n--verbose"}, "", {{"name", "--verbose"}, {"verbose", "false"}}},
      {"attached to a shorthand with equals", {"-n=-v"}, "", {{"name", "-v"}, {"verbose", "false"}}},
      {"no flag of the set", {"--name", "--bogus"}, "", {{"name", "--bogus"}}},
      {"no shorthand of the set", {"--name", "-z"}, "", {{"name", "-z"}}},
      {"a negative number", {"-l", "-1"}, "", {{"limit", "-1"}}},
      {"a flag with a value attached",
       {"--name", "--limit=5"},
       "flag needs an argument: --name (--limit=5 is a flag; write --name=--limit=5 to mean it)",
       {}},
      {"a boolean with a value attached",
       {"--name", "--verbose=true"},
       "flag needs an argument: --name (--verbose=true is a flag; write --name=--verbose=true to mean it)",
       {}},
      {"a flag with an empty value attached",
       {"-n", "--limit="},
       "flag needs an argument: 'n' in -n (--limit= is a flag; write --name=--limit= to mean it)",
       {}},
      {"a bundle of booleans",
       {"--name", "-va"},
       "flag needs an argument: --name (-va is a flag; write --name=-va to mean it)",
       {}},
      {"a shorthand with its value attached",
       {"--name", "-l5"},
       "flag needs an argument: --name (-l5 is a flag; write --name=-l5 to mean it)",
       {}},
      {"a shorthand with its value attached by equals",
       {"--limit", "-n=x"},
       "flag needs an argument: --limit (-n=x is a flag; write --limit=-n=x to mean it)",
       {}},
      {"a bundle ending in a value flag",
       {"--name", "-val7"},
       "flag needs an argument: --name (-val7 is a flag; write --name=-val7 to mean it)",
       {}},
      {"a bundle ending in a value flag with nothing attached",
       {"--name", "-vl"},
       "flag needs an argument: --name (-vl is a flag; write --name=-vl to mean it)",
       {}},
      {"a value attached to a secret flag is not quoted",
       {"--name", "--pin=1234"},
       "flag needs an argument: --name (the word after it is a flag; write --name=VALUE to mean it)",
       {}},
      {"a value attached to a secret shorthand is not quoted",
       {"--name", "-vp1234"},
       "flag needs an argument: --name (the word after it is a flag; write --name=VALUE to mean it)",
       {}},
      {"the value meant for a secret flag is not quoted",
       {"--pin", "-va"},
       "flag needs an argument: --pin (the word after it is a flag; write --pin=VALUE to mean it)",
       {}},
      {"a secret flag before a flag's bare name quotes the name",
       {"--pin", "--verbose"},
       "flag needs an argument: --pin (--verbose is a flag; write --pin=--verbose to mean it)",
       {}},
      {"a value after a credential flag is not quoted",
       {"--token", "--limit=5"},
       "flag needs an argument: --token (the word after it is a flag; write --token=VALUE to mean it)",
       {}},
      {"a bundle with a letter of no flag", {"--name", "-vz"}, "", {{"name", "-vz"}, {"verbose", "false"}}},
      {"a bundle of a boolean and a value", {"--name", "-vtrue"}, "", {{"name", "-vtrue"}, {"verbose", "false"}}},
      {"a boolean with a bare equals", {"--name", "-v="}, "", {{"name", "-v="}, {"verbose", "false"}}},
      {"a name of no flag with a value attached", {"--name", "--bogus=1"}, "", {{"name", "--bogus=1"}}},
      {"a digit after the dash", {"--name", "-5x"}, "", {{"name", "-5x"}}},
      {"a flag with a value attached after the equals form", {"--name=--limit=5"}, "", {{"name", "--limit=5"}, {"limit", "20"}}},
      {"a double dash", {"--name", "--"}, "", {{"name", "--"}}},
      {"a lone dash", {"--name", "-"}, "", {{"name", "-"}}},
      {"three dashes", {"--name", "---verbose"}, "", {{"name", "---verbose"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto fs = MakeCredentialSet();
    fs->String("pin", "p", "", "a secret that is no credential")->secret = true;
    const Error err = fs->Parse(c.args);
    EXPECT_EQ(err.Text(), c.error);
    for (const auto& [flag, value] : c.values) EXPECT_EQ(fs->Lookup(flag)->ValueString(), value) << flag;
  }
}

// A pass that forgives unknown flags reads such a word as its flag and goes on past it.
TEST(FlagSetTest, AForgivingParseReadsTheFlagAfterAFlagWithoutItsValue) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--name", "--verbose", "-l", "7"},
                                               std::vector<std::string>{"-n", "-v", "--limit", "7"}}) {
    auto fs = MakeSet();
    fs->SetIgnoreUnknownFlags(true);
    ASSERT_FALSE(fs->Parse(args)) << args[0];
    EXPECT_FALSE(fs->Changed("name")) << args[0];
    EXPECT_TRUE(fs->Lookup("verbose")->BoolValue()) << args[0];
    EXPECT_EQ(fs->Lookup("limit")->Int64Value(), 7) << args[0];
  }
}

TEST(FlagSetTest, HelpWithoutAHelpFlagIsTheHelpError) {
  for (const char* arg : {"--help", "-h", "-vh"}) {
    auto fs = MakeSet();
    EXPECT_TRUE(Is(fs->Parse({arg}), ErrHelp())) << arg;
  }
}

TEST(FlagSetTest, IgnoredUnknownFlagsSkipAFollowingValue) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positional;
    std::string name;
  };
  const Case kCases[] = {
      {{"--bogus", "val", "--name", "x"}, {}, "x"},
      {{"--bogus", "--name", "x"}, {}, "x"},
      {{"--bogus=1", "pos"}, {"pos"}, "def"},
      {{"-z", "val", "-n", "x"}, {}, "x"},
      {{"-z=1", "pos"}, {"pos"}, "def"},
      {{"pos", "--bogus"}, {"pos"}, "def"},
  };
  for (const auto& c : kCases) {
    auto fs = MakeSet();
    fs->SetIgnoreUnknownFlags(true);
    ASSERT_FALSE(fs->Parse(c.args)) << c.args[0];
    EXPECT_EQ(fs->Args(), c.positional) << c.args[0];
    EXPECT_EQ(fs->Lookup("name")->StringValue(), c.name) << c.args[0];
  }
}

TEST(FlagSetTest, WithoutIntersperseTheFirstPositionalEndsTheFlags) {
  auto fs = MakeSet();
  fs->SetInterspersed(false);
  ASSERT_FALSE(fs->Parse({"--name", "x", "pos", "--verbose"}));
  EXPECT_EQ(fs->Args(), (std::vector<std::string>{"pos", "--verbose"}));
  EXPECT_FALSE(fs->Changed("verbose"));
}

TEST(FlagSetTest, SetActsAsTypedAndMarksChanged) {
  auto fs = MakeSet();
  Flag* tags = fs->StringArray("tags", "", {"a"}, "tags");
  EXPECT_EQ(tags->defValue, "[a]");
  ASSERT_FALSE(fs->Set("limit", "0x20"));
  EXPECT_EQ(fs->Lookup("limit")->Int64Value(), 32);
  EXPECT_TRUE(fs->Changed("limit"));
  EXPECT_EQ(fs->Set("limit", "x").Text(),
            "invalid argument \"x\" for \"-l, --limit\" flag: strconv.ParseInt: parsing \"x\": invalid syntax");
  EXPECT_EQ(fs->Set("nope", "1").Text(), "no such flag -nope");
  // The first value replaces the default; later ones append.
  ASSERT_FALSE(fs->Set("tags", "b"));
  ASSERT_FALSE(fs->Set("tags", "c"));
  EXPECT_EQ(tags->StringArrayValue(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(tags->defValue, "[a]");
  // A text flag that joins its repeats does the same within one comma-separated text, and lists as text.
  Flag* files = fs->String("files", "f", "x.txt", "files");
  files->joinsRepeats = true;
  ASSERT_FALSE(fs->Parse({"--files", "a,b", "-f", "c", "--files="}));
  EXPECT_EQ(files->StringValue(), "a,b,c,");
  EXPECT_EQ(files->TypeName(), "string");
  EXPECT_EQ(files->defValue, "x.txt");
  EXPECT_FALSE(fs->Changed("name"));
  EXPECT_FALSE(fs->Changed("nope"));
}

TEST(FlagSetTest, ListValuesPrintAsCsv) {
  FlagSet fs;
  Flag* f = fs.StringArray("x", "", {"plain", "a,b", "say \"hi\"", " lead", ""}, "");
  EXPECT_EQ(f->ValueString(), "[plain,\"a,b\",\"say \"\"hi\"\"\",\" lead\",]");
  EXPECT_EQ(fs.StringArray("y", "", {}, "")->defValue, "[]");
}

TEST(FlagSetTest, TypedReads) {
  auto fs = MakeSet();
  ASSERT_FALSE(fs->Parse({"-l", "7", "-v", "-H", "k: v", "--ratio", "0.25"}));
  EXPECT_EQ(*fs->GetBool("verbose"), true);
  EXPECT_EQ(fs->GetBool("limit").error().Text(), "trying to get bool value of flag of type int64");
  EXPECT_EQ(fs->GetBool("nope").error().Text(), "flag accessed but not defined: nope");
  // The plain accessors read zero for another type.
  EXPECT_EQ(fs->Lookup("name")->Int64Value(), 0);
  EXPECT_FALSE(fs->Lookup("limit")->BoolValue());
}

TEST(FlagSetTest, SharedFlagsSeeOneValue) {
  FlagSet parent("parent"), child("child");
  parent.String("output-format", "o", "pretty", "");
  child.Bool("debug", "d", false, "");
  child.AddFlagSet(parent);
  child.AddFlagSet(parent);  // a name already present is skipped
  ASSERT_FALSE(child.Parse({"-o", "json", "-d"}));
  EXPECT_EQ(parent.Lookup("output-format")->StringValue(), "json");
  EXPECT_TRUE(parent.Changed("output-format"));
  EXPECT_EQ(child.size(), 2u);
}

TEST(FlagSetTest, Annotations) {
  auto fs = MakeSet();
  ASSERT_FALSE(fs->SetAnnotation("name", "mintforge:prompt-values", {"asc", "desc"}));
  ASSERT_FALSE(fs->SetAnnotation("name", "mintforge:required", {"true"}));
  ASSERT_FALSE(fs->SetAnnotation("name", "mintforge:prompt-values", {"x"}));
  Flag* f = fs->Lookup("name");
  ASSERT_NE(f->Annotation("mintforge:prompt-values"), nullptr);
  EXPECT_EQ(*f->Annotation("mintforge:prompt-values"), std::vector<std::string>{"x"});
  EXPECT_EQ(f->annotations.front().key, "mintforge:prompt-values");
  EXPECT_TRUE(f->RemoveAnnotation("mintforge:required"));
  EXPECT_FALSE(f->RemoveAnnotation("mintforge:required"));
  EXPECT_EQ(f->Annotation("mintforge:required"), nullptr);
  EXPECT_EQ(fs->SetAnnotation("nope", "k", {}).Text(), "no such flag -nope");
}

TEST(FlagSetTest, StandardListingLayout) {
  FlagSet fs;
  fs.String("output-format", "o", "pretty", "Specify the output format.");
  fs.Int64("limit", "l", 20, "integer value");
  fs.Bool("interactive", "", true, "Prompt for missing inputs");
  fs.Bool("debug", "d", false, "Log diagnostics");
  fs.StringArray("header", "H", {}, "Set a header. Can be repeated.");
  fs.Float64("ratio", "", 0.5, "number value");
  fs.String("jq", "", "", "jq expression");
  fs.String("bearer-auth", "", "", "send `Bearer <key>` header. Or `X: y`.");
  fs.String("note", "", "", "first line\nsecond line");
  EXPECT_EQ(fs.FlagUsages(),
            "      --bearer-auth Bearer <key>   send Bearer <key> header. Or `X: y`.\n"
            "  -d, --debug                      Log diagnostics\n"
            "  -H, --header stringArray         Set a header. Can be repeated.\n"
            "      --interactive                Prompt for missing inputs (default true)\n"
            "      --jq string                  jq expression\n"
            "  -l, --limit int                  integer value (default 20)\n"
            "      --note string                first line\n"
            "                                   second line\n"
            "  -o, --output-format string       Specify the output format. (default \"pretty\")\n"
            "      --ratio float                number value (default 0.5)\n");
}

TEST(FlagSetTest, ListingShowsValueWhenBare) {
  FlagSet fs;
  fs.String("mode", "", "", "mode")->noOptDefVal = "auto";
  fs.Bool("b", "", false, "b")->noOptDefVal = "false";
  EXPECT_EQ(fs.FlagUsages(),
            "      --b[=false]              b\n"
            "      --mode string[=\"auto\"]   mode\n");
}

TEST(FlagSetDeathTest, RedefinitionIsAProgrammingError) {
  EXPECT_DEATH(
      {
        FlagSet fs("cmd");
        fs.String("name", "", "", "");
        fs.Bool("name", "", false, "");
      },
      "cmd flag redefined: name");
  EXPECT_DEATH(
      {
        FlagSet fs("cmd");
        fs.String("name", "n", "", "");
        fs.Bool("other", "n", false, "");
      },
      "unable to redefine 'n' shorthand in \"cmd\" flagset: it's already used for \"name\" flag");
}

TEST(ParseBoolTest, GoSpellings) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_TRUE(*ParseBool(t)) << t;
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) EXPECT_FALSE(*ParseBool(f)) << f;
  for (const char* bad : {"", "yes", "tRUE", " true"}) EXPECT_FALSE(ParseBool(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vorn::cmdline
