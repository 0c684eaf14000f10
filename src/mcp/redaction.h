// The server's own secrets kept out of what it hands the host: every text that came from the gateway has the exact
// bytes of each secret it holds replaced by "[REDACTED]", as they stand in the text and as a JSON text escapes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::mcp {

// A secret shorter than this is no word the masking can tell from any other text.
inline constexpr size_t kShortestMaskedSecret = 8;

class Redaction {
 public:
  Redaction() = default;
  // secrets: the server's credentials (the bearer credential, each operation's own); those shorter than
  // kShortestMaskedSecret are left alone.
  explicit Redaction(const std::vector<std::string>& secrets);

  bool empty() const { return forms_.empty(); }
  // The longest text a secret stands as; 0 for none.
  size_t longest() const { return longest_; }
  // The text with every secret in it replaced.
  std::string Apply(std::string_view text) const;
  // The same over a text that comes in pieces: what of carry and text can be handed on now, masked; carry keeps the
  // rest, which a secret that goes on in the next piece may begin in. Flush hands on what carry kept.
  std::string Feed(std::string& carry, std::string_view text) const;
  std::string Flush(std::string& carry) const;

 private:
  struct Span {
    size_t begin, end;
  };
  std::vector<Span> Find(std::string_view text) const;

  std::vector<std::string> forms_;  // longest first
  size_t longest_ = 0;
};

}  // namespace vorn::mcp
