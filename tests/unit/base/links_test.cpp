// Following symbolic links for a replacing write: the links at the end only, or every link on the way.
#include "base/links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/links-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // text with every "{dir}" replaced by the test's directory.
  std::string In(std::string text) const {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_);
    return text;
  }

  std::string dir_;
};

struct Want {
  const char* path;  // "{dir}" stands for the test's directory; unused with an error
  int error;
};

TEST_F(LinksTest, FinalAndEveryPart) {
  struct Case {
    const char* name;
    std::vector<std::string> dirs;                           // made first; "sticky" ones get mode 1777
    std::vector<std::pair<std::string, std::string>> links;  // link -> target, made in order
    bool planted;  // the last link belongs to another user (needs root to make)
    const char* given;
    Want final, every;
  };
  const Case kCases[] = {
      {"a file", {}, {}, false, "f", {"{dir}/f", 0}, {"{dir}/f", 0}},
      {"a link", {}, {{"l", "f"}}, false, "l", {"{dir}/f", 0}, {"{dir}/f", 0}},
      {"an absolute target", {}, {{"l", "{dir}/f"}}, false, "l", {"{dir}/f", 0}, {"{dir}/f", 0}},
      {"a chain", {}, {{"l2", "f"}, {"l1", "l2"}}, false, "l1", {"{dir}/f", 0}, {"{dir}/f", 0}},
      {"a dangling link", {}, {{"l", "new"}}, false, "l", {"{dir}/new", 0}, {"{dir}/new", 0}},
      {"a missing directory", {}, {}, false, "none/l", {"{dir}/none/l", 0}, {"{dir}/none/l", 0}},
      {"a loop", {}, {{"l", "l"}}, false, "l", {"", ELOOP}, {"", ELOOP}},
      // Where the two differ, they name the same file: the final walk leaves the rest to the system.
      {"a target that climbs", {"sub"}, {{"sub/l", "../f"}}, false, "sub/l", {"{dir}/sub/../f", 0}, {"{dir}/f", 0}},
      {"through a linked directory", {"real"}, {{"dl", "real"}}, false, "dl/f", {"{dir}/dl/f", 0},
       {"{dir}/real/f", 0}},
      {"a climbing link in a linked directory", {"real"}, {{"dl", "real"}, {"real/l", "../f"}}, false, "dl/l",
       {"{dir}/dl/../f", 0}, {"{dir}/f", 0}},
      {"a final slash", {"real"}, {{"dl", "real"}}, false, "dl/", {"{dir}/dl/", 0}, {"{dir}/real/", 0}},
      // Another user's link in a directory anyone may write to is refused; the user's own is followed.
      {"our link in a sticky directory", {"sticky"}, {{"sticky/l", "../f"}}, false, "sticky/l",
       {"{dir}/sticky/../f", 0}, {"{dir}/f", 0}},
      {"a planted link in a sticky directory", {"sticky"}, {{"sticky/l", "../f"}}, true, "sticky/l", {"", EACCES},
       {"", EACCES}},
      {"a planted link in a sticky directory on the way", {"sticky", "real"}, {{"sticky/dl", "../real"}}, true,
       "sticky/dl/f", {"{dir}/sticky/dl/f", 0}, {"", EACCES}},
      {"a planted link in a private directory", {"own"}, {{"own/l", "../f"}}, true, "own/l", {"{dir}/own/../f", 0},
       {"{dir}/f", 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.planted && ::geteuid() != 0) continue;
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    for (const std::string& d : c.dirs) {
      fs::create_directory(dir_ + "/" + d);
      if (d == "sticky") {
        ASSERT_EQ(::chmod((dir_ + "/" + d).c_str(), 01777), 0);
      }
    }
    for (const auto& [link, target] : c.links) fs::create_symlink(In(target), dir_ + "/" + link);
    if (c.planted) {
      ASSERT_EQ(::lchown((dir_ + "/" + c.links.back().first).c_str(), 65534, 65534), 0);
    }
    for (auto [walk, want] : {std::pair{LinkWalk::kFinal, c.final}, std::pair{LinkWalk::kEveryPart, c.every}}) {
      const FollowedPath got = FollowLinks(dir_ + "/" + c.given, walk);
      EXPECT_EQ(got.error, want.error) << (walk == LinkWalk::kFinal ? "final" : "every part");
      EXPECT_EQ(got.path, want.error == 0 ? In(want.path) : "") << (walk == LinkWalk::kFinal ? "final" : "every part");
    }
  }
}

TEST_F(LinksTest, AtMostMaxLinkHops) {
  for (int i = 1; i <= kMaxLinkHops + 1; ++i) {
    fs::create_symlink(i == 1 ? "f" : "l" + std::to_string(i - 1), dir_ + "/l" + std::to_string(i));
  }
  for (LinkWalk walk : {LinkWalk::kFinal, LinkWalk::kEveryPart}) {
    EXPECT_EQ(FollowLinks(dir_ + "/l" + std::to_string(kMaxLinkHops), walk).path, dir_ + "/f");
    EXPECT_EQ(FollowLinks(dir_ + "/l" + std::to_string(kMaxLinkHops + 1), walk).error, ELOOP);
  }
}

TEST(DirOf, Parts) {
  EXPECT_EQ(DirOf("f"), ".");
  EXPECT_EQ(DirOf("/f"), "/");
  EXPECT_EQ(DirOf("a/b/f"), "a/b");
}

}  // namespace
}  // namespace vorn
