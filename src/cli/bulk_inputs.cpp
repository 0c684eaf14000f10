// The shared inputs of a bulk run: read off the command line into the run record's object, and compared with the
// object a results file holds.
#include "cli/bulk_inputs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/sha256.h"
#include "base/strings.h"
#include "cli/bulk_flags.h"
#include "cli/calls_layer.h"
#include "calls/resume_hint.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "settings/globalflags.h"

namespace vorn::cli {

namespace {

constexpr json::WriteOptions kInputsAsGiven{.escapeHTML = false};
constexpr std::string_view kDigestLead = "sha256:";

// The global flags that change what every line sends or what its record holds.
constexpr std::string_view kSharedGlobals[] = {settings::flag::kHeader, settings::flag::kServer,
                                               settings::flag::kServerURL, settings::flag::kJq};

std::string DigestText(std::string_view text) { return std::string(kDigestLead) + HexDigest(Sha256Of(text)); }

// A JSON value by its canonical text, so that spacing and member order do not count as a change.
std::string JSONDigest(std::string_view text) {
  auto canonical = json::Canonical(text, kInputsAsGiven);
  return DigestText(canonical ? *canonical : text);
}

bool TakesJSON(const cmdline::Flag& f, std::span<const flagutil::FlagMeta> rows) {
  if (f.name == flagutil::kBodyFlagName) return true;
  for (const flagutil::FlagMeta& row : rows) {
    if (row.FlagName != f.name) continue;
    return row.Kind == flagutil::FlagKindJSON || row.Kind == flagutil::FlagKindUnion ||
           row.Kind == flagutil::FlagKindBytes;
  }
  return false;
}

// "Cookie: sha256:…" for a header the debug log masks, whole or in part; the entry as given otherwise.
std::string HeaderEntry(std::string_view entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return DigestText(entry);
  const std::string_view name = TrimSpace(entry.substr(0, colon));
  const std::string_view value = TrimSpace(entry.substr(colon + 1));
  if (!MasksHeader(name, value)) return std::string(entry);
  return std::string(name) + ": " + DigestText(value);
}

// The flag's value as the record keeps it: a JSON string, or an array of them for a flag given more than once.
std::string RecordedValue(const cmdline::Flag& f, std::span<const flagutil::FlagMeta> rows) {
  if (f.name == settings::flag::kHeader && f.IsList()) {
    std::string out = "[";
    for (const std::string& entry : f.StringArrayValue()) {
      if (out.size() > 1) out += ',';
      json::AppendString(out, HeaderEntry(entry), kInputsAsGiven);
    }
    return out + "]";
  }
  auto one = [&](std::string_view value) {
    if (f.secret) return DigestText(value);
    if (TakesJSON(f, rows)) return JSONDigest(value);
    if (f.name == settings::flag::kServerURL && MaskURLSecrets(value) != value) return DigestText(value);
    return std::string(value);
  };
  if (f.IsList()) {
    std::string out = "[";
    for (const std::string& value : f.StringArrayValue()) {
      if (out.size() > 1) out += ',';
      json::AppendString(out, one(value), kInputsAsGiven);
    }
    return out + "]";
  }
  return json::QuoteString(one(f.ValueString()), kInputsAsGiven);
}

bool SharedByEveryLine(const cmdline::Command& cmd, const cmdline::Flag& f) {
  if (!f.changed || f.credential || IsLoopFlagName(f.name)) return false;
  if (cmd.Inherits(&f)) {
    return std::find(std::begin(kSharedGlobals), std::end(kSharedGlobals), f.name) != std::end(kSharedGlobals);
  }
  return f.name != "help" && f.name != flagutil::kSchemaFlagName;
}

// A value as a change names it: a text in quotes; a digest, or a list, only as "another value".
std::optional<std::string> ShownValue(const json::Node* value) {
  if (value == nullptr || value->type != json::Type::String || value->str().starts_with(kDigestLead)) {
    return std::nullopt;
  }
  return Quote(value->str());
}

const json::Node* MemberOf(const json::Node* object, std::string_view key) {
  return object != nullptr && object->type == json::Type::Object ? object->Find(key) : nullptr;
}

}  // namespace

std::string BulkRunInputs(const cmdline::Command& cmd, std::span<const flagutil::FlagMeta> rows) {
  std::vector<std::pair<std::string, std::string>> inputs;
  cmd.Flags().VisitAll([&](const cmdline::Flag& f) {
    if (SharedByEveryLine(cmd, f)) inputs.emplace_back(f.name, RecordedValue(f, rows));
  });
  auto object = json::WriteObject(std::move(inputs), kInputsAsGiven);
  auto run = json::WriteObject(
      {{"command", json::QuoteString(cmd.CommandPath(), kInputsAsGiven)}, {"inputs", object ? *object : "{}"}},
      kInputsAsGiven);
  return run ? *run : std::string();
}

Error CompareBulkRun(std::string_view recorded, std::string_view now, std::string_view path) {
  auto there = json::Document::ParseView(recorded);
  auto here = json::Document::ParseView(now);
  if (!here) return NewError(Format("the run's shared inputs are not JSON: %s", here.error().Text()));
  const json::Node* thereRoot = there ? &there->root() : nullptr;
  const json::Node& hereRoot = here->root();
  std::vector<std::string> changes;
  auto compare = [&](std::string_view what, const json::Node* a, const json::Node* b) {
    if (a != nullptr && b != nullptr && json::Canonical(*a) == json::Canonical(*b)) return;
    if (a == nullptr) {
      changes.push_back(Format("%s: none there", what));
    } else if (b == nullptr) {
      changes.push_back(Format("%s: none now", what));
    } else if (auto shownA = ShownValue(a), shownB = ShownValue(b); shownA && shownB) {
      changes.push_back(Format("%s: %s there, %s now", what, *shownA, *shownB));
    } else {
      changes.push_back(Format("%s: another value there", what));
    }
  };
  compare("the command", MemberOf(thereRoot, "command"), MemberOf(&hereRoot, "command"));
  const json::Node* thereInputs = MemberOf(thereRoot, "inputs");
  const json::Node* hereInputs = MemberOf(&hereRoot, "inputs");
  // Both sets of names, each once, in order: a made object's members are sorted, a recorded one's may not be.
  std::vector<std::string_view> names;
  for (const json::Node* inputs : {thereInputs, hereInputs}) {
    if (inputs == nullptr || inputs->type != json::Type::Object) continue;
    for (const json::Member& m : inputs->members()) names.push_back(m.key);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (std::string_view name : names) {
    compare("--" + std::string(name), MemberOf(thereInputs, name), MemberOf(hereInputs, name));
  }
  if (changes.empty()) return {};
  std::string listed;
  for (const std::string& c : changes) listed += (listed.empty() ? "" : "; ") + c;
  return NewError(
      Format("the results file %s was written by a run with other shared inputs (%s): give this run a new "
             "results file, or resume with the inputs that run had",
             path, listed));
}

Error CheckBulkLines(LineBuilder& builder, const BulkInput& input) {
  if (Error err = builder.CheckSharedFiles()) return err;
  std::vector<std::string> listed;
  uint64_t more = 0;
  for (const BulkLine& line : input.index().lines()) {
    auto text = input.Text(line);
    if (!text) return text.error();
    auto built = builder.Build(*text, flagutil::BuildMode::kCheck);
    if (built) continue;
    if (listed.size() < kBulkLinesListed) {
      listed.push_back(Format("line %d: %s", line.number, built.error().Text()));
    } else {
      ++more;
    }
  }
  if (listed.empty()) return {};
  std::string text;
  for (const std::string& one : listed) text += (text.empty() ? "" : "\n") + one;
  if (more > 0) text += Format("\n\u2026 and %d more", more);
  return clierrors::WithCLIValidation(NewError(std::move(text)));
}

}  // namespace vorn::cli
