// The masking of the server's own secrets in the gateway's texts.
#include "mcp/redaction.h"

#include <algorithm>

#include "base/secrets.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

namespace {

// The text inside a JSON string that holds text: JSONString less its quotes.
std::string Escaped(std::string_view text) {
  const std::string quoted = JSONString(text);
  return quoted.substr(1, quoted.size() - 2);
}

// The same with "/" escaped too, as some writers do.
std::string SlashEscaped(std::string_view escaped) {
  std::string out;
  for (char c : escaped) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

Redaction::Redaction(const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    if (secret.size() < kShortestMaskedSecret) continue;
    // As it stands, as a JSON string holds it, and as a JSON string holds that (a document quoted in a message).
    const std::string once = Escaped(secret);
    const std::string twice = Escaped(once);
    for (const std::string& form : {secret, once, twice, SlashEscaped(once), SlashEscaped(twice)}) {
      if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
    }
  }
  std::sort(forms_.begin(), forms_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  longest_ = forms_.empty() ? 0 : forms_.front().size();
}

std::vector<Redaction::Span> Redaction::Find(std::string_view text) const {
  std::vector<Span> spans;
  for (const std::string& form : forms_) {
    for (size_t at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1)) {
      spans.push_back({at, at + form.size()});
    }
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Overlapping spans are one.
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.begin < merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

std::string Redaction::Apply(std::string_view text) const {
  if (forms_.empty()) return std::string(text);
  const std::vector<Span> spans = Find(text);
  if (spans.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (const Span& s : spans) {
    out.append(text.substr(at, s.begin - at));
    out.append(kRedactedValue);
    at = s.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string Redaction::Feed(std::string& carry, std::string_view text) const {
  carry.append(text);
  if (forms_.empty()) return std::exchange(carry, {});
  if (carry.size() < longest_) return {};
  // What may still be the start of a secret stays; so does a secret that the safe point would split.
  size_t safe = carry.size() - (longest_ - 1);
  for (const Span& s : Find(carry)) {
    if (s.begin < safe && s.end > safe) safe = s.begin;
  }
  std::string out = Apply(std::string_view(carry).substr(0, safe));
  carry.erase(0, safe);
  return out;
}

std::string Redaction::Flush(std::string& carry) const {
  std::string out = Apply(carry);
  carry.clear();
  return out;
}

}  // namespace vorn::mcp
