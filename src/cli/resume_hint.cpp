// The resume hint's value: the JSON writer for a JSON flag, the one shell quoter, the terminal's escaping.
#include "cli/resume_hint.h"

#include "base/shellquote.h"
#include "base/utf8.h"
#include "json/json.h"

namespace vorn::cli {

std::string ResumeValue(flagutil::FlagKind kind, std::string_view cursor, bool terminal) {
  std::string word;
  if (kind == flagutil::FlagKindJSON) {
    std::string text;
    json::AppendString(text, cursor, json::WriteOptions{.escapeHTML = false});
    word = ShellWord(text);
  } else {
    word = ShellWord(cursor);
  }
  return terminal ? utf8::EscapeControls(word) : word;
}

std::string ResumeFlag(std::string_view flagName, flagutil::FlagKind kind, std::string_view cursor, bool terminal) {
  std::string out = "--";
  out += flagName;
  out += ' ';
  out += ResumeValue(kind, cursor, terminal);
  return out;
}

}  // namespace vorn::cli
