// search_operations: every operation offered scored on every word of the query (none required) with BM25 over
// several fields of differing weight, the tool's name weighing most; the query's verbs also stand for the
// operations' verbs they mean. The index over every tool is built once; the statistics are the whole catalogue's,
// so that a score does not depend on what a server offers.
#include "mcp/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/strings.h"
#include "json/json.h"
#include "json/ordered.h"
#include "mcp/catalogue.h"

namespace vorn::mcp {

namespace {

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

bool HasVowel(std::string_view s) { return std::any_of(s.begin(), s.end(), IsVowel); }

// The words of a query, a summary or a help text that tell no operation from another.
constexpr std::array<std::string_view, 24> kStopWords = {
    "a",  "an", "and", "are", "as", "at", "be", "by", "for",  "from", "i",  "in",
    "is", "it", "its", "me",  "my", "of", "on", "or", "that", "the",  "to", "with",
};

// The verbs agents say for the operations' own: each row an agent's verb and the operation verbs it stands for.
struct VerbRow {
  std::string_view word;
  std::array<std::string_view, 2> verbs;
};
constexpr VerbRow kVerbs[] = {
    {"stop", {"cancel", "terminate"}},
    {"abort", {"cancel", ""}},
    {"kill", {"cancel", "terminate"}},
    {"halt", {"cancel", "pause"}},
    {"end", {"terminate", "cancel"}},
    {"remove", {"delete", ""}},
    {"erase", {"delete", ""}},
    {"drop", {"delete", ""}},
    {"destroy", {"delete", ""}},
    {"show", {"get", "list"}},
    {"read", {"get", ""}},
    {"fetch", {"get", ""}},
    {"view", {"get", ""}},
    {"retrieve", {"get", ""}},
    {"see", {"get", "list"}},
    {"inspect", {"get", ""}},
    {"add", {"create", ""}},
    {"make", {"create", ""}},
    {"new", {"create", ""}},
    {"open", {"create", ""}},
    {"start", {"create", ""}},
    {"launch", {"create", ""}},
    {"submit", {"create", ""}},
    {"register", {"create", ""}},
    {"change", {"update", "set"}},
    {"edit", {"update", "set"}},
    {"set", {"update", "put"}},
    {"modify", {"update", "set"}},
    {"rename", {"update", ""}},
    {"rotate", {"regenerate", ""}},
    {"renew", {"regenerate", ""}},
    {"revert", {"rollback", ""}},
    {"undo", {"rollback", ""}},
    {"restore", {"rollback", ""}},
    {"enumerate", {"list", ""}},
    {"browse", {"list", ""}},
    {"find", {"search", "list"}},
    {"lookup", {"search", "get"}},
    {"query", {"search", ""}},
    {"continue", {"resume", ""}},
    {"unpause", {"resume", ""}},
    {"suspend", {"pause", ""}},
    {"approve", {"decide", ""}},
    {"deny", {"decide", ""}},
    {"reject", {"decide", ""}},
    {"download", {"content", ""}},
    {"send", {"create", ""}},
    {"copy", {"clone", ""}},
    {"duplicate", {"clone", ""}},
    {"run", {"create", ""}},
};

struct VerbTable {
  std::unordered_map<std::string, std::vector<std::string>> byTerm;  // an agent's verb's term: the operations' verbs
  std::unordered_set<std::string> verbs;                             // every term of the table
};

const VerbTable& TheVerbs() {
  static const VerbTable* table = [] {
    auto* t = new VerbTable();
    for (const VerbRow& row : kVerbs) {
      const std::string word = Stem(row.word);
      t->verbs.insert(word);
      for (std::string_view verb : row.verbs) {
        if (verb.empty()) continue;
        t->byTerm[word].push_back(Stem(verb));
        t->verbs.insert(Stem(verb));
      }
    }
    return t;
  }();
  return *table;
}

// The fields of an operation a query's words are looked for in, each with its weight and its length normalisation.
enum Field { kName, kWords, kPath, kSummary, kLong, kFields };
constexpr double kWeight[kFields] = {3.0, 1.5, 1.0, 2.0, 0.5};
constexpr double kLengthNorm[kFields] = {0.5, 0.5, 0.75, 0.75, 0.75};
constexpr double kK1 = 1.2;
// An operation verb a query's verb stands for counts a little less than the query's own word.
constexpr double kVerbShare = 0.9;
// A query that names no verb ("sandbox pricing", "team members") most often asks to look: a read's score counts
// this much more there, enough to put it before a change the same nouns describe about as well.
constexpr double kReadShare = 1.1;

// Whether the term is a verb the table knows, an agent's or an operation's.
bool IsVerb(std::string_view term) { return TheVerbs().verbs.contains(std::string(term)); }

struct Index {
  // Per tool (in AllTools' order): each term's frequency over the fields, weighted and length-normalised.
  std::vector<std::unordered_map<std::string, double>> tf;
  std::unordered_map<std::string, double> idf;
};

// A path without the "/api/v1" or "/api/2.0" its gateway puts before nearly every one, which tells none apart
// and would take the weight from an "api" that a name holds ("auth_api-keys_create").
std::string_view WithoutVersionPrefix(std::string_view path) {
  constexpr std::string_view kApi = "/api/";
  if (!path.starts_with(kApi)) return path;
  std::string_view rest = path.substr(kApi.size());
  const size_t slash = rest.find('/');
  const std::string_view version = rest.substr(0, slash);
  const bool isVersion =
      !version.empty() && (IsDigit(version[0]) || (version.size() > 1 && version[0] == 'v' && IsDigit(version[1])));
  if (!isVersion) return path.substr(kApi.size() - 1);
  return slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
}

std::string FieldText(const Tool& tool, Field field) {
  switch (field) {
    case kName:
      return tool.name;
    case kWords: {
      std::string out;
      for (const std::string& w : tool.words) out += w + " ";
      return out;
    }
    case kPath:
      return std::string(WithoutVersionPrefix(tool.command->Operation->PathTemplate));
    case kSummary:
      return std::string(tool.command->Short);
    case kLong:
      return tool.command->Long != tool.command->Short ? std::string(tool.command->Long) : std::string();
    case kFields:
      break;
  }
  return {};
}

const Index& TheIndex() {
  static const Index* index = [] {
    auto* x = new Index();
    const std::span<const Tool> tools = AllTools();
    std::vector<std::array<std::unordered_map<std::string, int>, kFields>> counts(tools.size());
    std::array<std::vector<size_t>, kFields> lengths;
    double average[kFields] = {};
    for (size_t i = 0; i < tools.size(); ++i) {
      for (int f = 0; f < kFields; ++f) {
        const std::vector<std::string> terms = Terms(FieldText(tools[i], static_cast<Field>(f)));
        for (const std::string& term : terms) ++counts[i][f][term];
        lengths[f].push_back(terms.size());
        average[f] += static_cast<double>(terms.size());
      }
    }
    for (double& a : average) a = tools.empty() ? 1 : std::max(1.0, a / static_cast<double>(tools.size()));
    x->tf.resize(tools.size());
    std::unordered_map<std::string, size_t> df;
    for (size_t i = 0; i < tools.size(); ++i) {
      for (int f = 0; f < kFields; ++f) {
        const double norm = 1 - kLengthNorm[f] + kLengthNorm[f] * static_cast<double>(lengths[f][i]) / average[f];
        for (const auto& [term, n] : counts[i][f]) x->tf[i][term] += kWeight[f] * n / norm;
      }
      for (const auto& entry : x->tf[i]) ++df[entry.first];
    }
    const double n = static_cast<double>(tools.size());
    for (const auto& [term, d] : df) {
      x->idf[term] = std::log(1 + (n - static_cast<double>(d) + 0.5) / (static_cast<double>(d) + 0.5));
    }
    return x;
  }();
  return *index;
}

double TermScore(const Index& index, size_t tool, std::string_view term) {
  const auto idf = index.idf.find(std::string(term));
  if (idf == index.idf.end()) return 0;
  const auto tf = index.tf[tool].find(std::string(term));
  if (tf == index.tf[tool].end()) return 0;
  return idf->second * tf->second / (kK1 + tf->second);
}

}  // namespace

std::string Stem(std::string_view word) {
  std::string w = ToLowerASCII(word);
  const auto ends = [&](std::string_view tail) { return w.size() > tail.size() && w.ends_with(tail); };
  const auto cut = [&](size_t n) { w.resize(w.size() - n); };
  // Plurals and the third person.
  if (w.size() > 4 && (ends("ies") || ends("ied"))) {
    cut(3);
    w += 'y';
  } else if (ends("sses")) {
    cut(2);
  } else if (w.size() > 4 && ends("es") &&
             (w[w.size() - 3] == 's' || w[w.size() - 3] == 'x' || w[w.size() - 3] == 'z' ||
              ((w[w.size() - 3] == 'h') && (w[w.size() - 4] == 'c' || w[w.size() - 4] == 's')))) {
    cut(2);
  } else if (w.size() > 3 && ends("s") && !ends("ss") && !ends("us") && !ends("is")) {
    cut(1);
  }
  // The verb endings, where what is left is a word of its own; a doubled last consonant is one.
  bool verb = false;
  if (w.size() >= 6 && ends("ing") && HasVowel(std::string_view(w).substr(0, w.size() - 3))) {
    cut(3);
    verb = true;
  } else if (w.size() >= 6 && ends("ed") && !ends("eed") && HasVowel(std::string_view(w).substr(0, w.size() - 2))) {
    cut(2);
    verb = true;
  }
  if (verb && w.size() >= 3 && w[w.size() - 1] == w[w.size() - 2] && !IsVowel(w.back()) && w.back() != 'l' &&
      w.back() != 's' && w.back() != 'z') {
    cut(1);
  }
  // A silent e, so that "create", "creates", "created" and "creating" are one term.
  if (w.size() > 3 && w.back() == 'e') cut(1);
  return w;
}

std::vector<std::string> Terms(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsAlnum(text[i])) {
      ++i;
      continue;
    }
    // A word ends where the text's letters end, or where a capital follows a small letter ("GetMetricHistory").
    size_t end = i + 1;
    while (end < text.size() && IsAlnum(text[end]) &&
           !(text[end] >= 'A' && text[end] <= 'Z' && text[end - 1] >= 'a' && text[end - 1] <= 'z')) {
      ++end;
    }
    const std::string word = ToLowerASCII(text.substr(i, end - i));
    i = end;
    if (std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end()) continue;
    out.push_back(Stem(word));
  }
  return out;
}

std::span<const std::string> VerbsFor(std::string_view term) {
  const VerbTable& table = TheVerbs();
  const auto found = table.byTerm.find(std::string(term));
  if (found == table.byTerm.end()) return {};
  return found->second;
}

std::vector<const Tool*> SearchTools(std::span<const Tool* const> offered, std::string_view query,
                                     std::string_view group, size_t limit) {
  std::vector<std::string> terms;
  for (std::string& term : Terms(query)) {
    if (std::find(terms.begin(), terms.end(), term) == terms.end()) terms.push_back(std::move(term));
  }
  const Index& index = TheIndex();
  const Tool* first = AllTools().data();
  struct Scored {
    const Tool* tool;
    double score;
  };
  const bool namesVerb = std::any_of(terms.begin(), terms.end(), [](const std::string& t) { return IsVerb(t); });
  std::vector<Scored> scored;
  for (const Tool* tool : offered) {
    if (!group.empty() && !InToolset(*tool, group)) continue;
    const size_t at = static_cast<size_t>(tool - first);
    if (tool < first || at >= index.tf.size()) continue;  // no tool of the catalogue
    double score = 0;
    for (const std::string& term : terms) {
      double best = TermScore(index, at, term);
      for (const std::string& verb : VerbsFor(term)) best = std::max(best, kVerbShare * TermScore(index, at, verb));
      score += best;
    }
    if (!namesVerb && tool->kind == OperationKind::kRead) score *= kReadShare;
    // No words (a group alone) finds every operation there, in table order.
    if (score > 0 || terms.empty()) scored.push_back({tool, score});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
  std::vector<const Tool*> out;
  for (size_t i = 0; i < scored.size() && i < limit; ++i) out.push_back(scored[i].tool);
  return out;
}

std::string SearchAnswer(std::span<const Tool* const> offered, std::string_view query, std::string_view group,
                         size_t limit) {
  const std::vector<const Tool*> found = SearchTools(offered, query, group, limit);
  std::string out = SearchResult(found);
  if (!found.empty()) return out;
  // Nothing matched: say what to try, and which groups there are among what is offered.
  std::vector<std::string_view> groups;
  for (const Tool* tool : offered) {
    const std::string_view root = std::string_view(tool->group).substr(0, tool->group.find('.'));
    if (std::find(groups.begin(), groups.end(), root) == groups.end()) groups.push_back(root);
  }
  std::string note = group.empty() ? "No operation matches these words"
                                   : "No operation in group \"" + std::string(group) + "\" matches these words";
  note +=
      "; try fewer or other words (a verb such as list, get, create, update, delete, cancel, and a noun such as "
      "batch, file, agent)";
  if (!group.empty()) note += ", or no group";
  if (!groups.empty()) {
    note += ". The groups are ";
    for (size_t i = 0; i < groups.size(); ++i) {
      if (i > 0) note += ", ";
      note += groups[i];
    }
  }
  note += '.';
  return json::Object(json::WriteOptions{}).Members(out).String("note", note).Done();
}

}  // namespace vorn::mcp
