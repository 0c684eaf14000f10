// The lexical database's files as they are installed (index.POS: one line a word, sorted, naming its synonym sets by
// offset; data.POS: one line a synonym set at that offset, its words and its pointers; POS.exc: the irregular
// inflections; cntlist.rev: how often a tagged body of texts meets each sense). Each file is mapped once and searched
// in place, so that a query costs a few page reads and the process holds none of the files' text on its heap.
#include "mcp/search_lexicon.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>

#include "base/strings.h"

#ifndef VORN_LEXICON_DIR
#define VORN_LEXICON_DIR "/usr/share/wordnet"
#endif

namespace vorn::mcp {

namespace {

// The senses of a word looked at: a word's first synonym sets are its commonest, the later ones rare meanings
// that would take a query elsewhere ("crew" as a rowing team).
constexpr size_t kLexiconSenses = 2;

// One file mapped read-only for the process's life; empty when it cannot be opened.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) text_ = std::string_view(static_cast<const char*>(at), static_cast<size_t>(st.st_size));
    }
    ::close(fd);
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// The line holding byte at, without its line feed.
std::string_view LineAt(std::string_view text, size_t at) {
  const size_t start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view FirstField(std::string_view line) { return line.substr(0, line.find(' ')); }

// The first byte of the first line of a sorted file whose first field is key or sorts after it. The licence's lines
// at the head of a file start with a space, so they sort first and are never found.
size_t LowerBound(std::string_view text, std::string_view key) {
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const std::string_view line = LineAt(text, mid);
    const size_t start = static_cast<size_t>(line.data() - text.data());
    if (FirstField(line) < key) {
      lo = start + line.size() + 1;
    } else {
      hi = start;
    }
  }
  return lo;
}

// The line of a sorted file whose first field is key; empty when there is none.
std::string_view FindLine(std::string_view text, std::string_view key) {
  if (key.empty()) return {};
  const size_t at = LowerBound(text, key);
  if (at >= text.size()) return {};
  const std::string_view line = LineAt(text, at);
  return FirstField(line) == key ? line : std::string_view();
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t end = std::min(line.find(' ', i), line.size());
    if (end > i) out.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

template <typename T>
std::optional<T> FieldNumber(std::string_view field, int base = 10) {
  T value{};
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// A part of speech: its files and the endings its inflections take off (and what they put back).
struct Ending {
  std::string_view cut, put;
};
constexpr std::array<Ending, 8> kNounEndings = {{{"s", ""},
                                                 {"ses", "s"},
                                                 {"xes", "x"},
                                                 {"zes", "z"},
                                                 {"ches", "ch"},
                                                 {"shes", "sh"},
                                                 {"men", "man"},
                                                 {"ies", "y"}}};
constexpr std::array<Ending, 8> kVerbEndings = {
    {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}}};
constexpr std::array<Ending, 4> kAdjectiveEndings = {{{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}}};

struct PartOfSpeech {
  char letter;  // as pointers name it: n, v, a
  std::string_view name;
  std::span<const Ending> endings;
  MappedFile index{""}, data{""}, exceptions{""};
};

struct Lexicon {
  std::array<PartOfSpeech, 3> parts = {
      {{'n', "noun", kNounEndings}, {'v', "verb", kVerbEndings}, {'a', "adj", kAdjectiveEndings}}};
  // cntlist.rev: one line a sense that a tagged corpus holds, "lemma%type:file:id:head:headid number count", sorted.
  MappedFile counts{""};
  bool available = false;
};

const Lexicon& TheLexicon() {
  static const Lexicon* lexicon = [] {
    auto* x = new Lexicon();
    const std::string dir = VORN_LEXICON_DIR;
    for (PartOfSpeech& part : x->parts) {
      const std::string name(part.name);
      part.index = MappedFile(dir + "/index." + name);
      part.data = MappedFile(dir + "/data." + name);
      part.exceptions = MappedFile(dir + "/" + name + ".exc");
      x->available = x->available || (!part.index.text().empty() && !part.data.text().empty());
    }
    x->counts = MappedFile(dir + "/cntlist.rev");
    return x;
  }();
  return *lexicon;
}

const PartOfSpeech* PartNamed(const Lexicon& lexicon, char letter) {
  if (letter == 's') letter = 'a';  // an adjective satellite lives with the adjectives
  for (const PartOfSpeech& part : lexicon.parts) {
    if (part.letter == letter) return &part;
  }
  return nullptr;
}

// The base forms of word in the part of speech that its index holds: the word itself, its irregular bases, else
// what taking an ending off leaves.
std::vector<std::string> BaseForms(const PartOfSpeech& part, const std::string& word) {
  std::vector<std::string> out;
  if (!FindLine(part.index.text(), word).empty()) out.push_back(word);
  const std::vector<std::string_view> irregular = Fields(FindLine(part.exceptions.text(), word));
  for (size_t i = 1; i < irregular.size(); ++i) {
    if (!FindLine(part.index.text(), irregular[i]).empty()) out.emplace_back(irregular[i]);
  }
  if (!out.empty()) return out;
  for (const Ending& e : part.endings) {
    if (word.size() <= e.cut.size() + 1 || !word.ends_with(e.cut)) continue;
    std::string base = word.substr(0, word.size() - e.cut.size()) + std::string(e.put);
    if (!FindLine(part.index.text(), base).empty() && std::find(out.begin(), out.end(), base) == out.end()) {
      out.push_back(std::move(base));
    }
  }
  return out;
}

// A database word as a query's: lower case, "_" as a space, an adjective's position mark ("(a)") taken off.
std::string Plain(std::string_view lemma) {
  lemma = lemma.substr(0, lemma.find('('));
  std::string out = ToLowerASCII(lemma);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// The synonym set at offset of a part: its words, and its derivation pointers (to a word of another set) taken
// from the word numbered from (1-based).
struct SynonymSet {
  std::vector<std::string_view> words;
  struct Pointer {
    std::string_view symbol;
    size_t offset;
    char part;
    unsigned from, to;  // the words a lexical pointer joins; 0 and 0 for one between whole sets
  };
  std::vector<Pointer> pointers;
};

std::optional<SynonymSet> ReadSet(const PartOfSpeech& part, size_t offset) {
  const std::string_view text = part.data.text();
  if (offset >= text.size()) return std::nullopt;
  const std::vector<std::string_view> f = Fields(LineAt(text, offset));
  // offset, lexicographer file, type, word count (hex), words with their lexical ids, pointer count, pointers.
  if (f.size() < 4) return std::nullopt;
  const auto count = FieldNumber<unsigned>(f[3], 16);
  if (!count || f.size() < 5 + 2 * *count) return std::nullopt;
  SynonymSet set;
  for (unsigned i = 0; i < *count; ++i) set.words.push_back(f[4 + 2 * i]);
  size_t at = 4 + 2 * *count;
  const auto pointers = FieldNumber<unsigned>(f[at++]);
  if (!pointers || f.size() < at + 4 * *pointers) return set;
  for (unsigned i = 0; i < *pointers; ++i, at += 4) {
    const auto target = FieldNumber<size_t>(f[at + 1]);
    const auto ends = FieldNumber<unsigned>(f[at + 3], 16);
    if (!target || !ends || f[at + 2].empty()) continue;
    set.pointers.push_back({f[at], *target, f[at + 2][0], *ends >> 8, *ends & 0xff});
  }
  return set;
}

void AddWord(std::vector<std::string>& out, std::string word) {
  if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
}

// How often the senses of a word are met in the database's tagged texts: by part of speech (an adjective
// satellite's as an adjective's, an adverb's as 'r') and sense number, as cntlist.rev counts them.
struct SenseCount {
  char part;
  size_t sense;  // 1-based, in the order of the word's line in index.POS
  unsigned count;
};

std::vector<SenseCount> SenseCounts(const Lexicon& lexicon, const std::string& lemma) {
  std::vector<SenseCount> out;
  const std::string_view text = lexicon.counts.text();
  const std::string head = lemma + "%";
  for (size_t at = LowerBound(text, head); at < text.size();) {
    const std::string_view line = LineAt(text, at);
    at += line.size() + 1;
    if (!line.starts_with(head) || line.size() <= head.size()) break;
    const std::vector<std::string_view> f = Fields(line);
    static constexpr char kParts[] = {'?', 'n', 'v', 'a', 'r', 'a'};
    const char type = line[head.size()];
    const auto sense = f.size() == 3 ? FieldNumber<size_t>(f[1]) : std::nullopt;
    const auto count = f.size() == 3 ? FieldNumber<unsigned>(f[2]) : std::nullopt;
    if (type < '1' || type > '5' || !sense || !count) continue;
    out.push_back({kParts[type - '0'], *sense, *count});
  }
  return out;
}

// Whether a sense is common enough to stand for a word: among its first, and, where the word is met often enough
// in the tagged texts to tell, met at least a share as often as its commonest sense in any part of speech ("down"
// as "kill" is a rare verb beside the common adverb, "list" as a ship's lean a rare noun).
constexpr unsigned kTellingCount = 8;
constexpr unsigned kCommonShare = 12;  // a sense met at least a twelfth as often as the commonest
bool CommonSense(std::span<const SenseCount> counts, char part, size_t sense) {
  if (sense > kLexiconSenses) return false;
  unsigned most = 0, mine = 0;
  for (const SenseCount& c : counts) {
    most = std::max(most, c.count);
    if (c.part == part && c.sense == sense) mine = c.count;
  }
  return most < kTellingCount || mine * kCommonShare >= most;
}

// The synonyms and derived words of lemma (a base form in part) in its common senses.
void AddSenses(const Lexicon& lexicon, const PartOfSpeech& part, const std::string& lemma,
               std::span<const SenseCount> counts, std::vector<std::string>& out) {
  const std::vector<std::string_view> f = Fields(FindLine(part.index.text(), lemma));
  // lemma, part, set count, pointer kinds' count, the kinds, sense count, tagged sense count, the sets' offsets.
  if (f.size() < 4) return;
  const auto sets = FieldNumber<size_t>(f[2]);
  const auto kinds = FieldNumber<size_t>(f[3]);
  if (!sets || !kinds || f.size() < 6 + *kinds + *sets) return;
  for (size_t s = 0; s < *sets && s < kLexiconSenses; ++s) {
    if (!CommonSense(counts, part.letter, s + 1)) continue;
    const auto offset = FieldNumber<size_t>(f[6 + *kinds + s]);
    if (!offset) continue;
    const std::optional<SynonymSet> set = ReadSet(part, *offset);
    if (!set) continue;
    unsigned self = 0;
    for (size_t w = 0; w < set->words.size(); ++w) {
      std::string word = Plain(set->words[w]);
      if (word == Plain(lemma)) {
        self = static_cast<unsigned>(w + 1);
        continue;
      }
      AddWord(out, std::move(word));
    }
    for (const SynonymSet::Pointer& p : set->pointers) {
      if (p.symbol != "+" || p.from != self || self == 0) continue;
      const PartOfSpeech* other = PartNamed(lexicon, p.part);
      if (other == nullptr) continue;
      const std::optional<SynonymSet> derived = ReadSet(*other, p.offset);
      if (derived && p.to >= 1 && p.to <= derived->words.size()) AddWord(out, Plain(derived->words[p.to - 1]));
    }
  }
}

}  // namespace

bool LexiconAvailable() { return TheLexicon().available; }

bool LexiconKnows(std::string_view words) {
  const Lexicon& lexicon = TheLexicon();
  if (!lexicon.available || words.empty()) return false;
  std::string key = ToLowerASCII(words);
  std::replace(key.begin(), key.end(), ' ', '_');
  for (const PartOfSpeech& part : lexicon.parts) {
    if (!BaseForms(part, key).empty()) return true;
  }
  return false;
}

WordUse UseOf(std::string_view word) {
  const Lexicon& lexicon = TheLexicon();
  WordUse use;
  if (!lexicon.available || word.empty()) return use;
  const std::string key = ToLowerASCII(word);
  for (const PartOfSpeech& part : lexicon.parts) {
    for (const std::string& lemma : BaseForms(part, key)) {
      switch (part.letter) {
        case 'n':
          use.noun = true;
          break;
        case 'v':
          use.verb = true;
          use.baseVerb = use.baseVerb || lemma == key;
          break;
        default:
          use.adjective = true;
          break;
      }
      for (const SenseCount& c : SenseCounts(lexicon, lemma)) {
        if (c.part == part.letter && part.letter == 'v') use.asVerb += c.count;
        if (c.part == part.letter && part.letter == 'n') use.asNoun += c.count;
      }
    }
  }
  return use;
}

std::vector<std::string> SameSenseWords(std::string_view word) {
  const Lexicon& lexicon = TheLexicon();
  std::vector<std::string> out;
  if (!lexicon.available || word.empty()) return out;
  std::string key = ToLowerASCII(word);
  std::replace(key.begin(), key.end(), ' ', '_');
  std::array<std::vector<std::string>, 3> lemmas;
  std::vector<SenseCount> counts;
  for (size_t p = 0; p < lexicon.parts.size(); ++p) {
    lemmas[p] = BaseForms(lexicon.parts[p], key);
    for (const std::string& lemma : lemmas[p]) {
      for (const SenseCount& c : SenseCounts(lexicon, lemma)) {
        if (c.part == lexicon.parts[p].letter || c.part == 'r') counts.push_back(c);
      }
    }
  }
  for (size_t p = 0; p < lexicon.parts.size(); ++p) {
    for (const std::string& lemma : lemmas[p]) {
      AddWord(out, Plain(lemma));  // "spend" for "spent"
      AddSenses(lexicon, lexicon.parts[p], lemma, counts, out);
    }
  }
  const std::string plain = Plain(key);
  out.erase(std::remove(out.begin(), out.end(), plain), out.end());
  return out;
}

}  // namespace vorn::mcp
