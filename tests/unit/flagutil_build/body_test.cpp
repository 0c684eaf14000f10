// The whole-body flag's text forms, whole files of every size, standard input by kind and time limit, and one-of
// defaults.
#include "flagutil/body.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "base/filecontent.h"
#include "flagutil/flags.h"
#include "unit/flagutil_build/fixtures.h"

namespace vorn::flagutil::buildtest {
namespace {

constexpr FlagMeta kNoRows[] = {{.FlagName = "x"sv, .FieldPath = "Name"sv}};

TEST(Body, ResolveBodyFlagValue) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "vorn-body-resolve.json";
  std::ofstream(file) << R"({"a":1})";
  struct Case {
    std::string text;
    std::string want;
    std::string error;
  };
  const Case kCases[] = {
      {"@@x", "@x", ""},
      {"@", "@", ""},
      {"", "", ""},
      {R"({"a":2})", R"({"a":2})", ""},
      {"@" + file.string(), R"({"a":1})", ""},
      {"@/nonexistent/body.json", "",
       "failed to read file for --body: open /nonexistent/body.json: no such file or directory"},
  };
  for (const Case& c : kCases) {
    Harness h(kNoRows);
    auto got = ResolveBodyFlagValue(*h.cmd, "body", c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error().Text(), c.error);
      EXPECT_NE(FindAs<cliValidationError>(got.error()), nullptr);
      continue;
    }
    ASSERT_TRUE(got) << c.text << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(Body, AtDashReadsToTheEndWithoutALimit) {
  Harness h(kNoRows);
  auto slow = h.UseStdin(StdinSource::Kind::kOther, R"({"late":true})", Pace::kSlow);
  h.Parse({"--agent-mode"});
  auto got = ResolveBodyFlagValue(*h.cmd, "body", "@-");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, R"({"late":true})");
}

TEST(Body, ReadStdinBodyByKind) {
  using Kind = StdinSource::Kind;
  struct Case {
    Kind kind;
    bool deadline;
    Pace pace;
    std::string want;
    int reads;
    bool timeout;
  };
  const Case kCases[] = {
      {Kind::kCharDevice, true, Pace::kPrompt, "", 0, false},   // a terminal or /dev/null: never read
      {Kind::kUnknown, false, Pace::kPrompt, "", 0, false},     // no status: no body
      {Kind::kRegularFile, true, Pace::kSlow, "{}", 1, false},  // a redirected file: no limit even in agent mode
      {Kind::kOther, false, Pace::kSlow, "{}", 1, false},       // a pipe outside agent mode: waited for
      {Kind::kOther, true, Pace::kPrompt, "{}", 1, false},      // a pipe that ends in time
      {Kind::kOther, true, Pace::kStalled, "", 1, true},        // a pipe that does not
  };
  for (const Case& c : kCases) {
    Harness h(kNoRows);
    auto fake = h.UseStdin(c.kind, "{}", c.pace);
    h.Parse({c.deadline ? "--agent-mode=true" : "--agent-mode=false"});
    auto got = ReadStdinBody(*h.cmd, "body");
    fake->Release();
    EXPECT_EQ(fake->reads.load(), c.reads);
    if (c.timeout) {
      ASSERT_FALSE(got);
      EXPECT_NE(FindAs<StdinTimeoutError>(got.error()), nullptr);
      continue;
    }
    ASSERT_TRUE(got) << got.error().Text();
    EXPECT_EQ(*got, c.want);
  }
}

// How long agent mode waits for a piped body is the run's process's to say: none at all, or an hour for a pipe
// that ends at once.
TEST(Body, PipedBodyWaitsAsLongAsTheProcessSays) {
  Harness h(kNoRows);
  auto stalled = h.UseStdin(StdinSource::Kind::kOther, "{}", Pace::kStalled, std::chrono::nanoseconds(0));
  h.Parse({"--agent-mode"});
  auto late = ReadStdinBody(*h.cmd, "body");
  stalled->Release();
  ASSERT_FALSE(late);
  EXPECT_NE(FindAs<StdinTimeoutError>(late.error()), nullptr);

  Harness patient(kNoRows);
  patient.UseStdin(StdinSource::Kind::kOther, R"({"on":"time"})", Pace::kPrompt, std::chrono::hours(1));
  patient.Parse({"--agent-mode"});
  auto got = ReadStdinBody(*patient.cmd, "body");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(*got, R"({"on":"time"})");
  // The first tree's process is its own: the second one's did not change it.
  EXPECT_EQ(ProcessOf(*h.cmd).stdinDeadline, std::chrono::nanoseconds(0));
}

// The process's own standard input, replaced for the test by a pipe, the null device and a regular file.
TEST(Body, ProcessStandardInput) {
  Harness h(kNoRows);
  KeepProcess(*h.root, RealProcess(std::chrono::nanoseconds(kStdinBodyTimeout.nanos)));
  int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  auto useFd = [](int fd) {
    ASSERT_GE(::dup2(fd, STDIN_FILENO), 0);
    ::close(fd);
  };

  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "{\"piped\":1}", 11), 11);
  ::close(p[1]);
  useFd(p[0]);
  auto piped = ReadStdinBody(*h.cmd, "body");

  useFd(::open("/dev/null", O_RDONLY));
  auto device = ReadStdinBody(*h.cmd, "body");

  std::filesystem::path file = std::filesystem::temp_directory_path() / "vorn-body-stdin.json";
  std::ofstream(file) << "{}";
  useFd(::open(file.c_str(), O_RDONLY));
  auto redirected = ReadStdinBody(*h.cmd, "body");

  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ASSERT_TRUE(piped && device && redirected);
  EXPECT_EQ(*piped, "{\"piped\":1}");
  EXPECT_EQ(*device, "");
  EXPECT_EQ(*redirected, "{}");
}

// A body file is read whole whatever its size: a regular file into a string of its size taken up front, a pipe (a
// FIFO, /proc) growing as it is read, across the sizes where the reads' pieces and the string's room end.
TEST(Body, WholeFilesOfEverySize) {
  const std::string path = (std::filesystem::temp_directory_path() / "vorn-body-sizes").string();
  const std::string fifo = (std::filesystem::temp_directory_path() / "vorn-body-sizes.fifo").string();
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{1} << 20, (size_t{3} << 20) + 7}) {
    std::string text(size, 'x');
    for (size_t i = 0; i < size; i += 997) text[i] = static_cast<char>('a' + i % 26);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    auto file = ReadWholeFile(path);
    ASSERT_TRUE(file) << size << ": " << file.error().Text();
    EXPECT_TRUE(*file == text) << size;
    EXPECT_LE(file->capacity(), size + 1 < 65536 ? 65536 : size + 1) << "a file's size is taken up front";

    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
    auto piped = ReadWholeFile(fifo);
    writer.join();
    ASSERT_TRUE(piped) << size << ": " << piped.error().Text();
    EXPECT_TRUE(*piped == text) << size;
  }
  auto proc = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(proc);
  EXPECT_NE(proc->find("Name:"), std::string::npos) << "a file reporting no size is read to its end";
  std::filesystem::remove(path);
  std::filesystem::remove(fifo);
}

// An upload's file is sent as a read returns it: a file whose size is its length with that length, one whose size
// the kernel makes up (a /proc file reports 0, a /sys file a page) as a stream of unknown length, so that its text
// goes out; a file that is really empty stays one of length 0.
TEST(Body, FileContentSentAsReadReturnsIt) {
  const std::string empty = (std::filesystem::temp_directory_path() / "vorn-body-empty").string();
  const std::string full = (std::filesystem::temp_directory_path() / "vorn-body-full").string();
  std::ofstream(empty).flush();
  std::ofstream(full) << "full\n";
  struct Case {
    std::string path;
    bool sized;  // sent with its length
    std::string want;
  };
  const Case kCases[] = {
      {full, true, "full\n"},
      {empty, true, ""},
      {"/proc/sys/kernel/ostype", false, "Linux\n"},
      {"/sys/class/net/lo/type", false, "772\n"},
  };
  for (const Case& c : kCases) {
    if (::access(c.path.c_str(), R_OK) != 0) continue;  // a system without it
    auto content = ReadFileContent(c.path);
    ASSERT_TRUE(content) << c.path << ": " << content.error().Text();
    auto stream = std::static_pointer_cast<ByteStream>(content->asStream().ptr);
    auto file = std::dynamic_pointer_cast<FileContent>(stream);
    EXPECT_EQ(file != nullptr, c.sized) << c.path;
    if (file) {
      EXPECT_EQ(file->Size(), static_cast<int64_t>(c.want.size())) << c.path;
    }
    std::string got;
    char buf[256];
    for (;;) {
      auto n = stream->Read(buf, sizeof buf);
      ASSERT_TRUE(n) << c.path << ": " << n.error().Text();
      if (*n == 0) break;
      got.append(buf, *n);
    }
    EXPECT_EQ(got, c.want) << c.path;
  }
  std::filesystem::remove(empty);
  std::filesystem::remove(full);
}

// Files opened before the build are read from their descriptors, never by their names again: a name swapped for a
// link to another file after it was opened still reads the file opened, whole or as an upload, each time from its
// start, and a name that was not opened is not read, whatever lies there.
TEST(Body, FilesOpenedBeforeTheBuildAreReadFromTheirDescriptors) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-body-opened";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "race").string();
  std::ofstream(name) << "checked";
  std::ofstream(dir / "outside") << "outside";
  OpenedFiles opened;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  opened.Add(name, fd);
  std::filesystem::create_symlink(dir / "outside", dir / "race.new");
  std::filesystem::rename(dir / "race.new", name);

  for (int round = 0; round < 2; ++round) {
    auto whole = ReadWholeFile(name, &opened);
    ASSERT_TRUE(whole) << whole.error().Text();
    EXPECT_EQ(*whole, "checked") << round;
  }
  auto content = ReadFileContent(name, &opened);
  ASSERT_TRUE(content) << content.error().Text();
  auto stream = std::static_pointer_cast<ByteStream>(content->asStream().ptr);
  char buf[64];
  auto n = stream->Read(buf, sizeof buf);
  ASSERT_TRUE(n) << n.error().Text();
  EXPECT_EQ(std::string(buf, *n), "checked");

  const std::string other = (dir / "outside").string();
  auto unopened = ReadWholeFile(other, &opened);
  ASSERT_FALSE(unopened);
  EXPECT_EQ(unopened.error().Text(), "open " + other + ": no such file or directory");
  std::filesystem::remove_all(dir);
}

// The text of the object a body's decode reads once the defaults are merged.
std::string MergedText(std::string_view text, const std::function<void(BodyJSON&)>& merge) {
  auto parsed = json::Document::ParseView(text);
  EXPECT_TRUE(parsed) << text;
  BodyJSON body(std::move(*parsed));
  merge(body);
  EXPECT_EQ(body.given().raw(), text) << "the input as given stays as it was";
  return std::string(body.merged().raw());
}

TEST(Body, UnionDefaults) {
  struct Case {
    std::string body;
    const UnionMeta* u;
    std::string want;
  };
  const Case kCases[] = {
      {"{}", &kAutoUnion, R"({"policy":"balanced"})"},
      {R"({"judge":"j"})", &kAutoUnion, R"({"judge":"j","policy":"balanced"})"},
      {R"({"model_id":"m"})", &kAutoUnion, R"({"model_id":"m"})"},
      {R"({ "policy": "cost" })", &kAutoUnion, R"({ "policy": "cost" })"},
      // Made from the parsed members: sorted by key, written compact.
      {R"({ "zz": [1, 2], "aa": "<" })", &kAutoUnion, R"({"aa":"\u003c","policy":"balanced","zz":[1,2]})"},
      {"[1]", &kAutoUnion, "[1]"},
      {"null", &kAutoUnion, "null"},
      {"{}", &kScheduleUnion, "{}"},
      {"{}", nullptr, "{}"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MergedText(c.body, [&](BodyJSON& b) { applyUnionDefaults(b, c.u); }), c.want) << c.body;
  }
  // The merged object reads as a parsed one: its members are found and decode.
  auto parsed = json::Document::ParseView(R"({"judge":"j"})");
  ASSERT_TRUE(parsed);
  BodyJSON body(std::move(*parsed));
  applyUnionDefaults(body, &kAutoUnion);
  ASSERT_NE(body.merged().Find("policy"), nullptr);
  EXPECT_EQ(body.merged().Find("policy")->str(), "balanced");
  EXPECT_EQ(body.given().Find("policy"), nullptr);
}

TEST(Body, NestedUnionDefaults) {
  RegisterFixtures();
  constexpr FlagMeta rows[] = {
      {.FlagName = "name"sv, .FieldPath = "Body.Name"sv},
      {.FlagName = "auto"sv, .FieldPath = "Body.Auto"sv, .Kind = FlagKindUnion, .Union = &kAutoUnion},
  };
  struct Case {
    std::string body;
    std::string want;
  };
  const Case kCases[] = {
      {R"({"name":"n","auto":{}})", R"({"auto":{"policy":"balanced"},"name":"n"})"},
      {R"({"name":"n","auto":{"model_id":"m"}})", R"({"name":"n","auto":{"model_id":"m"}})"},
      {R"({"name":"n"})", R"({"name":"n"})"},  // no object is created for an absent union
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MergedText(c.body, [&](BodyJSON& b) { applyNestedUnionDefaults(b, rows, "Body", &RouteBody); }), c.want)
        << c.body;
  }
  constexpr std::string_view names[] = {"Auto"sv};
  auto [keys, ok] = jsonKeyPathForFields(&RouteBody, names);
  EXPECT_TRUE(ok);
  EXPECT_EQ(keys, std::vector<std::string>{"auto"});
  constexpr std::string_view missing[] = {"Nope"sv};
  EXPECT_FALSE(jsonKeyPathForFields(&RouteBody, missing).second);
}

// A file path typed into a prompt is refused as its flag's builder would refuse it, in the same words, and nothing
// is read; a FIFO is not opened, so a writer waiting on it is not started.
TEST(Body, CheckFileFlagText) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-body-check-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  const std::string file = (dir / "a.txt").string(), sub = (dir / "sub").string(), fifo = (dir / "fifo").string();
  const std::string locked = (dir / "locked.txt").string();
  std::ofstream(file) << "a\n";
  std::ofstream(locked) << "l\n";
  ::chmod(locked.c_str(), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  constexpr FlagMeta kFile = {.FlagName = "file"sv, .FieldPath = "File"sv, .Kind = FlagKindFile};
  constexpr FlagMeta kFiles = {.FlagName = "files"sv, .FieldPath = "Files"sv, .Kind = FlagKindFileArray};
  constexpr FlagMeta kBytes = {.FlagName = "body-param"sv, .FieldPath = "Body"sv, .Kind = FlagKindBytes};
  constexpr FlagMeta kText = {.FlagName = "name"sv, .FieldPath = "Name"sv};
  const std::string missing = (dir / "missing.txt").string();
  struct Case {
    const FlagMeta& row;
    std::string text;
    std::string error;  // empty: taken
  };
  const Case kCases[] = {
      {kFile, file, ""},
      {kFile, "", ""},
      {kFile, fifo, ""},
      {kFile, missing, "failed to read file for --file: open " + missing + ": no such file or directory"},
      {kFile, sub, "failed to read file for --file: read " + sub + ": is a directory"},
      {kFile, " " + file, "failed to read file for --file: open  " + file + ": no such file or directory"},
      {kFiles, file + ", " + file + ";fileName=b.txt", ""},
      {kFiles, file + "," + missing,
       "failed to read file \"" + missing + "\" for --files: open " + missing + ": no such file or directory"},
      {kFiles, sub + ";fileName=x",
       "failed to read file \"" + sub + "\" for --files: read " + sub + ": is a directory"},
      {kBytes, "file:" + file, ""},
      {kBytes, "file:" + missing,
       "failed to read file for --body-param: open " + missing + ": no such file or directory"},
      {kBytes, missing, ""},
      {kBytes, "b64:aGk=", ""},
      {kText, missing, ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CheckFileFlagText(c.row, c.text).Text(), c.error) << c.row.FlagName << " " << c.text;
  }
  // A file this user may not read; root reads every file, so the check has nothing to refuse then.
  if (::geteuid() != 0) {
    EXPECT_EQ(CheckFileFlagText(kFile, locked).Text(),
              "failed to read file for --file: open " + locked + ": permission denied");
    ::chmod(fifo.c_str(), 0);
    EXPECT_EQ(CheckFileFlagText(kFile, fifo).Text(),
              "failed to read file for --file: open " + fifo + ": permission denied");
    ::chmod(fifo.c_str(), 0600);
  }
  // The FIFO was only looked at: the kernel saw no open of it.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  EXPECT_EQ(CheckFileFlagText(kFile, fifo).Text(), "");
  char events[256];
  EXPECT_EQ(::read(watch, events, sizeof events), -1);
  EXPECT_EQ(errno, EAGAIN);
  ::close(watch);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::flagutil::buildtest
