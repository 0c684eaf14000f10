// The server's own secrets kept out of what it hands the host: every text that came from the gateway has each secret
// it holds replaced by "[REDACTED]", wherever the text spells it: as it stands, and wherever a reader decoding the
// text's JSON escapes ("\u0074", "\\u0074" in a document quoted in a string) or percent escapes finds it. What
// spells a secret is replaced whole, escapes and all, so a text that holds no secret is left byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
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
  // The longest text a secret may be spelt as; 0 for none.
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
  // A text with its escapes decoded once, and where each escape's bytes came from in the text decoded.
  struct Decoded {
    struct Escape {
      size_t at, length;   // in text
      size_t from, spelt;  // in the text decoded
    };
    std::string text;
    std::vector<Escape> escapes;
    // Where the text decoded has the byte at pos, or the place after the byte before pos (end).
    size_t Begin(size_t pos) const;
    size_t End(size_t pos) const;
  };
  static Decoded Decode(std::string_view text);
  // Each secret in text as a span of the text the spans are led back to by raw.
  void FindIn(std::string_view text, const std::function<std::pair<size_t, size_t>(size_t, size_t)>& raw,
              std::vector<Span>& spans) const;
  std::vector<Span> Find(std::string_view text) const;

  std::vector<std::string> forms_;  // longest first
  size_t longest_ = 0;
};

// What is written to a stream handed on with the secrets of a Redaction masked, while this lives: a log of the
// exchanges (--debug) written where the host keeps it. The stream stays itself (a terminal is still told apart); only
// its buffer is put behind the masking. What may be the start of a secret is held until a line ends or a flush.
class MaskedStream {
 public:
  explicit MaskedStream(std::ostream& stream);
  ~MaskedStream();
  MaskedStream(const MaskedStream&) = delete;
  MaskedStream& operator=(const MaskedStream&) = delete;
  // The secrets masked from now on; none until it is called.
  void MaskWith(Redaction redaction);

 private:
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(std::streambuf* to) : to_(to) {}
    Redaction redaction;
    std::streambuf* target() const { return to_; }
    int sync() override;

   protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    bool Write(std::string_view text);
    std::streambuf* to_;
    std::string carry_;
  };
  std::ostream& stream_;
  Buffer buffer_;
};

}  // namespace vorn::mcp
