// The help topics, which `vorn help TOPIC` shows and the root's help lists: what many commands share and no one
// command's help has room for. A topic's text is written one paragraph or table row a line and filled to the width of
// the window it is read in when shown (FlowHelpTopic).
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "base/process.h"
#include "base/streams.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "flagutil/runsettings.h"
#include "tui/text.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kBulkTopicShort = "Run a command once per line of a JSON Lines file (--bulk)";

constexpr std::string_view kBulkTopic = R"TOPIC(Run a command once per line of a JSON Lines file

Every command whose answer is a document takes --bulk FILE (- reads standard input): the command runs once for each line of FILE, at most --bulk-in-flight N calls under way at once (8 unless told, 1 to 64), started in the order of the lines, over one HTTP/2 connection or up to N kept HTTP/1.1 connections.

  vorn llm embeddings embed --model m --bulk in.jsonl --bulk-results out.jsonl
  vorn agents delete --bulk <(jq -c '{"agent-id": .id}' agents.jsonl)

A line:
  One JSON object of the command's own flags, each key a flag's long name without its dashes. The command line gives what every line shares (--model m, -H, --server-url); a line's key takes the place of the command line's value of that flag, a list's included. A blank line is counted and sends nothing.
    a text, enum or date flag  a string               {"agent-id":"a1"}
    a number                   a number               {"limit":50}
    a switch                   true or false          {"include-archived":true}
    a list                     an array of strings    {"user-ids":["u1","u2"]}
    a JSON flag                the JSON value itself  {"input":"hi"}, what --input '"hi"' gives
    body                       the body's JSON value  {"body":{"name":"n"}}; a string is what --body takes, so {"body":"@b.json"} reads that file
    a file, a list of files    a path, or an array    {"files":["a.pdf"]}
  Not a key: a global flag, a credential, help, schema, or a flag that makes a loop (--bulk..., --wait..., --all-pages, --max-items); nothing is read from standard input ("@-"). A line is named by its number (blank lines counted, as sed -n 17p counts) and its key, the first 16 hex digits of the SHA-256 of its bytes. Every line is checked before the first call, a body file read and parsed then, the other files it names opened: the bad lines are listed (the first 20, then how many more), nothing is sent, exit 2.

The records:
  Each line ends as one compact JSON record, appended in the order the lines end: to standard output, which then holds records only, or with --bulk-results FILE to that file, which a record of what the lines share opens (the command, its own flags, -H, the server and --jq; a secret as its SHA-256, no credential). A record has the line's number and key, its status, "http" when an answer came, "attempts" (the requests it sent), "ms", and the answer (compact, after --jq) or the error; a line that did not end ok says in "retry" whether a rerun sends it again. A "sent" record comes before the first send of a line that the send may apply (neither a GET, HEAD, PUT or DELETE, nor a line with its own Idempotency-Key); with --wait, a "created" record names the line's job. On a list, --all-pages or --max-items walks each line's pages: the answer is the walk's whole document as -o json writes it, of at most 1,000 items unless --max-items says; a walk stopped part-way ends "failed", "retry":true, with what arrived and, in its error's "hint", the flag that goes on from there.
  {"run":{"command":"vorn llm embeddings embed","inputs":{"model":"m"}}}
  {"line":1,"key":"402397da9d5fb35c","status":"sent"}
  {"line":1,"key":"402397da9d5fb35c","status":"ok","http":200,"attempts":1,"ms":8,"answer":{"object":"list",...}}
  {"line":3,"key":"737e4a3675860425","status":"sent"}
  {"line":3,"key":"737e4a3675860425","status":"failed","http":500,"attempts":1,"ms":9,"retry":false,"error":{...}}

Resume:
  Run the command again with the same --bulk-results FILE and it sends only what is left. A line whose last record is ok, or failed or unknown with "retry":false, is not sent again; a line left at "sent" (sent, no answer seen) may have been applied: it is recorded unknown, "retry":false, and not sent; a "created" line, or one whose wait ran out of time, has only its job read again (with --wait), never made again; every other line is sent. A last record cut short by a crash is taken off; a file holding anything else that is no record is refused and left as it is. A line edited since its record, a record past the input's end, or shared inputs other than the file records (--model m2 where it says m) refuse the rerun (exit 2); the wait, the output form, the time limit and the loop flags may change. One run at a time holds the file, which may not be the input; a file removed, replaced or cut short during the run ends it (exit 1), saying what a rerun would send again. --bulk-resend failed,unknown sends again the lines the file records as failed or unknown for good. Lines read from standard input or a pipe are read once: a rerun needs them in a file. Such lines are taken as they come (unless the run is a dry run or its results file already holds records): each starts once it is read, and one that does not check is recorded "invalid" with its refusal, nothing sent, while the run goes on (it counts as failed).

What is sent again:
  A line is sent once, except where the gateway says it did not act or the call is a read:
    a 429, or a 503 with Retry-After   sent again, whatever the method, after the pause the gateway names (else 1 s, doubling to 30 s); meanwhile no line starts, and the calls under way at once halve, growing back by one for each ten oks
    a failed connection                sent again after 1 s, doubling to 30 s, when it failed before the request was written (the name lookup, the connection or the TLS handshake failed)
    an HTTP/2 stream refused           sent again at once while the gateway answers other lines between its refusals, none of the six below; six in a row with no answer between end the line "unknown" ("retry":true)
    a read (GET, HEAD)                 also sent again after a 5xx, a time-out or a reset
  Six requests a line at most. Then, or at any other end, the line ends "failed" when the gateway answered, "unknown" when no answer came. Another 4xx is final ("retry":false), a 401 or 403 is not ("retry":true); after a 5xx or no answer, "retry":true for a read, a PUT, a DELETE, a line with its own Idempotency-Key, or a line no send of which may have been applied, else "retry":false. No new line starts after a 401 or 403 (exit 3), a refused certificate, a pause asked for longer than 10 minutes, 16 calls in a row that reached no gateway, or --bulk-max-failures N lines failed or unknown; --bulk-rate N starts at most N lines a second.

The end:
  Standard error ends with a summary ("bulk: 1,000 lines in 4.2 s: 996 ok, 3 failed (lines 18, 233, 901), 1 unknown (line 412)"; in agent mode, with -o json or with --jq, one JSON object) and, where anything is left, the command that sends it. --dry-run checks and previews every line a run would send, writing no record; --debug begins each line of a call's block with "[line 17] ".
  Exit codes: 0 every line ok, in this run or before; 1 a line failed, is unknown or was not sent, or the records could not be kept; 2 refused before anything was sent; 3 a 401 or 403 stopped the run; 128 + N after signal N (130 for Ctrl-C). A signal's code goes over 3, and 3 over 1.
  The first SIGINT, SIGTERM or SIGHUP starts no line and sends none again: a line waiting to be sent again ends with one record of its last answer or failure, the calls under way end (each within its --timeout), the reads of a --wait line stop at once (its record stays "created"; nothing is cancelled), the records and the summary are written, and the run ends by the signal; a terminal's progress line says meanwhile how many calls it waits for. A second signal ends it at once: the calls it cut are recorded, and a terminal or a standard error sent to a file says so.
)TOPIC";

// A table row's last column narrower than this goes under the row, a little in from its start.
constexpr int kNarrowestColumn = 20;
constexpr int kUnderRowIndent = 4;

// Whether a word is punctuation alone (the close of a quote that ends in a space, "[line 17] "), which stays on the
// line of the word before it.
bool PunctuationAlone(std::string_view word) {
  return std::none_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c & 0x80) != 0;
  });
}

// The next word of text, with the punctuation alone that follows it; text is left after it and its space.
std::string_view NextWord(std::string_view& text) {
  size_t end = text.find(' ');
  while (end != std::string_view::npos) {
    const size_t next = text.find(' ', end + 1);
    const std::string_view after = text.substr(end + 1, next == std::string_view::npos ? next : next - end - 1);
    if (after.empty() || !PunctuationAlone(after)) break;
    end = next;
  }
  const std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return word;
}

// The next word of a command, a quoted run of it (spaces and all) kept whole; text is left after it and its space.
std::string_view NextShellWord(std::string_view& text) {
  char quote = 0;
  size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ') {
      break;
    }
  }
  const std::string_view word = text.substr(0, end);
  text = end < text.size() ? text.substr(end + 1) : std::string_view();
  return word;
}

// Appends the words of text (separated by single spaces) after head, filling lines of at most width cells; each
// line after the first starts with hang spaces. A word wider than a line stays whole on a line of its own. A command
// (command: true) ends each line it goes on from with " \\", so that it still pastes into a shell as one.
void FillWords(std::string& out, std::string head, size_t hang, std::string_view text, int width,
               bool command = false) {
  constexpr std::string_view kGoesOn = " \\";
  const int room = command ? width - static_cast<int>(kGoesOn.size()) : width;
  std::string line = std::move(head);
  int cells = tui::Width(line);
  bool lineHasWord = false;
  while (!text.empty()) {
    const std::string_view word = command ? NextShellWord(text) : NextWord(text);
    if (word.empty()) continue;
    const int wordCells = tui::Width(word);
    if (lineHasWord && cells + 1 + wordCells > room) {
      out += line;
      if (command) out += kGoesOn;
      out += '\n';
      line.assign(hang, ' ');
      cells = static_cast<int>(hang);
      lineHasWord = false;
    }
    if (lineHasWord) {
      line += ' ';
      ++cells;
    }
    line += word;
    cells += wordCells;
    lineHasWord = true;
  }
  out += line;
  out += '\n';
}

// Appends one line of a topic, filled to width: a paragraph, a table row, or an example command.
void FlowLine(std::string& out, std::string_view line, size_t indent, int width) {
  // A table row's columns are apart by two spaces or more: what comes before its last column stays as written, and
  // the last column's text goes on under itself.
  size_t column = indent;
  for (size_t gap = line.find("  ", indent); gap != std::string_view::npos; gap = line.find("  ", column)) {
    column = std::min(line.find_first_not_of(' ', gap), line.size());
  }
  // An example command goes on a little further in, as a shell's continued line is written.
  if (column == indent && line.substr(indent).starts_with("vorn ")) {
    FillWords(out, std::string(line.substr(0, indent)), indent + kUnderRowIndent, line.substr(indent), width, true);
    return;
  }
  std::string head(line.substr(0, column));
  size_t hang = static_cast<size_t>(tui::Width(head));
  if (column > indent && width - static_cast<int>(hang) < kNarrowestColumn) {
    const std::string_view before = TrimRightSpace(head);
    // Columns before the last that the window cannot hold either go under each other the same way: a row of its
    // own, one column short.
    if (tui::Width(before) > width) {
      FlowLine(out, before, indent, width);
    } else {
      out += before;
      out += '\n';
    }
    hang = indent + kUnderRowIndent;
    head.assign(hang, ' ');
  }
  FillWords(out, std::move(head), hang, line.substr(column), width);
}

}  // namespace

std::string FlowHelpTopic(std::string_view text, int width) {
  std::string out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const size_t indent = std::min(line.find_first_not_of(' '), line.size());
    if (indent == line.size()) {
      out += '\n';
      continue;
    }
    FlowLine(out, line, indent, width);
  }
  return out;
}

int HelpTopicColumns(const ProcessEnv& process, std::ostream& out) {
  return WindowColumns(process.windowSize, StreamDescriptor(out));
}

void initHelpTopics(cmdline::Command& root) {
  auto bulk = std::make_unique<cmdline::Command>("bulk", kBulkTopicShort);
  bulk->SetLong(kBulkTopic);
  bulk->SetHelpFunc([](cmdline::Command& cmd, const cmdline::Args&) {
    std::ostream& out = cmd.OutOrStdout();
    out << FlowHelpTopic(cmd.Long(), HelpTopicColumns(flagutil::ProcessOf(cmd), out));
  });
  root.AddCommand(std::move(bulk));
}

}  // namespace vorn::cli
