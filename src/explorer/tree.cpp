// Building the explorer's command tree from the parser's commands, and scoring searches over it.
#include "explorer/tree.h"

#include <utf8proc.h>

#include <algorithm>

#include "tui/text.h"

namespace vorn::explorer {

namespace {

// Compared whole and case-sensitively with a command's own name, not its path, so a name added
// here also removes an unrelated sub-command of that name deep in the tree.
constexpr std::string_view kExcludedCommands[] = {"configure", "whoami",     "version", "explore",
                                                  "help",      "completion", "mcp"};
// A flag annotated under a different spelling raises no error; it is just listed as optional.
constexpr std::string_view kRequiredAnnotation = "mintforge:required";

// These characters mark word starts for fuzzyScore, which ranks a match right after one of them
// above a match inside a word.
bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '_'; }

}  // namespace

bool IsExcludedCommand(std::string_view name) {
  return std::find(std::begin(kExcludedCommands), std::end(kExcludedCommands), name) != std::end(kExcludedCommands);
}

std::string trimRootPath(std::string_view path) {
  size_t space = path.find(' ');
  if (space == std::string_view::npos) return std::string(path);
  return std::string(path.substr(space + 1));
}

std::vector<FlagInfo> extractFlags(cmdline::Command& cmd) {
  // InheritedFlags merges the ancestors' persistent flags into Flags() first, so both are complete here.
  const cmdline::FlagSet& inherited = cmd.InheritedFlags();
  std::vector<cmdline::Flag*> flags = cmd.Flags().Flags();
  std::stable_sort(flags.begin(), flags.end(),
                   [](const cmdline::Flag* a, const cmdline::Flag* b) { return a->name < b->name; });
  std::vector<FlagInfo> out;
  for (const cmdline::Flag* f : flags) {
    // Flags() holds the merged ancestors' flags too, so the command's own flags are what remains
    // once the inherited names are dropped.
    if (inherited.Lookup(f->name) != nullptr) continue;
    FlagInfo info;
    info.Name = f->name;
    info.Description = f->usage;
    info.Type = std::string(f->TypeName());
    const std::vector<std::string>* req = f->Annotation(kRequiredAnnotation);
    // No annotation, an empty value list and a first value other than "true" all mean optional.
    // The emptiness test has to come before front().
    info.Required = req != nullptr && !req->empty() && req->front() == "true";
    info.Default = f->defValue;
    out.push_back(std::move(info));
  }
  return out;
}

// Works depth first: each child is complete, IsGroup included, before its parent sorts, and the
// sort that puts groups first depends on that.
CommandNode buildNode(cmdline::Command& cmd) {
  CommandNode node;
  node.Name = std::string(cmd.Name());
  node.FullPath = trimRootPath(cmd.CommandPath());
  node.Description = cmd.Short();
  node.LongDesc = cmd.Long();
  node.Example = cmd.Example();
  for (cmdline::Command* sub : cmd.Commands()) {
    // A help topic is a text to read with help, nothing to run.
    if (sub->Hidden() || IsExcludedCommand(sub->Name()) || sub->IsAdditionalHelpTopicCommand()) continue;
    node.Children.push_back(buildNode(*sub));
  }
  // Decided by the children kept, not by those the command has: if all its sub-commands are hidden
  // or excluded, it becomes a leaf and gets its flags.
  if (node.Children.empty()) {
    node.Flags = extractFlags(cmd);
    return node;
  }
  std::stable_sort(node.Children.begin(), node.Children.end(), [](const CommandNode& a, const CommandNode& b) {
    if (a.IsGroup != b.IsGroup) return a.IsGroup;
    return a.Name < b.Name;
  });
  node.IsGroup = true;
  return node;
}

std::string LowerText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ++i;
      continue;
    }
    // DecodeRune moves i past the rune it reads; this branch has no other step forward.
    char32_t r = tui::DecodeRune(s, i);
    tui::AppendRune(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(r))));
  }
  return out;
}

// Compares bytes exactly, hence the need for lowered input. For "get", the text "get" scores 30 +
// 120 - 3 = 147 and "widget" 30 + 100 - 6 = 124. Without a contiguous match, the query's
// characters may lie apart but must keep their order: "ag" in "api-get" earns 5 + 8 for each
// letter, less 7 / 2, which gives 23.
int fuzzyScore(std::string_view text, std::string_view query) {
  if (query.empty()) return 0;
  const int textLen = static_cast<int>(text.size());
  if (size_t at = text.find(query); at != std::string_view::npos) {
    int base = 10 * static_cast<int>(query.size());
    if (at == 0) {
      base += 120;
    } else if (IsSeparator(text[at - 1])) {
      base += 115;
    } else {
      base += 100;
    }
    // The floor of 1 keeps a match in a very long text from turning into 0, which means no match.
    return std::max(1, base - textLen);
  }
  int score = 0;
  int streak = 0;
  size_t prev = std::string_view::npos;
  size_t qi = 0;
  for (size_t ti = 0; ti < text.size() && qi < query.size(); ++ti) {
    if (text[ti] != query[qi]) continue;
    if (prev != std::string_view::npos && ti == prev + 1) {
      // A run is worth more the longer it gets: its second character adds 8, the third 11, the
      // fourth 14.
      score += 8 + 3 * streak;
      ++streak;
    } else {
      score += 5;
      streak = 0;
    }
    if (ti == 0 || IsSeparator(text[ti - 1])) score += 8;
    prev = ti;
    ++qi;
  }
  if (qi < query.size()) return 0;
  return std::max(1, score - textLen / 2);
}

void searchRecursive(const CommandNode& node, std::string_view query, const std::string& breadcrumb,
                     std::vector<SearchResult>& results) {
  for (const CommandNode& child : node.Children) {
    std::string crumb = breadcrumb.empty() ? child.Name : breadcrumb + " > " + child.Name;
    int nameScore = fuzzyScore(LowerText(child.Name), query);
    // Lets a name win over an equally good description. Only real matches get the bonus, or every
    // node would become a hit.
    if (nameScore > 0) nameScore += 10;
    int score = std::max(nameScore, fuzzyScore(LowerText(child.Description), query));
    if (score > 0) results.push_back(SearchResult{child, crumb, score});
    // Descends even when the group itself did not match, since its children are scored on their
    // own.
    if (child.IsGroup) searchRecursive(child, query, crumb, results);
  }
}

std::vector<SearchResult> SearchTree(const CommandNode& root, std::string_view query) {
  std::string lowered = LowerText(query);
  std::vector<SearchResult> results;
  searchRecursive(root, lowered, std::string(), results);
  // Stable, so hits with equal scores stay in tree order.
  std::stable_sort(results.begin(), results.end(),
                   [](const SearchResult& a, const SearchResult& b) { return a.Score > b.Score; });
  return results;
}

}  // namespace vorn::explorer
