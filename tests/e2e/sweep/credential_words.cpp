// The credential-word rule swept over a few commands of each kind: every value flag they take is given a credential
// flag as its value in every spelling (attached, separate, misspelt, typographic dashes), and every credential flag
// is misspelt on its own; the key is in no output, no request and no file, and the run is refused (exit 2). The same
// flags given ordinary words that only sound like credentials take them as the old parser did: the separate and the
// attached form give the same result, byte for byte.
//
//   e2e_credential_words                                   both sweeps
//   e2e_credential_words --gtest_filter='*Ordinary*'       the ordinary words alone
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "flagutil/credential_names.h"
#include "cmdline/command.h"
#include "runner/child.h"
#include "runner/home.h"
#include "runner/mock_gateway.h"

#ifndef VORN_BINARY
#error "VORN_BINARY must name the vorn executable"
#endif

namespace vorn::e2e::credentialwords {
namespace {

// A key that appears nowhere else: any byte of it in an output, a request or a file is the rule broken.
constexpr std::string_view kKey = "sk-UNIQUE7f3q9Zk";
constexpr std::string_view kBearer = "sweep-configured-token";

// The commands swept, one of each kind, with the flags that fill their required inputs (so that an ordinary word's
// run reaches its preview).
struct Kind {
  const char* what;
  std::vector<std::string> words;
  std::vector<std::string> required;
};
const Kind kKinds[] = {
    {"a list", {"agents", "list"}, {}},
    {"a create with a body", {"agents", "create"}, {"--name", "n", "--model", "m"}},
    {"a get whose id has a shorthand", {"llm", "batches", "get"}, {"--batch-id", "b1"}},
    {"a command with its own credential flag", {"session", "exchange-session-token"}, {"-a", "https://gw.test"}},
    {"another with its own credential flag",
     {"analytics", "capture"},
     {"-i", "k1", "--events", R"([{"event_name":"e"}])"}},
    {"a local command", {"configure"}, {}},
};

// Words that only sound like credentials: ordinary values wherever they stand.
const std::vector<std::string> kOrdinaryWords = {"--keyword",   "--max-tokens", "--session-id",
                                                 "--author",    "--tokens",     "--authority",
                                                 "--secretary", "-tokens",      "--keyword=x"};

struct Target {
  const Kind* kind;
  std::vector<const cmdline::Flag*> valueFlags;  // every flag that takes a value, global ones included
  std::vector<std::string> credentials;          // the credential flags a word may name: its own, and another's
};

struct Tree {
  std::unique_ptr<cmdline::Command> root;
  std::vector<Target> targets;
  std::string problem;
};

cmdline::Command* FindCommand(cmdline::Command& root, const std::vector<std::string>& words) {
  cmdline::Command* c = &root;
  for (const std::string& w : words) {
    c = c->FindChild(w);
    if (c == nullptr) return nullptr;
  }
  return c;
}

const Tree& LoadTree() {
  static const Tree* tree = [] {
    auto* t = new Tree();
    auto root = cli::NewRootCommand();
    if (!root) {
      t->problem = root.error().Text();
      return t;
    }
    t->root = std::move(*root);
    // A credential flag of another command, which no command swept here holds.
    const std::vector<std::string>& everywhere = flagutil::TreeCredentials().everywhere;
    for (const Kind& kind : kKinds) {
      cmdline::Command* cmd = FindCommand(*t->root, kind.words);
      if (cmd == nullptr) {
        t->problem = "no command " + fmt::format("{}", fmt::join(kind.words, " "));
        return t;
      }
      cmd->InitDefaultHelpFlag();
      Target target{&kind, {}, {}};
      for (const cmdline::Flag* f : cmd->Flags().Flags()) {
        if (f->credential) {
          target.credentials.push_back(f->name);
        } else if (f->noOptDefVal.empty()) {
          target.valueFlags.push_back(f);
        }
      }
      for (const std::string& name : everywhere) {
        if (cmd->Flags().Lookup(name) == nullptr) {
          target.credentials.push_back(name);
          break;
        }
      }
      t->targets.push_back(std::move(target));
    }
    return t;
  }();
  return *tree;
}

// One run: before, the command's words, the gateway's address (so that a request, were one sent, reaches it),
// after.
struct Job {
  const Target* target;
  std::vector<std::string> before;
  std::vector<std::string> after;

  std::vector<std::string> Args(const std::string& server) const {
    std::vector<std::string> out = before;
    out.insert(out.end(), target->kind->words.begin(), target->kind->words.end());
    out.insert(out.end(), {"--server-url", server});
    out.insert(out.end(), after.begin(), after.end());
    return out;
  }
};

struct Seen {
  ChildResult run;
  std::vector<RecordedRequest> requests;
  std::string files;  // every file the run left in its home directory, joined
};

std::string HomeFiles(const std::string& home) {
  std::string all;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(home, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

Seen RunOne(const Job& job, MockGateway& gateway) {
  Seen seen;
  TempHome home;
  ChildCommand child;
  child.program = VORN_BINARY;
  child.args = job.Args(gateway.baseUrl());
  child.env = ChildEnvironment(home.path(), {{"VORN_BEARER_AUTH", std::string(kBearer)}});
  child.cwd = home.path();
  gateway.Begin({});
  seen.run = RunChild(child);
  seen.requests = gateway.End();
  // Each worker has a gateway of its own: its address is written one way, so that runs compare.
  for (std::string* text : {&seen.run.out, &seen.run.err}) {
    for (size_t at; (at = text->find(gateway.baseUrl())) != std::string::npos;) {
      text->replace(at, gateway.baseUrl().size(), "{server}");
    }
  }
  seen.files = HomeFiles(home.path());
  return seen;
}

std::vector<Seen> RunAll(const std::vector<Job>& jobs, std::string& error) {
  static std::vector<MockGateway*> gateways = [] {
    std::vector<MockGateway*> all;
    const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
    for (size_t i = 0; i < n; ++i) {
      auto* g = new MockGateway();
      if (!g->Start()) {
        delete g;
        break;
      }
      all.push_back(g);
    }
    return all;
  }();
  std::vector<Seen> seen(jobs.size());
  if (gateways.empty()) {
    error = "the mock gateway does not start";
    return seen;
  }
  std::atomic<size_t> next = 0;
  std::vector<std::thread> workers;
  for (size_t w = 0; w < std::min(gateways.size(), jobs.size()); ++w) {
    workers.emplace_back([&, gateway = gateways[w]] {
      for (size_t i = next++; i < jobs.size(); i = next++) seen[i] = RunOne(jobs[i], *gateway);
    });
  }
  for (std::thread& w : workers) w.join();
  return seen;
}

std::string Line(const std::vector<std::string>& args) {
  std::string out = "vorn";
  for (const std::string& a : args) out += " '" + a + "'";
  return out;
}

// The words that give flag (its long form, or its shorthand) a credential flag as its value, in every spelling.
std::vector<std::vector<std::string>> ValueSpellings(const cmdline::Flag& flag, const std::string& credential) {
  const std::string c = credential;
  const std::string k(kKey);
  const std::string f = "--" + flag.name;
  std::vector<std::vector<std::string>> out = {
      {f + "=--" + c + "=" + k},    {f, "--" + c + "=" + k},           {f, "--" + c, k},
      {f + "=--" + c, k},           {f + "=\u2014" + c + "=" + k},     {f, "-" + c + "=" + k},
      {f, "\u2013-" + c, k},        {f, "\u2212\u2212" + c + "=" + k}, {f + "=" + c + "=" + k},
      {f + "=-x=--" + c + "=" + k},
  };
  if (flag.shorthand) {
    const std::string s = "-" + std::string(1, flag.shorthand);
    out.push_back({s + "--" + c + "=" + k});
    out.push_back({s + "=--" + c + "=" + k});
    out.push_back({s, "--" + c, k});
    out.push_back({s + "\u2014" + c, k});
  }
  return out;
}

// A credential flag written in any spelling but its own, or given a value that is not one.
std::vector<std::vector<std::string>> MisSpellings(const std::string& c) {
  const std::string k(kKey);
  std::string capital = c;
  capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
  return {
      {"-" + c + "=" + k},
      {"-" + c, k},
      {"\u2014" + c + "=" + k},
      {"\u2013-" + c, k},
      {"\u2212\u2212" + c, k},
      {"---" + c + "=" + k},
      {"--" + capital + "=" + k},
      {"--" + c + "=--" + c, k},
      {"--" + c, "--", k},
      {"--" + c, "--" + c + "=" + k},
      {"--" + c + "=-" + c + "=" + k},
  };
}

std::vector<std::string> Joined(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> out;
  for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

std::string Failures(const std::string& line, const std::vector<std::string>& failures) {
  std::string msg = line;
  for (const std::string& f : failures) msg += "\n  - " + f;
  return msg;
}

TEST(CredentialWords, NeverQuotedNeverSentInAnySpelling) {
  const Tree& tree = LoadTree();
  ASSERT_TRUE(tree.problem.empty()) << tree.problem;
  const std::vector<std::string> agent = {"--agent-mode"}, debug = {"--debug"}, none;
  std::vector<Job> jobs;
  for (const Target& t : tree.targets) {
    for (const std::string& c : t.credentials) {
      for (const cmdline::Flag* f : t.valueFlags) {
        for (const auto& spelling : ValueSpellings(*f, c)) jobs.push_back({&t, {}, spelling});
      }
      for (const auto& spelling : MisSpellings(c)) {
        jobs.push_back({&t, {}, spelling});
        // Before the command words too, and where the refusal is rendered in another form.
        jobs.push_back({&t, spelling, {}});
        jobs.push_back({&t, agent, spelling});
        jobs.push_back({&t, {}, Joined({&debug, &spelling})});
      }
    }
  }
  std::string error;
  const std::vector<Seen> seen = RunAll(jobs, error);
  ASSERT_TRUE(error.empty()) << error;
  size_t refused = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Seen& s = seen[i];
    std::vector<std::string> failures;
    if (!s.run.startError.empty()) failures.push_back("did not start: " + s.run.startError);
    if (s.run.exitCode != 2) failures.push_back(fmt::format("exit {}, not 2", s.run.exitCode));
    for (const auto& [name, text] : {std::pair{"stdout", &s.run.out}, std::pair{"stderr", &s.run.err}}) {
      if (text->find(kKey) != std::string::npos) failures.push_back(fmt::format("{} shows the key: {}", name, *text));
    }
    if (!s.requests.empty()) failures.push_back(fmt::format("{} requests sent", s.requests.size()));
    if (s.files.find(kKey) != std::string::npos) failures.push_back("a file holds the key");
    if (failures.empty()) {
      ++refused;
      continue;
    }
    ADD_FAILURE() << Failures(Line(jobs[i].Args("{server}")), failures);
  }
  std::cout << fmt::format("[ refused  ] {} of {} runs over {} commands\n", refused, jobs.size(), tree.targets.size());
}

// Each value flag given each ordinary word, separate and attached, long and short, under --dry-run: one result for
// all forms, since no form of an ordinary word is judged by its name; none says "credential".
TEST(CredentialWords, OrdinaryWordsAreValuesInEveryForm) {
  const Tree& tree = LoadTree();
  ASSERT_TRUE(tree.problem.empty()) << tree.problem;
  std::vector<Job> jobs;
  std::vector<size_t> firstOf;  // the job each job's result is compared with
  for (const Target& t : tree.targets) {
    const std::vector<std::string>& required = t.kind->required;
    for (const cmdline::Flag* f : t.valueFlags) {
      for (const std::string& word : kOrdinaryWords) {
        const size_t first = jobs.size();
        const std::string l = "--" + f->name;
        std::vector<std::vector<std::string>> forms = {{l, word}, {l + "=" + word}};
        if (f->shorthand) {
          const std::string s = "-" + std::string(1, f->shorthand);
          forms.push_back({s, word});
          forms.push_back({s + "=" + word});
        }
        for (auto& form : forms) {
          form.push_back("--dry-run");
          jobs.push_back({&t, {}, Joined({&required, &form})});
          firstOf.push_back(first);
        }
      }
    }
  }
  std::string error;
  const std::vector<Seen> seen = RunAll(jobs, error);
  ASSERT_TRUE(error.empty()) << error;
  size_t same = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Seen& s = seen[i];
    const Seen& first = seen[firstOf[i]];
    std::vector<std::string> failures;
    if (!s.run.startError.empty()) failures.push_back("did not start: " + s.run.startError);
    if (s.run.err.find("credential flag") != std::string::npos)
      failures.push_back("refused as a credential: " + s.run.err);
    if (s.run.exitCode != first.run.exitCode) {
      failures.push_back(fmt::format("exit {}, the separate form's {}", s.run.exitCode, first.run.exitCode));
    }
    if (s.run.out != first.run.out) failures.push_back("stdout differs from the separate form's:\n" + s.run.out);
    if (s.run.err != first.run.err) {
      failures.push_back("stderr differs from the separate form's:\n" + s.run.err + "\n---\n" + first.run.err);
    }
    if (!s.requests.empty()) failures.push_back("a dry run sent a request");
    if (failures.empty()) {
      ++same;
      continue;
    }
    ADD_FAILURE() << Failures(Line(jobs[i].Args("{server}")), failures);
  }
  std::cout << fmt::format("[ same     ] {} of {} runs over {} commands\n", same, jobs.size(), tree.targets.size());
}

}  // namespace
}  // namespace vorn::e2e::credentialwords

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
