// search_operations' ranking: the terms (stemming, the verbs agents say), the ranked answer and its note, and the
// tasks of search_tasks.tsv, where the search ranks the tool meant at least as well as a plain BM25 over names,
// paths and summaries.
#include "mcp/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/strings.h"
#include "mcp/catalogue.h"
#include "mcp/search_lexicon.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

std::vector<const Tool*> EveryTool() {
  std::vector<const Tool*> out;
  for (const Tool& t : AllTools()) out.push_back(&t);
  return out;
}

std::vector<std::string> RankedNames(std::span<const Tool* const> tools) {
  std::vector<std::string> out;
  for (const Tool* t : tools) out.push_back(t->name);
  return out;
}

TEST(Search, StemsTakeOffPluralAndVerbEndings) {
  const std::vector<std::pair<std::string, std::string>> same = {
      {"batches", "batch"},
      {"policies", "policy"},
      {"jobs", "job"},
      {"Tokens", "token"},
      {"tuning", "tune"},
      {"stopped", "stop"},
      {"stopping", "stops"},
      {"created", "creates"},
      {"creating", "create"},
      {"deleted", "delete"},
      {"embeddings", "embed"},
      {"boxes", "box"},
      {"running", "runs"},
      {"caches", "cache"},
      {"messages", "message"},
      {"updating", "update"},
      {"completions", "completion"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(Stem(a), Stem(b)) << a << " " << b;
  // Conservative: what only looks like an ending stays.
  for (const std::string word : {"status", "analysis", "access", "bus", "thing", "red", "ring", "need", "embed"}) {
    EXPECT_EQ(Stem(word), word);
  }
  EXPECT_EQ(Terms("GetMetricHistory of the run_id"),
            (std::vector<std::string>{"get", "metric", "history", "run", "id"}));
}

TEST(Search, AgentsVerbsStandForTheOperationsVerbs) {
  const auto verbs = [](std::string_view word) {
    std::vector<std::string> out;
    for (std::string_view v : VerbsFor(Stem(word))) out.emplace_back(v);
    return out;
  };
  for (const std::string word : {"stop", "abort", "kill", "stopping"}) {
    EXPECT_EQ(verbs(word).front(), Stem("cancel")) << word;
  }
  EXPECT_EQ(verbs("remove").front(), Stem("delete"));
  for (const std::string word : {"show", "read", "fetch"}) EXPECT_EQ(verbs(word).front(), Stem("get")) << word;
  for (const std::string word : {"add", "make", "new"}) EXPECT_EQ(verbs(word).front(), Stem("create")) << word;
  for (const std::string word : {"change", "edit", "set"}) EXPECT_EQ(verbs(word).front(), Stem("update")) << word;
  EXPECT_EQ(verbs("rotate").front(), Stem("regenerate"));
  EXPECT_TRUE(verbs("batch").empty());
}

TEST(Search, RanksByEveryWordNoneRequired) {
  const std::vector<const Tool*> all = EveryTool();
  // The best first; a word no operation has takes nothing away.
  EXPECT_EQ(SearchTools(all, "cancel batch", "", 10).front()->name, "llm_batches_cancel");
  EXPECT_EQ(SearchTools(all, "cancel batch xyzzy-nothing", "", 10).front()->name, "llm_batches_cancel");
  EXPECT_EQ(SearchTools(all, "BATCHES Cancel", "", 10).front()->name, "llm_batches_cancel");
  EXPECT_EQ(SearchTools(all, "stop fine-tuning job", "", 10).front()->name, "llm_fine-tuning_cancel");
  EXPECT_EQ(SearchTools(all, "fine_tuning/jobs pause", "", 10).front()->name, "llm_fine-tuning_pause");  // the path
  EXPECT_EQ(SearchTools(all, "approve deny", "", 10).front()->name,
            "agent-runs_decide-agent-run-mcp-approval");  // the summary
  // With no verb a read comes before a change of the same thing; a verb says which.
  EXPECT_EQ(SearchTools(all, "sandbox pricing", "", 10).front()->name, "sandbox_get-pricing");
  EXPECT_EQ(SearchTools(all, "change sandbox pricing", "", 10).front()->name, "sandbox_set-pricing");
  EXPECT_EQ(SearchTools(all, "remove agent", "", 10).front()->name, "agents_delete");
  EXPECT_EQ(SearchTools(all, "rotate api key", "", 10).front()->name, "auth_api-keys_regenerate");
  // A group narrows it; no words lists the group in table order, at most the limit.
  EXPECT_EQ(RankedNames(SearchTools(all, "cancel", "llm.batches", 10)), std::vector<std::string>{"llm_batches_cancel"});
  EXPECT_EQ(RankedNames(SearchTools(all, "", "llm.batches", 2)),
            (std::vector<std::string>{"llm_batches_create", "llm_batches_list"}));
  EXPECT_EQ(SearchTools(all, "get", "", 50).size(), 50u);
  EXPECT_EQ(SearchTools(all, "get", "", 10).size(), 10u);
  EXPECT_TRUE(SearchTools(all, "xyzzy-qwv", "", 10).empty());
  // What is not offered is not found.
  const std::vector<const Tool*> some = {ToolNamed("agents_get"), ToolNamed("llm_batches_cancel")};
  EXPECT_EQ(RankedNames(SearchTools(some, "cancel", "", 10)), std::vector<std::string>{"llm_batches_cancel"});
}

TEST(Search, TheAnswerKeepsItsShapeAndANoMatchSaysWhatToTry) {
  const std::vector<const Tool*> some = {ToolNamed("agents_get"), ToolNamed("llm_batches_cancel")};
  EXPECT_EQ(
      SearchAnswer(some, "cancel", "", 10),
      R"({"operations":[{"name":"llm_batches_cancel","method":"POST","path":"/api/v1/llm/batches/{batch_id}/cancel",)"
      R"("summary":"Cancel a batch","kind":"destructive"}]})");
  const std::string none = SearchAnswer(some, "xyzzy nothing", "", 10);
  EXPECT_TRUE(none.starts_with(R"({"operations":[],"note":"No operation matches these words; try fewer or other )"))
      << none;
  EXPECT_NE(none.find("The groups are agents, llm."), std::string::npos) << none;
  const std::string inGroup = SearchAnswer(some, "agent", "llm.batches", 10);
  EXPECT_NE(inGroup.find(R"(No operation in group \"llm.batches\" matches)"), std::string::npos) << inGroup;
  EXPECT_NE(inGroup.find("or no group"), std::string::npos) << inGroup;
}

TEST(Search, APersonsNounsStandForTheOperations) {
  const auto stands = [](std::string_view words) {
    std::vector<std::string> out;
    for (std::string_view t : PeoplesWordsFor(words)) out.emplace_back(t);
    return out;
  };
  EXPECT_EQ(stands(Stem("bots")), std::vector<std::string>{Stem("agent")});
  EXPECT_EQ(stands(Stem("crew")), std::vector<std::string>{Stem("team")});
  EXPECT_EQ(stands(Stem("knowledge")), (std::vector<std::string>{Stem("vector"), Stem("store")}));
  EXPECT_EQ(stands(Stem("log") + " " + Stem("in")), std::vector<std::string>{Stem("auth")});
  EXPECT_TRUE(stands(Stem("batch")).empty());
  EXPECT_TRUE(stands(Stem("log")).empty());
  const std::vector<const Tool*> all = EveryTool();
  EXPECT_EQ(SearchTools(all, "draw a cat wearing a hat", "", 10).front()->name, "llm_images_create");
  EXPECT_EQ(SearchTools(all, "who is on my crew", "", 10).front()->group, "auth.teams");
  EXPECT_EQ(SearchTools(all, "snapshots saved partway through training", "", 10).front()->name,
            "llm_fine-tuning_list-checkpoints");
}

TEST(Search, TheLexiconGivesTheWordsOfTheSameSense) {
  if (!LexiconAvailable()) GTEST_SKIP() << "the lexical database is not installed (scripts/setup installs it)";
  const auto has = [](std::string_view word, std::string_view same) {
    const std::vector<std::string> words = SameSenseWords(word);
    return std::find(words.begin(), words.end(), same) != words.end();
  };
  EXPECT_TRUE(has("spent", "spend"));  // an irregular form's base
  EXPECT_TRUE(has("spent", "expend"));
  EXPECT_TRUE(has("recordings", "transcription"));
  EXPECT_TRUE(has("transcription", "transcribe"));  // derived from the same root
  EXPECT_TRUE(has("call off", "cancel"));           // a phrase
  EXPECT_TRUE(has("Pictures", "image"));
  EXPECT_FALSE(has("spend", "spend"));  // never the word itself
  EXPECT_TRUE(SameSenseWords("xyzzyq").empty());
  EXPECT_TRUE(SameSenseWords("").empty());
  // A query meets the catalogue through them: "call off" is the operations' cancel.
  EXPECT_EQ(SearchTools(EveryTool(), "call off the batch", "", 10).front()->name, "llm_batches_cancel");
  // A sense the database's tagged texts rarely meet beside the word's commonest is left out: "list" as a ship's
  // lean, "down" as a verb of killing beside the adverb.
  EXPECT_FALSE(has("list", "lean"));
  EXPECT_FALSE(has("down", "kill"));
  EXPECT_TRUE(has("cost", "price"));  // met less often than the verb, but often enough
  // How the database knows a word: "teach" as a verb, "block" more as a noun, "rude" as a describing word alone, a
  // phrase as one.
  EXPECT_TRUE(UseOf("teach").baseVerb);
  EXPECT_GT(UseOf("teach").asVerb, UseOf("teach").asNoun);
  EXPECT_TRUE(UseOf("block").baseVerb);
  EXPECT_GT(UseOf("block").asNoun, UseOf("block").asVerb);
  EXPECT_FALSE(UseOf("blocked").baseVerb);
  EXPECT_TRUE(UseOf("rude").adjective && !UseOf("rude").noun && !UseOf("rude").verb);
  EXPECT_TRUE(LexiconKnows("get rid of"));
  EXPECT_FALSE(LexiconKnows("xyzzyq"));
}

TEST(Search, AReadComesFirstWhereTheQueryNamesNoChange) {
  const std::vector<const Tool*> all = EveryTool();
  // The destructive operations' help speaks of what is in progress; the query asks to look.
  EXPECT_EQ(SearchTools(all, "batch progress", "", 10).front()->name, "llm_batches_get");
  EXPECT_EQ(SearchTools(all, "fine-tuning progress", "", 10).front()->name, "llm_fine-tuning_retrieve");
  EXPECT_EQ(SearchTools(all, "eval run progress", "", 10).front()->name, "llm_evals_get-run");
  for (const std::string query : {"batch progress", "sandbox pricing", "team members"}) {
    EXPECT_NE(SearchTools(all, query, "", 10).front()->kind, OperationKind::kDestructive) << query;
  }
  // A verb of change, the operations' or a person's, says which.
  for (const std::string query : {"cancel batch progress", "abort the batch in progress"}) {
    EXPECT_EQ(SearchTools(all, query, "", 10).front()->kind, OperationKind::kDestructive) << query;
  }
  // A thing and what is asked of it, a question whose verb is the operations' and what a verb makes ("settings")
  // name no change.
  for (const std::string query : {"feedback details", "agent-runs progress", "runs status", "guardrails settings",
                                  "vector-stores", "which batches did my team cancel last week"}) {
    const std::vector<const Tool*> found = SearchTools(all, query, "", 10);
    ASSERT_FALSE(found.empty()) << query;
    EXPECT_TRUE(found.front()->kind == OperationKind::kRead || found.front()->kind == OperationKind::kCompute)
        << query << ": " << found.front()->name;
  }
}

// How a request is put says whether it asks a change and of what: a question asks to look, a command's verb the
// catalogue has not (or a phrase the lexical database knows) asks a change, a verb in a clause of its own or a
// word joined by hyphens says less of what is asked, and one thing asked after is no operation on many.
TEST(Search, HowARequestIsPutSaysWhatItAsks) {
  if (!LexiconAvailable()) GTEST_SKIP() << "the lexical database is not installed (scripts/setup installs it)";
  struct Case {
    std::string query, tool;
    size_t within;
  };
  const std::vector<Case> cases = {
      {"which batches did my team cancel last week", "llm_batches_list", 1},
      {"teach the model to answer like our support staff", "llm_fine-tuning_create", 1},
      {"lock the acme account out", "auth_cluster_suspend-org", 1},
      {"block replies that mention competitors", "guardrails_update", 2},
      {"store the api password so my services can read it", "compute-secrets_create", 3},
      {"get rid of the old design team", "auth_teams_delete", 10},
      {"let Priya use the fine-tuned model", "permissions_llm_grant", 1},
      {"delete the message with the typo", "llm_conversations_delete-item", 1},
      {"delete every message in that chat", "llm_conversations_delete-items", 1},
  };
  const std::vector<const Tool*> all = EveryTool();
  for (const Case& c : cases) {
    const std::vector<std::string> names = RankedNames(SearchTools(all, c.query, "", c.within));
    EXPECT_NE(std::find(names.begin(), names.end(), c.tool), names.end()) << c.query;
  }
}

// What a request's shape says: its function words nothing ("what my bot is told to do"), "all" or a plural asks for
// a list, a change said in the past for the list of what it made, and a phrasal verb for its one-word sense.
TEST(Search, ARequestsShapeSaysWhatIsWanted) {
  struct Case {
    std::string query, tool;
    size_t within;
  };
  const std::vector<Case> cases = {
      {"change what my bot is told to do", "agents_update", 1},
      {"show all batches", "llm_batches_list", 1},
      {"everything I have uploaded", "llm_files_list", 1},
      {"throw away the old chat with the bot", "llm_conversations_delete", 3},
  };
  const std::vector<const Tool*> all = EveryTool();
  for (const Case& c : cases) {
    const std::vector<std::string> names = RankedNames(SearchTools(all, c.query, "", c.within));
    EXPECT_NE(std::find(names.begin(), names.end(), c.tool), names.end()) << c.query;
  }
}

// What a person writes that the catalogue says otherwise: a short form for the long ("org" in the names,
// "organization" in the help), a phrasal verb's particle a few words on, one word standing for any of several of
// the operations', a deprecated operation after the one that replaces it, and a verb said of a thing ("uploaded
// file", "running services") as no command.
TEST(Search, APersonsWordingMeetsTheCataloguesWords) {
  const auto has = [](std::span<const std::string> terms, std::string_view word) {
    return std::find(terms.begin(), terms.end(), Stem(word)) != terms.end();
  };
  EXPECT_TRUE(has(ShortFormsOf(Stem("org")), "organization"));
  EXPECT_TRUE(has(ShortFormsOf(Stem("organisation")), "org"));
  EXPECT_TRUE(has(ShortFormsOf(Stem("repository")), "repo"));
  EXPECT_TRUE(ShortFormsOf(Stem("batch")).empty());
  EXPECT_TRUE(has(ShortFormsOfWord("Orgs"), "organization"));
  EXPECT_TRUE(ShortFormsOfWord("state").empty());  // its term is "stat"'s, but it is no statistic
  EXPECT_TRUE(has(PeoplesOtherWordsFor(Stem("ceiling")), "quota"));
  EXPECT_TRUE(PeoplesOtherWordsFor(Stem("bot")).empty());
  struct Case {
    std::string query, tool;
    size_t within;
  };
  const std::vector<Case> cases = {
      {"the organization's budget", "budgets_get-org", 1},
      {"delete the organization budget", "budgets_delete-org", 1},
      {"raise acme's monthly ceiling on tokens", "auth_orgs_update-quota", 1},
      {"pull the names and dates out of this letter", "llm_extract_extract", 3},
      {"take back the invitation", "auth_cluster_revoke-invite", 1},
      {"kick off eval run", "llm_evals_create-run", 1},
      {"stop the old tracking key from working", "analytics_keys_revoke", 1},
      {"all the chats I have had", "llm_conversations_list", 1},
      {"delete uploaded file", "llm_files_delete", 2},
      {"my running web services", "compute-services_list-services", 2},
      {"would this message get flagged by our content filter", "guardrails_test", 1},
  };
  const std::vector<const Tool*> all = EveryTool();
  for (const Case& c : cases) {
    const std::vector<std::string> names = RankedNames(SearchTools(all, c.query, "", c.within));
    EXPECT_NE(std::find(names.begin(), names.end(), c.tool), names.end()) << c.query;
  }
}

TEST(Search, NoEmptyAnswerWhileAToolSharesAStem) {
  struct Case {
    std::string query, tool;
  };
  const std::vector<Case> cases = {
      {"cancellations", "llm_batches_cancel"},
      {"batching", "llm_batches_cancel"},
      {"agentic", "agents_get"},
      {"organisations", "auth_cluster_list-orgs"},
      {"transcripts", "llm_speech_transcribe"},
      // What only a parameter's type lists ("busy" among an instance's states).
      {"busyness", "compute-services_list-service-instances"},
  };
  for (const Case& c : cases) {
    const std::vector<const Tool*> offered = {ToolNamed(c.tool)};
    ASSERT_NE(offered.front(), nullptr) << c.tool;
    EXPECT_EQ(RankedNames(SearchTools(offered, c.query, "", 10)), std::vector<std::string>{c.tool}) << c.query;
  }
  EXPECT_TRUE(SearchTools(EveryTool(), "xyzzyq", "", 10).empty());
}

// ---- the evaluation ----

struct SearchTask {
  std::string query;
  std::vector<std::string> expected;  // any of them serves
  std::string half;                   // the person's set: "tune" or "hold"
};

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find(at, start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  out.push_back(text.substr(start));
  return out;
}

// A set of tasks: one a line, the query, a tab, the tool (or tools split by "|"), and maybe a tab and a half.
std::vector<SearchTask> SearchTasks(const std::string& file) {
  std::ifstream in(std::filesystem::path(VORN_TEST_DATA_DIR) / "unit" / "mcp" / file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<SearchTask> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '\t');
    EXPECT_GE(fields.size(), 2u) << line;
    if (fields.size() < 2) continue;
    out.push_back({fields[0], Split(fields[1], '|'), fields.size() > 2 ? fields[2] : ""});
  }
  return out;
}

// The baseline: one BM25 document per tool of its name, path and summary, the words its runs of letters and digits
// in lower case, nothing else (k1 1.2, b 0.75); ties in table order.
class PlainBM25 {
 public:
  explicit PlainBM25(std::span<const Tool* const> tools) : tools_(tools.begin(), tools.end()) {
    double total = 0;
    for (const Tool* t : tools_) {
      std::map<std::string, int> tf;
      const std::vector<std::string> words = Words(t->name + " " + std::string(t->command->Operation->PathTemplate) +
                                                   " " + std::string(t->command->Short));
      for (const std::string& w : words) ++tf[w];
      for (const auto& entry : tf) ++df_[entry.first];
      lengths_.push_back(static_cast<double>(words.size()));
      total += static_cast<double>(words.size());
      tf_.push_back(std::move(tf));
    }
    average_ = total / static_cast<double>(tools_.size());
  }

  std::vector<const Tool*> Rank(std::string_view query) const {
    const std::vector<std::string> words = Words(query);
    const std::set<std::string> unique(words.begin(), words.end());
    std::vector<std::pair<double, size_t>> scored;
    const double n = static_cast<double>(tools_.size());
    for (size_t i = 0; i < tools_.size(); ++i) {
      double score = 0;
      for (const std::string& w : unique) {
        const auto tf = tf_[i].find(w);
        if (tf == tf_[i].end()) continue;
        const double d = df_.at(w);
        const double idf = std::log(1 + (n - d + 0.5) / (d + 0.5));
        const double f = tf->second;
        score += idf * f * 2.2 / (f + 1.2 * (0.25 + 0.75 * lengths_[i] / average_));
      }
      if (score > 0) scored.emplace_back(score, i);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const Tool*> out;
    for (const auto& [score, i] : scored) out.push_back(tools_[i]);
    return out;
  }

 private:
  static std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
      if (IsAlnum(c)) {
        word += ToLowerASCII(c);
      } else if (!word.empty()) {
        out.push_back(std::move(word));
        word.clear();
      }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
  }

  std::vector<const Tool*> tools_;
  std::vector<std::map<std::string, int>> tf_;
  std::map<std::string, double> df_;
  std::vector<double> lengths_;
  double average_ = 1;
};

struct RankCounts {
  int first = 0, three = 0, ten = 0;
  void Add(size_t rank) {  // 1-based; 0 when not in the first ten
    first += rank == 1;
    three += rank >= 1 && rank <= 3;
    ten += rank >= 1 && rank <= 10;
  }
  std::string Text() const { return std::to_string(first) + "/" + std::to_string(three) + "/" + std::to_string(ten); }
};

size_t RankOf(std::span<const Tool* const> ranked, const SearchTask& task) {
  for (size_t i = 0; i < ranked.size() && i < 10; ++i) {
    if (std::find(task.expected.begin(), task.expected.end(), ranked[i]->name) != task.expected.end()) return i + 1;
  }
  return 0;
}

// Ranks every task of a set by the search and by the baseline, prints those the search does not rank first and
// the counts at ranks 1, 3 and 10 (by half where the set has halves); the counts of the whole set.
std::pair<RankCounts, RankCounts> RankTheSet(const std::string& file) {
  const std::vector<const Tool*> all = EveryTool();
  const PlainBM25 baseline(all);
  std::map<std::string, std::pair<RankCounts, RankCounts>> byHalf;
  const std::vector<SearchTask> tasks = SearchTasks(file);
  for (const SearchTask& task : tasks) {
    for (const std::string& name : task.expected) EXPECT_NE(ToolNamed(name), nullptr) << name;
    const std::vector<const Tool*> found = SearchTools(all, task.query, "", 10);
    const size_t rank = RankOf(found, task), base = RankOf(baseline.Rank(task.query), task);
    byHalf[""].first.Add(rank);
    byHalf[""].second.Add(base);
    if (!task.half.empty()) {
      byHalf[task.half].first.Add(rank);
      byHalf[task.half].second.Add(base);
    }
    if (rank != 1) {
      std::printf("  %-4s %-44s %-40s search %-2s (first %s), baseline %s\n", task.half.c_str(), task.query.c_str(),
                  task.expected[0].c_str(), rank == 0 ? "-" : std::to_string(rank).c_str(),
                  found.empty() ? "none" : found.front()->name.c_str(), base == 0 ? "-" : std::to_string(base).c_str());
    }
  }
  for (const auto& [half, counts] : byHalf) {
    std::printf("%s %s: at ranks 1/3/10 search %s, baseline %s\n", file.c_str(), half.empty() ? "all" : half.c_str(),
                counts.first.Text().c_str(), counts.second.Text().c_str());
  }
  return byHalf[""];
}

// Each set holds at least its tasks, and the search ranks it at least as well as a plain BM25 and at least as well as
// it does now that it knows a person's short forms, phrasal verbs and nouns: what it meets later adds to what it
// leads with, and takes none of it away. The third set of a person's requests was written before the search was
// read, and first ranked 17/23/33; the fourth was written before it was ranked, and first ranked 18/26/39, before
// the search read a request's shape; the fifth was written after, ranked once and never tuned on. The sixth (a
// person's words) and the second of an agent's were written by someone who had not read the search, and first
// ranked 28/35/43 and 31/34/39; three verbs agents say for an undone suspension came after.
struct SetFloor {
  const char* file;
  size_t tasks;
  RankCounts now;
};

TEST(Search, RanksEachSetAtLeastAsWellAsBeforeAndAsAPlainBM25) {
  const SetFloor floors[] = {
      {"search_tasks.tsv", 60, {70, 76, 79}},
      {"search_person_tasks.tsv", 50, {32, 45, 58}},
      {"search_person_fresh_tasks.tsv", 25, {19, 25, 27}},
      {"search_person_second_tasks.tsv", 50, {32, 40, 47}},
      {"search_person_third_tasks.tsv", 50, {33, 44, 48}},
      {"search_person_probe_tasks.tsv", 30, {15, 21, 26}},
      {"search_person_fourth_tasks.tsv", 50, {26, 31, 40}},
      {"search_person_fifth_tasks.tsv", 30, {16, 22, 25}},
      {"search_person_sixth_tasks.tsv", 50, {28, 35, 43}},
      {"search_agent_second_tasks.tsv", 40, {31, 35, 40}},
  };
  for (const SetFloor& floor : floors) {
    SCOPED_TRACE(floor.file);
    ASSERT_GE(SearchTasks(floor.file).size(), floor.tasks);
    const auto [search, plain] = RankTheSet(floor.file);
    EXPECT_GE(search.first, std::max(plain.first, floor.now.first));
    EXPECT_GE(search.three, std::max(plain.three, floor.now.three));
    EXPECT_GE(search.ten, std::max(plain.ten, floor.now.ten));
  }
}

}  // namespace
}  // namespace vorn::mcp
