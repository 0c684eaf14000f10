// The prompt plan: which missing inputs of a command to ask, in which order, under which names and kinds.
#include "interactive/plan.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

#include "base/strings.h"
#include "cmdline/flag.h"
#include "config/config.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"

namespace vorn::interactive {

namespace {

// Private, so that only WithPrompter can put a prompter into a context.
struct prompterContextKey {};
// Looked up by address: WithPrompter stores under this object and injectedPrompter finds the value
// only through the same one.
const prompterContextKey kPrompterKey{};

// The largest value, so that flags without a usable order sort behind the ordered ones.
constexpr int64_t kUnordered = std::numeric_limits<int64_t>::max();

bool FlagRequired(const cmdline::Flag& flag) {
  return annotationTrue(flag, flagutil::kAnnotationRequired) || annotationTrue(flag, cmdline::kRequiredFlagAnnotation);
}

}  // namespace

// Text that does not parse as a boolean reads as false.
bool FlagReadsTrue(const cmdline::Flag& flag) {
  auto parsed = cmdline::ParseBool(flag.ValueString());
  return parsed && *parsed;
}

bool annotationTrue(const cmdline::Flag& flag, std::string_view key) {
  const std::vector<std::string>* values = flag.Annotation(key);
  // Only the first value counts and it must be exactly "true"; "True" or "1" does not switch an
  // annotation on.
  return values != nullptr && !values->empty() && values->front() == "true";
}

// An absent annotation, an empty list and an empty first value all give the empty string, which
// callers take as not set.
std::string firstAnnotation(const cmdline::Flag& flag, std::string_view key) {
  const std::vector<std::string>* values = flag.Annotation(key);
  return values != nullptr && !values->empty() ? values->front() : std::string();
}

// A label that is not blank is used as written. Otherwise the name's last dotted part is turned
// into words: "user.first-name", when required, becomes "first-name" and then "First Name
// (required)".
std::string displayName(std::string_view name, std::string_view label, bool required) {
  const std::string_view suffix = required ? " (required)" : "";
  if (!TrimSpace(label).empty()) return std::string(label) + std::string(suffix);
  if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
  std::string out;
  out.reserve(name.size() + suffix.size());
  bool pieceStart = true;
  for (char c : name) {
    if (c == '-') {
      out += ' ';
      pieceStart = true;
      continue;
    }
    // Only the ASCII letters a to z are raised, and only at the start of a piece; other bytes pass
    // unchanged, so UTF-8 text stays intact.
    out += pieceStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    pieceStart = false;
  }
  out += suffix;
  return out;
}

std::string flagSummary(const cmdline::Flag& flag, bool direct) {
  // With usage "Max rows" and name "limit" this gives "Max rows · --limit", so the person also
  // learns which flag would spare the question.
  std::string out = flag.usage.empty() ? "--" + flag.name : flag.usage + " · --" + flag.name;
  if (direct) out += " · optional; leave empty for the default";
  return out;
}

// The annotation overrules the flag's type, and the second member tells whether several entries
// are taken. A type that is not recognised falls back to a single string.
std::pair<std::string, bool> promptKind(const cmdline::Flag& flag) {
  if (std::string kind = firstAnnotation(flag, flagutil::kAnnotationPromptKind); !kind.empty()) {
    // Compared before the move on the next line, which leaves kind without a dependable value.
    const bool repeatable = kind == "string-array";
    return {std::move(kind), repeatable};
  }
  const std::string_view type = flag.TypeName();
  if (type == "bool") return {"bool", false};
  for (std::string_view t : {"int", "int8", "int16", "int32", "int64", "uint", "uint8", "uint16", "uint32", "uint64"}) {
    if (type == t) return {"int64", false};
  }
  if (type == "float32" || type == "float64") return {"float64", false};
  if (type == "stringArray" || type == "stringSlice") return {"string-array", true};
  return {"string", false};
}

int64_t promptOrder(const cmdline::Flag* flag) {
  if (flag == nullptr) return kUnordered;
  const std::vector<std::string>* values = flag->Annotation(flagutil::kAnnotationPromptOrder);
  if (values == nullptr || values->empty()) return kUnordered;
  std::string_view text = values->front();
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int64_t order = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), order);
  // The whole text must be a number in range: "5x", an empty text and an overflowing value all
  // count as unordered instead of being read in part.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return kUnordered;
  return order;
}

// True when the flag needs no question, trying the cheap tests on the flag itself before the
// environment and the configuration. A null flag counts as resolved, so there is nothing to ask.
bool flagResolved(cmdline::Command& cmd, const cmdline::Flag* flag) {
  if (flag == nullptr || flag->changed) return true;
  if (annotationTrue(*flag, flagutil::kAnnotationDefaultResolves)) return true;
  if (const std::vector<std::string>* names = flag->Annotation(flagutil::kAnnotationBodyField)) {
    // One given source flag is enough, such as a whole-body flag that was just filled from piped
    // input.
    for (const std::string& name : *names) {
      const cmdline::Flag* source = cmd.Flags().Lookup(name);
      if (source != nullptr && source->changed) return true;
    }
  }
  if (std::string env = firstAnnotation(*flag, flagutil::kAnnotationEnv); !env.empty()) {
    // The presence of the variable decides here, whereas a configuration value must be non-empty
    // to count.
    if (flagutil::ProcessOf(cmd).vars.Has(env)) return true;
  }
  if (std::string key = firstAnnotation(*flag, flagutil::kAnnotationConfig); !key.empty()) {
    if (!flagutil::SourcesOf(cmd).GetConfigValue(key).empty()) return true;
  }
  return false;
}

// Orders are looked up once per field, then sorted, with equal orders falling back to the flag
// name. Orders 2, none and 1 come out as 1, 2, none.
void sortPromptFlags(cmdline::Command& cmd, std::vector<PromptField>& fields) {
  std::vector<std::pair<int64_t, PromptField>> keyed;
  keyed.reserve(fields.size());
  // Reading f.flagName beside the move is sound: std::move is only a cast, and the field is moved
  // from inside emplace_back, after both arguments are evaluated.
  for (PromptField& f : fields) keyed.emplace_back(promptOrder(cmd.Flags().Lookup(f.flagName)), std::move(f));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.flagName < b.second.flagName;
  });
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = std::move(keyed[i].second);
}

// Stricter than being given: a boolean set to false, an empty list, which prints as "[]", and
// blank text do not stand in for an argument.
bool alternativeFlagSet(cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* flag = cmd.Flags().Lookup(name);
  if (flag == nullptr || !flag->changed) return false;
  if (flag->type == cmdline::FlagType::kBool) return FlagReadsTrue(*flag);
  const std::string text = flag->ValueString();
  if (flag->IsList()) return TrimSpace(text) != "[]";
  return !TrimSpace(text).empty();
}

bool argResolved(cmdline::Command& cmd, size_t index, const ArgSpec& declaration,
                 const std::vector<std::string>& args) {
  // Typed arguments fill declarations from the left, so with one argument index 0 is resolved and
  // index 1 depends on its alternative flags.
  if (index < args.size()) return true;
  for (const std::string& name : declaration.SatisfiedBy) {
    if (alternativeFlagSet(cmd, name)) return true;
  }
  return false;
}

Plan promptPlan(cmdline::Command& cmd, const std::vector<std::string>& args, const std::vector<ArgSpec>& declarations) {
  Plan plan;
  std::vector<PromptField> requiredArgs, optionalArgs, requiredFlags, directFlags, otherFlags;

  for (size_t i = 0; i < declarations.size(); ++i) {
    const ArgSpec& decl = declarations[i];
    if (argResolved(cmd, i, decl, args)) continue;
    PromptField field;
    // The prefix keeps an argument and a flag of the same name apart, since flags get "flag:"
    // below.
    field.ID = "arg:" + decl.Name;
    field.Name = displayName(decl.Name, {}, decl.Required);
    field.Summary = decl.Summary;
    field.Kind = "string";
    field.Required = decl.Required;
    field.Repeatable = decl.Variadic;
    field.target = kPromptTargetArg;
    // Keeps the position among all declarations, which differs from the position in the plan when
    // earlier arguments are already resolved.
    field.argIndex = static_cast<int>(i);
    if (decl.Required) {
      plan.needed = true;
      requiredArgs.push_back(std::move(field));
    } else {
      optionalArgs.push_back(std::move(field));
    }
  }

  // Without the merge the loop over Flags() would miss persistent flags and leave a required one
  // unasked.
  cmd.MergePersistentFlags();
  for (const cmdline::Flag* flag : cmd.Flags().Flags()) {
    if (flag->Annotation(flagutil::kAnnotationUnionMember) != nullptr) continue;
    const bool required = FlagRequired(*flag);
    const bool prompt = annotationTrue(*flag, flagutil::kAnnotationPrompt);
    const bool direct = annotationTrue(*flag, flagutil::kAnnotationPromptDirect);
    if (!(required || prompt || direct) || flagResolved(cmd, flag)) continue;

    PromptField field;
    std::tie(field.Kind, field.Repeatable) = promptKind(*flag);
    if (const std::vector<std::string>* values = flag->Annotation(flagutil::kAnnotationPromptValues)) {
      field.Options = *values;
    }
    // A choice without options could not be answered, so it becomes free text.
    if (field.Kind == "enum" && field.Options.empty()) field.Kind = "string";
    field.Summary = flagSummary(*flag, direct);
    field.Name = displayName(flag->name, firstAnnotation(*flag, flagutil::kAnnotationPromptLabel), required);
    field.ID = "flag:" + flag->name;
    field.Required = required;
    field.Direct = direct;
    field.Secret = annotationTrue(*flag, flagutil::kAnnotationPromptSecret);
    field.target = kPromptTargetFlag;
    field.flagName = flag->name;
    // Required is tested first, so a flag that is also direct is asked among the required ones and
    // makes the prompt necessary.
    if (required) {
      plan.needed = true;
      requiredFlags.push_back(std::move(field));
    } else if (direct) {
      directFlags.push_back(std::move(field));
    } else {
      otherFlags.push_back(std::move(field));
    }
  }
  // Optional inputs alone never cause a prompt: the plan goes back with no fields, and the
  // optional ones are offered only alongside a missing required one.
  if (!plan.needed) return plan;

  sortPromptFlags(cmd, requiredFlags);
  sortPromptFlags(cmd, directFlags);
  sortPromptFlags(cmd, otherFlags);
  // This is the order of the questions. The two argument lists are not sorted, so their entries
  // keep the order of declaration, which matters because answers are appended to the arguments.
  for (auto* list : {&requiredArgs, &requiredFlags, &optionalArgs, &directFlags, &otherFlags}) {
    std::move(list->begin(), list->end(), std::back_inserter(plan.fields));
  }
  return plan;
}

cmdline::Context WithPrompter(const cmdline::Context& ctx, std::shared_ptr<Prompter> prompter) {
  return ctx.WithValue(&kPrompterKey, std::move(prompter));
}

std::shared_ptr<Prompter> injectedPrompter(const cmdline::Command& cmd) {
  const std::any* value = cmd.GetContext().Value(&kPrompterKey);
  if (value == nullptr) return nullptr;
  // The cast must name exactly the type WithPrompter stores, a shared_ptr to the Prompter base;
  // its parameter has already converted a pointer to a derived class. On nullptr the caller uses
  // its own forms.
  const auto* prompter = std::any_cast<std::shared_ptr<Prompter>>(value);
  return prompter != nullptr ? *prompter : nullptr;
}

}  // namespace vorn::interactive
