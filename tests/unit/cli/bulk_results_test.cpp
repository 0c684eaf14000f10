// The results file of bulk runs: the records' text, the lock a second run meets, the syncs a clock allows, and the
// resume pass over tables of files: what each line's last record makes of it, a cut tail taken off, and the records
// that refuse the run.
#include "cli/bulk_results.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "unit/cli/bulk_fixture.h"

namespace vorn::cli {
namespace {

using std::chrono::milliseconds;
using Clock = BulkResultsWriter::Clock;

// The plan keeps one BulkPrior for each input line that is not blank, so a million lines stay
// within 4 MB. Data that varies in size belongs outside it, as a job's JSON does, which ReadResume
// puts in a map keyed by line number. A member that takes the struct past 4 bytes stops the build
// here.
static_assert(sizeof(BulkPrior) <= 4, "a rerun's plan costs a few bytes a line");

// A member that was not set is left out, not written as null or zero: the sent record ends after
// its status, and the unknown one has attempts but no http. Keys are padded to 16 hex digits, so 1
// becomes 0000000000000001, which is the length ReadResume insists on.
TEST(BulkRecordText, CompactObjectsInOneOrder) {
  struct Case {
    BulkRecord record;
    std::string_view text;
  };
  // Whitespace between the tokens of an answer or a job is dropped, because a newline kept from
  // the first answer would split its record over two lines of the file. Text inside strings is
  // kept as it is, with "<", ">" and "&" unescaped.
  const Case kCases[] = {
      {{.line = 7,
        .key = 0x0b44e2c9a1d3f605,
        .status = BulkStatus::kOk,
        .http = 200,
        .attempts = 2,
        .ms = milliseconds(1031),
        .answer = "{ \"id\": \"emb_1\",\n \"data\": [1, 2] }"},
       R"({"line":7,"key":"0b44e2c9a1d3f605","status":"ok","http":200,"attempts":2,"ms":1031,)"
       R"("answer":{"id":"emb_1","data":[1,2]}})"
       "\n"},
      {{.line = 21, .key = 0x77d0c3b2e9a41f58, .status = BulkStatus::kSent},
       R"({"line":21,"key":"77d0c3b2e9a41f58","status":"sent"})"
       "\n"},
      {{.line = 13,
        .key = 0xe3b98a4c0f12d7a6,
        .status = BulkStatus::kFailed,
        .http = 500,
        .attempts = 1,
        .ms = milliseconds(87),
        .retry = false,
        .error = R"({"type":"server_error","message":"<down> & out"})"},
       R"({"line":13,"key":"e3b98a4c0f12d7a6","status":"failed","http":500,"attempts":1,"ms":87,"retry":false,)"
       R"("error":{"type":"server_error","message":"<down> & out"}})"
       "\n"},
      {{.line = 2, .key = 1, .status = BulkStatus::kUnknown, .attempts = 6, .retry = true},
       R"({"line":2,"key":"0000000000000001","status":"unknown","attempts":6,"retry":true})"
       "\n"},
      {{.line = 4, .key = 2, .status = BulkStatus::kCreated, .http = 200, .job = R"({"batch-id": "batch_1"})"},
       R"({"line":4,"key":"0000000000000002","status":"created","http":200,"job":{"batch-id":"batch_1"}})"
       "\n"},
  };
  for (const Case& c : kCases) {
    auto text = BulkRecordText(c.record);
    ASSERT_TRUE(text) << c.text;
    EXPECT_EQ(*text, c.text);
  }
  // An answer that stops halfway would make its whole line unreadable to a later resume, so the
  // call returns an error and there is no text to append.
  auto bad = BulkRecordText({.line = 1, .status = BulkStatus::kOk, .answer = "{\"cut\":"});
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().Text().find("the record's answer is not JSON"), std::string::npos) << bad.error().Text();
}

TEST(BulkStatus, NamesReadBack) {
  // The writer stores a status by its name and ReadResume parses that name back, so the two
  // functions have to agree on each status. A status added to the enum has to be added to this
  // list too, as the loop covers just the ones named here.
  for (BulkStatus s :
       {BulkStatus::kOk, BulkStatus::kSent, BulkStatus::kFailed, BulkStatus::kUnknown, BulkStatus::kCreated}) {
    EXPECT_EQ(ParseBulkStatus(BulkStatusName(s)), s);
  }
  // Names match by exact case, so an edited record with "OK" would be refused and not read as
  // done.
  EXPECT_EQ(ParseBulkStatus("OK"), std::nullopt);
  EXPECT_EQ(ParseBulkStatus(""), std::nullopt);
}

// Both opens happen in one process. A lock owned by the process, such as fcntl's F_SETLK, does not
// conflict with itself and would let the second open through, so a change to that kind of lock
// fails here.
TEST(BulkResultsFile, ANewFileIsPrivateAndASecondRunIsRefused) {
  bulktest::ScratchDir dir;
  const std::string path = dir.File("results.jsonl");
  {
    // The inner block ends the life of the first file object and so releases its lock. Without the
    // block, the open at the end of the test would be refused as the second one is.
    auto first = BulkResultsFile::Open(path);
    ASSERT_TRUE(first) << first.error().Text();
    EXPECT_TRUE((*first)->created());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions. Answers land in
    // this file, so neither the group nor others may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto second = BulkResultsFile::Open(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().Text(),
              "the results file " + path + " is in use by another bulk run (it holds the file's lock)");
  }
  auto again = BulkResultsFile::Open(path);
  ASSERT_TRUE(again) << again.error().Text();
  EXPECT_FALSE((*again)->created());
}

TEST(BulkResultsFile, RefusesTheInputAndWhatIsNoRegularFile) {
  bulktest::ScratchDir dir;
  const std::string input = dir.Write("in.jsonl", "{}\n");
  struct stat st {};
  ASSERT_EQ(::stat(input.c_str(), &st), 0);
  // Device and inode name the file itself, whatever path leads to it. The hard link made next
  // shares both with the input, so a comparison of paths would miss it and the run would append
  // records to its own input.
  const BulkFileID id{st.st_dev, st.st_ino};
  ASSERT_EQ(::link(input.c_str(), dir.File("other-name.jsonl").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  const Case kCases[] = {
      {input, "the results file " + input + " is the input file"},
      {dir.File("other-name.jsonl"), "the results file " + dir.File("other-name.jsonl") + " is the input file"},
      {dir.File("fifo"), "the results file " + dir.File("fifo") + " is not a regular file"},
      {dir.File("folder"), "open " + dir.File("folder") + ": is a directory"},
      {dir.File("none/results.jsonl"), "open " + dir.File("none/results.jsonl") + ": no such file or directory"},
  };
  for (const Case& c : kCases) {
    auto file = BulkResultsFile::Open(c.path, id);
    ASSERT_FALSE(file) << c.path;
    EXPECT_EQ(file.error().Text(), c.error);
    // A dry run's look at the file is refused the same way, and never waits on a FIFO.
    auto read = BulkResultsFile::OpenToRead(c.path, id);
    // The two opens differ in this one case. Open has to create the file and cannot do so in a
    // folder that does not exist, while OpenToRead creates nothing: a missing file just means no
    // earlier records, which it reports as a null pointer without an error.
    if (c.path == dir.File("none/results.jsonl")) {
      ASSERT_TRUE(read) << read.error().Text();
      EXPECT_EQ(*read, nullptr);
      continue;
    }
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.error().Text(), c.error);
  }
  // The input was opened under two names above, and a refusal must come before anything truncates
  // it or writes to it.
  EXPECT_EQ(dir.Read("in.jsonl"), "{}\n");
}

// The input every resume case reads: seven lines, the third blank.
constexpr std::string_view kInput = "{\"n\":1}\n{\"n\":2}\n\n{\"n\":4}\n{\"n\":5}\r\n{\"n\":6}\n{\"n\":7}\n";

uint64_t KeyOf(uint32_t line) { return LineKey("{\"n\":" + std::to_string(line) + "}"); }

// A record of the input's line as the writer writes it, with the members given after the status.
std::string Rec(uint32_t line, std::string_view status, std::string_view rest = "") {
  // The status is not checked, so a case can write one that no run knows. The rest has to begin
  // with its own comma, since it is pasted in just before the closing brace. The newline at the
  // end matters: a record without it counts as cut, and the cases that need one take off the last
  // character.
  return "{\"line\":" + std::to_string(line) + ",\"key\":\"" + KeyText(KeyOf(line)) + "\",\"status\":\"" +
         std::string(status) + "\"" + std::string(rest) + "}\n";
}

BulkLineIndex InputIndex() {
  BulkLineIndexer indexer;
  indexer.Add(kInput);
  return *indexer.Finish("in.jsonl");
}

// A line is sent if it has no record, or if its last one allows a retry and names no job. It is
// skipped after ok or a record with retry false, polled if a job is known to wait for, and marked
// unknown if its last record is sent, since the request may have gone out without its answer being
// recorded.
constexpr BulkAction S = BulkAction::kSend;
constexpr BulkAction K = BulkAction::kSkip;
constexpr BulkAction P = BulkAction::kPollOnly;
constexpr BulkAction U = BulkAction::kMarkUnknown;

// A case with an error expects a refusal, and its actions, kept and cut are not looked at. Without
// an error the actions are compared, and kept is compared only if cut is set, so an empty kept
// beside an empty cut makes no claim about the file.
struct ResumeCase {
  std::string name;
  std::string results;
  std::vector<BulkAction> actions;  // for lines 1, 2, 4, 5, 6, 7
  std::string kept;                 // the file once the cut is taken off
  std::optional<BulkCut> cut;
  std::string error;  // a refusal, the file left as it was
};

std::vector<ResumeCase> ResumeCases() {
  const std::string done = Rec(1, "ok", R"(,"http":200,"attempts":1,"ms":5,"answer":{"id":"a"})") +
                           Rec(2, "failed", R"(,"http":400,"attempts":1,"ms":5,"retry":false,"error":{})") +
                           Rec(4, "failed", R"(,"http":500,"attempts":6,"ms":5,"retry":true,"error":{})") +
                           Rec(5, "unknown", R"(,"attempts":1,"ms":5,"retry":false)") + Rec(6, "sent") +
                           Rec(7, "created", R"(,"http":200,"job":{"batch-id":"batch_7"})");
  const std::string cutOk = R"({"line":4,"key":")" + KeyText(KeyOf(4)) + R"(","status":"ok","ht)";
  return {
      {"no record", "", {S, S, S, S, S, S}, "", {}, ""},
      {"each state", done, {K, K, S, K, U, P}, done, {}, ""},
      {"a line's last record is its state",
       Rec(1, "sent") + Rec(2, "created", R"(,"job":{"id":"j"})") + Rec(1, "ok") +
           Rec(2, "failed", R"(,"retry":false)") + Rec(4, "unknown", R"(,"retry":true)") + Rec(6, "ok") +
           Rec(6, "sent"),
       {K, K, S, S, U, S},
       "",
       {},
       ""},
      {"a wait that ran out of time reads its job again; a job that failed stays final",
       Rec(1, "failed", R"(,"retry":true,"error":{"type":"async_timeout"},"job":{"batch-id":"b1"})") +
           Rec(2, "failed", R"(,"retry":false,"error":{"type":"async_failed"},"job":{"batch-id":"b2"})") +
           Rec(4, "failed", R"(,"retry":true,"job":null)") + Rec(5, "created", R"(,"job":{"batch-id":"b5"})") +
           Rec(5, "failed", R"(,"retry":true,"job":{"batch-id":"b5"})") + Rec(6, "created", R"(,"job":{"id":"b6"})") +
           Rec(6, "failed", R"(,"retry":true)"),
       {P, K, S, P, S, S},
       "",
       {},
       ""},
      {"the record of what the lines share is no line's",
       R"({"run":{"command":"vorn llm embeddings embed","inputs":{"model":"m1"}}})"
       "\n" +
           Rec(1, "ok"),
       {K, S, S, S, S, S},
       "",
       {},
       ""},
      {"blank lines between records", Rec(1, "ok") + "\n  \n" + Rec(2, "ok"), {K, K, S, S, S, S}, "", {}, ""},
      {"a cut last record",
       Rec(1, "ok") + Rec(4, "sent") + cutOk,
       {K, S, U, S, S, S},
       Rec(1, "ok") + Rec(4, "sent"),
       BulkCut{.offset = (Rec(1, "ok") + Rec(4, "sent")).size(), .bytes = cutOk.size(), .record = 3, .inputLine = 4},
       ""},
      {"a whole last record without its newline",
       Rec(1, "ok") + Rec(2, "ok").substr(0, Rec(2, "ok").size() - 1),
       {K, S, S, S, S, S},
       Rec(1, "ok"),
       BulkCut{.offset = Rec(1, "ok").size(), .bytes = Rec(2, "ok").size() - 1, .record = 2, .inputLine = 2},
       ""},
      {"a record cut inside its line number",
       Rec(1, "ok") + "{\"line\":1",
       {K, S, S, S, S, S},
       Rec(1, "ok"),
       BulkCut{.offset = Rec(1, "ok").size(), .bytes = 9, .record = 2},
       ""},
      {"a cut record of what the lines share",
       "{\"run\":{\"comm",
       {S, S, S, S, S, S},
       "",
       BulkCut{.offset = 0, .bytes = 13, .record = 1, .run = true},
       ""},
      {"a last line that is not JSON",
       Rec(1, "ok") + "{\"line\":2,\"ke\n",
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (not JSON)"},
      {"zeros after a crash",
       Rec(1, "ok") + std::string(4096, '\0'),
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (not JSON)"},
      {"a line that is not JSON, then blank lines",
       Rec(1, "ok") + "garbage\n\n \n",
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (not JSON)"},
      {"a file of one line that is a note",
       "keep this file\n",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (not JSON)"},
      {"a file of one line that is a key, without a newline",
       "sk-0b44e2c9a1d3f605",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (not JSON)"},
      {"a file of one JSON line that is no record, without a newline",
       R"({"name":"notes"})",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"line\" is not a line number)"},
      {"a whole record without its newline that does not begin as the writer begins one",
       Rec(1, "ok") + " " + Rec(2, "ok").substr(0, Rec(2, "ok").size() - 1),
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (no newline ends it)"},
      {"not JSON before the last record",
       Rec(1, "ok") + "garbage\n" + Rec(2, "ok"),
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (not JSON)"},
      {"not JSON before a cut record",
       Rec(1, "ok") + "garbage\n" + cutOk,
       {},
       "",
       {},
       "results.jsonl, line 2: not a record of a bulk run (not JSON)"},
      {"an edited line",
       Rec(1, "ok") + "\n" +
           R"({"line":2,"key":"0b44e2c9a1d3f605","status":"ok"})"
           "\n",
       {},
       "",
       {},
       "line 2 of the input in.jsonl is not the line that the record on line 3 of the results file results.jsonl was "
       "written for (key 0b44e2c9a1d3f605 in the record, " +
           KeyText(KeyOf(2)) +
           " for the input's line now): resume with the input as it was, or use a new results file"},
      {"a line blank now",
       R"({"line":3,"key":"0b44e2c9a1d3f605","status":"ok"})"
       "\n",
       {},
       "",
       {},
       "line 3 of the input in.jsonl is not the line that the record on line 1 of the results file results.jsonl was "
       "written for (key 0b44e2c9a1d3f605 in the record; the input's line is blank now): resume with the input as it "
       "was, or use a new results file"},
      {"a line past the end",
       Rec(1, "ok") + R"({"line":8,"key":"0b44e2c9a1d3f605","status":"ok"})"
                      "\n",
       {},
       "",
       {},
       "results.jsonl, line 2: line 8 is past the end of in.jsonl, which has 7 lines"},
      {"no line number",
       R"({"key":"0b44e2c9a1d3f605","status":"ok"})"
       "\n",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"line\" is not a line number)"},
      {"line zero",
       R"({"line":0,"key":"0b44e2c9a1d3f605","status":"ok"})"
       "\n",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"line\" is not a line number)"},
      {"a line number in a string",
       R"({"line":"1","key":"0b44e2c9a1d3f605","status":"ok"})"
       "\n",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"line\" is not a line number)"},
      {"a short key",
       R"({"line":1,"key":"0b44","status":"ok"})"
       "\n",
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"key\" is not 16 hex digits)"},
      {"a state of no run",
       Rec(1, "done"),
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"status\" is none of ok, sent, failed, unknown, "
       "created)"},
      {"failed without retry",
       Rec(1, "failed", R"(,"http":500)"),
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (a failed record without \"retry\")"},
      {"retry in a string",
       Rec(1, "unknown", R"(,"retry":"false")"),
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (its \"retry\" is not true or false)"},
      {"created without its job",
       Rec(1, "created"),
       {},
       "",
       {},
       "results.jsonl, line 1: not a record of a bulk run (a created record without \"job\")"},
      {"an array", "[1,2]\n", {}, "", {}, "results.jsonl, line 1: not a record of a bulk run (not an object)"},
  };
}

// Open, ReadResume and TakeOffCut run in the order a resume needs: the pass only reports the cut
// with its offset and size, and removing it is a separate call made once the plan has been
// accepted. A refused file therefore keeps its bytes, tail included.
TEST(ReadResume, TheLastRecordOfEachLineMakesThePlan) {
  const BulkLineIndex index = InputIndex();
  ASSERT_EQ(index.lines().size(), 6u);
  for (const ResumeCase& c : ResumeCases()) {
    bulktest::ScratchDir dir;
    dir.Write("results.jsonl", c.results);
    auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
    ASSERT_TRUE(file) << c.name;
    auto plan = ReadResume(**file, index, "in.jsonl");
    if (!c.error.empty()) {
      ASSERT_FALSE(plan) << c.name;
      std::string want = c.error;
      // The real message holds the full path, which is known only once the scratch folder exists.
      // Only the first mention is replaced, so an expected error must name results.jsonl exactly
      // once; with no mention, find returns npos and replace throws.
      want.replace(want.find("results.jsonl"), std::string_view("results.jsonl").size(), dir.File("results.jsonl"));
      EXPECT_EQ(plan.error().Text(), want) << c.name;
      EXPECT_EQ(dir.Read("results.jsonl"), c.results) << c.name;
      continue;
    }
    ASSERT_TRUE(plan) << c.name << ": " << plan.error().Text();
    std::vector<BulkAction> actions;
    // The plan's lines follow the order of the index, so the vector lines up with the cases' 1, 2,
    // 4, 5, 6, 7.
    for (const BulkPrior& p : plan->lines) actions.push_back(p.action);
    EXPECT_EQ(actions, c.actions) << c.name;
    // The pass itself changes nothing.
    EXPECT_EQ(dir.Read("results.jsonl"), c.results) << c.name;
    // This has to be an ASSERT: the checks below read plan->cut whenever the case has one, and
    // would dereference an empty optional if the plan had none.
    ASSERT_EQ(plan->cut.has_value(), c.cut.has_value()) << c.name;
    if (c.cut) {
      EXPECT_EQ(plan->cut->offset, c.cut->offset) << c.name;
      EXPECT_EQ(plan->cut->bytes, c.cut->bytes) << c.name;
      EXPECT_EQ(plan->cut->record, c.cut->record) << c.name;
      EXPECT_EQ(plan->cut->inputLine, c.cut->inputLine) << c.name;
      EXPECT_EQ(plan->cut->run, c.cut->run) << c.name;
      ASSERT_TRUE(TakeOffCut(**file, *plan->cut)) << c.name;
      EXPECT_EQ(dir.Read("results.jsonl"), c.kept) << c.name;
    }
  }
}

TEST(ReadResume, PriorStatesJobsAndCounts) {
  const BulkLineIndex index = InputIndex();
  bulktest::ScratchDir dir;
  dir.Write("results.jsonl", Rec(7, "created", R"(,"job":{ "batch-id" : "batch_7" })") + Rec(6, "sent") +
                                 Rec(5, "unknown", R"(,"retry":false)") + Rec(2, "created", R"(,"job":{"id":"x"})") +
                                 Rec(2, "ok"));
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  auto plan = ReadResume(**file, index, "in.jsonl");
  ASSERT_TRUE(plan) << plan.error().Text();
  EXPECT_EQ(plan->records, 5u);
  EXPECT_EQ(plan->jobs.size(), 1u);
  EXPECT_EQ(plan->jobs.at(7), R"({"batch-id":"batch_7"})");
  EXPECT_EQ(plan->lines[3].last, BulkStatus::kUnknown);
  EXPECT_FALSE(plan->lines[3].retry);
  EXPECT_EQ(plan->lines[0].last, std::nullopt);
  EXPECT_EQ(plan->Count(BulkAction::kSend), 2u);
  EXPECT_EQ(plan->Count(BulkAction::kSkip), 2u);
  EXPECT_EQ(plan->Count(BulkAction::kPollOnly), 1u);
  EXPECT_EQ(plan->Count(BulkAction::kMarkUnknown), 1u);
}

TEST(ReadResume, RecordsLongerThanAReadAndAcrossReads) {
  // Records of every length around the reader's 64 KiB pieces, one far longer than a piece.
  BulkLineIndexer indexer;
  std::string input;
  for (int i = 1; i <= 3000; ++i) input += "{\"n\":" + std::to_string(i) + "}\n";
  indexer.Add(input);
  const BulkLineIndex index = *indexer.Finish("in.jsonl");
  std::string results;
  for (int i = 1; i <= 3000; ++i) {
    // Lengths from 0 to 96 make the pieces end at different places within records, such as inside
    // a key or just before a newline. Record 1500 gets 200,045 characters (1500 % 97 is 45), more
    // than three pieces of 65,536 bytes, so the reader has to carry an unfinished line across
    // several reads.
    const std::string answer = "\"" + std::string(static_cast<size_t>(i % 97) + (i == 1500 ? 200000 : 0), 'x') + "\"";
    results += "{\"line\":" + std::to_string(i) + ",\"key\":\"" + KeyText(KeyOf(static_cast<uint32_t>(i))) +
               "\",\"status\":\"ok\",\"answer\":" + answer + "}\n";
  }
  bulktest::ScratchDir dir;
  dir.Write("results.jsonl", results + "{\"line\":1");
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  auto plan = ReadResume(**file, index, "in.jsonl");
  ASSERT_TRUE(plan) << plan.error().Text();
  EXPECT_EQ(plan->records, 3000u);
  EXPECT_EQ(plan->Count(BulkAction::kSkip), 3000u);
  ASSERT_TRUE(plan->cut);
  EXPECT_EQ(plan->cut->record, 3001u);
  ASSERT_TRUE(TakeOffCut(**file, *plan->cut));
  EXPECT_EQ(dir.Read("results.jsonl"), results);
}

TEST(BulkCutNote, NamesTheResultsFilesLineAndTheInputsLine) {
  struct Case {
    BulkCut cut;
    std::string_view note;
  };
  // The wording depends on what survived of the record: its whole line number, only its beginning,
  // or the start of a run record, which belongs to no input line.
  const Case kCases[] = {
      {{.bytes = 37, .record = 12, .inputLine = 7},
       "results.jsonl: removed a cut last record (37 bytes, on its line 12: a record of line 7 of lines.jsonl)"},
      {{.bytes = 9, .record = 3001},
       "results.jsonl: removed a cut last record (9 bytes, on its line 3001: a record of a line of lines.jsonl, its "
       "number cut)"},
      {{.bytes = 13, .record = 1, .run = true},
       "results.jsonl: removed a cut last record (13 bytes, on its line 1: the record of what the lines share)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(BulkCutNote("results.jsonl", c.cut, "lines.jsonl"), c.note);
}

TEST(BulkResultsWriter, SyncsAtMostOnceASecondAndAtTheEnd) {
  bulktest::ScratchDir dir;
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  // The start is well away from the clock's zero. A writer that measured its first interval from
  // zero and not from the start it was given would sync at the first append.
  const Clock::time_point t0{std::chrono::hours(5)};
  BulkResultsWriter writer(**file, t0);
  struct Step {
    milliseconds at;
    int syncs;
  };
  // A sync is due once a full second has passed since the last one, or since the start. At 1000
  // the gap is exactly one second, which is enough; at 1999 it is 999 ms, which is not. The seven
  // seconds before 9000 bring one sync, not seven, because time is looked at only when a record is
  // appended.
  const Step kSteps[] = {{milliseconds(100), 0},  {milliseconds(900), 0},  {milliseconds(1000), 1},
                         {milliseconds(1500), 1}, {milliseconds(1999), 1}, {milliseconds(2000), 2},
                         {milliseconds(9000), 3}};
  std::string want;
  for (const Step& s : kSteps) {
    const BulkRecord record{.line = static_cast<uint32_t>(s.at.count()), .key = 1, .status = BulkStatus::kSent};
    ASSERT_TRUE(writer.Append(record, t0 + s.at));
    want += *BulkRecordText(record);
    EXPECT_EQ(writer.syncs(), s.syncs) << s.at.count();
  }
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(writer.syncs(), 3);  // nothing was left to sync
  // One millisecond after the sync at 9000 the record is written but not yet synced, so this time
  // Finish has work to do and the count goes to 4.
  ASSERT_TRUE(writer.Append({.line = 1, .key = 1, .status = BulkStatus::kSent}, t0 + milliseconds(9001)));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(writer.syncs(), 4);
  want += *BulkRecordText({.line = 1, .key = 1, .status = BulkStatus::kSent});
  EXPECT_EQ(dir.Read("results.jsonl"), want);
}

TEST(BulkResultsWriter, ClocksAtTheirEndsDoNotOverflow) {
  bulktest::ScratchDir dir;
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  // The distance from min to max does not fit the clock's signed count. A plain subtraction that
  // wrapped would give -1 tick, and the sync that is due would not be made.
  BulkResultsWriter writer(**file, Clock::time_point::min());
  ASSERT_TRUE(writer.Append({.line = 1, .status = BulkStatus::kSent}, Clock::time_point::max()));
  EXPECT_EQ(writer.syncs(), 1);
  // A time before the last sync is not an elapsed second, so a clock that goes back causes no sync
  // and no error.
  ASSERT_TRUE(writer.Append({.line = 2, .status = BulkStatus::kSent}, Clock::time_point::min()));
  EXPECT_EQ(writer.syncs(), 1);
}

TEST(BulkResultsWriter, ToAStreamEachRecordAsItIsWritten) {
  std::ostringstream out;
  BulkResultsWriter writer(out);
  ASSERT_TRUE(writer.Append({.line = 3, .key = 2, .status = BulkStatus::kSent}, Clock::time_point{}));
  // The text is checked before Finish, so a record has to reach the stream in Append itself and
  // not wait in a buffer of the writer.
  EXPECT_EQ(out.str(), R"({"line":3,"key":"0000000000000002","status":"sent"})"
                       "\n");
  ASSERT_TRUE(writer.Finish());
  std::ostringstream broken;
  // With badbit set, output to the stream fails without an exception. Append has to look at the
  // stream's state to report the lost record.
  broken.setstate(std::ios::badbit);
  BulkResultsWriter failing(broken);
  EXPECT_FALSE(failing.Append({.line = 3, .status = BulkStatus::kSent}, Clock::time_point{}));
}

// The unknown record with retry false is what makes later reruns skip the line. Only a rerun that
// asks for unknown lines through ResendOnRequest sends it again.
TEST(AppendUnknownAfterSent, ALineLeftAtSentIsNeverSentAgain) {
  const BulkLineIndex index = InputIndex();
  bulktest::ScratchDir dir;
  dir.Write("results.jsonl", Rec(1, "ok") + Rec(4, "sent") + Rec(6, "sent"));
  {
    // The plan, the writer and the file live in this block so that the lock is released before the
    // file is opened again below.
    auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
    ASSERT_TRUE(file);
    auto plan = ReadResume(**file, index, "in.jsonl");
    ASSERT_TRUE(plan);
    BulkResultsWriter writer(**file, Clock::time_point{});
    ASSERT_TRUE(AppendUnknownAfterSent(writer, *plan, index, R"({"message":"no answer"})", Clock::time_point{}));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(plan->lines[2].last, BulkStatus::kUnknown);
    EXPECT_FALSE(plan->lines[2].retry);
    EXPECT_EQ(plan->lines[2].action, BulkAction::kMarkUnknown);
  }
  // The sent records stay where they are and the unknown ones follow at the end, in input order.
  // The file is only added to, and the last record of a line wins.
  EXPECT_EQ(dir.Read("results.jsonl"), Rec(1, "ok") + Rec(4, "sent") + Rec(6, "sent") +
                                           Rec(4, "unknown", R"(,"retry":false,"error":{"message":"no answer"})") +
                                           Rec(6, "unknown", R"(,"retry":false,"error":{"message":"no answer"})"));
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  auto plan = ReadResume(**file, index, "in.jsonl");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->Count(BulkAction::kMarkUnknown), 0u);
  EXPECT_EQ(plan->Count(BulkAction::kSkip), 3u);
}

TEST(BulkResultsWriter, RecordsThatNoLongerReachTheFileNamedAreLostAtTheNextSyncOrTheEnd) {
  const Clock::time_point t0{std::chrono::hours(5)};
  const BulkRecord record{.line = 1, .key = 1, .status = BulkStatus::kSent};
  // The order matters: the checks below use done >= kEmpty to pick the three ways of cutting the
  // file in place. A new way of cutting goes after kEmpty, any other before it.
  enum class Done : uint8_t { kRemove, kReplace, kEmpty, kCutRecord, kCutEarlier };
  struct Case {
    std::string_view name;
    Done done;
    bool midRun;  // found at a sync within the run, else at its end
    std::string_view error;
  };
  // The file holds an earlier run's record (52 bytes) before this run appends one.
  const Case kCases[] = {
      {"removed, found at a sync", Done::kRemove, true, "the results file {path} was removed during the run"},
      {"removed, found at the end", Done::kRemove, false, "the results file {path} was removed during the run"},
      {"replaced, found at a sync", Done::kReplace, true,
       "the results file {path} was replaced by another file during the run"},
      {"replaced, found at the end", Done::kReplace, false,
       "the results file {path} was replaced by another file during the run"},
      {"emptied in place, found at a sync", Done::kEmpty, true,
       "the results file {path} was cut short during the run (it holds 52 of the 156 bytes written to it)"},
      {"emptied in place, found at the end", Done::kEmpty, false,
       "the results file {path} was cut short during the run (it holds 0 of the 104 bytes written to it)"},
      {"its last byte cut off, found at the end", Done::kCutRecord, false,
       "the results file {path} was cut short during the run (it holds 103 of the 104 bytes written to it)"},
      {"cut into the earlier run's record, found at the end", Done::kCutEarlier, false,
       "the results file {path} was cut short during the run (it holds 10 of the 104 bytes written to it)"},
  };
  for (const Case& c : kCases) {
    bulktest::ScratchDir dir;
    const std::string path = dir.File("results.jsonl");
    dir.Write("results.jsonl", *BulkRecordText(record));
    auto file = BulkResultsFile::Open(path);
    ASSERT_TRUE(file) << c.name;
    EXPECT_FALSE((*file)->Lost()) << c.name;
    BulkResultsWriter writer(**file, t0);
    ASSERT_TRUE(writer.Append(record, t0)) << c.name;
    // The writer's own append makes the file longer, and the expected size has to grow with it, or
    // a healthy file would look changed.
    EXPECT_FALSE((*file)->Lost()) << c.name;
    if (c.done == Done::kRemove || c.done == Done::kReplace) {
      ASSERT_EQ(::unlink(path.c_str()), 0) << c.name;
    }
    // The results file is still open here, so the inode of the unlinked file cannot be given to
    // the new one. The new file is certain to have another identity, even with the same name.
    if (c.done == Done::kReplace) dir.Write("results.jsonl", "");
    // 103 is one byte short of the 104 written, the smallest cut there can be. 10 falls inside the
    // earlier run's 52-byte record, so records from before this run are damaged as well.
    const off_t cutTo = c.done == Done::kEmpty ? 0 : c.done == Done::kCutRecord ? 103 : 10;
    if (c.done >= Done::kEmpty) {
      ASSERT_EQ(::truncate(path.c_str(), cutTo), 0) << c.name;
    }
    // A full second after t0 the append makes a sync due, and the check comes with it. Otherwise
    // Finish has to find the loss, as it is the last chance to tell that the records are gone.
    Result<void> ended = c.midRun ? writer.Append(record, t0 + std::chrono::seconds(1)) : writer.Finish();
    ASSERT_FALSE(ended) << c.name;
    std::string want(c.error);
    want.replace(want.find("{path}"), 6, path);
    EXPECT_EQ(ended.error().Text(), want) << c.name;
    // Callers can tell this failure from other write errors by its type. If neither removed() nor
    // cut() is true, the file was replaced.
    const auto* lost = FindAs<BulkResultsLost>(ended.error());
    ASSERT_NE(lost, nullptr) << c.name;
    EXPECT_EQ(lost->removed(), c.done == Done::kRemove) << c.name;
    EXPECT_EQ(lost->cut(), c.done >= Done::kEmpty) << c.name;
  }
  // Between syncs the name is not looked at.
  bulktest::ScratchDir dir;
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  BulkResultsWriter writer(**file, t0);
  ASSERT_EQ(::unlink(dir.File("results.jsonl").c_str()), 0);
  // At 500 ms no sync is due, so the write to the unlinked file succeeds and the loss goes
  // unreported until the next sync or Finish.
  EXPECT_TRUE(writer.Append(record, t0 + milliseconds(500)));
}

TEST(BulkLostText, SaysWhatARerunWouldSendAgain) {
  // After a removal no record of any run is left, so the whole input would go out again. The text
  // therefore names all 1,000 lines and not just the 37.
  EXPECT_EQ(BulkLostText(BulkResultsLost("r.jsonl", true), 1000, 37),
            "the results file r.jsonl was removed during the run, so its records are lost: a rerun with it would send "
            "all 1,000 lines, the 37 this run sent among them");
  EXPECT_EQ(BulkLostText(BulkResultsLost("r.jsonl", false), 1000, 1),
            "the results file r.jsonl was replaced by another file during the run, so this run's records are lost: a "
            "rerun with it would send again the 1 line this run sent");
  // The last number is where the records of earlier runs end. With 2,048 bytes left, those first
  // 1,024 are intact and only this run's records are affected. Some of its own may have survived
  // too, hence "any of" the 37.
  EXPECT_EQ(BulkLostText(BulkResultsLost("r.jsonl", 2048, 4096, 1024), 1000, 37),
            "the results file r.jsonl was cut short during the run (it holds 2,048 of the 4,096 bytes written to it), "
            "so this run's records are lost: a rerun with it would send again any of the 37 lines this run sent");
  // With 0 bytes left the cut reaches below 1,024, so lines finished by earlier runs may be sent
  // again as well.
  EXPECT_EQ(BulkLostText(BulkResultsLost("r.jsonl", 0, 4096, 1024), 1000, 37),
            "the results file r.jsonl was cut short during the run (it holds 0 of the 4,096 bytes written to it), so "
            "records are lost, earlier runs' too: a rerun with it would send again any of all 1,000 lines, the 37 "
            "this run sent among them");
}

TEST(BulkResultsFile, ADryRunReadsWithoutMakingOrChangingAnything) {
  bulktest::ScratchDir dir;
  auto none = BulkResultsFile::OpenToRead(dir.File("results.jsonl"));
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_EQ(*none, nullptr);
  // A dry run must not leave an empty results file behind, which the next real run would find as
  // an existing one.
  EXPECT_EQ(dir.Entries(), 0u);
  const std::string kept = Rec(1, "ok") + "{\"line\":2,\"ke";
  dir.Write("results.jsonl", kept);
  {
    auto reader = BulkResultsFile::OpenToRead(dir.File("results.jsonl"));
    ASSERT_TRUE(reader && *reader != nullptr);
    auto plan = ReadResume(**reader, InputIndex(), "in.jsonl");
    ASSERT_TRUE(plan) << plan.error().Text();
    // The plan reports the cut tail just as a real run's would, but TakeOffCut is not called, so
    // the bytes stay.
    EXPECT_TRUE(plan->cut);
    // A run meanwhile is refused, as a second run is.
    auto run = BulkResultsFile::Open(dir.File("results.jsonl"));
    EXPECT_FALSE(run);
  }
  auto run = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(run);
  // The lock works in both directions: a dry run is refused while a run holds the file, since it
  // would read records still being written.
  EXPECT_FALSE(BulkResultsFile::OpenToRead(dir.File("results.jsonl")));
  // Opening for a run does not remove the cut tail either. That takes a call to TakeOffCut.
  EXPECT_EQ(dir.Read("results.jsonl"), kept);
}

TEST(ResendOnRequest, SendsAgainOnlyTheLinesEndedForGoodInTheStatesAsked) {
  const BulkLineIndex index = InputIndex();
  // Lines 1, 2, 4, 5, 6, 7: failed for good, unknown for good, failed to send again, ok, sent, created.
  const std::string results = Rec(1, "failed", R"(,"retry":false)") + Rec(2, "unknown", R"(,"retry":false)") +
                              Rec(4, "failed", R"(,"retry":true)") + Rec(5, "ok") + Rec(6, "sent") +
                              Rec(7, "created", R"(,"job":{"id":"j"})");
  struct Case {
    bool failed, unknown;
    std::vector<BulkAction> actions;
    std::vector<bool> again;
  };
  const Case kCases[] = {
      {false, false, {K, K, S, K, U, P}, {false, false, false, false, false, false}},
      {true, false, {S, K, S, K, U, P}, {true, false, false, false, false, false}},
      {false, true, {K, S, S, K, U, P}, {false, true, false, false, false, false}},
      {true, true, {S, S, S, K, U, P}, {true, true, false, false, false, false}},
  };
  for (const Case& c : kCases) {
    bulktest::ScratchDir dir;
    dir.Write("results.jsonl", results);
    auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
    ASSERT_TRUE(file);
    auto plan = ReadResume(**file, index, "in.jsonl");
    ASSERT_TRUE(plan) << plan.error().Text();
    // This runs after ReadResume and changes the plan in memory only; the results file is not
    // touched.
    ResendOnRequest(*plan, c.failed, c.unknown);
    std::vector<BulkAction> actions;
    std::vector<bool> again;
    for (const BulkPrior& p : plan->lines) {
      actions.push_back(p.action);
      again.push_back(SentAgainOnRequest(p));
    }
    EXPECT_EQ(actions, c.actions) << c.failed << c.unknown;
    EXPECT_EQ(again, c.again) << c.failed << c.unknown;
  }
}

TEST(BulkRunRecordText, OneCompactObjectOfItsOwn) {
  auto text = BulkRunRecordText(R"({"command": "vorn x", "inputs": {"model": "m1"}})");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({"run":{"command":"vorn x","inputs":{"model":"m1"}}})"
                   "\n");
  bulktest::ScratchDir dir;
  // A run record may come before or after the records of lines, as when a rerun appends its own.
  // ReadResume keeps its object in plan->run and leaves it out of the count, so three lines in the
  // file give one record.
  dir.Write("results.jsonl", *text + Rec(1, "ok") + *text);
  auto file = BulkResultsFile::Open(dir.File("results.jsonl"));
  ASSERT_TRUE(file);
  auto plan = ReadResume(**file, InputIndex(), "in.jsonl");
  ASSERT_TRUE(plan) << plan.error().Text();
  EXPECT_EQ(plan->run, R"({"command":"vorn x","inputs":{"model":"m1"}})");
  EXPECT_EQ(plan->records, 1u);
}

}  // namespace
}  // namespace vorn::cli
