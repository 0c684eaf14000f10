// The collections the operations' paths name and the tools that give their keys, indexed once from the catalogue.
#include "mcp/resources.h"

#include <algorithm>
#include <unordered_map>

#include "base/gofmt.h"
#include "base/strings.h"
#include "mcp/tools.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"

namespace vorn::mcp {

namespace {

bool IsParameter(std::string_view segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty()) out.push_back(segment);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return out;
}

// A path's shape: its segments with every parameter written "{}", so that two operations naming a key differently
// ("{id}", "{agent_id}") share their collection.
std::string Shape(std::span<const std::string_view> segments) {
  std::string out;
  for (std::string_view s : segments) {
    out += '/';
    out += IsParameter(s) ? std::string_view("{}") : s;
  }
  return out;
}

// The words of a name as its spelling separates them ("fine_tuning_job_id", "apiKeyId", "service-accounts"),
// lower case.
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> out;
  std::string word;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = c >= 'A' && c <= 'Z';
    if (!IsAlnum(c) || (upper && i > 0 && !word.empty() && !(name[i - 1] >= 'A' && name[i - 1] <= 'Z'))) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
      if (!IsAlnum(c)) continue;
    }
    word += ToLowerASCII(c);
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// One of a collection's plural nouns ("batches", "entries", "keys"); a word that is no plural stays.
std::string Singular(std::string word) {
  const auto ends = [&word](std::string_view tail) { return word.size() > tail.size() + 1 && word.ends_with(tail); };
  if (ends("ies")) return word.substr(0, word.size() - 3) + "y";
  for (std::string_view tail : {"ches", "shes", "sses", "xes"}) {
    if (ends(tail)) return word.substr(0, word.size() - 2);
  }
  if (ends("s") && !word.ends_with("ss") && !word.ends_with("us")) return word.substr(0, word.size() - 1);
  return word;
}

std::string Spaced(std::span<const std::string> words) { return Join(words, " "); }
std::string Packed(std::span<const std::string> words) { return Join(words, ""); }

bool EndsWithWords(std::span<const std::string> words, std::span<const std::string> tail) {
  return !tail.empty() && tail.size() <= words.size() &&
         std::equal(tail.begin(), tail.end(), words.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

bool StartsWithWords(std::span<const std::string> words, std::span<const std::string> head) {
  return !head.empty() && head.size() <= words.size() && std::equal(head.begin(), head.end(), words.begin());
}

// A collection: a path shape followed, in some operation's path, by a key.
struct Collection {
  std::string shape;
  std::vector<std::string> noun;  // its last literal segment's words, the last made singular: {"vector", "store"}
  bool plural = false;            // that segment is a plural
  size_t depth = 0;               // its segments
  std::vector<const Tool*> givers;
};

struct Collections {
  std::vector<Tool const*> tools;
  std::unordered_map<const cli::CommandDesc*, const Tool*> byCommand;
  std::unordered_map<std::string, std::vector<const Tool*>> byShape;
  std::unordered_map<std::string, Collection> collections;  // by shape
  // Every path parameter that keys a collection: its name packed ("agentid") to the collections' shapes.
  std::unordered_map<std::string, std::vector<std::string>> keyedBy;
};

bool Reads(const Tool& tool) {
  return tool.command->Operation->HTTPMethod == "GET" && tool.kind == OperationKind::kRead;
}
bool Creates(const Tool& tool) {
  return tool.command->Operation->HTTPMethod == "POST" && tool.kind == OperationKind::kWrite;
}

// The collection a parameter at segments[at] keys: the literal path before the run of parameters it is in, so that
// a key of two parts ("/repos/{org}/{name}") keys one collection.
size_t CollectionEnd(std::span<const std::string_view> segments, size_t at) {
  while (at > 0 && IsParameter(segments[at - 1])) --at;
  return at;
}

// The collection of that shape, made on first sight with its noun and the tools that give its keys.
Collection& CollectionOf(Collections& x, std::span<const std::string_view> segments) {
  const std::string shape = Shape(segments);
  auto [it, made] = x.collections.try_emplace(shape);
  Collection& c = it->second;
  if (!made) return c;
  c.shape = shape;
  c.depth = segments.size();
  c.noun = NameWords(segments.back());
  if (!c.noun.empty()) {
    std::string one = Singular(c.noun.back());
    c.plural = one != c.noun.back();
    c.noun.back() = std::move(one);
  }
  if (auto found = x.byShape.find(shape); found != x.byShape.end()) {
    for (const Tool* t : found->second) {
      if (Reads(*t)) c.givers.push_back(t);
    }
    for (const Tool* t : found->second) {
      if (Creates(*t)) c.givers.push_back(t);
    }
  }
  return c;
}

const Collections& TheCollections() {
  static const Collections* index = [] {
    auto* x = new Collections();
    for (const Tool& tool : AllTools()) {
      x->tools.push_back(&tool);
      x->byCommand.emplace(tool.command, &tool);
      const std::vector<std::string_view> segments = Segments(tool.command->Operation->PathTemplate);
      x->byShape[Shape(segments)].push_back(&tool);
    }
    for (const Tool& tool : AllTools()) {
      const std::vector<std::string_view> segments = Segments(tool.command->Operation->PathTemplate);
      for (size_t i = 0; i < segments.size(); ++i) {
        if (!IsParameter(segments[i])) continue;
        const size_t end = CollectionEnd(segments, i);
        if (end == 0) continue;
        const Collection& c = CollectionOf(*x, std::span(segments).first(end));
        const std::string_view name = segments[i].substr(1, segments[i].size() - 2);
        std::vector<std::string>& shapes = x->keyedBy[Packed(NameWords(name))];
        if (std::find(shapes.begin(), shapes.end(), c.shape) == shapes.end()) shapes.push_back(c.shape);
      }
      // A path that no key follows is a collection where something is created there (its items read at another
      // path: "/servers/{server_id}/credentials", "/credentials/{credential_id}").
      if (Creates(tool) && !segments.empty() && !IsParameter(segments.back())) CollectionOf(*x, segments);
    }
    return x;
  }();
  return *index;
}

size_t CommonSegments(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> x = Segments(a), y = Segments(b);
  size_t n = 0;
  while (n < x.size() && n < y.size() && x[n] == y[n]) ++n;
  return n;
}

// Of the collections that give keys, the one nearest the tool's own path: the most leading segments shared, then
// the shallowest, then the first met.
const Collection* Nearest(const Tool& tool, const std::vector<const Collection*>& candidates) {
  const std::string own = Shape(Segments(tool.command->Operation->PathTemplate));
  const Collection* best = nullptr;
  size_t bestShared = 0;
  for (const Collection* c : candidates) {
    if (c == nullptr || c->givers.empty()) continue;
    const size_t shared = CommonSegments(own, c->shape);
    if (best == nullptr || shared > bestShared || (shared == bestShared && c->depth < best->depth)) {
      best = c;
      bestShared = shared;
    }
  }
  return best;
}

// The collections keyed by a parameter of that name, and those whose noun it is.
std::vector<const Collection*> Named(const Collections& x, const std::vector<std::string>& keyWords,
                                     const std::vector<std::string>& noun) {
  std::vector<const Collection*> out;
  if (keyWords.size() > 1) {
    if (auto found = x.keyedBy.find(Packed(keyWords)); found != x.keyedBy.end()) {
      for (const std::string& shape : found->second) out.push_back(&x.collections.at(shape));
    }
  }
  if (!out.empty() || noun.empty()) return out;
  const std::string packed = Packed(noun);
  for (const auto& [shape, c] : x.collections) {
    if (Packed(c.noun) == packed) out.push_back(&c);
  }
  // Table order of their first givers, so that the choice among equals is the same every run.
  std::sort(out.begin(), out.end(), [](const Collection* a, const Collection* b) {
    const Tool* ga = a->givers.empty() ? nullptr : a->givers.front();
    const Tool* gb = b->givers.empty() ? nullptr : b->givers.front();
    if (ga == nullptr || gb == nullptr) return gb == nullptr && ga != nullptr;
    return ga < gb;
  });
  return out;
}

// An admin path: one with a literal segment "admin", the cluster's own operations
// ("/api/v1/authentication/admin/cluster/orgs"), whose rights the segment after it names ("cluster-admin").
size_t AdminSegment(const Tool& tool) {
  const std::vector<std::string_view> segments = Segments(tool.command->Operation->PathTemplate);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i] == "admin") return i;
  }
  return std::string_view::npos;
}
bool Admin(const Tool& tool) { return AdminSegment(tool) != std::string_view::npos; }
std::string AdminRights(const Tool& tool) {
  const std::vector<std::string_view> segments = Segments(tool.command->Operation->PathTemplate);
  const size_t at = AdminSegment(tool);
  return at + 1 < segments.size() && !IsParameter(segments[at + 1]) ? std::string(segments[at + 1]) + "-admin"
                                                                     : std::string("admin");
}

// Of the collections that give keys, the one an agent calling the tool can call: for a tool outside the admin paths,
// the nearest with a giver outside them too, else the nearest of any.
const Collection* Giving(const Tool& tool, const std::vector<const Collection*>& candidates) {
  if (!Admin(tool)) {
    std::vector<const Collection*> open;
    for (const Collection* c : candidates) {
      if (c != nullptr && std::any_of(c->givers.begin(), c->givers.end(), [](const Tool* t) { return !Admin(*t); })) {
        open.push_back(c);
      }
    }
    if (const Collection* c = Nearest(tool, open)) return c;
  }
  return Nearest(tool, candidates);
}

// The JSON key of a member of the tool's answer records (the answer itself, or the records of a list in it or that
// it is) whose words are the key's (packed: "orgid"); empty when none.
std::string_view HeldKey(const Tool& tool, std::string_view packed) {
  namespace u = sdk::utils;
  const u::AnswerRecord answer = u::JSONAnswerOf(*tool.command->Operation);
  const auto fields = [](const u::TypeDesc* t) -> const std::vector<u::ResolvedField>* {
    t = u::HeldType(t);
    return t != nullptr && t->kind == u::Kind::Record ? &u::Resolve(*t).fields : nullptr;
  };
  const auto holds = [&](const u::TypeDesc* t) -> std::string_view {
    if (const auto* fs = fields(t)) {
      for (const u::ResolvedField& f : *fs) {
        if (Packed(NameWords(f.info.json.key)) == packed) return f.info.json.key;
      }
    }
    return {};
  };
  const auto items = [](const u::TypeDesc* t) {
    t = u::HeldType(t);
    return t != nullptr && t->kind == u::Kind::List ? t->elem : nullptr;
  };
  if (answer.type == nullptr) return {};
  if (std::string_view key = holds(answer.type); !key.empty()) return key;
  if (std::string_view key = holds(items(answer.type)); !key.empty()) return key;
  if (const auto* fs = fields(answer.type)) {
    for (const u::ResolvedField& f : *fs) {
      if (std::string_view key = holds(items(f.type)); !key.empty()) return key;
    }
  }
  return {};
}

// Where else an agent without the admin rights sees a key: the read outside the admin paths, taking no path
// parameter, whose answer records hold it, nearest the path of the admin listing that gives it (table order among
// equals), so that every argument of that key names the same one.
std::string SeenIn(const Collections& x, const Tool& listing, std::string_view packed, std::string_view noun) {
  const Tool* best = nullptr;
  std::string_view key;
  size_t bestShared = 0;
  for (const Tool* t : x.tools) {
    if (!Reads(*t) || Admin(*t) || t->command->Operation->PathTemplate.find('{') != std::string::npos) continue;
    const std::string_view held = HeldKey(*t, packed);
    if (held.empty()) continue;
    const size_t shared =
        CommonSegments(listing.command->Operation->PathTemplate, t->command->Operation->PathTemplate);
    if (best == nullptr || shared > bestShared) {
      best = t;
      key = held;
      bestShared = shared;
    }
  }
  if (best == nullptr) return {};
  return Format("the caller's own %s's id is %s in %s's answer", noun, key, best->name);
}

std::string Alternatives(const std::vector<const Tool*>& tools) {
  std::string out;
  for (size_t i = 0; i < tools.size(); ++i) {
    out += i == 0 ? "" : i + 1 == tools.size() ? " or " : ", ";
    out += tools[i]->name;
  }
  return out;
}

// The givers of the key source names, for an argument of the tool: those outside the admin paths where it is outside
// them and the source has such; where it has only admin ones, a note says what they need and where else the key
// shows (packed: the key's words, noun: what it names).
void SetGivers(KeySource& out, const Collection* source, bool many, const Tool& tool, std::string_view packed,
               std::string_view noun) {
  if (source == nullptr || source->givers.empty()) return;
  out.givers = source->givers;
  std::string note;
  if (!Admin(tool)) {
    std::vector<const Tool*> open;
    for (const Tool* t : out.givers) {
      if (!Admin(*t)) open.push_back(t);
    }
    if (!open.empty()) {
      out.givers = std::move(open);
    } else {
      note = Format(" (%s %s %s rights", out.givers.size() == 1 ? "it" : "they",
                    out.givers.size() == 1 ? "needs" : "need", AdminRights(*out.givers.front()));
      const std::string seen = SeenIn(TheCollections(), *out.givers.front(), packed, noun);
      if (!seen.empty()) note += "; " + seen;
      note += ")";
    }
  }
  out.text += ", as " + Alternatives(out.givers) + (out.givers.size() == 1 ? " returns " : " return ") +
              (many ? "them" : "it") + note;
  out.given = "Given by " + Alternatives(out.givers) + note + ".";
}

std::string Possessive(const std::string& noun) { return noun + (noun.ends_with('s') ? "'" : "'s"); }

}  // namespace

const Tool* ToolOfCommand(const cli::CommandDesc& command) {
  const Collections& x = TheCollections();
  const auto found = x.byCommand.find(&command);
  return found != x.byCommand.end() ? found->second : nullptr;
}

KeySource PathKey(const Tool& tool, std::string_view param) {
  const Collections& x = TheCollections();
  const std::vector<std::string_view> segments = Segments(tool.command->Operation->PathTemplate);
  size_t at = 0;
  while (at < segments.size() && segments[at] != "{" + std::string(param) + "}") ++at;
  if (at == segments.size()) return {};
  const size_t end = CollectionEnd(segments, at);
  if (end == 0) return {};
  const auto own = x.collections.find(Shape(std::span(segments).first(end)));
  if (own == x.collections.end()) return {};
  const Collection& collection = own->second;

  std::vector<std::string> key = NameWords(param);
  const bool id = !key.empty() && key.back() == "id";
  std::vector<std::string> named = key;  // what the key's own name says it names
  if (id) named.pop_back();
  std::string noun;
  const bool holdsNoun = EndsWithWords(named, collection.noun) || StartsWithWords(named, collection.noun);
  if (id) {
    // The key's own words where they say more than the collection's ("fine tuning job" of "jobs").
    noun = !named.empty() && Packed(named).ends_with(Packed(collection.noun)) ? Spaced(named) : Spaced(collection.noun);
  } else if (collection.plural && !holdsNoun) {
    noun = Possessive(Spaced(collection.noun)) + " " + Spaced(named);
  } else {
    noun = Spaced(named);
  }

  const Collection* source = collection.givers.empty() ? nullptr : &collection;
  // A key read at one path and listed at another: the collection of the same noun, or keyed by the same name.
  if (source == nullptr && id) {
    source = Giving(tool, Named(x, {}, collection.noun));
    if (source == nullptr) source = Giving(tool, Named(x, key, named));
  }
  KeySource out;
  out.text = id ? "The " + Possessive(noun) + " id" : "The " + noun;
  SetGivers(out, source, false, tool, Packed(key), noun);
  if (out.givers.empty() && !id) return {};
  return out;
}

KeySource QueryKey(const Tool& tool, std::string_view param) {
  const Collections& x = TheCollections();
  std::vector<std::string> key = NameWords(param);
  if (key.size() < 2 || (key.back() != "id" && key.back() != "ids")) return {};
  const bool many = key.back() == "ids";
  std::vector<std::string> named(key.begin(), key.end() - 1);
  std::vector<std::string> one = key;
  one.back() = "id";
  const Collection* source = Giving(tool, Named(x, {}, named));
  if (source == nullptr) source = Giving(tool, Named(x, one, named));
  KeySource out;
  const std::string noun = Spaced(named);
  out.text = many ? "Ids of " + noun + (noun.ends_with('s') ? "" : "s") : "The " + Possessive(noun) + " id";
  SetGivers(out, source, many, tool, Packed(one), noun);
  return out;
}

NextTools NextToolsOf(const Tool& tool, const Offered& offered) {
  const Collections& x = TheCollections();
  NextTools out;
  const Tool* get = nullptr;
  if (Creates(tool)) {
    const std::string shape = Shape(Segments(tool.command->Operation->PathTemplate)) + "/{}";
    if (auto found = x.byShape.find(shape); found != x.byShape.end()) {
      for (const Tool* t : found->second) {
        if (Reads(*t) && t != &tool) {
          get = t;
          break;
        }
      }
    }
  }
  // A job's wait: the get it polls, where that get waits too.
  const Tool* poll = nullptr;
  std::string_view noun;
  if (const cli::WaitUse* use = tool.command->Wait; use != nullptr && use->Wait != nullptr) {
    const std::string_view words = use->Wait->Poll;
    for (const Tool* t : x.tools) {
      if (Join(t->words, " ") == words) {
        poll = t;
        break;
      }
    }
    if (poll == &tool || (poll != nullptr && poll->command->Wait == nullptr)) poll = nullptr;
    noun = use->Wait->Noun;
  }
  std::vector<std::string> parts;
  auto add = [&](const Tool* next, bool waits) {
    const std::string way = next != nullptr ? offered.Named(*next) : std::string();
    if (way.empty()) return;
    out.tools.push_back(next);
    parts.push_back(way + (waits ? " (wait: true waits for the " + std::string(noun) + ")" : ""));
  };
  add(get, get == poll);
  if (poll != get) add(poll, true);
  if (!parts.empty()) out.text = "Next: " + Join(parts, "; ") + ".";
  return out;
}

}  // namespace vorn::mcp
