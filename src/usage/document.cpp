// The KDL usage documents: the root document of the whole tool, the entry of one command (its block of the
// root document, with the flags the root declares once), and the live document built from a command alone. Built
// when asked, never at start-up.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "settings/globalflags.h"
#include "usage/internal.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using cmdline::Command;
using cmdline::Flag;
using cmdline::FlagType;

std::mutex& VersionMutex() {
  static std::mutex mu;
  return mu;
}
std::string& VersionText() {
  static std::string version;
  return version;
}
// Set once at start, before any command runs.
std::optional<std::string_view>& BuiltRootDocument() {
  static std::optional<std::string_view> doc;
  return doc;
}

// A global flag as the root document lists it: the quoted flag text (shorthand, name, value name) and its
// attributes, from its row of the global flags' table.
std::string GlobalFlagForm(const settings::GlobalFlag& g) {
  std::string form;
  if (!g.shorthand.empty()) form += "-" + std::string(g.shorthand) + " ";
  form += "--" + std::string(g.name);
  if (!g.valueName.empty()) {
    form += " <" + std::string(g.valueName);
    if (g.kind == settings::GlobalKind::kStringArray) form += "...";
    form += ">";
  }
  return form;
}

std::string GlobalFlagAttributes(const settings::GlobalFlag& g) {
  std::string out = "global=#true";
  if (!g.envVar.empty()) out += " env=\"" + std::string(g.envVar) + "\"";
  if (!g.configKey.empty()) out += " config=\"" + std::string(g.configKey) + "\"";
  if (g.documentsDefault) {
    if (g.kind == settings::GlobalKind::kBool) {
      out += g.defBool ? " default=#true" : " default=#false";
    } else {
      out += " default=\"" + std::string(g.defString) + "\"";
    }
  }
  if (g.kind == settings::GlobalKind::kStringArray) out += " var=#true";
  return out;
}

// Operations that take a credential of their own register it with this help; its value is named after the
// credential field (bearer-auth -> bearerAuth).
constexpr std::string_view kCredentialFlagHelp = "Security credential";

std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

bool AnnotatedWith(const Flag& f, std::string_view key, std::string_view value) {
  const std::vector<std::string>* values = f.Annotation(key);
  return values != nullptr && !values->empty() && values->front() == value;
}

// A file-array row is one text flag holding a comma list of paths.
bool IsFileList(const Flag& f) {
  return f.type == FlagType::kString && AnnotatedWith(f, flagutil::kAnnotationPromptKind, "string-array");
}
bool TakesList(const Flag& f) { return f.IsList() || IsFileList(f); }

// The documented help of a flag (unless its table gives the document's text):
// - a union's own flag is documented by its members' JSON shapes alone: the help it registers wraps them in
//   "JSON value (one of: ...)", which says nothing a reader of the document does not know;
// - a file flag's entry describes the file part itself, which the document never marks as required: its
//   trailing " [required]" is the flag help's alone.
std::string_view DocumentedHelp(const Flag& f) {
  constexpr std::string_view kOpen = "JSON value (one of: ";
  constexpr std::string_view kRequiredMark = " [required]";
  // A table that writes the document's text itself (the discriminated form) has it used as it stands.
  if (const std::vector<std::string>* own = f.Annotation(flagutil::kAnnotationUsageHelp); own && !own->empty()) {
    return own->front();
  }
  std::string_view help = f.usage;
  if (f.type == FlagType::kString && AnnotatedWith(f, flagutil::kAnnotationPromptKind, "json") &&
      help.size() > kOpen.size() && help.starts_with(kOpen) && help.ends_with(')')) {
    return help.substr(kOpen.size(), help.size() - kOpen.size() - 1);
  }
  if (AnnotatedWith(f, flagutil::kAnnotationPromptKind, "file") && help.ends_with(kRequiredMark)) {
    help.remove_suffix(kRequiredMark.size());
  }
  return help;
}

std::string LowerCamel(std::string_view name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '-' || c == '_') {
      upper = !out.empty();
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

std::string Underscored(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

std::string ValueName(const Flag& f) {
  if (IsFileList(f)) return "file...";
  std::string out;
  if (f.usage == kCredentialFlagHelp) {
    out = LowerCamel(f.name);
  } else {
    const size_t dot = f.name.rfind('.');
    out = Underscored(dot == std::string::npos ? std::string_view(f.name) : std::string_view(f.name).substr(dot + 1));
  }
  if (f.IsList()) out += "...";
  return out;
}

// The registered default as a KDL value.
std::string DefaultValue(const Flag& f) {
  switch (f.type) {
    case FlagType::kBool:
      return f.defValue == "true" ? "#true" : "#false";
    case FlagType::kInt64:
      return f.defValue;
    case FlagType::kFloat64:
      if (f.defValue == "+Inf") return "#inf";
      if (f.defValue == "-Inf") return "#-inf";
      if (f.defValue == "NaN") return "#nan";
      return f.defValue;
    default:
      return kdlQuote(f.defValue);
  }
}

// The command's own visible flags in the order it registered them. Read without merging anything into the
// command, so that documenting the whole tree leaves every command as it was.
std::vector<Flag*> OwnFlagsInOrder(const Command& cmd) {
  std::vector<Flag*> out;
  auto take = [&](Flag* f) {
    if (f->name == "help" || cmd.Inherits(f)) return;
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  for (Flag* f : cmd.Flags().InDefinitionOrder()) take(f);
  for (Flag* f : cmd.PersistentFlags().InDefinitionOrder()) take(f);
  return out;
}

// The commands below cmd that the document describes: not hidden, and no help topic (a text, not a command).
std::vector<Command*> VisibleChildren(const Command& cmd) {
  std::vector<Command*> out;
  for (Command* c : cmd.Commands()) {
    if (!c->Hidden() && !c->IsAdditionalHelpTopicCommand()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  return out;
}

void AppendFlagLine(std::string& out, const Flag& f, int level) {
  out += Indent(level);
  out += "flag ";
  std::string form = "--" + f.name;
  if (f.type != FlagType::kBool) form += " <" + ValueName(f) + ">";
  out += kdlQuote(form);
  out += " help=";
  out += kdlQuoteAt(DocumentedHelp(f), Indent(level + 1));
  if (TakesList(f)) out += " var=#true";
  if (AnnotatedWith(f, flagutil::kAnnotationDefaultResolves, "true")) {
    out += " default=";
    out += DefaultValue(f);
  }
  out += '\n';
}

// The flags the root document declares once (kDeclaredOnceAnnotation): each as the first command that has it writes
// it, and for every command whether its node leaves it out. A node leaves out a flag whose line is the declaration's;
// one written otherwise stays in its node. A command that lacks a declaration is named under it, so the document
// says exactly which commands take each flag: one seen before a flag was first declared does not have it.
class DeclaredOnce {
 public:
  // The command's flags that its node leaves out, among its own flags.
  std::vector<const Flag*> LeftOut(const Command& cmd, const std::vector<Flag*>& flags) {
    std::vector<const Flag*> out;
    uint64_t has = 0;
    for (const Flag* f : flags) {
      if (!AnnotatedWith(*f, kDeclaredOnceAnnotation, "true")) continue;
      std::string line;
      AppendFlagLine(line, *f, 0);
      size_t i = 0;
      while (i < names_.size() && names_[i] != f->name) ++i;
      if (i == names_.size()) {
        if (names_.size() == kMost) continue;
        names_.push_back(f->name);
        lines_.push_back(std::move(line));
      } else if (lines_[i] != line) {
        continue;
      }
      has |= uint64_t{1} << i;
      out.push_back(f);
    }
    commands_.emplace_back(cmd.CommandPath(), has);
    return out;
  }

  // The declarations, each a flag line as the global flags' are, then one node per set of them that some commands
  // lack, naming those commands by their paths.
  void Append(std::string& out) const {
    if (names_.empty()) return;
    for (const std::string& line : lines_) {
      out.append(line, 0, line.size() - 1);
      out += " global=#true\n";
    }
    const uint64_t all = names_.size() == kMost ? ~uint64_t{0} : (uint64_t{1} << names_.size()) - 1;
    std::vector<std::pair<uint64_t, std::vector<std::string_view>>> lacking;
    for (const auto& [path, has] : commands_) {
      const uint64_t missing = all & ~has;
      if (missing == 0) continue;
      auto it = std::find_if(lacking.begin(), lacking.end(), [&](const auto& l) { return l.first == missing; });
      if (it == lacking.end()) it = lacking.insert(lacking.end(), {missing, {}});
      it->second.push_back(path);
    }
    for (const auto& [missing, paths] : lacking) {
      out += "not-on";
      for (size_t i = 0; i < names_.size(); ++i) {
        if (((missing >> i) & 1) != 0) out += " " + kdlQuote("--" + names_[i]);
      }
      out += " {\n";
      for (std::string_view path : paths) out += "  path " + kdlQuote(path) + "\n";
      out += "}\n";
    }
  }

 private:
  static constexpr size_t kMost = 64;  // the bits of a command's mask; any more are written in every node
  std::vector<std::string> names_;
  std::vector<std::string> lines_;                          // level 0, with the newline
  std::vector<std::pair<std::string, uint64_t>> commands_;  // path and the declarations its node leaves out
};

void AppendNode(std::string& out, Command& cmd, int level, DeclaredOnce* once);

// One group's commands at a time, at every level: those built only for this document are dropped once written,
// so no more than one group of the tree is held at once.
void AppendChildNode(std::string& out, Command& child, int level, DeclaredOnce* once) {
  const bool unbuilt = child.HasSubCommands() && child.BuiltCommands().empty();
  AppendNode(out, child, level, once);
  if (unbuilt) child.DropBuiltCommands();
}

// once: the root document's declarations, whose flags the node leaves out; none for a command's own entry.
void AppendNode(std::string& out, Command& cmd, int level, DeclaredOnce* once) {
  out += Indent(level);
  out += "cmd ";
  out += kdlQuote(cmd.Name());
  out += " help=";
  out += kdlQuoteAt(cmd.Short(), Indent(level + 1));
  std::vector<Flag*> flags = OwnFlagsInOrder(cmd);
  if (once != nullptr) {
    const std::vector<const Flag*> declared = once->LeftOut(cmd, flags);
    std::erase_if(flags,
                  [&](const Flag* f) { return std::find(declared.begin(), declared.end(), f) != declared.end(); });
  }
  const std::vector<Command*> children = VisibleChildren(cmd);
  if (cmd.Aliases().empty() && flags.empty() && children.empty()) {
    out += '\n';
    return;
  }
  out += " {\n";
  for (const std::string& alias : cmd.Aliases()) {
    out += Indent(level + 1);
    out += "alias ";
    out += kdlQuote(alias);
    out += '\n';
  }
  for (const Flag* f : flags) AppendFlagLine(out, *f, level + 1);
  for (Command* child : children) AppendChildNode(out, *child, level + 1, once);
  out += Indent(level);
  out += "}\n";
}

// Whether the command belongs to the documented tree: no command on its way to the root is hidden.
bool Documented(const Command& cmd) {
  for (const Command* c = &cmd; c->HasParent(); c = c->Parent()) {
    if (c->Hidden()) return false;
  }
  return true;
}

// Positional arguments as a command may declare them in its prompt-arguments annotation (version 1 only).
struct DeclaredArg {
  std::string_view name, summary;
  bool required = false, variadic = false;
};

bool ReadText(const json::Node* n, std::string_view& out) {
  if (n == nullptr || n->IsNull()) return true;
  if (n->type != json::Type::String) return false;
  out = n->str();
  return true;
}
bool ReadBool(const json::Node* n, bool& out) {
  if (n == nullptr || n->IsNull()) return true;
  if (n->type != json::Type::Bool) return false;
  out = n->boolean;
  return true;
}

// False when the text does not read as a version-1 declaration.
bool ReadDeclaredArgs(const json::Node& root, std::vector<DeclaredArg>& args) {
  if (root.type != json::Type::Object) return false;
  const json::Node* version = root.Find("version");
  if (version == nullptr || version->type != json::Type::Number || !version->IsIntegerLiteral() ||
      version->raw() != "1") {
    return false;
  }
  const json::Node* list = root.Find("args");
  if (list == nullptr || list->IsNull()) return true;
  if (list->type != json::Type::Array) return false;
  for (const json::Node* item : list->items()) {
    if (item->IsNull()) {
      args.emplace_back();
      continue;
    }
    if (item->type != json::Type::Object) return false;
    DeclaredArg a;
    if (!ReadText(item->Find("name"), a.name) || !ReadText(item->Find("summary"), a.summary) ||
        !ReadBool(item->Find("required"), a.required) || !ReadBool(item->Find("variadic"), a.variadic)) {
      return false;
    }
    args.push_back(a);
  }
  return true;
}

void AppendLiveArgs(std::string& out, const Command& cmd) {
  if (const std::string* declared = cmd.Annotation(kPromptArgsAnnotation)) {
    if (auto doc = json::Document::ParseView(*declared)) {
      std::vector<DeclaredArg> args;
      if (ReadDeclaredArgs(doc->root(), args)) {
        for (const DeclaredArg& a : args) {
          out += "  arg ";
          out += kdlQuote(a.name);
          if (!a.summary.empty()) {
            out += " help=";
            out += kdlQuoteAt(a.summary, "    ");
          }
          if (a.required) out += " required=#true";
          if (a.variadic) out += " var=#true";
          out += '\n';
        }
        return;
      }
    }
  }
  const std::string* help = cmd.Annotation(kArgsHelpAnnotation);
  if (help != nullptr && !help->empty()) {
    out += "  args ";
    out += kdlQuoteAt(*help, "    ");
    out += '\n';
  }
}

}  // namespace

void SetProgramVersion(std::string_view version) {
  std::lock_guard lock(VersionMutex());
  VersionText() = version;
}

bool UsageRequested(Command* cmd) {
  if (cmd == nullptr) return false;
  const Flag* f = cmd->LookupFlag(kUsageFlagName);
  return f != nullptr && f->type == FlagType::kBool && f->BoolValue();
}

std::string RootDocument(Command& root) {
  std::string out;
  const std::string name(root.Name());
  out += "name " + kdlQuote(name) + "\n";
  out += "bin " + kdlQuote(name) + "\n";
  out += "about " + kdlQuote(root.Long()) + "\n";
  {
    std::lock_guard lock(VersionMutex());
    out += "version " + kdlQuote(VersionText()) + "\n";
  }
  out += "config {\n";
  out += "  file " + kdlQuote("~/.config/" + name + "/config.yaml") + "\n";
  out += "}\n";
  // The document's own flag comes first, the others in the order the root registers them.
  std::vector<const settings::GlobalFlag*> globals;
  for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
    if (g.name == settings::flag::kUsage)
      globals.insert(globals.begin(), &g);
    else
      globals.push_back(&g);
  }
  for (const settings::GlobalFlag* g : globals) {
    const Flag* f = root.LookupFlag(g->name);
    if (f == nullptr) continue;
    out += "flag ";
    out += kdlQuote(GlobalFlagForm(*g));
    out += " help=";
    out += kdlQuoteAt(f->usage, "  ");
    out += ' ';
    out += GlobalFlagAttributes(*g);
    out += '\n';
  }
  // The nodes come after the declarations, which only the whole tree settles.
  DeclaredOnce once;
  (void)once.LeftOut(root, {});
  std::string nodes;
  nodes.reserve(256 * 1024);
  for (Command* child : VisibleChildren(root)) AppendChildNode(nodes, *child, 0, &once);
  once.Append(out);
  // The root's own flags (--version): the root's alone, so not global.
  for (const Flag* f : root.Flags().InDefinitionOrder()) {
    if (f->name == "help" || root.PersistentFlags().Lookup(f->name) != nullptr || root.Inherits(f)) continue;
    std::string form = "--" + f->name;
    if (f->shorthand != 0) form = "-" + std::string(f->ShorthandText()) + " " + form;
    out += "flag " + kdlQuote(form) + " help=" + kdlQuoteAt(f->usage, "  ") + "\n";
  }
  out += nodes;
  return out;
}

std::string CommandEntry(Command& cmd) {
  if (!cmd.HasParent()) return RootDocument(cmd);
  std::string out;
  AppendNode(out, cmd, 0, nullptr);
  return out;
}

std::string emitLiveSchema(Command& cmd) {
  std::string out;
  out += "cmd ";
  out += kdlQuote(cmd.Name());
  out += " help=";
  out += kdlQuoteAt(cmd.Short(), "  ");
  out += " {\n";
  for (const std::string& alias : cmd.Aliases()) {
    out += "  alias ";
    out += kdlQuote(alias);
    out += '\n';
  }
  AppendLiveArgs(out, cmd);
  std::vector<Flag*> flags(cmd.LocalFlags().Flags().begin(), cmd.LocalFlags().Flags().end());
  std::sort(flags.begin(), flags.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  for (const Flag* f : flags) {
    if (f->name == "help") continue;
    std::string form;
    if (f->shorthand != 0) {
      form += '-';
      form += f->shorthand;
      form += ' ';
    }
    form += "--" + f->name;
    if (f->type != FlagType::kBool) form += " <" + Underscored(f->name) + (f->IsList() ? "..." : "") + ">";
    out += "  flag ";
    out += kdlQuote(form);
    out += " help=";
    out += kdlQuoteAt(f->usage, "    ");
    if (f->IsList()) out += " var=#true";
    out += '\n';
  }
  out += "}\n";
  return out;
}

void SetBuiltRootDocument(std::string_view doc) { BuiltRootDocument() = doc; }

Error EmitSchema(Command& cmd, std::ostream& out) {
  const std::string* dynamic = cmd.Annotation(kUsageDynamicAnnotation);
  const bool live = (dynamic != nullptr && *dynamic == "true") || !Documented(cmd);
  if (!live && !cmd.HasParent() && BuiltRootDocument()) return internal::WriteAll(out, *BuiltRootDocument());
  return internal::WriteAll(out, live ? emitLiveSchema(cmd) : CommandEntry(cmd));
}

}  // namespace vorn::usage
