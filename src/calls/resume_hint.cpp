// The resume hint's value: the JSON writer for a JSON flag, the one shell quoter, the terminal's escaping, and the
// parser's credential-word rule, which a hint must pass to be pasted back.
#include "calls/resume_hint.h"

#include <algorithm>

#include "base/secrets.h"
#include "base/strings.h"
#include "base/shellquote.h"
#include "base/utf8.h"
#include "client/redact.h"
#include "flagutil/credential_names.h"
#include "cmdline/flag.h"
#include "json/json.h"
#include "settings/globalflags.h"

namespace vorn::calls {

namespace {

// The words of a hint judged as the parser judges them, with every flag that holds a credential on any command
// counted as one: the hint is pasted into a command line the parser reads.
const cmdline::FlagSet& HintWordJudge() {
  static const cmdline::TreeCredentialTest kDeclared = [](std::string_view name) {
    const std::vector<std::string>& names = flagutil::TableCredentialNames();
    return std::binary_search(names.begin(), names.end(), name);
  };
  static const cmdline::FlagSet* judge = [] {
    auto* set = new cmdline::FlagSet("resume hint");
    set->SetTreeCredentials(&kDeclared);
    return set;
  }();
  return *judge;
}

// The value as the flag takes it, before the shell's quoting.
std::string FlagText(flagutil::FlagKind kind, std::string_view cursor) {
  if (kind != flagutil::FlagKindJSON) return std::string(cursor);
  std::string text;
  json::AppendString(text, cursor, json::WriteOptions{.escapeHTML = false});
  return text;
}

// A value that begins with "-" goes after "=", so that the parser never reads it as a flag of its own.
bool TakesEquals(std::string_view text) { return text.starts_with('-'); }

bool Refused(std::string_view flagName, std::string_view text) {
  const cmdline::FlagSet& judge = HintWordJudge();
  if (TakesEquals(text)) return judge.IsCredentialWord("--" + std::string(flagName) + "=" + std::string(text));
  return judge.IsCredentialWord(text);
}

}  // namespace

std::string ResumeValue(flagutil::FlagKind kind, std::string_view cursor, bool terminal) {
  const std::string text = FlagText(kind, cursor);
  if (HintWordJudge().IsCredentialWord(text)) return std::string(kRedactedValue);
  const std::string word = ShellWord(text);
  return terminal ? utf8::EscapeControls(word) : word;
}

std::string ResumeFlag(std::string_view flagName, flagutil::FlagKind kind, std::string_view cursor, bool terminal) {
  const std::string text = FlagText(kind, cursor);
  std::string out = "--";
  out += flagName;
  if (Refused(flagName, text)) return out + " " + std::string(kRedactedValue);
  out += TakesEquals(text) ? '=' : ' ';
  const std::string word = ShellWord(text);
  out += terminal ? utf8::EscapeControls(word) : word;
  return out;
}

bool ResumeRefused(std::string_view flagName, flagutil::FlagKind kind, std::string_view cursor) {
  return Refused(flagName, FlagText(kind, cursor));
}

std::string UnresumableNote(std::string_view what) {
  return "the gateway's " + std::string(what) + " looks like a credential flag, which no flag takes as its value";
}

bool MasksHeader(std::string_view name, std::string_view value) {
  return IsSecretHeaderName(name) || client::redactHeaderValue(name, value) != value;
}

std::vector<std::string> HintValues(const cmdline::Flag& flag) {
  if (flag.credential || flag.secret) return {};
  if (flag.name == settings::flag::kHeader && flag.IsList()) {
    std::vector<std::string> out;
    for (const std::string& entry : flag.StringArrayValue()) {
      const size_t colon = entry.find(':');
      if (colon == std::string::npos) continue;
      const std::string_view name = TrimSpace(std::string_view(entry).substr(0, colon));
      const std::string_view value = TrimSpace(std::string_view(entry).substr(colon + 1));
      if (MasksHeader(name, value)) continue;
      out.push_back(entry);
    }
    return out;
  }
  if (flag.name == settings::flag::kServerURL) return {MaskURLSecrets(flag.ValueString())};
  if (flag.IsList()) return flag.StringArrayValue();
  return {flag.ValueString()};
}

}  // namespace vorn::calls
