// Every builtin that libjq lists (and the internal ones its regex matching and text search are made of), called
// with arguments of its arity over inputs of every kind: no call may crash or abort the process or run without
// end, and each run ends as a command can end (results, a jq error or a halt), so a jq program can only give the
// exit codes 0 to 3. The programs run in a child process whose every run is bounded in time and memory; a run that
// breaks a bound or kills the child is narrowed down to the calls that did it. Meant to be run in the sanitizer
// build as well.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "output/jq.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vorn::output {
namespace {

// The arguments each parameter takes in turn, in every combination: every kind of value, and numbers on both sides
// of 0.
const std::vector<std::string> kArgs = {".", "null", "1", "-1", "\"a\"", "[1]", "{}"};

// The values libjq's own faults were found with, each given to every parameter in turn (the other parameters take
// each of kOthers): numbers no int, time or index holds, texts with characters of several bytes, the empty text
// and patterns that match empty, and paths that slice at nan. A call takes them through $s, bound to each in turn.
const std::vector<std::string> kSpecials = {
    "nan",
    "infinite",
    "-infinite",
    "1e17",
    "-1e17",
    "1e19",
    "-1e19",
    "1e308",
    "-1e308",
    "-0",
    R"("")",
    R"("Zoë ü\u0085")",
    R"(" *")",
    R"("[a-z]*")",
    R"("(?<n>x)?")",
    R"("\\b")",
    R"("^")",
    R"("g")",
    R"([{"start": nan, "end": null}])",
    R"([{"start": 0, "end": nan}])",
    R"([[{"start": nan, "end": null}]])",
};
// A regex builtin finds all matches with "g".
const std::vector<std::string> kOthers = {".", "null", "\"g\""};

// The inputs, as JSON; "@nan", "@infinite" and "@-infinite" stand for the numbers JSON has no text for.
const std::vector<std::string> kInputs = {
    R"({"a":1,"b":[1,"x"]})",
    R"("a")",
    "1",
    R"([1,"a"])",
    R"("")",
    R"("Zoë ü\u0085")",
    R"(["Zoë ü", ""])",
    "-0",
    "1e17",
    "-1e17",
    "1e19",
    "1e308",
    "-1e308",
    R"("@nan")",
    R"("@infinite")",
    R"("@-infinite")",
    "[1e17,0,1,0,0,0,0,0]",
    R"([2024,0,1,0,0,"@nan",0,0])",
};
constexpr std::string_view kDecodeInput =
    R"jq(walk(if . == "@nan" then nan elif . == "@infinite" then infinite elif . == "@-infinite" then -infinite )jq"
    R"jq(else . end))jq";

// Internal builtins the listed ones are made of, which a program may call as well.
const std::vector<std::string> kInternal = {"_match_impl/3", "_strindices/1"};

// Formats are builtins too, though builtins does not list them.
const std::vector<std::string> kFormats = {"@text", "@json",   "@html",    "@uri",    "@csv",    "@tsv",
                                           "@sh",   "@base64", "@base64d", "@base32", "@base32d"};

// Calls that ask for work beyond any bound, which is what they are for and not a fault: they are made only when the
// parameter's value keeps (a jq condition on it).
struct Departure {
  std::string builtin;
  size_t param;
  std::string keeps;
  std::string why;
};
const std::vector<Departure> kDepartures = {
    {"combinations/1", 0, R"jq(type != "number" or isnan or . < 1e17)jq",
     "a count of 1e17 and more asks for that many copies of the input"},
    {"jn/2", 0, R"jq(type != "number" or ((isnan | not) and fabs < 2147483648))jq",
     "the C library's Bessel function of the first kind takes time in proportion to its order: seconds at 2^31, "
     "where libjq's cast to int puts every order beyond it"},
};

// until never ends with a condition that is never true.
bool endless(const std::string& name, size_t param, const std::string& arg) {
  return name == "until" && param == 0 && arg == "null";
}

// One call: its text, whether it takes the special values through $s (each in turn, or the one given), and the
// condition it is made on (a departure's).
struct Call {
  std::string text;
  bool special = false;
  std::string keeps;
  std::optional<size_t> value;
};

std::string callText(const std::string& name, const std::vector<std::string>& args) {
  std::string call = name;
  for (size_t i = 0; i < args.size(); ++i) call += (i == 0 ? "(" : "; ") + args[i];
  if (!args.empty()) call += ")";
  return call;
}

// Every combination of kArgs; then each parameter in turn over the special values, the others over kOthers.
std::vector<Call> callsOf(const std::string& name, size_t arity) {
  std::vector<Call> calls;
  const std::string builtin = name + "/" + std::to_string(arity);
  // Each parameter's value in a combination: one of choices, or $s.
  auto combine = [&](const std::vector<std::string>& choices, std::optional<size_t> special) {
    size_t total = 1;
    for (size_t i = 0; i < arity; ++i) {
      if (i != special) total *= choices.size();
    }
    for (size_t combination = 0; combination < total; ++combination) {
      std::vector<std::string> args;
      size_t rest = combination;
      bool skip = false;
      for (size_t i = 0; i < arity; ++i) {
        if (i == special) {
          args.push_back("$s");
          continue;
        }
        args.push_back(choices[rest % choices.size()]);
        rest /= choices.size();
        skip = skip || endless(name, i, args.back());
      }
      if (skip) continue;
      Call call{callText(name, args), special.has_value(), "", std::nullopt};
      for (const Departure& d : kDepartures) {
        if (d.builtin == builtin) call.keeps = "(" + args.at(d.param) + ") | " + d.keeps;
      }
      calls.push_back(std::move(call));
    }
  };
  combine(kArgs, std::nullopt);
  for (size_t param = 0; param < arity; ++param) combine(kOthers, param);
  return calls;
}

// A program: calls whose errors are caught, counted in an array, or one call that may end the program (a halt).
struct Program {
  std::vector<Call> calls;
  bool halts = false;
};

std::string programText(const Program& p) {
  std::string specials;
  for (const std::string& v : kSpecials) specials += (specials.empty() ? "" : ", ") + v;
  // The number of a call's results (at most 20: generators such as repeat, range, recurse and while may go on for
  // ever), or -1 for an error; defined once, which compiles several times faster than the same in every call.
  std::string text = "def _counted(f): try ([limit(20; f)] | length) catch -1; [" + specials + "] as $specials | " +
                     std::string(kDecodeInput) + " | ";
  auto bound = [](const Call& c, std::string body) {
    if (!c.keeps.empty()) body = "(if " + c.keeps + " then " + body + " else -2 end)";
    if (c.value) return "($specials[" + std::to_string(*c.value) + "] as $s | " + body + ")";
    if (c.special) return "[$specials[] as $s | " + body + "]";
    return body;
  };
  if (p.halts) return text + bound(p.calls.at(0), "(" + p.calls.at(0).text + ")");
  text += "[";
  for (size_t i = 0; i < p.calls.size(); ++i) {
    if (i) text += ", ";
    text += bound(p.calls[i], "_counted(" + p.calls[i].text + ")");
  }
  return text + "]";
}

std::string describe(const Call& c) {
  if (c.value) return "$s = " + kSpecials[*c.value] + " | " + c.text;
  if (c.special) return c.text + " for each special $s";
  return c.text;
}

// How a run ended when it did not end as a command may (results, a jq error, or a halt with the exit code 0 or 1).
std::string uncleanEnd(const Result<JqOutput>& run) {
  if (!run) return run.error().Text().rfind("jq error: ", 0) == 0 ? "" : run.error().Text();
  if (run->halt && run->halt->exitCode != 0 && run->halt->exitCode != 1) {
    return "halted with the exit code " + std::to_string(run->halt->exitCode);
  }
  return "";
}

// What a run may take: far more than any takes on a loaded machine under the sanitizer, far less than a loop
// without end reaches.
constexpr std::chrono::seconds kRunTime{60};
constexpr long kMemoryMiB = 2048;

// One program over one input, and what became of it when it did not end cleanly.
struct Job {
  size_t program;
  size_t input;
};
struct Failure {
  Job job;
  std::string how;
};

void writeLine(int fd, std::string line) {
  line += '\n';
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

// The child: runs the jobs from the first on, saying which it starts and how each that ends unclean ended.
[[noreturn]] void runChild(int fd, const std::vector<std::string>& programs, const std::vector<Job>& jobs,
                           size_t first) {
  std::ostringstream diagnostics;  // what the programs write themselves (debug, stderr)
  for (size_t j = first; j < jobs.size(); ++j) {
    writeLine(fd, "run " + std::to_string(j));
    std::string how = uncleanEnd(ApplyJqFilter(kInputs[jobs[j].input], programs[jobs[j].program], diagnostics));
    diagnostics.str("");
    for (char& c : how) {
      if (c == '\n') c = ' ';
    }
    if (!how.empty()) writeLine(fd, "bad " + std::to_string(j) + " " + how);
  }
  writeLine(fd, "done");
  _exit(0);
}

long residentMiB(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Runs the jobs in a child process; after a child that crashed or broke a bound, another goes on with the rest.
std::vector<Failure> runJobs(const std::vector<Program>& programs, const std::vector<Job>& jobs) {
  std::vector<std::string> texts;
  for (const Program& p : programs) texts.push_back(programText(p));
  std::vector<Failure> failures;
  size_t next = 0;
  while (next < jobs.size()) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return failures;
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      return failures;
    }
    if (pid == 0) {
      // A child the sweep no longer watches (its test was ended) must not run on.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(3);
      close(fds[0]);
      runChild(fds[1], texts, jobs, next);
    }
    close(fds[1]);
    std::string pending;
    std::optional<size_t> current;
    auto started = std::chrono::steady_clock::now();
    bool done = false;
    std::string how;
    for (;;) {
      pollfd watched{fds[0], POLLIN, 0};
      if (poll(&watched, 1, 100) > 0) {
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
          const std::string line = pending.substr(0, end);
          if (line.starts_with("run ")) {
            current = std::stoul(line.substr(4));
            started = std::chrono::steady_clock::now();
          } else if (line.starts_with("bad ")) {
            const size_t space = line.find(' ', 4);
            failures.push_back({jobs[std::stoul(line.substr(4, space - 4))], line.substr(space + 1)});
          } else if (line == "done") {
            done = true;
          }
        }
      }
      if (!current || done) continue;
      if (std::chrono::steady_clock::now() - started > kRunTime) {
        how = "still running after " + std::to_string(kRunTime.count()) + " s";
      } else if (residentMiB(pid) > kMemoryMiB) {
        how = "holding more than " + std::to_string(kMemoryMiB) + " MiB";
      }
      if (!how.empty()) {
        kill(pid, SIGKILL);
        break;
      }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (done && WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
    if (how.empty()) {
      how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exited with " + std::to_string(WEXITSTATUS(status));
    }
    const size_t stuck = current.value_or(next);
    failures.push_back({jobs[stuck], how});
    next = stuck + 1;
  }
  return failures;
}

// Reports the calls that make a failed job fail on their own, each special value of one that takes them.
void narrow(const Program& program, size_t input, const std::string& how) {
  std::vector<Program> singles;
  for (const Call& c : program.calls) singles.push_back({{c}, program.halts});
  std::vector<Job> jobs;
  for (size_t i = 0; i < singles.size(); ++i) jobs.push_back({i, input});
  const std::vector<Failure> failed = runJobs(singles, jobs);
  if (failed.empty()) {
    ADD_FAILURE() << "a program of " << program.calls.size() << " calls from " << describe(program.calls.front())
                  << " over " << kInputs[input] << ": " << how << " (no call alone does)";
  }
  for (const Failure& f : failed) {
    const Call& call = singles[f.job.program].calls.front();
    std::vector<Program> values;
    if (call.special) {
      for (size_t v = 0; v < kSpecials.size(); ++v) {
        Call one = call;
        one.value = v;
        values.push_back({{one}, program.halts});
      }
    }
    std::vector<Job> valueJobs;
    for (size_t i = 0; i < values.size(); ++i) valueJobs.push_back({i, input});
    const std::vector<Failure> valueFailed = values.empty() ? std::vector<Failure>{} : runJobs(values, valueJobs);
    if (valueFailed.empty()) {
      ADD_FAILURE() << describe(call) << " over " << kInputs[input] << ": " << f.how;
    }
    for (const Failure& vf : valueFailed) {
      ADD_FAILURE() << describe(values[vf.job.program].calls.front()) << " over " << kInputs[input] << ": " << vf.how;
    }
  }
}

// The builtins libjq lists, read as a jq program reads them; empty when the listing fails, which
// JqSweep.ListsItsBuiltins reports.
std::vector<std::string> listedBuiltins() {
  std::ostringstream diagnostics;
  auto listed = ApplyJqFilter("null", "builtins[]", diagnostics);
  std::vector<std::string> builtins;
  if (!listed) return builtins;
  for (const JqResult& r : listed->results) {
    if (r.str) builtins.push_back(*r.str);
  }
  return builtins;
}

TEST(JqSweep, ListsItsBuiltins) {
  std::ostringstream diagnostics;
  auto listed = ApplyJqFilter("null", "builtins[]", diagnostics);
  ASSERT_TRUE(listed) << listed.error().Text();
  ASSERT_GT(listed->results.size(), 200u);
  for (const JqResult& r : listed->results) {
    ASSERT_TRUE(r.str) << r.json;
    ASSERT_NE(r.str->rfind('/'), std::string::npos) << *r.str;
  }
}

// One case per builtin ("name/arity"), per internal builtin and per format, so that the cases can run side by
// side.
std::vector<std::string> sweptBuiltins() {
  std::vector<std::string> all = kInternal;
  for (std::string& b : listedBuiltins()) all.push_back(std::move(b));
  for (const std::string& format : kFormats) all.push_back(format);
  return all;
}

// A case's name: the builtin's, every character that is neither a letter nor a digit as "_" ("ltrimstr/1" as
// ltrimstr_1, "@base64d" as _base64d).
std::string caseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class EveryBuiltin : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryBuiltin, OverEveryKindOfInput) {
#if defined(__SANITIZE_ADDRESS__)
  // libjq 1.6 leaks on some of its error paths ("a" | ltrimstr(1) keeps its argument), which would end the
  // sanitizer's run: what the sweep allocates is left out of leak detection (the children end without a check).
  // The other jq tests and the cases keep it, for the layer's own handling of jq values.
  __lsan::ScopedDisabler noLeakDetection;
#endif
  const std::string& entry = GetParam();
  std::vector<Call> caught;  // calls whose errors are caught, run many to a program
  std::vector<Program> programs;
  if (entry.starts_with('@')) {
    caught.push_back({entry, false, "", std::nullopt});
  } else {
    const size_t slash = entry.rfind('/');
    ASSERT_NE(slash, std::string::npos) << entry;
    const std::string name = entry.substr(0, slash);
    for (Call& call : callsOf(name, std::stoul(entry.substr(slash + 1)))) {
      if (!name.starts_with("halt")) {
        caught.push_back(std::move(call));
        continue;
      }
      // A halt ends the program: one to a program, and one special value to it.
      if (!call.special) {
        programs.push_back({{std::move(call)}, true});
        continue;
      }
      for (size_t v = 0; v < kSpecials.size(); ++v) {
        Call one = call;
        one.value = v;
        programs.push_back({{std::move(one)}, true});
      }
    }
  }
  for (const Departure& d : kDepartures) {
    if (d.builtin != entry) continue;
    std::cout << "[ departure ] " << d.builtin << " is called only where its parameter " << d.param << " keeps "
              << d.keeps << ": " << d.why << "\n";
  }

  // A few hundred calls to a program: each program is compiled once and kept, as every expression of a run is.
  constexpr size_t kCallsPerProgram = 400;
  for (size_t i = 0; i < caught.size(); i += kCallsPerProgram) {
    Program p;
    for (size_t j = i; j < std::min(caught.size(), i + kCallsPerProgram); ++j) p.calls.push_back(caught[j]);
    programs.push_back(std::move(p));
  }

  std::vector<Job> jobs;
  for (size_t p = 0; p < programs.size(); ++p) {
    for (size_t i = 0; i < kInputs.size(); ++i) jobs.push_back({p, i});
  }
  for (const Failure& f : runJobs(programs, jobs)) narrow(programs[f.job.program], f.job.input, f.how);
}

INSTANTIATE_TEST_SUITE_P(JqSweep, EveryBuiltin, ::testing::ValuesIn(sweptBuiltins()), caseName);

}  // namespace
}  // namespace vorn::output
