// Sealed state: what a key seals opens back under it (and under any key list that holds it), and under no other key,
// prefix or text changed by one byte; the key files are refused when missing, unreadable, no regular file, open to
// group or others, or short; the configuration directory's key is made once, 0600, the same for servers that start
// at once; spent confirmations are remembered until they expire, within a bound.
#include "mcp/sealed_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace vorn::mcp {
namespace {

const std::string kKeyA(kStateKeySize, 'a'), kKeyB(kStateKeySize, 'b');

TEST(StateKeys, OpensWhatTheyOrAKeyAfterTheFirstSealed) {
  const StateKeys a({kKeyA}), b({kKeyB}), rotated({kKeyB, kKeyA});
  for (std::string_view plain : {std::string_view(""), std::string_view("x"), std::string_view(R"({"tool":"t"})")}) {
    auto sealed = a.Seal("w2.", plain);
    ASSERT_TRUE(sealed) << sealed.error().Text();
    EXPECT_TRUE(sealed->starts_with("w2."));
    EXPECT_EQ(a.Open("w2.", *sealed), std::string(plain));
    EXPECT_EQ(rotated.Open("w2.", *sealed), std::string(plain));
    EXPECT_EQ(b.Open("w2.", *sealed), std::nullopt);
    // The prefix is sealed with it: a state of one kind never opens as another.
    EXPECT_EQ(a.Open("c2.", "c2." + sealed->substr(3)), std::nullopt);
  }
  // The first key seals: what a rotated list seals, the old key alone does not open.
  auto newer = rotated.Seal("w2.", "x");
  ASSERT_TRUE(newer);
  EXPECT_EQ(b.Open("w2.", *newer), "x");
  EXPECT_EQ(a.Open("w2.", *newer), std::nullopt);
  EXPECT_FALSE(StateKeys().Seal("w2.", "x"));
  EXPECT_EQ(StateKeys().Open("w2.", *newer), std::nullopt);
}

TEST(StateKeys, OpenNothingChangedByOneByte) {
  const StateKeys keys({kKeyA});
  const std::string sealed = *keys.Seal("w2.", R"({"tool":"llm_batches_get","job":{"batch-id":"b"}})");
  for (size_t i = 0; i < sealed.size(); ++i) {
    std::string changed = sealed;
    changed[i] = changed[i] == 'A' ? 'B' : 'A';
    EXPECT_EQ(keys.Open("w2.", changed), std::nullopt) << i;
  }
  for (const std::string& text : {sealed.substr(0, sealed.size() - 1), sealed + "A", sealed + "\n", std::string("w2."),
                                  std::string("w2.AAAA"), sealed.substr(3)}) {
    EXPECT_EQ(keys.Open("w2.", text), std::nullopt) << text;
  }
  // Sealed twice, the same text makes two states.
  EXPECT_NE(*keys.Seal("w2.", "x"), *keys.Seal("w2.", "x"));
}

class KeyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vorn-state-key-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& bytes, mode_t mode) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string dir_;
};

TEST_F(KeyFiles, AKeyIsTheFirst32BytesOfAFileOnlyItsOwnerReads) {
  const std::string longer = kKeyA + "and more after it\n";
  auto key = ReadStateKeyFile(Write("key", longer, 0600));
  ASSERT_TRUE(key) << key.error().Text();
  EXPECT_EQ(*key, kKeyA);
  auto both = ReadStateKeyFiles(std::vector<std::string>{Write("b", kKeyB, 0400), dir_ + "/key"});
  ASSERT_TRUE(both) << both.error().Text();
  EXPECT_EQ(both->size(), 2u);
  EXPECT_EQ(both->Open("x.", *StateKeys({kKeyA}).Seal("x.", "y")), "y");
}

TEST_F(KeyFiles, RefusesAFileThatIsNoGoodKey) {
  struct Case {
    std::string path;
    std::string says;
  };
  ::mkdir((dir_ + "/folder").c_str(), 0700);
  const Case cases[] = {
      {dir_ + "/missing", "cannot read the state key file " + dir_ + "/missing: no such file or directory"},
      {dir_ + "/folder", "the state key file " + dir_ + "/folder is not a regular file"},
      {Write("group", kKeyA, 0640),
       "may be read or changed by group or others (mode 0640): run chmod 600 " + dir_ + "/group"},
      {Write("world", kKeyA, 0604), "(mode 0604)"},
      {Write("writable", kKeyA, 0620), "(mode 0620)"},
      {Write("short", std::string(31, 'a'), 0600), "holds 31 bytes: a key is its first 32 bytes"},
      {Write("empty", "", 0600), "holds 0 bytes"},
  };
  for (const Case& c : cases) {
    auto key = ReadStateKeyFile(c.path);
    ASSERT_FALSE(key) << c.path;
    EXPECT_NE(key.error().Text().find(c.says), std::string::npos) << key.error().Text();
  }
  auto list = ReadStateKeyFiles(std::vector<std::string>{Write("good", kKeyA, 0600), dir_ + "/short"});
  ASSERT_FALSE(list);
  EXPECT_NE(list.error().Text().find("/short"), std::string::npos);
  // A file its owner may not read, for a user the kernel holds to its modes.
  if (::geteuid() != 0) {
    auto none = ReadStateKeyFile(Write("unreadable", kKeyA, 0000));
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().Text().find("permission denied"), std::string::npos) << none.error().Text();
  }
}

TEST_F(KeyFiles, TheConfigurationDirectorysKeyIsMadeOnceWithMode0600) {
  const std::string home = dir_ + "/home";
  ::mkdir(home.c_str(), 0700);
  const std::string path = ConfigStateKeyPath(home);
  EXPECT_EQ(path, home + "/.config/vorn/mcp-state.key");
  EXPECT_EQ(ConfigStateKeyPath(home + "/"), path);
  auto made = ConfigStateKey(home);
  ASSERT_TRUE(made) << made.error().Text();
  EXPECT_EQ(made->size(), kStateKeySize);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((home + "/.config/vorn").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  auto again = ConfigStateKey(home);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *made);
  // Nothing but the key is left in the folder.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + home + "/.config/vorn')\" = mcp-state.key").c_str()), 0);
  // A key others may read is refused, never used.
  ::chmod(path.c_str(), 0644);
  auto open = ConfigStateKey(home);
  ASSERT_FALSE(open);
  EXPECT_NE(open.error().Text().find("(mode 0644)"), std::string::npos) << open.error().Text();
  EXPECT_FALSE(ConfigStateKey(""));
}

TEST_F(KeyFiles, ServersStartingAtOnceAgreeOnOneKey) {
  const std::string home = dir_ + "/home";
  ::mkdir(home.c_str(), 0700);
  constexpr int kServers = 8;
  int pipes[kServers][2];
  std::vector<pid_t> children;
  for (int i = 0; i < kServers; ++i) {
    ASSERT_EQ(::pipe(pipes[i]), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto key = ConfigStateKey(home);
      const std::string out = key ? *key : std::string("failed: ") + key.error().Text();
      (void)!::write(pipes[i][1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(pipes[i][1]);
    children.push_back(pid);
  }
  std::set<std::string> keys;
  for (int i = 0; i < kServers; ++i) {
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(pipes[i][0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(pipes[i][0]);
    keys.insert(got);
  }
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.begin()->size(), kStateKeySize) << *keys.begin();
  EXPECT_EQ(*keys.begin(), *ConfigStateKey(home));
}

TEST(StateSeal, LoadsItsKeyWhenFirstUsedOrFallsBackToOneOfItsOwn) {
  int loads = 0;
  std::vector<std::string> warned;
  StateSeal good([&loads]() -> Result<StateKeys> { return ++loads, StateKeys({kKeyA}); },
                 [&warned](const std::string& why) { warned.push_back(why); });
  EXPECT_EQ(loads, 0);
  const std::string sealed = *good.Seal("w2.", "x");
  EXPECT_EQ(StateKeys({kKeyA}).Open("w2.", sealed), "x");
  EXPECT_EQ(good.Open("w2.", sealed), "x");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(warned.empty());
  StateSeal bad([]() -> Result<StateKeys> { return Fail(NewError("the key is open to others")); },
                [&warned](const std::string& why) { warned.push_back(why); });
  const std::string own = *bad.Seal("w2.", "y");
  EXPECT_EQ(bad.Open("w2.", own), "y");
  EXPECT_EQ(bad.Open("w2.", sealed), std::nullopt);
  EXPECT_EQ(warned, std::vector<std::string>{"the key is open to others"});
}

TEST(StateSeal, RemembersASpentConfirmationUntilItExpires) {
  StateSeal seal(StateKeys({kKeyA}));
  EXPECT_EQ(seal.Spend("n1", 100, 0), StateSeal::Spent::kNow);
  EXPECT_EQ(seal.Spend("n1", 100, 99), StateSeal::Spent::kBefore);
  EXPECT_EQ(seal.Spend("n2", 100, 99), StateSeal::Spent::kNow);
  // Once expired it is forgotten; its state would be refused as expired before this is asked.
  EXPECT_EQ(seal.Spend("n1", 200, 100), StateSeal::Spent::kNow);
  // Bounded: beyond the most it remembers, a confirmation is refused rather than let through unremembered.
  for (size_t i = 0; i < StateSeal::kSpentMost; ++i) (void)seal.Spend("m" + std::to_string(i), 1000, 150);
  EXPECT_EQ(seal.Spend("one more", 1000, 150), StateSeal::Spent::kFull);
  EXPECT_EQ(seal.Spend("one more", 2000, 1000), StateSeal::Spent::kNow);
}

}  // namespace
}  // namespace vorn::mcp
