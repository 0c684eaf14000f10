// The words of search_operations: how a text is cut into terms, and the verbs agents say for the operations' own.
#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>

#include "base/strings.h"
#include "mcp/search.h"

namespace vorn::mcp {

namespace {

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

bool HasVowel(std::string_view s) { return std::any_of(s.begin(), s.end(), IsVowel); }

// The words of a query, a summary or a help text that tell no operation from another: a language's function words
// (articles, pronouns, auxiliaries, question words, the particles of "set up" and "shut down" when alone, what is left
// of a contraction), which a person's requests hold many of and which the lexical database would otherwise give
// senses to ("can" as "fire", "do" as "perform").
constexpr std::string_view kStopWords[] = {
    "a",     "about", "again", "all",   "also",  "am",    "an",     "and",   "any",   "anything", "are",  "as",
    "at",    "be",    "been",  "being", "but",   "by",    "can",    "could", "d",     "did",      "do",   "does",
    "doing", "don",   "each",  "else",  "every", "everyone", "everything", "for", "from", "had", "has",
    "have",  "having", "he",   "her",   "here",  "him",   "his",    "how",   "i",     "if",       "in",   "into",
    "is",    "it",    "its",   "just",  "ll",    "m",     "me",     "might", "mine",  "more",     "much", "must",
    "my",    "myself", "need", "of",    "on",    "once",   "one",   "or",    "our",      "ours", "please",
    "re",    "s",     "she",   "should", "so",   "some",  "someone", "something", "somewhere", "such", "t", "than",
    "that",  "the",   "their", "them",  "then",  "there", "these",  "they",  "thing", "things",   "this", "those",
    "to",    "too",   "up",    "us",    "ve",    "very",  "want",   "was",   "we",    "were",     "what", "when",
    "where", "which", "while", "who",   "whom",  "why",   "will",   "with",  "would", "you",      "your", "yours",
};

// The verbs agents say for the operations' own: each row an agent's verb and the operation verbs it stands for.
struct VerbRow {
  std::string_view word;
  std::array<std::string_view, 3> verbs;  // the ones not needed left empty
};
constexpr VerbRow kVerbs[] = {
    {"stop", {"cancel", "terminate", "revoke"}},
    {"abort", {"cancel", ""}},
    {"kill", {"cancel", "terminate"}},
    {"halt", {"cancel", "pause"}},
    {"end", {"terminate", "cancel"}},
    {"remove", {"delete", ""}},
    {"kick", {"remove", "delete"}},
    {"shut", {"terminate", "cancel"}},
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
    {"tell", {"get", ""}},
    {"describe", {"get", ""}},
    {"add", {"create", ""}},
    {"make", {"create", ""}},
    {"build", {"create", ""}},
    {"save", {"create", ""}},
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
    {"download", {"content", "export"}},
    {"send", {"create", ""}},
    {"copy", {"clone", ""}},
    {"duplicate", {"clone", ""}},
    {"run", {"create", ""}},
    {"let", {"grant", ""}},
    {"unshare", {"revoke", ""}},
    {"raise", {"update", "set"}},
    {"increase", {"update", "set"}},
    {"lower", {"update", "set"}},
    {"switch", {"update", "set"}},
    {"join", {"add", ""}},
    {"onboard", {"add", "invite"}},
    {"give", {"add", "grant"}},
    {"toss", {"delete", ""}},
    {"wipe", {"delete", ""}},
    {"store", {"create", ""}},
    {"keep", {"create", ""}},
    {"forget", {"delete", ""}},
    {"record", {"log", ""}},
    {"track", {"log", ""}},
    {"compare", {"search", "list"}},
    {"disable", {"revoke", "deactivate"}},
    {"enable", {"activate", ""}},
    {"reactivate", {"unsuspend", "activate", "resume"}},
    {"reinstate", {"unsuspend", "restore", ""}},
    {"unlock", {"unsuspend", ""}},
};

// The words people use for what the gateway's operations name otherwise, where the lexical database has no such
// sense (a "bot" is no agent there, a "crew" no team): each row a person's word (or two) and the operations' words it
// stands for, all of which a tool should have.
struct NounRow {
  std::string_view words;
  std::string_view stands;
};
constexpr NounRow kNouns[] = {
    {"bot", "agent"},
    {"chatbot", "agent"},
    {"assistant", "agent"},
    {"crew", "team"},
    {"squad", "team"},
    {"department", "team"},
    {"company", "organization"},
    {"business", "organization"},
    {"customer", "organization"},
    {"coworker", "member"},
    {"colleague", "member"},
    {"teammate", "member"},
    {"someone", "member"},
    {"credential", "api key"},
    {"log in", "auth"},
    {"login", "auth"},
    {"sign in", "auth"},
    {"password", "secret"},
    {"leak", "regenerate"},
    {"swap", "regenerate"},
    {"overnight", "batch"},
    {"bulk", "batch"},
    {"pile", "batch"},
    {"training", "fine tuning"},
    {"train", "fine tuning"},
    {"teach", "fine tuning"},
    {"snapshot", "checkpoint"},
    {"knowledge", "vector store"},
    {"document", "file"},
    {"spreadsheet", "file"},
    {"pdf", "file"},
    {"attachment", "file"},
    {"passage", "search"},
    {"ai", "model"},
    {"llm", "model"},
    {"brain", "model"},
    {"spend", "cost"},
    {"spent", "cost"},
    {"money", "budget"},
    {"cap", "budget"},
    {"allowance", "budget|quota"},
    {"throwaway", "sandbox"},
    {"scratch", "sandbox"},
    {"computer", "sandbox"},
    {"vm", "sandbox"},
    {"playground", "sandbox"},
    {"python", "code"},
    {"snippet", "code"},
    {"script", "command"},
    {"zip", "archive"},
    {"tarball", "archive"},
    {"graphics", "accelerator gpu"},
    {"card", "accelerator"},
    {"rent", "offer"},
    {"estimate", "quote"},
    {"print", "log"},
    {"output", "log"},
    {"copy", "scaling"},
    {"replica", "scaling"},
    {"disk", "volume"},
    {"drive", "volume"},
    {"storage", "volume"},
    {"morning", "schedule"},
    {"daily", "schedule"},
    {"weekly", "schedule"},
    {"nightly", "schedule"},
    {"recurring", "schedule"},
    {"cron", "schedule"},
    {"skip", "pause"},
    {"yes", "approval"},
    {"thumb", "feedback"},
    {"rating", "feedback"},
    {"safe", "guardrails"},
    {"moderation", "guardrails"},
    {"offensive", "guardrails"},
    {"bucket", "classify"},
    {"categorize", "classify"},
    {"sort", "classify"},
    {"pull out", "extract"},
    {"similarity", "embedding"},
    {"vector", "embedding"},
    {"note", "memory entry"},
    {"remember", "memory"},
    {"forget", "memory"},
    {"instruction", "prompt"},
    {"template", "prompt"},
    {"wording", "version"},
    {"earlier", "version"},
    {"previous", "version"},
    {"older", "version"},
    {"project", "repository"},
    {"codebase", "repository"},
    {"repo", "repository"},
    {"accuracy", "metric"},
    {"loss", "metric"},
    {"attempt", "run"},
    {"trial", "run"},
    {"click", "event"},
    {"visitor", "event"},
    {"website", "capture"},
    {"coworker", "invite"},
    {"throttle", "rate limit"},
    {"minute", "rate limit"},
    {"freeze", "suspend"},
    {"grader", "eval"},
    {"grading", "eval"},
    {"exam", "eval"},
    {"benchmark", "eval"},
    {"retry", "rerun"},
    {"tool server", "mcp server"},
    {"plugin", "mcp server"},
    {"chat", "conversation"},
    {"message", "item"},
    {"thread", "conversation"},
    {"aloud", "speech"},
    {"loud", "speech"},
    {"voice", "speech"},
    {"narrate", "speech"},
    {"recording", "audio transcribe"},
    {"dictation", "transcribe"},
    {"write down", "transcribe"},
    {"memo", "audio"},
    {"subtitle", "transcribe"},
    {"draw", "image"},
    {"picture", "image"},
    {"drawing", "image"},
    {"illustration", "image"},
    {"photo", "image"},
    {"answer", "response"},
    {"group", "team"},
    {"who", "member|user"},
    {"hire", "member|invite"},
    {"employee", "member"},
    {"staff", "member"},
    {"person", "user"},
    {"ceiling", "budget|quota|limit"},
    {"spending limit", "budget"},
    {"euro", "currency"},
    {"dollar", "currency"},
    {"burn", "cost"},
    {"breakdown", "dimension"},
    {"broken down", "dimension"},
    {"charge", "price"},
    {"identity", "service account"},
    {"robot", "service account"},
    {"pipeline", "service account"},
    {"outage", "health"},
    {"vendor", "provider"},
    {"safety", "guardrails"},
    {"filter", "guardrails"},
    {"flag", "guardrails"},
    {"block", "guardrails"},
    {"rude", "guardrails"},
    {"rule", "policy"},
    {"manual", "file"},
    {"look up", "search"},
    {"put back", "rollback|restore"},
    {"bring back", "restore|rollback"},
    {"take back", "revoke"},
    {"kick off", "create"},
    {"hold off", "pause"},
    {"worker", "job"},
    {"traffic", "scaling|rate limit"},
    {"spike", "scaling"},
    {"peak", "scaling"},
    {"visit", "visitor|event"},
    {"hit", "threshold"},
    {"history", "event"},
    {"happen", "event|run"},
    {"tear down", "terminate|delete"},
    {"transcript", "transcription"},
    {"expense", "cost"},
    {"fee", "price"},
    {"tariff", "price"},
    {"invoice", "cost|currency"},
    {"wallet", "budget"},
    {"credit", "budget|quota"},
    {"usd", "currency"},
    {"eur", "currency"},
    {"newcomer", "member|invite"},
    {"recruit", "member|invite"},
    {"seat", "member"},
    {"client", "organization"},
    {"partner", "organization"},
    {"passcode", "secret"},
    {"passphrase", "secret"},
    {"access", "permission"},
    {"right", "permission"},
    {"privilege", "permission"},
    {"allow", "permission"},
    {"ban", "suspend"},
    {"lock out", "suspend|revoke"},
    {"jailbreak", "guardrails"},
    {"credit card", "guardrails"},
    {"pii", "guardrails"},
    {"profanity", "guardrails"},
    {"toxic", "guardrails"},
    {"harmful", "guardrails"},
    {"nsfw", "guardrails"},
    {"compromise", "regenerate"},
    {"container", "service|job"},
    {"deployment", "service"},
    {"deploy", "service"},
    {"autoscale", "scaling"},
    {"crash", "log|event"},
    {"error", "log|event"},
    {"node", "instance"},
    {"slack", "connector"},
    {"discord", "connector"},
    {"reminder", "schedule"},
    {"timetable", "schedule"},
    {"calendar", "schedule"},
    {"essay", "response"},
    {"article", "response"},
    {"summarize", "response|compact"},
    {"translate", "response|chat"},
    {"podcast", "speech"},
    {"persona", "agent|prompt"},
    {"personality", "agent|prompt"},
    {"wiki", "vector store"},
    {"faq", "vector store"},
    {"hyperparameter", "parameter"},
    {"learning rate", "parameter|metric"},
    {"page view", "event"},
    {"pageview", "event"},
    {"epoch", "metric"},
    {"quiz", "eval"},
    {"score", "eval"},
    {"test question", "eval|sample"},
    {"bunch", "batch"},
    {"exceed", "threshold"},
    {"breach", "threshold"},
};

// The short forms people write for the catalogue's words, and the long: each stands for the other ("org" and
// "organization", as the operations' names say one and their help the other).
struct ShortRow {
  std::string_view brief, full;
};
constexpr ShortRow kShortForms[] = {
    {"org", "organization"},   {"org", "organisation"}, {"repo", "repository"},  {"config", "configuration"},
    {"env", "environment"},    {"auth", "authentication"}, {"cred", "credential"}, {"admin", "administrator"},
    {"app", "application"},    {"stat", "statistic"},   {"info", "information"},  {"doc", "document"},
    {"msg", "message"},        {"param", "parameter"},  {"eval", "evaluation"},   {"convo", "conversation"},
    {"pic", "picture"},        {"img", "image"},        {"perm", "permission"},
};

struct VerbTable {
  std::unordered_map<std::string, std::vector<std::string>> byTerm;  // an agent's verb's term: the operations' verbs
  // A person's word's term (two words': both, a space between): the operations' words it stands for, as terms.
  std::unordered_map<std::string, std::vector<std::string>> nouns;
  // The same, the other operations' words each of which alone may stand for it ("ceiling": "quota" or "limit").
  std::unordered_map<std::string, std::vector<std::string>> otherNouns;
  std::unordered_map<std::string, std::vector<std::string>> shortForms;  // a term: its short or long forms' terms
  // A form as written (lower case): the other forms' terms ("stat": "statistic", so that "state" is none).
  std::unordered_map<std::string, std::vector<std::string>> writtenForms;
};

const VerbTable& TheVerbs() {
  static const VerbTable* table = [] {
    auto* t = new VerbTable();
    for (const VerbRow& row : kVerbs) {
      const std::string word = Stem(row.word);
      for (std::string_view verb : row.verbs) {
        if (verb.empty()) continue;
        t->byTerm[word].push_back(Stem(verb));
      }
    }
    for (const NounRow& row : kNouns) {
      std::string key;  // every word's term, a word that says nothing too ("log in")
      for (const std::string& word : Words(row.words)) key += (key.empty() ? "" : " ") + Stem(word);
      // "a b|c|d": the word stands for the words a and b, or for c alone, or for d alone.
      std::string_view stands = row.stands;
      const size_t bar = stands.find('|');
      for (std::string& term : Terms(stands.substr(0, bar))) t->nouns[key].push_back(std::move(term));
      if (bar != std::string_view::npos) {
        for (std::string& term : Terms(stands.substr(bar + 1))) t->otherNouns[key].push_back(std::move(term));
      }
    }
    for (const ShortRow& row : kShortForms) {
      const std::string brief = Stem(row.brief), full = Stem(row.full);
      t->shortForms[brief].push_back(full);
      t->shortForms[full].push_back(brief);
      t->writtenForms[std::string(row.brief)].push_back(full);
      t->writtenForms[std::string(row.full)].push_back(brief);
    }
    return t;
  }();
  return *table;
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

size_t WordEnd(std::string_view text, size_t i) {
  size_t end = i + 1;
  while (end < text.size() && IsAlnum(text[end]) &&
         !(text[end] >= 'A' && text[end] <= 'Z' && text[end - 1] >= 'a' && text[end - 1] <= 'z')) {
    ++end;
  }
  return end;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsAlnum(text[i])) {
      ++i;
      continue;
    }
    const size_t end = WordEnd(text, i);
    out.push_back(ToLowerASCII(text.substr(i, end - i)));
    i = end;
  }
  return out;
}

bool IsStopWord(std::string_view word) {
  return std::find(std::begin(kStopWords), std::end(kStopWords), word) != std::end(kStopWords);
}

std::vector<std::string> Terms(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& word : Words(text)) {
    if (!IsStopWord(word)) out.push_back(Stem(word));
  }
  return out;
}

namespace {
std::span<const std::string> Found(const std::unordered_map<std::string, std::vector<std::string>>& map,
                                   std::string_view key) {
  const auto found = map.find(std::string(key));
  if (found == map.end()) return {};
  return found->second;
}
}  // namespace

std::span<const std::string> VerbsFor(std::string_view term) {
  return Found(TheVerbs().byTerm, term);
}

std::span<const std::string> PeoplesWordsFor(std::string_view terms) { return Found(TheVerbs().nouns, terms); }

std::span<const std::string> PeoplesOtherWordsFor(std::string_view terms) {
  return Found(TheVerbs().otherNouns, terms);
}

std::span<const std::string> ShortFormsOf(std::string_view term) { return Found(TheVerbs().shortForms, term); }

std::span<const std::string> ShortFormsOfWord(std::string_view word) {
  const std::string lower = ToLowerASCII(word);
  const std::span<const std::string> found = Found(TheVerbs().writtenForms, lower);
  if (!found.empty() || !lower.ends_with('s')) return found;
  return Found(TheVerbs().writtenForms, std::string_view(lower).substr(0, lower.size() - 1));
}

}  // namespace vorn::mcp
