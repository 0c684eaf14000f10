// search_operations: every operation offered scored on every word of the query (none required) with BM25 over
// several fields of differing weight, the tool's name weighing most and its schema least; each word of the query
// scores by the best of itself and what stands for it: the operations' verbs an agent's verb means, the operations'
// words a person's word means, the catalogue's words sharing its stem, and the words of the same sense in a lexical
// database. How the request is put says what it asks: a question or a thing alone asks to look, and a read comes
// first; a command's verb, the catalogue's or one the database knows, asks a change; a verb in a clause of its own
// ("so my jobs can read it") is no operation's verb, and the words there weigh less; one thing asked after is no
// operation on many. The index over every tool is built once, on the first search; the statistics are the whole
// catalogue's, so that a score does not depend on what a server offers.
#include "mcp/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "base/strings.h"
#include "json/json.h"
#include "json/ordered.h"
#include "mcp/catalogue.h"
#include "mcp/search_lexicon.h"
#include "sdk/utils/operation.h"

namespace vorn::mcp {

namespace {

// The fields of an operation a query's words are looked for in, each with its weight and its length normalisation:
// the schema (its members' names, descriptions and values) weighs least, as it names much that the operation does
// not do, but it holds the nouns a person may use for what the operation works on.
enum Field { kName, kWords, kPath, kSummary, kLong, kSchema, kFields };

constexpr double kWeight[kFields] = {3.0, 1.5, 1.0, 2.0, 0.5, 0.4};
constexpr double kLengthNorm[kFields] = {0.5, 0.5, 0.75, 0.75, 0.75, 0.75};
constexpr double kK1 = 1.2;
// What stands for a query's word counts less than the word itself: an operation verb a query's verb stands for a
// little less, an operation's word a person's word stands for less, a word sharing its stem (where the catalogue
// has not the word itself) less again, and a word of the same sense in the lexical database least, since the
// database's senses are a language's, not this gateway's.
constexpr double kVerbShare = 0.9;
constexpr double kNounShare = 0.8;
constexpr double kStemShare = 0.7;
constexpr double kLexiconShare = 0.6;
// A query that names no change ("batch progress", "team members") asks to look: a read's (or a computation's) score
// counts this much more there, enough to put it before a change the same nouns describe about as well.
constexpr double kReadShare = 1.3;
// A question ("which skills can I use", "is my batch done") asks to look more surely still: a read's score counts
// this much more again there.
constexpr double kQuestionShare = 1.3;
// A word in a clause of its own after what a command or question asks ("so my containers can read it") counts
// this much.
constexpr double kClauseShare = 0.5;
// A query that asks after one ("wipe the message", "pull up the conversation") asks least for what works on many
// at once: such a tool's score counts this much there.
constexpr double kOneShare = 0.8;
// A query that names no change and asks after many ("all my chats", "which skills", "past transcripts") asks for a
// list: a list's score counts this much more there, before the get of one of them the same nouns describe.
constexpr double kListShare = 1.25;

// What a deprecated operation's score counts: less, so that the one that replaces it comes first.
constexpr double kDeprecatedShare = 0.8;
// What a word said of a thing scores in a tool whose verb it is, where the query names a change.
constexpr double kThingAsVerbShare = 0.5;

// A term of the catalogue by its number, and what it weighs in one tool.
using TermID = uint32_t;
struct Weighed {
  TermID term;
  float tf;
};

struct Index {
  std::unordered_map<std::string, TermID> ids;  // every term's number
  std::vector<double> idf;                      // by number
  // Per tool (in AllTools' order): each term's frequency over the fields, weighted and length-normalised, in the
  // order of the terms' numbers (compact: the schemas bring thousands of terms).
  std::vector<std::vector<Weighed>> tf;
  std::vector<std::string> vocabulary;  // every term, sorted
  // The terms that start the commands that change something (a write's, an idempotent write's, a destructive
  // operation's) more often than they start a read's or a computation's: "create", "cancel", "set".
  std::unordered_set<std::string> changes;
  // The terms of the tools' command words: the things the operations work on ("batch", "secret"), and their verbs.
  std::unordered_set<std::string> nouns;
  std::unordered_set<std::string> verbs;  // the terms that start the commands ("get", "cancel", "log")
  std::vector<bool> deprecated;           // by tool: its summary says it is deprecated
  std::vector<bool> manyAtOnce;           // by tool: it works on many at once (WorksOnMany)
  std::vector<TermID> verb;               // by tool: its command's first word's term ("upload"), kNoTerm for none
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

// The words of a body schema a person may use: its members' names, its descriptions and its enumerations' values.
void AddSchemaWords(const json::Node& node, std::string& out) {
  for (const json::Member& m : node.members()) {
    if (m.key == "description" && m.value->type == json::Type::String) {
      out.append(m.value->str()).append(" ");
    } else if (m.key == "properties") {
      for (const json::Member& property : m.value->members()) out.append(property.key).append(" ");
    } else if (m.key == "enum") {
      for (const json::Node* value : m.value->items()) out.append(value->str()).append(" ");
    }
    if (m.key != "enum") AddSchemaWords(*m.value, out);
  }
  for (const json::Node* item : node.items()) AddSchemaWords(*item, out);
}

// The schema's words of a tool: its arguments' names, help and values, and its JSON body's schema.
std::string SchemaText(const Tool& tool) {
  const cli::CommandDesc& command = *tool.command;
  std::string out;
  for (const flagutil::FlagMeta& row : command.Flags) {
    out.append(row.FlagName).append(" ").append(row.Description).append(" ");
    for (std::string_view value : row.EnumValues) out.append(value).append(" ");
  }
  if (const auto parsed = json::Document::ParseView(sdk::utils::BodySchema(command.Operation->OperationID))) {
    AddSchemaWords(parsed->root(), out);
  }
  // The get that a wait polls reads the job's state: the states it names are what its answer tells ("in_progress").
  if (command.Wait != nullptr && command.Wait->Wait->Operation == command.Operation) {
    const cli::WaitDesc& wait = *command.Wait->Wait;
    out.append(wait.State).append(" ");
    for (const auto states : {wait.Success, wait.Failure, wait.InProgress, wait.Steady}) {
      for (std::string_view state : states) out.append(state).append(" ");
    }
  }
  return out;
}

// Every string of a JSON value, its keys too.
void AddEveryString(const json::Node& node, std::string& out) {
  if (node.type == json::Type::String) out.append(node.str()).append(" ");
  for (const json::Member& m : node.members()) {
    out.append(m.key).append(" ");
    AddEveryString(*m.value, out);
  }
  for (const json::Node* item : node.items()) AddEveryString(*item, out);
}

// What else a tool's definition shows, that its fields leave out as saying little of what it does: the values its
// parameters' types list ("busy" among a state's), the examples and every other string of its body's schema.
std::string OtherText(const Tool& tool) {
  const cli::CommandDesc& command = *tool.command;
  std::string out;
  if (const sdk::utils::TypeDesc* request = command.Operation->RequestType; request != nullptr) {
    for (const sdk::utils::FieldDesc& field : request->fields) {
      const sdk::utils::TypeDesc* type = field.Type.base;
      if (type == nullptr || type->kind != sdk::utils::Kind::TextEnum) continue;
      for (const std::string_view value : type->values) out.append(value).append(" ");
    }
  }
  if (const auto parsed = json::Document::ParseView(sdk::utils::BodySchema(command.Operation->OperationID))) {
    AddEveryString(parsed->root(), out);
  }
  return out;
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
    case kSchema:
      return SchemaText(tool);
    case kFields:
      break;
  }
  return {};
}

bool Changes(OperationKind kind) {
  return kind == OperationKind::kWrite || kind == OperationKind::kIdempotentWrite ||
         kind == OperationKind::kDestructive;
}

// The change verbs: a command's first word counted for the changes against the other kinds it starts.
std::unordered_set<std::string> ChangeVerbs(std::span<const Tool> tools) {
  std::unordered_map<std::string, int> balance;
  for (const Tool& tool : tools) {
    const std::vector<std::string> words = Terms(tool.words.back());
    if (!words.empty()) balance[words.front()] += Changes(tool.kind) ? 1 : -1;
  }
  std::unordered_set<std::string> out;
  for (const auto& [word, n] : balance) {
    if (n > 0) out.insert(word);
  }
  return out;
}

// Whether a tool lists: its command's verb is "list" or "search".
bool Lists(const Tool& tool) {
  const std::vector<std::string> words = Terms(tool.words.back());
  return !words.empty() && (words.front() == "list" || words.front() == "search");
}

// Whether a tool works on many at once: its command's last word is a plural ("delete-items",
// "rerun-failed-samples"), where it is no list (a list's many are what it answers with, whatever the query's one).
bool WorksOnMany(const Tool& tool) {
  const std::vector<std::string> summary = Words(tool.command->Short);
  if (Lists(tool) || (!summary.empty() && summary.front() == "list")) return false;
  const std::vector<std::string> words = Words(tool.words.back());
  if (words.empty()) return false;
  const std::string& last = words.back();
  return last.size() > 3 && last.back() == 's' && !last.ends_with("ss") && Stem(last) != last;
}

// Whether a tool's summary says it is deprecated ("[Deprecated] Chat completions ..."): another operation does
// what it does, and is the one to offer.
bool Deprecated(const Tool& tool) {
  const std::vector<std::string> words = Words(tool.command->Short);
  return std::find(words.begin(), words.end(), "deprecated") != words.end();
}

const Index& TheIndex() {
  static const Index* index = [] {
    auto* x = new Index();
    const std::span<const Tool> tools = AllTools();
    // Each field's terms by number and count, then their weights once every field's average length is known.
    std::vector<std::array<std::vector<std::pair<TermID, uint32_t>>, kFields>> counts(tools.size());
    std::array<std::vector<size_t>, kFields> lengths;
    double average[kFields] = {};
    for (size_t i = 0; i < tools.size(); ++i) {
      for (int f = 0; f < kFields; ++f) {
        std::vector<TermID> ids;
        for (std::string& term : Terms(FieldText(tools[i], static_cast<Field>(f)))) {
          ids.push_back(x->ids.emplace(std::move(term), static_cast<TermID>(x->ids.size())).first->second);
        }
        std::sort(ids.begin(), ids.end());
        for (const TermID id : ids) {
          if (counts[i][f].empty() || counts[i][f].back().first != id) counts[i][f].emplace_back(id, 0);
          ++counts[i][f].back().second;
        }
        lengths[f].push_back(ids.size());
        average[f] += static_cast<double>(ids.size());
      }
    }
    for (double& a : average) a = tools.empty() ? 1 : std::max(1.0, a / static_cast<double>(tools.size()));
    x->tf.resize(tools.size());
    std::vector<size_t> df(x->ids.size());
    for (size_t i = 0; i < tools.size(); ++i) {
      std::vector<Weighed>& weights = x->tf[i];
      for (int f = 0; f < kFields; ++f) {
        const double norm = 1 - kLengthNorm[f] + kLengthNorm[f] * static_cast<double>(lengths[f][i]) / average[f];
        for (const auto& [id, n] : counts[i][f]) weights.push_back({id, static_cast<float>(kWeight[f] * n / norm)});
        std::vector<std::pair<TermID, uint32_t>>().swap(counts[i][f]);
      }
      // One weight a term: the fields' added up.
      std::sort(weights.begin(), weights.end(), [](const Weighed& a, const Weighed& b) { return a.term < b.term; });
      size_t kept = 0;
      for (const Weighed& w : weights) {
        if (kept > 0 && weights[kept - 1].term == w.term) {
          weights[kept - 1].tf += w.tf;
        } else {
          weights[kept++] = w;
          ++df[w.term];
        }
      }
      weights.resize(kept);
      weights.shrink_to_fit();
    }
    const double n = static_cast<double>(tools.size());
    for (const size_t d : df) {
      x->idf.push_back(std::log(1 + (n - static_cast<double>(d) + 0.5) / (static_cast<double>(d) + 0.5)));
    }
    for (const auto& entry : x->ids) x->vocabulary.push_back(entry.first);
    std::sort(x->vocabulary.begin(), x->vocabulary.end());
    x->changes = ChangeVerbs(tools);
    // A command's first word is a verb where the commands of several groups start with it ("get", "cancel"); one
    // group's alone names its thing ("usage-stats sandbox").
    std::unordered_map<std::string, std::unordered_set<std::string_view>> startsIn;
    for (const Tool& tool : tools) {
      const std::vector<std::string> verb = Terms(tool.words.back());
      if (!verb.empty()) startsIn[verb.front()].insert(tool.group);
    }
    for (const Tool& tool : tools) {
      x->deprecated.push_back(Deprecated(tool));
      x->manyAtOnce.push_back(WorksOnMany(tool));
      const std::vector<std::string> verb = Terms(tool.words.back());
      const bool isVerb = !verb.empty() && startsIn[verb.front()].size() > 1;
      const auto id = !isVerb ? x->ids.end() : x->ids.find(verb.front());
      x->verb.push_back(id == x->ids.end() ? ~TermID{0} : id->second);
      if (!verb.empty()) x->verbs.insert(verb.front());
    }
    for (const Tool& tool : tools) {
      for (const std::string& word : tool.words) {
        for (std::string& term : Terms(word)) x->nouns.insert(std::move(term));
      }
    }
    return x;
  }();
  return *index;
}

// The terms of what else each tool's definition shows (OtherText) that no field of the index holds, sorted, and by
// tool the numbers of its own among them: what a query that meets nothing else is last looked for in. Made on the
// first such query, as most servers never ask one.
struct Others {
  std::vector<std::string> terms;
  std::vector<std::vector<uint32_t>> of;
};

const Others& TheOthers() {
  static const Others* others = [] {
    const Index& index = TheIndex();
    const std::span<const Tool> tools = AllTools();
    auto* y = new Others();
    std::vector<std::vector<std::string>> otherTerms(tools.size());
    for (size_t i = 0; i < tools.size(); ++i) {
      for (std::string& term : Terms(OtherText(tools[i]))) {
        if (!index.ids.contains(term)) otherTerms[i].push_back(std::move(term));
      }
      y->terms.insert(y->terms.end(), otherTerms[i].begin(), otherTerms[i].end());
    }
    std::sort(y->terms.begin(), y->terms.end());
    y->terms.erase(std::unique(y->terms.begin(), y->terms.end()), y->terms.end());
    y->of.resize(tools.size());
    for (size_t i = 0; i < tools.size(); ++i) {
      for (const std::string& term : otherTerms[i]) {
        y->of[i].push_back(
            static_cast<uint32_t>(std::lower_bound(y->terms.begin(), y->terms.end(), term) - y->terms.begin()));
      }
      std::sort(y->of[i].begin(), y->of[i].end());
      y->of[i].erase(std::unique(y->of[i].begin(), y->of[i].end()), y->of[i].end());
    }
    return y;
  }();
  return *others;
}

constexpr TermID kNoTerm = ~TermID{0};

TermID IdOf(const Index& index, const std::string& term) {
  const auto found = index.ids.find(term);
  return found == index.ids.end() ? kNoTerm : found->second;
}

double TermScore(const Index& index, size_t tool, TermID term) {
  if (term == kNoTerm) return 0;
  const std::vector<Weighed>& weights = index.tf[tool];
  const auto at =
      std::lower_bound(weights.begin(), weights.end(), term, [](const Weighed& w, TermID t) { return w.term < t; });
  if (at == weights.end() || at->term != term) return 0;
  return index.idf[term] * at->tf / (kK1 + at->tf);
}

// Whether two terms share a stem: the shorter one is how the other begins, or they begin alike long enough that
// what differs is an ending ("transcription" and "transcrib", "organisation" and "organization").
bool ShareStem(std::string_view a, std::string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t same = 0;
  while (same < shorter && a[same] == b[same]) ++same;
  return (same == shorter && same >= 4) || same >= 6;
}

// The terms of the catalogue that share a stem with term, term itself left out.
std::vector<std::string> StemKin(const Index& index, const std::string& term) {
  std::vector<std::string> out;
  const std::string_view start = std::string_view(term).substr(0, std::min<size_t>(term.size(), 6));
  const std::string_view head = start.substr(0, std::min<size_t>(start.size(), 4));
  for (auto it = std::lower_bound(index.vocabulary.begin(), index.vocabulary.end(), head);
       it != index.vocabulary.end() && it->starts_with(head); ++it) {
    if (*it != term && ShareStem(*it, term)) out.push_back(*it);
  }
  return out;
}

// One word of a query: its own term and the terms that may stand for it, each with the share of its score.
struct QueryWord {
  std::string term;  // empty for a phrase that only stands for others ("call off")
  std::vector<std::pair<std::string, double>> also;
  bool past = false;         // said in the past ("uploaded", "saved"): what was done, not what is wanted
  bool ongoing = false;      // said as what goes on ("my running services", "training runs"), or as a thing that a
                             // verb makes ("settings") or that the catalogue names ("runs"): no command
  bool made = false;         // what a verb makes, in the plural ("settings"): a thing in any query
  bool thing = false;        // said of a thing ("an old upload", "uploaded file"): no verb of what is wanted
  bool subordinate = false;  // after the verb that leads the query: what a thing does, not what is asked
  double weight = 1.0;       // what its score counts: less for a part of a word joined by hyphens, or in a clause
                             // of its own
  void Add(std::string other, double share) {
    if (other == term) return;
    for (auto& [t, s] : also) {
      if (t == other) {
        s = std::max(s, share);
        return;
      }
    }
    also.emplace_back(std::move(other), share);
  }
};

// The lexicon's words for word (or a phrase) as catalogue terms.
void AddLexiconWords(const Index& index, std::string_view word, QueryWord& into, bool phrase = false) {
  for (const std::string& same : SameSenseWords(word)) {
    if (same.find(' ') != std::string::npos || same.size() < 3) continue;  // a phrase; "i" for "one"
    std::string term = Stem(same);
    // A phrasal verb means what its one-word sense means to the operations ("throw away" as "drop", and so
    // "delete"); a word alone does not, as its senses are too many ("off" as "remove").
    if (phrase) {
      for (const std::string& verb : VerbsFor(term)) into.Add(verb, kLexiconShare * kVerbShare);
    }
    if (index.ids.contains(term)) into.Add(std::move(term), kLexiconShare);
  }
}

// The operations' words a person's word (or two) stands for: the first for the word itself, the others as words
// of their own that stand for nothing else.
void AddPeoplesWords(std::string_view terms, QueryWord& word, std::vector<QueryWord>& extra) {
  const std::span<const std::string> stands = PeoplesWordsFor(terms);
  for (const std::string& other : PeoplesOtherWordsFor(terms)) word.Add(other, kNounShare);
  for (size_t i = 0; i < stands.size(); ++i) {
    if (i == 0) {
      word.Add(stands[i], kNounShare);
    } else {
      QueryWord more;
      more.Add(stands[i], kNounShare);
      extra.push_back(std::move(more));
    }
  }
}

// The short and long forms of a word's term and of the operations' words it stands for ("org" for "organization"),
// each at its term's share; not of the lexicon's, whose senses would take the query further ("data" as
// "information", and so "info").
void AddShortForms(QueryWord& word, std::string_view written = {}) {
  for (const std::string& form : written.empty() ? ShortFormsOf(word.term) : ShortFormsOfWord(written)) {
    word.Add(form, 1.0);
  }
  for (size_t i = 0, n = word.also.size(); i < n; ++i) {
    if (word.also[i].second < kNounShare) continue;
    for (const std::string& form : ShortFormsOf(word.also[i].first)) word.Add(form, word.also[i].second);
  }
}

// Whether a word is the plural of a thing the catalogue's commands name ("runs", "stores").
bool PluralOf(const Index& index, std::string_view word, const std::string& term) {
  const bool plural = word.size() > term.size() && word.back() == 's' && !word.ends_with("ss");
  return plural && index.nouns.contains(term);
}

// The words before a noun that make it one ("an upload", "the old upload"): after them a word that is also an
// operation's verb names a thing, not what is to be done with it.
bool IsDeterminer(std::string_view word) {
  static constexpr std::string_view kDeterminers[] = {"a",    "an",   "the", "my",   "our", "your",
                                                      "this", "that", "old", "last", "its", "their"};
  return std::find(std::begin(kDeterminers), std::end(kDeterminers), word) != std::end(kDeterminers);
}

// The particles a phrasal verb may take a few words after its verb ("pull the names out", "look things up").
bool IsParticle(std::string_view word) {
  static constexpr std::string_view kParticles[] = {"up", "down", "out", "off", "back", "away", "over"};
  return std::find(std::begin(kParticles), std::end(kParticles), word) != std::end(kParticles);
}

// The phrase of words i and j, when the lexicon or a person's words know it; whether a person's words do (then the
// verb of the phrase means what the phrase does: "kick off" starts, whatever "kick" alone stands for).
bool AddPhrase(const Index& index, const std::vector<std::string>& words, size_t i, size_t j,
               std::vector<QueryWord>& out, std::vector<QueryWord>& extra) {
  QueryWord phrase;
  const std::string terms = Stem(words[i]) + " " + Stem(words[j]);
  AddLexiconWords(index, words[i] + " " + words[j], phrase, true);
  AddPeoplesWords(terms, phrase, extra);
  AddShortForms(phrase);
  if (!phrase.also.empty()) out.push_back(std::move(phrase));
  return !PeoplesWordsFor(terms).empty();
}

// The words a request may start with before what it asks ("please", "can you", "I need to").
bool IsLeadIn(std::string_view word) {
  static constexpr std::string_view kLeadIn[] = {"please", "can",  "could", "would", "will", "you", "i",  "we",
                                                 "want",   "need", "to",    "like",  "just", "now", "so", "then"};
  return std::find(std::begin(kLeadIn), std::end(kLeadIn), word) != std::end(kLeadIn);
}

// Where what a request asks starts: its first word after the lead-in.
size_t LeadWord(std::span<const std::string> words) {
  size_t at = 0;
  while (at < words.size() && IsLeadIn(words[at])) ++at;
  return at;
}

// Whether the query is a question that asks after how things are ("which answers did people give a thumbs down",
// "is my batch done", "how many requests may acme send"): it starts with a question word, not with one that asks
// for something done ("can you", "would you") nor with "how" asking how to do it ("how do I delete a file").
bool AsksAQuestion(std::span<const std::string> words) {
  static constexpr std::string_view kAsking[] = {"what", "which", "who", "whose", "when", "where", "why",
                                                 "is",   "are",   "was", "were",  "did",  "does"};
  static constexpr std::string_view kHowMuch[] = {"many", "much", "far", "long", "often", "big", "close"};
  if (words.empty()) return false;
  const auto in = [](std::span<const std::string_view> list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  };
  if (words[0] == "how") return words.size() > 1 && in(kHowMuch, words[1]);
  return in(kAsking, words[0]);
}

// The words after which, or one word after which, a verb is in a clause of its own: the infinitive's, a modal or
// an auxiliary, a relative or a conjunction of purpose.
bool OpensAClause(std::string_view word) {
  static constexpr std::string_view kOpening[] = {
      "to",   "can", "could", "will",  "would", "should", "may",  "might", "must",  "was", "were", "is", "are", "be",
      "been", "so",  "that",  "which", "where", "who",    "whom", "when",  "while", "did", "does", "do", "ll",  "d"};
  return std::find(std::begin(kOpening), std::end(kOpening), word) != std::end(kOpening);
}

// The words that start a clause saying what a thing is or does, or what it is for: a relative, a conjunction of
// purpose or time.
bool OpensARelative(std::string_view word) {
  static constexpr std::string_view kOpening[] = {"so",   "where", "that",  "which",  "who",
                                                  "whom", "when",  "while", "because"};
  return std::find(std::begin(kOpening), std::end(kOpening), word) != std::end(kOpening);
}

// Whether a word (a query's lead) is a verb: one of the catalogue's commands' (and no thing its commands name, as
// "batch" is), one an agent says for one of those, or one the lexical database knows as it stands.
bool IsVerb(const Index& index, const std::string& word) {
  const std::string term = Stem(word);
  if (index.verbs.contains(term) || !VerbsFor(term).empty()) return true;
  return !index.nouns.contains(term) && UseOf(word).baseVerb;
}

// For each of a text's words (as Words cuts them), how many words the run of words joined by hyphens it is in holds
// ("fine-tuned": 2 and 2, "a": 1).
std::vector<size_t> HyphenRuns(std::string_view text) {
  std::vector<size_t> out;
  size_t run = 0;
  bool joined = false;  // the last word ended at a hyphen followed by a letter or digit
  for (size_t i = 0; i < text.size();) {
    if (!IsAlnum(text[i])) {
      joined = text[i] == '-' && i > 0 && IsAlnum(text[i - 1]) && i + 1 < text.size() && IsAlnum(text[i + 1]);
      ++i;
      continue;
    }
    const size_t end = WordEnd(text, i);
    if (!joined && run > 0) {
      out.insert(out.end(), run, run);
      run = 0;
    }
    ++run;
    joined = false;
    i = end;
  }
  out.insert(out.end(), run, run);
  return out;
}

std::vector<QueryWord> QueryWords(const Index& index, std::string_view query, bool everyKin) {
  const std::vector<std::string> words = Words(query);
  std::vector<QueryWord> out, extra;
  const std::vector<size_t> runs = HyphenRuns(query);
  // A command's verb, or a question's, leads: a verb after it in a clause of its own says what a thing does or is
  // for ("store the password so my jobs can read it", "switch the invoices to show euros", "which organizations
  // can use it"), not what is asked; and a question's verbs say what was done or is so ("which batches did my team
  // cancel"), not what is to be done.
  const size_t lead = LeadWord(words);
  const bool question = AsksAQuestion(words);
  const bool led = question || (lead < words.size() && !IsStopWord(words[lead]) && IsVerb(index, words[lead]));
  // Where a clause of its own starts after the lead's object ("store the password so my jobs can read it", "a key
  // that only the script can use"): its words say what a thing is for, and weigh less than what is asked.
  size_t clause = words.size();
  for (size_t j = lead + 2; led && j < words.size() && clause == words.size(); ++j) {
    if (OpensARelative(words[j])) clause = j;
  }
  // The words a particle may come after its verb, and how many of them may say something ("pull the names and
  // dates out": two).
  constexpr size_t kParticleReach = 6, kParticleWords = 2;
  // The words a phrase the lexical database knows holds ("get rid of", "throw out", "credit card"): the phrase's
  // sense is theirs, not each one's own.
  std::vector<bool> phrased(words.size());
  for (size_t i = 0; i + 2 < words.size(); ++i) {
    if (IsStopWord(words[i])) continue;
    const std::string three = words[i] + " " + words[i + 1] + " " + words[i + 2];
    if (!LexiconKnows(three)) continue;
    QueryWord phrase;
    AddLexiconWords(index, three, phrase, true);
    if (!phrase.also.empty()) out.push_back(std::move(phrase));
    phrased[i] = phrased[i + 1] = phrased[i + 2] = true;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    bool phrasal = false;
    if (i + 1 < words.size() && !(IsStopWord(words[i]) && IsStopWord(words[i + 1]))) {
      phrasal = AddPhrase(index, words, i, i + 1, out, extra) && IsParticle(words[i + 1]);
      if (!IsStopWord(words[i]) && LexiconKnows(words[i] + " " + words[i + 1])) phrased[i] = phrased[i + 1] = true;
    }
    if (!IsStopWord(words[i])) {
      size_t between = 0;
      for (size_t j = i + 2; j < words.size() && j <= i + kParticleReach && between <= kParticleWords; ++j) {
        between += !IsStopWord(words[j - 1]);
        if (between <= kParticleWords && IsParticle(words[j])) phrasal |= AddPhrase(index, words, i, j, out, extra);
      }
    }
    if (IsStopWord(words[i])) {
      // A question word that says what is asked after ("who": the members).
      QueryWord asked;
      AddPeoplesWords(words[i], asked, extra);
      if (!asked.also.empty()) out.push_back(std::move(asked));
      continue;
    }
    QueryWord word{Stem(words[i]),
                   {},
                   words[i].size() > 4 && words[i].ends_with("ed"),
                   words[i].size() > 5 && (words[i].ends_with("ing") || words[i].ends_with("ings"))};
    // What a verb makes, in the plural ("settings", "recordings"), is a thing, whatever else the query asks.
    word.made = words[i].size() > 5 && words[i].ends_with("ings");
    word.thing = word.past || (i > 0 && IsDeterminer(words[i - 1])) || word.made;
    // The plural of a thing the catalogue's commands name ("runs", "vector-stores") is that thing, never the verb
    // its term also is.
    if (PluralOf(index, words[i], word.term)) word.ongoing = true;
    // What the one asking will do ("a place I can edit") is what is asked, though in a clause of its own.
    const auto asker = [&](size_t back) { return i >= back && (words[i - back] == "i" || words[i - back] == "we"); };
    const bool theirs = asker(1) || asker(2);
    word.subordinate = (led && !theirs && i > lead + 1 &&
                        (OpensAClause(words[i - 1]) || (i > lead + 2 && OpensAClause(words[i - 2])))) ||
                       (question && i > 0);
    if (word.subordinate) word.thing = true;
    if (std::any_of(out.begin(), out.end(), [&](const QueryWord& w) { return w.term == word.term; })) continue;
    // A verb said as a state ("the tracking key", "my running services") or in the past is no command to stand
    // for, nor one whose particle makes a phrase of a person's words ("kick off").
    if (!word.ongoing && !word.past && !phrasal && !word.subordinate) {
      for (const std::string& verb : VerbsFor(word.term)) word.Add(verb, kVerbShare);
    }
    AddPeoplesWords(word.term, word, extra);
    if (!phrased[i]) AddLexiconWords(index, words[i], word);
    // A word of several joined by hyphens ("fine-tuned") says one thing: its parts share one word's weight.
    if (i < runs.size()) word.weight = 1.0 / static_cast<double>(runs[i]);
    if (i > clause) word.weight *= kClauseShare;
    AddShortForms(word, words[i]);
    if (!index.ids.contains(word.term) || everyKin) {
      for (std::string& kin : StemKin(index, word.term)) word.Add(std::move(kin), kStemShare);
    }
    out.push_back(std::move(word));
  }
  for (QueryWord& more : extra) out.push_back(std::move(more));
  return out;
}

// Whether the query asks for a change: one of its words is a change verb, or stands for one, or one of its phrases
// stands for one ("throw away", "take back").
bool NamesChange(const Index& index, std::span<const QueryWord> words) {
  for (const QueryWord& word : words) {
    if (word.past || word.ongoing || word.subordinate) continue;
    if (index.changes.contains(word.term)) return true;
    if (word.term.empty() && std::any_of(word.also.begin(), word.also.end(),
                                         [&](const auto& also) { return index.changes.contains(also.first); })) {
      return true;
    }
    for (const std::string& verb : VerbsFor(word.term)) {
      if (index.changes.contains(verb)) return true;
    }
  }
  return false;
}

// Whether the query asks after many: it says "all", "every", "which" and the like, or names a thing of the
// catalogue in the plural ("chats", "secrets"), where the plural is the word's only ending.
bool AsksForMany(const Index& index, std::string_view query) {
  static constexpr std::string_view kMany[] = {"all", "every", "everything", "everyone", "which", "any", "past"};
  for (const std::string& word : Words(query)) {
    if (std::find(std::begin(kMany), std::end(kMany), word) != std::end(kMany)) return true;
    const std::string term = Stem(word);
    const bool plural =
        word.size() > term.size() && word.back() == 's' && !word.ends_with("ss") &&
        (word == term + "s" || word == term + "es" || word == term + "es" ||
         (term.back() == 'y' && word == term.substr(0, term.size() - 1) + "ies") || word == term + "e" + "s");
    if (!plural) continue;
    if (index.nouns.contains(term)) return true;
    // A person's word for one of them ("messages", the conversations' items).
    for (const std::string& stands : PeoplesWordsFor(term)) {
      if (index.nouns.contains(stands)) return true;
    }
  }
  return false;
}

// Whether the query asks after one: a thing of the catalogue (or a person's word for one) in the singular after a
// word that makes it one ("the message", "one message", "this file").
bool AsksForOne(const Index& index, std::string_view query) {
  static constexpr std::string_view kOne[] = {"a", "an", "one", "the", "this", "that", "single", "my"};
  const std::vector<std::string> words = Words(query);
  for (size_t i = 1; i < words.size(); ++i) {
    if (std::find(std::begin(kOne), std::end(kOne), words[i - 1]) == std::end(kOne)) continue;
    const std::string term = Stem(words[i]);
    if (term != words[i] && !(term + "e" == words[i])) continue;  // a plural, or an ending
    if (index.nouns.contains(term)) return true;
    for (const std::string& stands : PeoplesWordsFor(term)) {
      if (index.nouns.contains(stands)) return true;
    }
  }
  return false;
}

// The catalogue's read verbs: a command's first word that starts more of the reads and computations than of the
// changes ("get", "list", "search").
bool ReadVerb(const Index& index, const std::string& term) {
  return index.verbs.contains(term) && !index.changes.contains(term);
}

// Whether the query is a command whose verb is none of the catalogue's reads, nor stands for one: its first word
// (after a request's lead-in, "please", "can you", "I need to") is a verb as it stands in the lexical database,
// used as one in the database's texts at least as often as a noun, or followed by what starts a noun's phrase
// ("teach the model", "lock acme out", "redo just the failed ones"). A thing the catalogue's commands name ("batch
// progress", "team members") is no such verb, nor is one of the catalogue's verbs of reading ("show", "find").
bool CommandsAChange(const Index& index, std::span<const std::string> words) {
  static constexpr std::string_view kNounStarts[] = {"a",     "an",    "the", "my",    "our",  "your", "this", "that",
                                                     "these", "those", "its", "their", "his",  "her",  "me",   "us",
                                                     "them",  "it",    "all", "every", "each", "some", "any"};
  const size_t at = LeadWord(words);
  if (at >= words.size() || IsStopWord(words[at])) return false;
  const std::string term = Stem(words[at]);
  if (index.nouns.contains(term) || ReadVerb(index, term)) return false;
  for (const std::string& verb : VerbsFor(term)) {
    if (ReadVerb(index, verb)) return false;
  }
  const WordUse use = UseOf(words[at]);
  if (!use.baseVerb) return false;
  const bool nounFollows = at + 1 < words.size() && std::find(std::begin(kNounStarts), std::end(kNounStarts),
                                                              words[at + 1]) != std::end(kNounStarts);
  if (nounFollows || use.asVerb >= use.asNoun) return true;
  // A verb the texts use more as a noun is one still before its object: things in the plural, or what only
  // describes a thing ("block prompts", "block rude words").
  if (at + 1 >= words.size() || IsStopWord(words[at + 1])) return false;
  const std::string& next = words[at + 1];
  const bool plural = next.size() > 3 && next.back() == 's' && !next.ends_with("ss") && Stem(next) != next;
  const WordUse after = UseOf(next);
  return plural || (after.adjective && !after.noun && !after.verb);
}

// What a query asks: a change, or to look; after many (a list), or one.
struct Asks {
  bool change = false;
  bool many = false;
  bool question = false;
  bool one = false;
};

Asks WhatIsAsked(const Index& index, std::string_view query, std::span<const QueryWord> words) {
  Asks asks;
  const std::vector<std::string> said = Words(query);
  asks.question = AsksAQuestion(said);
  asks.change = !asks.question && (NamesChange(index, words) || CommandsAChange(index, said));
  asks.many = AsksForMany(index, query);
  asks.one = !asks.many && AsksForOne(index, query);
  return asks;
}

struct Scored {
  const Tool* tool;
  double score;
};

std::vector<Scored> Score(std::span<const Tool* const> offered, std::span<const QueryWord> words,
                          std::string_view group, const Asks& asks) {
  const Index& index = TheIndex();
  const Tool* first = AllTools().data();
  const bool namesChange = asks.change, many = asks.many;
  // The words' terms by number, once for every tool.
  struct Numbered {
    TermID term;
    bool thing;  // a word said of a thing in a query that names a change, what a verb makes ("settings"), or a verb
                 // in a clause of its own or a question's: no operation's verb
    double weight;
    std::vector<std::pair<TermID, double>> also;
    std::unordered_map<std::string, double> listed;  // by group: the score a list there takes for a word said past
  };
  std::vector<Numbered> numbered;
  for (const QueryWord& word : words) {
    Numbered& n = numbered.emplace_back(Numbered{word.term.empty() ? kNoTerm : IdOf(index, word.term),
                                                 (word.thing && namesChange) || word.made || word.subordinate,
                                                 word.weight,
                                                 {},
                                                 {}});
    for (const auto& [other, share] : word.also) n.also.emplace_back(IdOf(index, other), share);
    // What was done ("everything I have uploaded") is found where its group lists: the list there scores the word
    // as the tool that does it does.
    if (word.past && !namesChange) {
      for (const Tool& doer : AllTools()) {
        const std::vector<std::string> verb = Terms(doer.words.back());
        if (verb.empty() || verb.front() != word.term) continue;
        double& best = n.listed[doer.group];
        best = std::max(best, TermScore(index, static_cast<size_t>(&doer - first), n.term));
      }
    }
  }
  std::vector<Scored> scored;
  for (const Tool* tool : offered) {
    if (!group.empty() && !InToolset(*tool, group)) continue;
    const size_t at = static_cast<size_t>(tool - first);
    if (tool < first || at >= index.tf.size()) continue;  // no tool of the catalogue
    double score = 0;
    for (const Numbered& word : numbered) {
      double best = TermScore(index, at, word.term);
      // "delete an old upload" asks for the delete: the upload that made it is what it works on.
      if (word.thing && word.term == index.verb[at]) best *= kThingAsVerbShare;
      for (const auto& [other, share] : word.also) best = std::max(best, share * TermScore(index, at, other));
      if (!word.listed.empty() && Lists(*tool)) {
        const auto listed = word.listed.find(tool->group);
        if (listed != word.listed.end()) best = std::max(best, listed->second);
      }
      score += best * word.weight;
    }
    if (!namesChange && !Changes(tool->kind)) score *= kReadShare;
    if (asks.question && !Changes(tool->kind)) score *= kQuestionShare;
    if (asks.one && index.manyAtOnce[at]) score *= kOneShare;
    if (!namesChange && many && Lists(*tool)) score *= kListShare;
    if (index.deprecated[at]) score *= kDeprecatedShare;
    // No words (a group alone) finds every operation there, in table order.
    if (score > 0 || words.empty()) scored.push_back({tool, score});
  }
  return scored;
}

// The tools whose definitions show, beside what their fields hold, a term sharing a stem with a query's word: each
// scored by how many of the words it meets.
std::vector<Scored> ScoreOthers(std::span<const Tool* const> offered, std::span<const QueryWord> words,
                                std::string_view group) {
  const Others& others = TheOthers();
  std::vector<std::vector<uint32_t>> meets;  // by word: the numbers of the other terms sharing its stem
  for (const QueryWord& word : words) {
    if (word.term.empty()) continue;
    std::vector<uint32_t>& found = meets.emplace_back();
    const std::string_view head = std::string_view(word.term).substr(0, std::min<size_t>(word.term.size(), 4));
    for (auto it = std::lower_bound(others.terms.begin(), others.terms.end(), head);
         it != others.terms.end() && it->starts_with(head); ++it) {
      if (*it == word.term || ShareStem(*it, word.term)) {
        found.push_back(static_cast<uint32_t>(it - others.terms.begin()));
      }
    }
  }
  std::vector<Scored> out;
  const Tool* first = AllTools().data();
  for (const Tool* tool : offered) {
    if (!group.empty() && !InToolset(*tool, group)) continue;
    const size_t at = static_cast<size_t>(tool - first);
    if (tool < first || at >= others.of.size()) continue;
    const std::vector<uint32_t>& own = others.of[at];
    double score = 0;
    for (const std::vector<uint32_t>& found : meets) {
      score += std::any_of(found.begin(), found.end(),
                           [&](uint32_t t) { return std::binary_search(own.begin(), own.end(), t); });
    }
    if (score > 0) out.push_back({tool, score});
  }
  return out;
}

}  // namespace

std::vector<const Tool*> SearchTools(std::span<const Tool* const> offered, std::string_view query,
                                     std::string_view group, size_t limit) {
  const Index& index = TheIndex();
  std::vector<QueryWord> words = QueryWords(index, query, false);
  const Asks asks = WhatIsAsked(index, query, words);
  std::vector<Scored> scored = Score(offered, words, group, asks);
  // Nothing found: the words that share a stem with the query's stand for them, so that a tool sharing one is found;
  // and then what else the tools' definitions show.
  if (scored.empty() && !words.empty()) scored = Score(offered, QueryWords(index, query, true), group, asks);
  if (scored.empty() && !words.empty()) scored = ScoreOthers(offered, words, group);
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
