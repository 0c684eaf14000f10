// File output with its envelope, base64 output and the terminal check of binary commands.
#include "output/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/streams.h"
#include "output/encode.h"
#include "support/fake_body.h"
#include "unit/output_render/fixture.h"

namespace vorn::output {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

// A fresh directory, removed at the end.
struct TempDir {
  // A test that removes or lists files relies on this path being its own, so each case makes a new
  // TempDir.
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "outrender-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, which is why the template
    // is a mutable string and not a temporary's c_str().
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no fixed order; sorting lets a test compare the list
    // with a literal.
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Wraps the body as the record's stream field. The caller can keep its own shared pointer, and
// several tests do, to read the body's close count after the call.
sdk::utils::OperationResponse StreamResponse(std::shared_ptr<testing::FakeBody> body) {
  Value rec = Value::MakeRecord(BinaryResponse);
  rec.field("ResponseStream") = Value::Stream({std::move(body)});
  return MakeResponse(std::move(rec), "");
}

// Runs one download of 11 bytes under three flag sets and checks both streams, the saved bytes and
// the directory. The path goes to standard output alone in the default form, so that a script can
// capture it, while the summary goes to standard error.
TEST(WriteToFile, SavesAndReportsTheFile) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string wantOut;  // "{abs}" stands for the absolute path
    bool wantStderr;
  };
  const Case kCases[] = {
      {"pretty prints the path, stderr the summary", {}, "{abs}\n", true},
      {"json prints only the envelope", {"-o", "json"}, "{\n  \"path\": \"{abs}\",\n  \"size_bytes\": 11\n}\n", false},
      {"jq over the envelope", {"--jq", ".size_bytes"}, "11\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Tree t;
    auto& cmd = t.Parse(c.args);
    fs::path target = dir.path / "out.bin";
    auto body = std::make_shared<testing::FakeBody>("hello world", 3);
    Error err = WriteToFile(cli::OutputTarget(cmd), StreamResponse(body), target.string());
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(ReadFile(target), "hello world");
    // Exactly one close: zero would leave the stream open, two would mean two places think they
    // own the closing.
    EXPECT_EQ(body->closes, 1);
    std::string want = c.wantOut;
    // The placeholder is five characters long. The jq case has none, so its text stays as it is:
    // "11\n".
    if (size_t at = want.find("{abs}"); at != std::string::npos) want.replace(at, 5, target.string());
    EXPECT_EQ(t.out.str(), want);
    EXPECT_EQ(t.err.str(), c.wantStderr ? "Wrote " + target.string() + " (11 bytes)\n" : "");
    // The target is the only entry left, so a temporary file used on the way must be gone by now.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.bin"});
  }
}

// Checks fragments, not whole outputs, because the layout around the two members differs from
// format to format.
TEST(WriteToFile, EnvelopeInTheOtherFormats) {
  struct Case {
    std::string format;
    std::vector<std::string> contains;
  };
  const Case kCases[] = {
      {"yaml", {"path: {abs}\n", "size_bytes: 3\n"}},
      {"toon", {"path: {abs}", "size_bytes: 3"}},
      {"table", {"KEY", "VALUE", "path", "{abs}", "size_bytes", "3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    TempDir dir;
    Tree t;
    auto& cmd = t.Parse({"-o", c.format});
    fs::path target = dir.path / "f";
    ASSERT_FALSE(WriteToFile(cli::OutputTarget(cmd), StreamResponse(std::make_shared<testing::FakeBody>("abc")),
                             target.string()));
    for (std::string want : c.contains) {
      if (size_t at = want.find("{abs}"); at != std::string::npos) want.replace(at, 5, target.string());
      EXPECT_NE(t.out.str().find(want), std::string::npos) << t.out.str();
    }
    // Of these three formats only table is expected to write to standard error; yaml and toon must
    // leave it empty.
    EXPECT_EQ(t.err.str().empty(), c.format != "table");
  }
}

// The body has three bytes, yet the envelope is expected to say 0, so for a device the size is not
// a count of the bytes sent.
TEST(WriteToFile, DeviceIsWrittenInPlace) {
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  ASSERT_FALSE(
      WriteToFile(cli::OutputTarget(cmd), StreamResponse(std::make_shared<testing::FakeBody>("abc")), "/dev/null"));
  EXPECT_EQ(t.out.str(), "{\n  \"path\": \"/dev/null\",\n  \"size_bytes\": 0\n}\n");
}

TEST(WriteToFile, RelativePathIsReportedAbsolute) {
  TempDir dir;
  // The working directory belongs to the whole process, so it is put back right after the call.
  // That happens before the first ASSERT, which would return early and leave later tests in a
  // directory that TempDir has removed.
  fs::path cwd = fs::current_path();
  fs::current_path(dir.path);
  Tree t;
  auto& cmd = t.Parse({});
  Error err = WriteToFile(cli::OutputTarget(cmd), MakeResponse(ThingRecord("n", 1), ""), "./thing.json");
  fs::current_path(cwd);
  ASSERT_FALSE(err) << err.Text();
  // The temporary directory may itself be reached through a symbolic link; canonical gives the
  // resolved path that the output is compared with.
  fs::path abs = fs::canonical(dir.path) / "thing.json";
  EXPECT_EQ(t.out.str(), abs.string() + "\n");
  // A decoded record is saved as its JSON.
  EXPECT_EQ(ReadFile(abs), R"({"count":1,"name":"n"})");
}

// Covers two points of failure: the body breaking after some data, and the target not opening at
// all. In the first the old content must survive byte for byte, so the new bytes cannot go
// straight into the target.
TEST(WriteToFile, FailuresKeepAnExistingFile) {
  struct Case {
    const char* name;
    bool missingDir;
    std::string wantPrefix;
  };
  const Case kCases[] = {
      {"a body that fails mid-way", false, "failed to write to output file: reading response body: connection reset"},
      {"a directory that does not exist", true, "failed to create output file: open "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path target = c.missingDir ? dir.path / "nope" / "f.bin" : dir.path / "f.bin";
    if (!c.missingDir) std::ofstream(target) << "previous";
    Tree t;
    auto& cmd = t.Parse({});
    Error err = WriteToFile(cli::OutputTarget(cmd),
                            StreamResponse(std::make_shared<testing::FakeBody>("partial", 4, true)), target.string());
    ASSERT_TRUE(err);
    // rfind with position 0 looks only at the start, so it gives 0 for a matching prefix and npos
    // otherwise.
    EXPECT_EQ(err.Text().rfind(c.wantPrefix, 0), 0u) << err.Text();
    if (c.missingDir) {
      EXPECT_EQ(err.Text(), "failed to create output file: open " + target.string() + ": no such file or directory");
      EXPECT_TRUE(dir.Names().empty());
    } else {
      EXPECT_EQ(ReadFile(target), "previous");
      // The partial download must not remain beside the target under another name.
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.bin"});
    }
    EXPECT_EQ(t.out.str(), "");
  }
}

TEST(WriteToFile, ReplacesAnExistingFileWithTheCreationMode) {
  TempDir dir;
  fs::path target = dir.path / "f.bin";
  // The old content is longer than the new, so writing over it without truncating would leave a
  // tail that the comparison with "new" catches.
  std::ofstream(target) << "a much longer previous content";
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  ASSERT_FALSE(
      WriteToFile(cli::OutputTarget(cmd), StreamResponse(std::make_shared<testing::FakeBody>("new")), target.string()));
  EXPECT_EQ(ReadFile(target), "new");
  // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the expected mode is 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A replaced file keeps its permission bits (a private download stays private), and a symbolic link is
// followed: the file it points to gets the new content and the link itself stays a link.
TEST(WriteToFile, KeepsTheTargetsModeAndFollowsLinks) {
  mode_t mask = umask(0);
  umask(mask);
  struct Case {
    const char* name;
    mode_t existingMode;                                     // 0: no file behind the path
    std::vector<std::pair<std::string, std::string>> links;  // link name -> what it points to, made in order
    std::string given;                                       // the path handed to WriteToFile
    std::string written;                                     // the regular file that must hold the content
    mode_t wantMode;
  };
  const Case kCases[] = {
      {"a private file stays private", 0600, {}, "f.bin", "f.bin", 0600},
      {"group-readable stays so", 0640, {}, "f.bin", "f.bin", 0640},
      {"a link to a private file", 0600, {{"link", "f.bin"}}, "link", "f.bin", 0600},
      {"a link by absolute path", 0600, {{"link", "{dir}/f.bin"}}, "link", "f.bin", 0600},
      {"a chain of links", 0640, {{"l2", "f.bin"}, {"l1", "l2"}}, "l1", "f.bin", 0640},
      {"a dangling link creates its target", 0, {{"link", "f.bin"}}, "link", "f.bin", 0666 & ~mask},
      {"a link into a subdirectory", 0600, {{"link", "sub/f.bin"}}, "link", "sub/f.bin", 0600},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path file = dir.path / c.written;
    // The parent is made even when no file is, so the dangling link points to a name that can be
    // created.
    fs::create_directories(file.parent_path());
    if (c.existingMode != 0) {
      std::ofstream(file) << "a much longer previous content";
      // The mode is set explicitly because ofstream creates the file with whatever the umask
      // allows.
      ASSERT_EQ(chmod(file.c_str(), c.existingMode), 0);
    }
    // A link's target need not exist when the link is made. For the chain, l2 -> f.bin comes first
    // and then l1 -> l2, and writing to l1 must go through both.
    for (const auto& [name, to] : c.links) {
      std::string target = to;
      if (size_t at = target.find("{dir}"); at != std::string::npos) target.replace(at, 5, dir.path.string());
      fs::create_symlink(target, dir.path / name);
    }
    Tree t;
    auto& cmd = t.Parse({"-o", "json"});
    fs::path given = dir.path / c.given;
    Error err =
        WriteToFile(cli::OutputTarget(cmd), StreamResponse(std::make_shared<testing::FakeBody>("new")), given.string());
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(ReadFile(file), "new");
    struct stat st {};
    // lstat does not follow links, so this looks at the entry itself: S_ISREG would fail if a link
    // had taken the file's place.
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, c.wantMode);
    for (const auto& [name, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
    // The envelope names the path as given; no temporary file is left behind.
    EXPECT_NE(t.out.str().find("\"path\": \"" + given.string() + "\""), std::string::npos) << t.out.str();
    // The search is recursive because a temporary file could also lie beside the link's target, as
    // in the sub/f.bin case.
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
  }
}

// The stream case checks that encoding carries over between reads. Base64 takes three bytes at a
// time, so a piece of 4 leaves one byte over; padding each piece by itself would put = signs in
// the middle. The 11 bytes as a whole end in a group of two, hence a single = at the end.
TEST(WriteBase64, OneLineOfPaddedBase64) {
  struct Case {
    const char* name;
    sdk::utils::OperationResponse resp;
    std::string want;
  };
  Value bytesRec = Value::MakeRecord(BinaryResponse);
  // Four bytes make one full group and one byte over, which gives the two = signs of "aGkhPw==".
  bytesRec.field("Data") = Value::Text("hi!?");
  const Case kCases[] = {
      {"a stream in odd chunks", StreamResponse(std::make_shared<testing::FakeBody>("hello world", 4)),
       "aGVsbG8gd29ybGQ=\n"},
      {"a byte array", MakeResponse(bytesRec, ""), "aGkhPw==\n"},
      {"a record as its JSON", MakeResponse(ThingRecord("n", 1), ""), "eyJjb3VudCI6MSwibmFtZSI6Im4ifQ==\n"},
      {"nothing to show", MakeResponse(Value::MakeRecord(BinaryResponse), ""), ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse({});
    ASSERT_FALSE(WriteBase64(cli::OutputTarget(cmd), c.resp));
    EXPECT_EQ(t.out.str(), c.want);
  }
}

// The read error must come back with this operation's own prefix, and the body must be closed once
// on the failing path too.
TEST(WriteBase64, CopyFailure) {
  Tree t;
  auto& cmd = t.Parse({});
  auto body = std::make_shared<testing::FakeBody>("abcd", 100, true);
  Error err = WriteBase64(cli::OutputTarget(cmd), StreamResponse(body));
  EXPECT_EQ(err.Text(), "failed to stream binary response: connection reset");
  EXPECT_EQ(body->closes, 1);
}

// A pseudo-terminal whose slave side stands in for standard output.
struct Pty {
  // Both descriptors start at -1, which the destructor takes as not open, so a setup that stops
  // half-way closes just what it got.
  int master = -1;
  int slave = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // Each step needs the one before it; if one fails, slave stays -1 and the tests stop at their
    // ASSERT. O_NOCTTY keeps the pair from becoming the test process's controlling terminal.
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

// Text from the gateway reaches a terminal with its control characters escaped, also when the buffer's end cuts a
// character in two: the part that came first waits for the rest.
TEST(OutputBuffer, EscapesControlsOnATerminal) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
  // Raw mode turns off the terminal's output processing, so the master side reads the very bytes
  // that were written to the slave.
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &raw), 0);
  std::string seen;
  // The reader runs beside the writer because a terminal's buffer may hold less than the 64 KiB
  // sent, and the write would then wait for somebody to read. It stops at the marker "end", since
  // the slave stays open and no end of file would come. The main thread touches seen only after
  // join.
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; seen.find("end") == std::string::npos && (n = read(pty.master, buf, sizeof buf)) > 0;) {
      seen.append(buf, static_cast<size_t>(n));
    }
  });
  {
    FdOStream term(pty.slave);
    OutputBuffer out(term);
    out.text().assign(64 * 1024 - 1, 'a');
    out.text() += "\xC2";
    out.flushIfFull();
    out.text() += "\x9B\x1b[2Jend";
    // A plain EXPECT, since an ASSERT would return with the thread not joined, and destroying a
    // joinable std::thread ends the process.
    EXPECT_FALSE(out.flush());
  }
  reader.join();
  EXPECT_EQ(seen, std::string(64 * 1024 - 1, 'a') + "\\u009b\\x1b[2Jend");

  std::ostringstream pipe;
  {
    // No flush is called here; the text reaches the stream when the buffer goes out of scope,
    // which is why the check stands after the block. Off a terminal the bytes must pass unchanged,
    // even a lone 9B that is not valid UTF-8.
    OutputBuffer out(pipe);
    out.text() = "\x9B\x1b[2J";
  }
  EXPECT_EQ(pipe.str(), "\x9B\x1b[2J");
}

// Checks the refusal at three levels: from the flags and the output alone, from a given response,
// and in the renderer itself.
TEST(BinaryOutput, TerminalIsRefusedBeforeAnythingIsWritten) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  FdOStream term(pty.slave);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool terminal;
    bool refused;
  };
  const Case kCases[] = {
      {"terminal without an output flag", {}, true, true},
      {"terminal with --output-b64", {"--output-b64"}, true, false},
      {"terminal with --output-file", {"--output-file", "x"}, true, false},
      {"terminal under --dry-run", {"--dry-run"}, true, false},
      {"piped", {}, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    // Without this, output goes to the tree's string stream, which stands for the piped case.
    if (c.terminal) cmd.SetOut(&term);
    // Only the check runs, so the file name "x" in the table is not written to.
    Error err = CheckBinaryOutput(cli::OutputTarget(cmd));
    EXPECT_EQ(static_cast<bool>(err), c.refused);
    if (err) {
      EXPECT_EQ(err.Text(), kBinaryTTYMessage);
      // The refusal must count as a validation error, not just carry the right text.
      EXPECT_TRUE(IsValidation(err));
    }
  }

  Tree t;
  auto& cmd = t.Parse({});
  cmd.SetOut(&term);
  auto body = std::make_shared<testing::FakeBody>("raw bytes");
  EXPECT_TRUE(IsBinaryTTYBlocked(cli::OutputTarget(cmd), StreamResponse(body)));
  // The same terminal does not block a decoded record, so the answer depends on the response as
  // well as on the output.
  EXPECT_FALSE(IsBinaryTTYBlocked(cli::OutputTarget(cmd), MakeResponse(ThingRecord("n", 1), "")));
  Error err = RenderBinaryResponse(cli::OutputTarget(cmd), StreamResponse(body));
  EXPECT_EQ(err.Text(), kBinaryTTYMessage);
  // A refusal leaves the stream unclosed, unlike the copies above, which close it once whether
  // they succeed or fail.
  EXPECT_EQ(body->closes, 0);

  Tree piped;
  auto& pcmd = piped.Parse({});
  EXPECT_FALSE(IsInteractiveTTY(piped.out));
  ASSERT_FALSE(
      RenderBinaryResponse(cli::OutputTarget(pcmd), StreamResponse(std::make_shared<testing::FakeBody>("raw bytes"))));
  // Piped output is the raw bytes alone, with no newline or envelope added.
  EXPECT_EQ(piped.out.str(), "raw bytes");
}

}  // namespace
}  // namespace vorn::output
