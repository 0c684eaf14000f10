// The grouped help layout every command inherits from the root: required and optional flag sections, the
// sections of the loop flags, the global flags under their help groups, the machine-interface line and the
// exit-code line.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "interactive/plan.h"

namespace vorn::cli {

namespace {

constexpr std::array<std::string_view, 6> kGlobalGroups = {"Output", "Authentication", "API Parameters",
                                                           "Server", "Network",        "Diagnostics"};

constexpr std::string_view kGroupAnnotation = "mintforge:group";
constexpr std::string_view kGroupOrderAnnotation = "mintforge:group-order";
constexpr std::string_view kRequiredAnnotation = "mintforge:required";
// The section a flag stands in (InHelpSection).
constexpr std::string_view kHelpSectionAnnotation = cmdline::kFlagHelpSectionAnnotation;

// The flags shared by every command that walks pages, waits for a job or runs in bulk have sections of their own
// after the command's flags, so that what the command itself takes stands apart; a section's lead is its first line.
struct LoopSection {
  std::string_view title;
  std::string_view lead;
};
constexpr std::array<LoopSection, 4> kLoopSections = {{
    {kPagingSection, ""},
    {kWaitingSection, ""},
    {kBulkSection,
     "One call per line of a JSON Lines file; \"vorn help bulk\" tells what a line holds, the records, resuming and "
     "resends"},
    {kSharedServerSection,
     "One endpoint over HTTP for many agents, each caller known by its token and held to its own policy"},
}};

// The loop section of a flag; kLoopSections.size() for a flag of the command's own.
size_t LoopSectionOf(const cmdline::Flag& f) {
  const std::vector<std::string>* section = f.Annotation(kHelpSectionAnnotation);
  if (section == nullptr || section->empty()) return kLoopSections.size();
  for (size_t i = 0; i < kLoopSections.size(); ++i) {
    if (kLoopSections[i].title == section->front()) return i;
  }
  return kLoopSections.size();
}

bool IsGlobalGroup(std::string_view name) {
  for (std::string_view g : kGlobalGroups) {
    if (g == name) return true;
  }
  return false;
}

void TrimTrailingNewlines(std::string& s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
}

// A section's listing: a fresh set in name order holding the given flags (shared, not copied).
std::string Listing(const std::vector<cmdline::Flag*>& flags) {
  cmdline::FlagSet set;
  for (cmdline::Flag* f : flags) set.AddFlag(f);
  return set.FlagUsages();
}

bool AnyGrouped(const std::vector<cmdline::Flag*>& flags) {
  for (const cmdline::Flag* f : flags) {
    if (f->Annotation(kGroupAnnotation) != nullptr) return true;
  }
  return false;
}

std::string RenderFlagsByGlobalGroup(const std::vector<cmdline::Flag*>& listed, std::string_view heading) {
  std::array<std::vector<cmdline::Flag*>, kGlobalGroups.size()> sections;
  std::vector<cmdline::Flag*> ungrouped;
  for (cmdline::Flag* f : listed) {
    const std::string group = interactive::firstAnnotation(*f, kGroupAnnotation);
    bool placed = false;
    for (size_t i = 0; i < kGlobalGroups.size(); ++i) {
      if (kGlobalGroups[i] == group) {
        sections[i].push_back(f);
        placed = true;
        break;
      }
    }
    if (!placed) ungrouped.push_back(f);
  }
  std::string out;
  bool first = true;
  for (size_t i = 0; i < kGlobalGroups.size(); ++i) {
    if (sections[i].empty()) continue;
    if (!first) out += "\n";
    first = false;
    out += std::string(kGlobalGroups[i]) + ":\n" + Listing(sections[i]);
  }
  if (!ungrouped.empty()) {
    if (!first) out += "\n";
    out += std::string(heading) + ":\n" + Listing(ungrouped);
  }
  TrimTrailingNewlines(out);
  return out;
}

}  // namespace

bool ParseGroupOrder(std::string_view text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

std::string renderOperationGroups(const std::vector<cmdline::Flag*>& listed) {
  struct Group {
    std::string name;
    std::vector<cmdline::Flag*> flags;
    bool hasOrder = false;
    int64_t order = 0;
  };
  std::vector<Group> groups;
  std::vector<cmdline::Flag*> ungrouped;
  for (cmdline::Flag* f : listed) {
    const std::string name = interactive::firstAnnotation(*f, kGroupAnnotation);
    if (name.empty()) {
      ungrouped.push_back(f);
      continue;
    }
    Group* g = nullptr;
    for (Group& existing : groups) {
      if (existing.name == name) g = &existing;
    }
    if (g == nullptr) {
      groups.push_back(Group{std::string(name), {}, false, 0});
      g = &groups.back();
    }
    g->flags.push_back(f);
    int64_t order = 0;
    if (const std::vector<std::string>* o = f->Annotation(kGroupOrderAnnotation);
        o != nullptr && !o->empty() && ParseGroupOrder((*o)[0], order)) {
      if (!g->hasOrder || order < g->order) g->order = order;
      g->hasOrder = true;
    }
  }
  // Stable insertion sort: groups with an order first, ascending; the rest keep first-seen order.
  for (size_t i = 1; i < groups.size(); ++i) {
    for (size_t j = i; j > 0; --j) {
      const Group& a = groups[j];
      const Group& b = groups[j - 1];
      if (a.hasOrder && (!b.hasOrder || a.order < b.order)) {
        std::swap(groups[j], groups[j - 1]);
      } else {
        break;
      }
    }
  }
  std::string out;
  if (!ungrouped.empty()) out += "Optional Flags:\n" + Listing(ungrouped);
  for (const Group& g : groups) {
    if (g.flags.empty()) continue;
    out += "\n" + g.name + " Flags:\n" + Listing(g.flags);
  }
  return out;
}

cmdline::Flag* InHelpSection(cmdline::Flag* flag, std::string_view section) {
  if (flag != nullptr) flag->SetAnnotation(kHelpSectionAnnotation, {section});
  return flag;
}

namespace {

// The sections of the command's own flags.
std::string OwnFlagUsages(const std::vector<cmdline::Flag*>& all) {
  std::vector<cmdline::Flag*> required, optional;
  for (cmdline::Flag* f : all) {
    (interactive::annotationTrue(*f, kRequiredAnnotation) ? required : optional).push_back(f);
  }
  const bool grouped = AnyGrouped(all);
  std::string out;
  if (required.empty()) {
    if (!grouped) {
      out = "Flags:\n" + Listing(all);
    } else {
      bool global = false;
      for (const cmdline::Flag* f : all)
        global = global || IsGlobalGroup(interactive::firstAnnotation(*f, kGroupAnnotation));
      out = global ? RenderFlagsByGlobalGroup(all, "Flags") : renderOperationGroups(all);
    }
  } else {
    out = "Required Flags:\n" + Listing(required);
    if (!optional.empty()) {
      out += grouped ? "\n" + renderOperationGroups(optional) : "\nOptional Flags:\n" + Listing(optional);
    }
  }
  TrimTrailingNewlines(out);
  return out;
}

}  // namespace

std::string groupedFlagUsages(const cmdline::FlagSet& flags) {
  std::vector<cmdline::Flag*> own;
  std::array<std::vector<cmdline::Flag*>, kLoopSections.size()> loops;
  for (cmdline::Flag* f : flags.Flags()) {
    const size_t section = LoopSectionOf(*f);
    (section < loops.size() ? loops[section] : own).push_back(f);
  }
  std::string out = OwnFlagUsages(own);
  for (size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].empty()) continue;
    out += "\n\n" + std::string(kLoopSections[i].title) + ":\n";
    if (!kLoopSections[i].lead.empty()) out += "  " + std::string(kLoopSections[i].lead) + "\n";
    out += Listing(loops[i]);
    TrimTrailingNewlines(out);
  }
  return out;
}

std::string groupedGlobalFlagUsages(const cmdline::FlagSet& flags) {
  const std::vector<cmdline::Flag*>& all = flags.Flags();
  if (AnyGrouped(all)) return RenderFlagsByGlobalGroup(all, "Global Flags");
  std::string out = "Global Flags:\n" + Listing(all);
  TrimTrailingNewlines(out);
  return out;
}

std::shared_ptr<const cmdline::UsageTemplate> groupedUsageTemplate() {
  auto tmpl = std::make_shared<cmdline::UsageTemplate>();
  tmpl->localFlags = groupedFlagUsages;
  tmpl->inheritedFlags = groupedGlobalFlagUsages;
  tmpl->afterPointer = [](const cmdline::Command& cmd) -> std::string {
    if (cmd.HasParent()) return {};
    return "\n\nMachine interface: --usage (command tree as KDL) \xC2\xB7 --schema (request JSON Schema, on commands "
           "with a body) \xC2\xB7 --dry-run (request preview, no credentials) \xC2\xB7 --output-format json \xC2\xB7 "
           "--jq <expr>";
  };
  tmpl->footer = "\n\nExit codes: 0 ok \xC2\xB7 1 runtime \xC2\xB7 2 usage \xC2\xB7 3 authentication/authorization\n";
  return tmpl;
}

}  // namespace vorn::cli
