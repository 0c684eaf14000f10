// The callers file: what each entry's keys give the caller, and each refusal with the line a person fixes.
#include "mcp/callers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vorn::mcp {
namespace callers_test {

// Checks how the text of a callers file becomes a list of callers, and how bad text or a badly
// protected file is refused. Two tests pass text straight to ParseCallers: one reads back what
// three entries hold, the other runs a table of faulty texts, each paired with the start of its
// refusal. The rest go through ReadCallers on a real file in a temporary directory, which the
// fixture makes before each test and removes after it. Refusals of content start with the file's
// name and mostly a line, so inserting a line into a sample text shifts the expected numbers.
const std::string kHashA(64, 'a');
// Upper case on purpose: the reading test expects the same digits back in lower case, which shows
// that the digest is folded.
const std::string kHashB = "5E884898DA28047151D0E56F8DC6292773603D0D6AABBDD62A11EF721D1542D8";

TEST(ReadCallers, TakesEachKeyIntoTheCallersPolicy) {
  const std::string text =
      "callers:\n"
      "  - name: ci-bot\n"
      "    token-sha256: " + kHashB + "\n"
      "    profile: team\n"
      "    toolsets: [agents]\n"
      "    read-only: true\n"
      "    in-flight: 4\n"
      "    rate: 2.5\n"
      "    max-answer: 64KiB\n"
      "    tools: llm_batches_*, agents_list\n"
      "  - name: alice\n"
      "    oauth: {claim: sub, equals: alice}\n"
      "    allow-writes: [llm.batches]\n"
      "    allow-destructive: false\n"
      "    confirm-writes: true\n"
      "    on-behalf-of: subject\n"
      "  - name: bob\n"
      "    oauth: {claim: email, equals: bob@example.com}\n"
      "    allow-writes: true\n"
      "    confirm-destructive: false\n"
      "    on-behalf-of: user-7\n";
  Result<std::vector<Caller>> read = ParseCallers(text, "callers.yaml");
  ASSERT_TRUE(read) << read.error().Text();
  // Fatal, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(read->size(), 3u);
  const Caller& bot = (*read)[0];
  EXPECT_EQ(bot.name, "ci-bot");
  EXPECT_EQ(bot.line, 2);
  EXPECT_EQ(bot.tokenSha256, "5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8");
  EXPECT_EQ(bot.policy.profile, "team");
  EXPECT_EQ(bot.policy.toolsets, std::vector<std::string>{"agents"});
  // The file gives the globs as one comma-separated text, while toolsets is a YAML list; both end
  // up as vectors, with the space after the comma dropped.
  EXPECT_EQ(bot.policy.tools, (std::vector<std::string>{"llm_batches_*", "agents_list"}));
  EXPECT_EQ(bot.policy.readOnly, true);
  EXPECT_EQ(bot.policy.inFlight, 4);
  EXPECT_EQ(bot.policy.rate, 2.5);
  // 64KiB is 64 * 1024 = 65536 bytes.
  EXPECT_EQ(bot.policy.maxAnswer, 65536u);
  // The key is absent from this entry, so the value itself is unset; alice's "allow-destructive:
  // false" is set and holds allowed == false.
  EXPECT_FALSE(bot.policy.allowWrites);
  EXPECT_FALSE(bot.policy.onBehalfOf);
  const Caller& alice = (*read)[1];
  EXPECT_EQ(alice.tokenSha256, "");
  EXPECT_EQ(alice.oauthClaim, "sub");
  EXPECT_EQ(alice.oauthEquals, "alice");
  ASSERT_TRUE(alice.policy.allowWrites);
  EXPECT_TRUE(alice.policy.allowWrites->allowed);
  // A list grants permission and narrows it to the toolsets named, whereas a plain true, as for
  // bob, grants it with an empty list. An empty list beside allowed therefore means no narrowing,
  // not no toolset.
  EXPECT_EQ(alice.policy.allowWrites->toolsets, std::vector<std::string>{"llm.batches"});
  ASSERT_TRUE(alice.policy.allowDestructive);
  EXPECT_FALSE(alice.policy.allowDestructive->allowed);
  EXPECT_EQ(alice.policy.confirmWrites, true);
  EXPECT_FALSE(alice.policy.confirmDestructive);
  // The word "subject" sets a flag and leaves the text unset; other text, such as bob's "user-7",
  // is kept as the value and leaves the flag off.
  EXPECT_TRUE(alice.policy.onBehalfOfSubject);
  EXPECT_FALSE(alice.policy.onBehalfOf);
  const Caller& bob = (*read)[2];
  ASSERT_TRUE(bob.policy.allowWrites);
  EXPECT_TRUE(bob.policy.allowWrites->allowed);
  EXPECT_TRUE(bob.policy.allowWrites->toolsets.empty());
  EXPECT_EQ(bob.policy.confirmDestructive, false);
  EXPECT_EQ(bob.policy.onBehalfOf, "user-7");
  EXPECT_FALSE(bob.policy.onBehalfOfSubject);
  EXPECT_FALSE(bob.policy.readOnly);
}

TEST(ReadCallers, RefusesEachWrongShapeNamingItsLine) {
  const std::string token = "    token-sha256: " + kHashA + "\n";
  struct Case {
    std::string text;
    std::string refusal;  // what the refusal holds after "callers.yaml:"
  };
  const Case cases[] = {
      {"", "callers.yaml: give a mapping with a callers: list"},
      {"callers: []\n", "callers.yaml:1: callers lists no caller"},
      {"callers:\n  - name: a\n" + token + "callers:\n", "callers.yaml:4: \"callers\" given twice (first at line 1)"},
      {"caller:\n  - name: a\n", "callers.yaml:1: unknown key \"caller\""},
      {"callers: {a: 1}\n", "callers.yaml:1: callers takes a list of callers, not a mapping"},
      {"callers:\n  - just-a-name\n", "callers.yaml:2: a caller is a mapping of its keys, not a text"},
      {"callers:\n  - name: a\n" + token + "    prfile: team\n", "callers.yaml:4: unknown key \"prfile\"; a caller takes name, "},
      {"callers:\n  - name: a\n" + token + "    read-only: \"true\"\n", "callers.yaml:4: read-only takes true or false"},
      {"callers:\n  - name: a\n" + token + "    read-only: [true]\n", "callers.yaml:4: read-only takes true or false"},
      {"callers:\n  - name: a\n" + token + "    profile: [team]\n", "callers.yaml:4: profile takes a text, not a list"},
      {"callers:\n  - name: a\n" + token + "    toolsets: {agents: 1}\n",
       "callers.yaml:4: toolsets takes a list, not a mapping"},
      {"callers:\n  - name: a\n" + token + "    toolsets: [agents, nosuchgroup]\n",
       "callers.yaml:4: toolsets: unknown toolset \"nosuchgroup\""},
      {"callers:\n  - name: a\n" + token + "    allow-writes: [nosuchgroup]\n",
       "callers.yaml:4: allow-writes: unknown toolset \"nosuchgroup\""},
      {"callers:\n  - name: a\n" + token + "    allow-destructive: {x: 1}\n",
       "callers.yaml:4: allow-destructive takes true, false or a list of toolsets, not a mapping"},
      {"callers:\n  - name: a\n" + token + "    in-flight: 0\n", "callers.yaml:4: in-flight takes 1 to 64"},
      {"callers:\n  - name: a\n" + token + "    in-flight: 2.5\n", "callers.yaml:4: in-flight takes 1 to 64"},
      {"callers:\n  - name: a\n" + token + "    rate: 0\n", "callers.yaml:4: rate takes calls a second"},
      {"callers:\n  - name: a\n" + token + "    rate: fast\n", "callers.yaml:4: rate takes calls a second"},
      {"callers:\n  - name: a\n" + token + "    max-answer: lots\n", "callers.yaml:4: max-answer: "},
      {"callers:\n  - name: a\n" + token + "    max-answer: 0\n", "callers.yaml:4: max-answer: at least 1 byte"},
      {"callers:\n  - name: a\n" + token + "    on-behalf-of: \"\"\n", "callers.yaml:4: on-behalf-of is empty"},
      {"callers:\n  - name: a\n" + token + "    read-only: true\n    read-only: false\n",
       "callers.yaml:5: \"read-only\" given twice (first at line 4)"},
      {"callers:\n  - name: a\n    profile: team\n",
       "callers.yaml:2: caller a: give either token-sha256 or oauth, not neither"},
      {"callers:\n  - name: a\n" + token + "    oauth: {claim: sub, equals: a}\n",
       "callers.yaml:2: caller a: give either token-sha256 or oauth, not both"},
      {"callers:\n  - name: a\n" + token + "  - name: a\n    token-sha256: " + std::string(64, 'b') + "\n",
       "callers.yaml:4: caller a is named twice (first at line 2)"},
      {"callers:\n  - name: a\n    token-sha256: abc123\n", "callers.yaml:3: token-sha256 is not 64 hex digits"},
      {"callers:\n  - name: a\n    token-sha256: " + std::string(63, 'a') + "g\n",
       "callers.yaml:3: token-sha256 is not 64 hex digits"},
      {"callers:\n  - name: a\n" + token + "  - name: b\n    token-sha256: " + std::string(64, 'A') + "\n",
       "callers.yaml:5: caller b has the token of caller a"},
      {"callers:\n  - name: a\n    oauth: {claim: sub}\n", "callers.yaml:3: oauth needs equals"},
      {"callers:\n  - name: a\n    oauth: {equals: x}\n", "callers.yaml:3: oauth needs claim"},
      {"callers:\n  - name: a\n    oauth: {claim: sub, equals: x, scope: y}\n",
       "callers.yaml:3: unknown key \"scope\" in oauth: it takes claim and equals"},
      {"callers:\n  - name: a\n    oauth: sub\n", "callers.yaml:3: oauth takes a mapping"},
      {"callers:\n  - name: a\n    oauth: {claim: sub, equals: x}\n  - name: b\n    oauth: {claim: sub, equals: x}\n",
       "callers.yaml:5: caller b has the oauth claim of caller a"},
      {"callers:\n  - name: a\n" + token + "    on-behalf-of: subject\n",
       "callers.yaml:2: caller a: on-behalf-of: subject needs oauth"},
      {"callers:\n  - name: a b\n" + token, "callers.yaml:2: name: use letters, digits and - _ . @ only"},
      {"callers:\n  - " + token.substr(4), "callers.yaml:2: a caller has no name"},
      {"callers:\n  - name: a\n    profile: \"team\n    read-only: true\n" + token,
       "callers.yaml: yaml-cpp: error at line 3, column 14: unterminated quoted scalar"},
      {"callers:\n  - name: a\n    profile: [team\n", "callers.yaml:4: "},
  };
  for (const Case& c : cases) {
    Result<std::vector<Caller>> read = ParseCallers(c.text, "callers.yaml");
    ASSERT_FALSE(read) << c.text;
    // rfind with position 0 can only match at the start, so this is a prefix test: an expected
    // text may stop early, as "max-answer: " does, and leave the rest of the message free.
    EXPECT_EQ(read.error().Text().rfind(c.refusal, 0), 0u) << c.text << "\n" << read.error().Text();
  }
}

class CallersFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place.
    char dir[] = "/tmp/vorn-callers-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/callers.yaml";
    // The temporary stream closes at the end of this statement, so the content is on disk before a
    // test reads it.
    std::ofstream(path_) << "callers:\n  - name: a\n    token-sha256: " << kHashA << "\n";
  }
  // The file goes first because rmdir removes only an empty directory; a test that adds another
  // file must delete it itself.
  void TearDown() override {
    ::unlink(path_.c_str());
    ::rmdir(dir_.c_str());
  }
  std::string dir_, path_;
};

TEST_F(CallersFile, IsReadWhenOnlyItsOwnerMayReadIt) {
  // Set explicitly, as the mode the file was created with depends on the umask.
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  Result<std::vector<Caller>> read = ReadCallers(path_);
  ASSERT_TRUE(read) << read.error().Text();
  EXPECT_EQ((*read)[0].name, "a");
}

TEST_F(CallersFile, IsRefusedWhenGroupOrOthersMayReadOrChangeIt) {
  // Each mode adds to 0600 a read or write bit for group or others; the last four add just one, so
  // each bit is shown to be enough for a refusal.
  for (const mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    Result<std::vector<Caller>> read = ReadCallers(path_);
    ASSERT_FALSE(read) << mode;
    char shown[8];
    // Octal padded to four digits, so 0644 is shown as "0644"; printed as a plain number it would
    // be 420.
    std::snprintf(shown, sizeof shown, "%04o", static_cast<unsigned>(mode));
    EXPECT_EQ(read.error().Text(), "the callers file " + path_ + " may be read or changed by group or others (mode " +
                                       shown + "): run chmod 600 " + path_);
  }
}

TEST_F(CallersFile, IsRefusedWhenItCannotBeRead) {
  Result<std::vector<Caller>> read = ReadCallers(dir_ + "/none.yaml");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Text(), "cannot read the callers file " + dir_ + "/none.yaml: no such file or directory");
  // mkdtemp creates the directory with mode 0700, so it is refused for its type and not for its
  // permissions.
  read = ReadCallers(dir_);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Text(), "the callers file " + dir_ + " is not a regular file");
}

}  // namespace callers_test
}  // namespace vorn::mcp
