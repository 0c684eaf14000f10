// The JSON reader: one pass over the input into a span DOM whose nodes live in a per-document arena.
// Syntax errors are worded like Go's encoding/json scanner, including what it reports at end of input.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "base/strings.h"
#include "json/json.h"
#include "json/keys.h"
#include "json/utf8.h"
#include "json/words.h"

namespace vorn::json {

namespace {

constexpr size_t kMinBlock = 256;
constexpr size_t kMaxBlock = size_t{64} << 20;
constexpr size_t kHugePage = size_t{2} << 20;
// Objects up to this size are de-duplicated by pairwise comparison; larger ones by sorting.
constexpr size_t kSmallObject = 32;

// Bump allocator for nodes, child arrays and decoded strings. Blocks grow geometrically, so a
// document costs a handful of allocations; everything stored here is trivially destructible.
class Arena {
 public:
  explicit Arena(size_t firstBlock) : next_(std::clamp(firstBlock, kMinBlock, kMaxBlock)) {}

  // Takes room the owner holds as the first block, before any allocation: a small document's nodes then cost no
  // allocation of their own.
  void UseInitial(char* room, size_t size) {
    initial_ = room;
    initialSize_ = size;
    cur_ = room;
    left_ = size;
  }

  // align is a power of two, as every alignof is: the padding is a mask, not a division (this runs per node).
  void* Allocate(size_t n, size_t align) {
    size_t pad = (0 - reinterpret_cast<uintptr_t>(cur_)) & (align - 1);
    if (cur_ == nullptr || pad + n > left_) {
      Grow(n + align);
      pad = (0 - reinterpret_cast<uintptr_t>(cur_)) & (align - 1);
    }
    char* p = cur_ + pad;
    cur_ = p + n;
    left_ -= pad + n;
    return p;
  }

  // Forgets everything allocated; the first block is kept for what comes next.
  void Reset() {
    if (initial_ != nullptr) {
      blocks_.clear();
      cur_ = initial_;
      left_ = initialSize_;
      return;
    }
    if (blocks_.size() > 1) blocks_.resize(1);
    if (blocks_.empty()) return;
    cur_ = blocks_.front().get();
    left_ = firstSize_;
  }

  template <typename T>
  T* Copy(const T* src, size_t n) {
    if (n == 0) return nullptr;
    T* dst = static_cast<T*>(Allocate(n * sizeof(T), alignof(T)));
    std::memcpy(static_cast<void*>(dst), src, n * sizeof(T));
    return dst;
  }

 private:
  struct FreeBlock {
    void operator()(char* p) const { std::free(p); }
  };

  void Grow(size_t atLeast) {
    size_t size = std::max(next_, atLeast);
    char* block = nullptr;
    if (size >= kHugePage) {
      // Large documents fill their blocks with fresh nodes: huge pages save most of the page faults.
      size = (size + kHugePage - 1) / kHugePage * kHugePage;
      block = static_cast<char*>(std::aligned_alloc(kHugePage, size));
      if (block != nullptr) madvise(block, size, MADV_HUGEPAGE);
    } else {
      block = static_cast<char*>(std::malloc(size));
    }
    if (block == nullptr) throw std::bad_alloc();
    if (blocks_.empty()) firstSize_ = size;
    blocks_.emplace_back(block);
    cur_ = block;
    left_ = size;
    next_ = std::min(next_ * 2, kMaxBlock);
  }

  std::vector<std::unique_ptr<char, FreeBlock>> blocks_;
  char* initial_ = nullptr;
  size_t initialSize_ = 0;
  char* cur_ = nullptr;
  size_t left_ = 0;
  size_t firstSize_ = 0;
  size_t next_;
};

char32_t Hex4(const char* p) {
  char32_t r = 0;
  for (int i = 0; i < 4; ++i) r = (r << 4) | char32_t(HexValue(static_cast<unsigned char>(p[i])));
  return r;
}

// The offending byte as Go quotes it: the byte read as the code point U+00XX, in single quotes,
// with Go's escapes for what is not printable.
std::string QuoteChar(unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string s = "'";
  switch (c) {
    case '\a':
      s += "\\a";
      break;
    case '\b':
      s += "\\b";
      break;
    case '\f':
      s += "\\f";
      break;
    case '\n':
      s += "\\n";
      break;
    case '\r':
      s += "\\r";
      break;
    case '\t':
      s += "\\t";
      break;
    case '\v':
      s += "\\v";
      break;
    case '\\':
      s += "\\\\";
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        s += "\\x";
        s += kHex[c >> 4];
        s += kHex[c & 0xF];
      } else if (c < 0x80) {
        s += char(c);
      } else if (c <= 0xA0 || c == 0xAD) {  // C1 controls, no-break space, soft hyphen
        s += "\\u00";
        s += kHex[c >> 4];
        s += kHex[c & 0xF];
      } else {
        utf8::Append(s, c);
      }
  }
  s += '\'';
  return s;
}

// Bytes that continue a string without further thought. The validating pass lets bytes from
// 0x80 through unchecked; the building pass looks at them to find invalid UTF-8.
struct PlainTable {
  bool v[256];
  constexpr explicit PlainTable(bool highIsPlain) : v() {
    for (int c = 0; c < 256; ++c) v[c] = c >= 0x20 && c != '"' && c != '\\' && (c < 0x80 || highIsPlain);
  }
};
constexpr PlainTable kPlainValidate(true);
constexpr PlainTable kPlainBuild(false);

// Decodes the content of a well-formed string literal (quotes excluded) the way Go does: invalid
// UTF-8 bytes and unpaired surrogate escapes become U+FFFD, a surrogate pair becomes one code point.
void DecodeString(std::string_view s, std::string& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\\') {
      const char e = p[1];
      p += 2;
      switch (e) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t r = Hex4(p);
          p += 4;
          if (r >= 0xD800 && r < 0xE000) {
            if (r < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
              const char32_t lo = Hex4(p + 2);
              if (lo >= 0xDC00 && lo < 0xE000) {
                utf8::Append(out, 0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00));
                p += 6;
                break;
              }
            }
            r = utf8::kReplacement;
          }
          utf8::Append(out, r);
          break;
        }
        default:
          out += e;
          break;  // " \ /
      }
    } else if (c < 0x80) {
      const char* q = words::SkipBlocks(
          p + 1, end, [](words::Block b) { return words::BlockOr(words::BlockHigh(b), words::BlockEq(b, '\\')); });
      q = words::SkipWords(q, end, [](uint64_t w) { return words::HasHigh(w) | words::HasByte(w, '\\'); });
      while (q < end && static_cast<unsigned char>(*q) < 0x80 && *q != '\\') ++q;
      out.append(p, q);
      p = q;
    } else {
      const utf8::Rune r = utf8::Decode(reinterpret_cast<const unsigned char*>(p), size_t(end - p));
      if (utf8::IsInvalid(r)) {
        utf8::Append(out, utf8::kReplacement);
      } else {
        out.append(p, size_t(r.size));
      }
      p += r.size;
    }
  }
}

// One syntax error, kept unformatted until someone asks for its text.
struct SyntaxFault {
  bool endOfInput = false;
  unsigned char c = 0;
  const char* context = nullptr;

  std::string Message() const {
    if (endOfInput) return "unexpected end of JSON input";
    return "invalid character " + QuoteChar(c) + " " + context;
  }
};

// Follows a validating pass over a value and says whether it holds, at any depth, an object member whose key (decoded
// as a document decodes it) a test accepts. It answers as a document of the value would: of a key given twice in one
// object only the last value is looked into, while a key that the test accepts counts wherever it stands.
class KeyWatch {
 public:
  explicit KeyWatch(const std::function<bool(std::string_view)>& match) : match_(match) {}

  void Open(bool object) { open_.push_back(Level{object}); }
  // The key of the member whose value the innermost object reads next, as written between its quotes.
  void Key(std::string_view raw) {
    Level& level = open_.back();
    level.key = raw;
    if (!level.holds && match_(Decoded(raw))) level.holds = true;
  }
  void Scalar() { last_ = false; }
  void Close() {
    last_ = open_.back().holds || !open_.back().holding.empty();
    open_.pop_back();
  }
  // The value read last is the next element or member value of the innermost container.
  void Attach() {
    Level& level = open_.back();
    if (!level.object) {
      level.holds = level.holds || last_;
      return;
    }
    // A member replaces the value of an earlier one with its key: the keys whose last value holds one are kept.
    if (!last_ && level.holding.empty()) return;
    std::string key(Decoded(level.key));
    if (last_) {
      level.holding.insert(std::move(key));
    } else {
      level.holding.erase(key);
    }
  }
  // Whether the value read last holds such a member.
  bool last() const { return last_; }

 private:
  struct Level {
    bool object = false;
    bool holds = false;  // an element holds one (array), or a key is one (object)
    std::string_view key;
    std::unordered_set<std::string> holding;  // keys whose value, the last given, holds one
  };

  std::string_view Decoded(std::string_view raw) {
    const bool plain =
        std::none_of(raw.begin(), raw.end(), [](char c) { return c == '\\' || static_cast<unsigned char>(c) >= 0x80; });
    if (plain) return raw;
    scratch_.clear();
    DecodeString(raw, scratch_);
    return scratch_;
  }

  const std::function<bool(std::string_view)>& match_;
  std::vector<Level> open_;
  bool last_ = false;
  std::string scratch_;
};

// The scanner and (when kBuild) tree builder. Nesting is handled with an explicit stack, so the
// depth limit is the only bound on nesting and the call stack never grows with the input.
template <bool kBuild>
class Parser {
 public:
  Parser(std::string_view input, int maxDepth, Arena* arena, size_t deferFrom = 0)
      : p_(input.data()), end_(input.data() + input.size()), maxDepth_(maxDepth), arena_(arena), deferFrom_(deferFrom) {
    if constexpr (kBuild) {
      // The lists the last parse on this thread let go of, when no other parse holds them (one may run inside
      // another's callback): a stream parses one small document per event.
      Spare& spare = SpareLists();
      if (!spare.taken) {
        spare.taken = borrowed_ = true;
        stack_.swap(spare.stack);
        items_.swap(spare.items);
        members_.swap(spare.members);
        scratch_.swap(spare.scratch);
      }
      // Room for a typical document up front, so small documents do not pay for the growth.
      stack_.reserve(16);
      items_.reserve(64);
      members_.reserve(64);
    }
  }
  ~Parser() {
    if constexpr (kBuild) {
      if (!borrowed_) return;
      Spare& spare = SpareLists();
      // What a large document made them grow to is not kept for the next.
      GiveBack(stack_, spare.stack, 1024);
      GiveBack(items_, spare.items, 1024);
      GiveBack(members_, spare.members, 1024);
      GiveBack(scratch_, spare.scratch, 64 * 1024);
      spare.taken = false;
    }
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Parses the whole input; on failure fault() says why.
  bool Run();
  // Parses one value at the start of the input and stops after it; consumed() says where it ended.
  bool RunPrefix() {
    prefix_ = true;
    return Run();
  }
  size_t consumed(std::string_view input) const { return size_t(p_ - input.data()); }
  // Has a validating pass tell watch what it reads.
  void Watch(KeyWatch* watch) { watch_ = watch; }
  const Node* root() const { return root_; }
  const SyntaxFault& fault() const { return fault_; }

 private:
  struct Frame {
    Node* node;            // the container being filled (building only)
    size_t first;          // its first child's index in items_ or members_
    std::string_view key;  // key of the member whose value is being read
    bool object;
  };
  enum class Next { kValue, kDone, kError };

  bool Fail(unsigned char c, const char* context) {
    fault_.c = c;
    fault_.context = context;
    return false;
  }
  bool FailEnd() {
    fault_.endOfInput = true;
    return false;
  }

  void SkipSpace() {
    while (p_ < end_ && IsSpace(static_cast<unsigned char>(*p_))) ++p_;
  }

  Node* NewNode(Type type, const char* start) {
    Node* n = new (arena_->Allocate(sizeof(Node), alignof(Node))) Node();
    n->type = type;
    n->SetRaw(std::string_view(start, 0));
    return n;
  }

  bool ScanString(std::string_view* decoded);
  bool ScanNumber();
  bool ScanLiteral(std::string_view word, const char* const* contexts);
  bool ReadKey();
  Node* Close();
  Next EndValue(Node* value);

  struct Spare {
    std::vector<Frame> stack;
    std::vector<const Node*> items;
    std::vector<Member> members;
    std::string scratch;
    bool taken = false;
  };
  static Spare& SpareLists() {
    static thread_local Spare spare;
    return spare;
  }
  // Empties a list or string and hands it back, unless it grew past kept entries.
  template <typename List>
  static void GiveBack(List& mine, List& spare, size_t kept) {
    mine.clear();
    if (mine.capacity() > kept) List().swap(mine);
    mine.swap(spare);
  }

  bool borrowed_ = false;
  const char* p_;
  const char* end_;
  int maxDepth_;
  Arena* arena_;
  size_t deferFrom_;
  bool prefix_ = false;
  KeyWatch* watch_ = nullptr;  // validating only
  const Node* root_ = nullptr;
  SyntaxFault fault_;
  std::vector<Frame> stack_;
  std::vector<const Node*> items_;
  std::vector<Member> members_;
  std::vector<uint32_t> order_;
  std::string scratch_;
};

// p_ is on the opening quote. On success p_ is past the closing quote and, when building,
// *decoded holds the content: a view of the input, or of the arena when decoding changed it.
template <bool kBuild>
bool Parser<kBuild>::ScanString(std::string_view* decoded) {
  const PlainTable& plain = kBuild ? kPlainBuild : kPlainValidate;
  const char* start = ++p_;
  const char* p = p_;
  bool rewrite = false;
  for (;;) {
    p = words::SkipBlocks(p, end_, [](words::Block b) {
      return words::BlockOr(words::BlockControlOrHigh(b),
                            words::BlockOr(words::BlockEq(b, '"'), words::BlockEq(b, '\\')));
    });
    p = words::SkipWords(p, end_, [](uint64_t w) {
      uint64_t stop = words::HasByte(w, '"') | words::HasByte(w, '\\') | words::HasLess(w, 0x20);
      if constexpr (kBuild) stop |= words::HasHigh(w);
      return stop;
    });
    while (p < end_ && plain.v[static_cast<unsigned char>(*p)]) ++p;
    if (p == end_) {
      p_ = p;
      return FailEnd();
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    if (c == '\\') {
      rewrite = true;
      if (++p == end_) return Fail(' ', "in string escape code");
      if (words::IsShortEscape(*p)) {
        ++p;
      } else if (*p == 'u') {
        ++p;
        for (int i = 0; i < 4; ++i, ++p) {
          if (p == end_) return Fail(' ', "in \\u hexadecimal character escape");
          if (HexValue(static_cast<unsigned char>(*p)) < 0) {
            return Fail(static_cast<unsigned char>(*p), "in \\u hexadecimal character escape");
          }
        }
      } else {
        return Fail(static_cast<unsigned char>(*p), "in string escape code");
      }
      continue;
    }
    if (c < 0x20) return Fail(c, "in string literal");
    // Only the building pass gets here, for bytes from 0x80 on.
    const utf8::Rune r = utf8::Decode(reinterpret_cast<const unsigned char*>(p), size_t(end_ - p));
    rewrite = rewrite || utf8::IsInvalid(r);
    p += r.size;
  }
  p_ = p + 1;
  if constexpr (kBuild) {
    const std::string_view content(start, size_t(p - start));
    if (!rewrite) {
      *decoded = content;
    } else {
      scratch_.clear();
      DecodeString(content, scratch_);
      *decoded = std::string_view(arena_->Copy(scratch_.data(), scratch_.size()), scratch_.size());
    }
  } else {
    (void)decoded;
  }
  return true;
}

template <bool kBuild>
bool Parser<kBuild>::ScanNumber() {
  const char* p = p_;
  if (*p == '-') {
    if (++p == end_) return Fail(' ', "in numeric literal");
    if (!IsDigit(static_cast<unsigned char>(*p))) return Fail(static_cast<unsigned char>(*p), "in numeric literal");
  }
  // A leading zero ends the integer part; a digit after it is then "after top-level value" etc.
  if (*p++ != '0') {
    while (p < end_ && IsDigit(static_cast<unsigned char>(*p))) ++p;
  }
  if (p < end_ && *p == '.') {
    if (++p == end_) return Fail(' ', "after decimal point in numeric literal");
    if (!IsDigit(static_cast<unsigned char>(*p))) {
      return Fail(static_cast<unsigned char>(*p), "after decimal point in numeric literal");
    }
    while (p < end_ && IsDigit(static_cast<unsigned char>(*p))) ++p;
  }
  if (p < end_ && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end_ && (*p == '+' || *p == '-')) ++p;
    if (p == end_) return Fail(' ', "in exponent of numeric literal");
    if (!IsDigit(static_cast<unsigned char>(*p))) {
      return Fail(static_cast<unsigned char>(*p), "in exponent of numeric literal");
    }
    while (p < end_ && IsDigit(static_cast<unsigned char>(*p))) ++p;
  }
  p_ = p;
  return true;
}

// p_ is on the literal's first letter, which is known to match; contexts[i] is the error context
// for a mismatch at letter i + 1.
template <bool kBuild>
bool Parser<kBuild>::ScanLiteral(std::string_view word, const char* const* contexts) {
  for (size_t i = 1; i < word.size(); ++i) {
    if (p_ + i == end_) return Fail(' ', contexts[i - 1]);
    if (p_[i] != word[i]) return Fail(static_cast<unsigned char>(p_[i]), contexts[i - 1]);
  }
  p_ += word.size();
  return true;
}

// Reads `"key"` and the colon after it; p_ is on the first byte after white space.
template <bool kBuild>
bool Parser<kBuild>::ReadKey() {
  if (*p_ != '"') return Fail(static_cast<unsigned char>(*p_), "looking for beginning of object key string");
  const char* quote = p_;
  if (!ScanString(&stack_.back().key)) return false;
  if constexpr (!kBuild) {
    if (watch_ != nullptr) watch_->Key(std::string_view(quote + 1, size_t(p_ - quote - 2)));
  }
  SkipSpace();
  if (p_ == end_) return FailEnd();
  if (*p_ != ':') return Fail(static_cast<unsigned char>(*p_), "after object key");
  ++p_;
  return true;
}

// Pops the innermost container (p_ is past its closing bracket) and gives it its children.
template <bool kBuild>
Node* Parser<kBuild>::Close() {
  const Frame f = stack_.back();
  stack_.pop_back();
  if constexpr (!kBuild) {
    if (watch_ != nullptr) watch_->Close();
    return nullptr;
  } else {
    Node* node = f.node;
    node->SetRaw(std::string_view(node->raw().data(), size_t(p_ - node->raw().data())));
    if (!f.object) {
      const size_t n = items_.size() - f.first;
      node->SetItems(std::span<const Node* const>(arena_->Copy(items_.data() + f.first, n), n));
      items_.resize(f.first);
      return node;
    }
    Member* m = members_.data() + f.first;
    size_t n = members_.size() - f.first;
    // A repeated key keeps its last value at the place where the key first appeared.
    if (n <= kSmallObject) {
      size_t kept = 0;
      for (size_t i = 0; i < n; ++i) {
        size_t j = 0;
        while (j < kept && m[j].key != m[i].key) ++j;
        if (j < kept) {
          m[j].value = m[i].value;
        } else {
          m[kept++] = m[i];
        }
      }
      n = kept;
    } else {
      order_.resize(n);
      for (size_t i = 0; i < n; ++i) order_[i] = uint32_t(i);
      std::sort(order_.begin(), order_.end(),
                [m](uint32_t a, uint32_t b) { return m[a].key != m[b].key ? m[a].key < m[b].key : a < b; });
      bool repeated = false;
      for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && m[order_[j]].key == m[order_[i]].key) ++j;
        if (j - i > 1) {
          repeated = true;
          m[order_[i]].value = m[order_[j - 1]].value;
          for (size_t k = i + 1; k < j; ++k) m[order_[k]].value = nullptr;
        }
        i = j;
      }
      if (repeated) {
        n = size_t(std::remove_if(m, m + n, [](const Member& x) { return x.value == nullptr; }) - m);
      }
    }
    node->SetMembers(std::span<const Member>(arena_->Copy(m, n), n));
    members_.resize(f.first);
    return node;
  }
}

// A value has just ended: attach it to its container and read up to the next value, closing
// containers on the way.
template <bool kBuild>
typename Parser<kBuild>::Next Parser<kBuild>::EndValue(Node* value) {
  for (;;) {
    if (stack_.empty()) {
      if (prefix_) {
        root_ = value;
        return Next::kDone;
      }
      SkipSpace();
      if (p_ != end_) {
        Fail(static_cast<unsigned char>(*p_), "after top-level value");
        return Next::kError;
      }
      root_ = value;
      return Next::kDone;
    }
    Frame& top = stack_.back();
    if constexpr (kBuild) {
      if (top.object) {
        members_.push_back(Member{top.key, value});
      } else {
        items_.push_back(value);
      }
    } else if (watch_ != nullptr) {
      watch_->Attach();
    }
    SkipSpace();
    if (p_ == end_) {
      FailEnd();
      return Next::kError;
    }
    const auto c = static_cast<unsigned char>(*p_);
    if (c == ',') {
      ++p_;
      if (!top.object) return Next::kValue;
      SkipSpace();
      if (p_ == end_) {
        FailEnd();
        return Next::kError;
      }
      return ReadKey() ? Next::kValue : Next::kError;
    }
    if (c == (top.object ? '}' : ']')) {
      ++p_;
      value = Close();
      continue;
    }
    Fail(c, top.object ? "after object key:value pair" : "after array element");
    return Next::kError;
  }
}

template <bool kBuild>
bool Parser<kBuild>::Run() {
  static const char* const kTrue[] = {"in literal true (expecting 'r')", "in literal true (expecting 'u')",
                                      "in literal true (expecting 'e')"};
  static const char* const kFalse[] = {"in literal false (expecting 'a')", "in literal false (expecting 'l')",
                                       "in literal false (expecting 's')", "in literal false (expecting 'e')"};
  static const char* const kNull[] = {"in literal null (expecting 'u')", "in literal null (expecting 'l')",
                                      "in literal null (expecting 'l')"};
  for (;;) {
    SkipSpace();
    if (p_ == end_) return FailEnd();
    const char* start = p_;
    const auto c = static_cast<unsigned char>(*p_);
    Node* value = nullptr;
    switch (c) {
      case '{':
      case '[': {
        if (stack_.size() >= size_t(std::max(maxDepth_, 0))) return Fail(c, "exceeded max depth");
        const bool object = c == '{';
        if constexpr (kBuild) {
          // A long array inside the document is only checked here; its elements are built when read.
          // Only near the top (where list answers keep their items), so no byte is scanned more than twice more.
          if (!object && deferFrom_ != 0 && !stack_.empty() && stack_.size() <= 2 && size_t(end_ - p_) >= deferFrom_) {
            const std::string_view rest(p_, size_t(end_ - p_));
            Parser<false> scan(rest, maxDepth_ - int(stack_.size()), nullptr);
            if (!scan.RunPrefix()) {
              fault_ = scan.fault();
              return false;
            }
            const size_t length = scan.consumed(rest);
            if (length >= deferFrom_) {
              value = NewNode(Type::Array, start);
              value->SetRaw(std::string_view(start, length));
              value->SetDeferred();
              p_ += length;
              break;
            }
          }
        }
        Node* node = nullptr;
        if constexpr (kBuild) {
          node = NewNode(object ? Type::Object : Type::Array, start);
        } else if (watch_ != nullptr) {
          watch_->Open(object);
        }
        stack_.push_back(Frame{node, object ? members_.size() : items_.size(), {}, object});
        ++p_;
        SkipSpace();
        if (p_ == end_) return FailEnd();
        if (*p_ == (object ? '}' : ']')) {
          ++p_;
          value = Close();
          break;
        }
        if (object && !ReadKey()) return false;
        continue;
      }
      case '"': {
        std::string_view decoded;
        if (!ScanString(&decoded)) return false;
        if constexpr (kBuild) {
          value = NewNode(Type::String, start);
          value->SetStr(decoded);
        } else if (watch_ != nullptr) {
          watch_->Scalar();
        }
        break;
      }
      case 't':
      case 'f':
      case 'n': {
        const bool ok = c == 't'   ? ScanLiteral("true", kTrue)
                        : c == 'f' ? ScanLiteral("false", kFalse)
                                   : ScanLiteral("null", kNull);
        if (!ok) return false;
        if constexpr (kBuild) {
          value = NewNode(c == 'n' ? Type::Null : Type::Bool, start);
          value->boolean = c == 't';
        } else if (watch_ != nullptr) {
          watch_->Scalar();
        }
        break;
      }
      default:
        if (c != '-' && !IsDigit(c)) return Fail(c, "looking for beginning of value");
        if (!ScanNumber()) return false;
        if constexpr (kBuild) {
          value = NewNode(Type::Number, start);
        } else if (watch_ != nullptr) {
          watch_->Scalar();
        }
        break;
    }
    if constexpr (kBuild) {
      if (value->type != Type::Array && value->type != Type::Object) {
        value->SetRaw(std::string_view(start, size_t(p_ - start)));
      }
    }
    switch (EndValue(value)) {
      case Next::kValue:
        continue;
      case Next::kDone:
        return true;
      case Next::kError:
        return false;
    }
  }
}

const Node kNullNode{};
static_assert(sizeof(Node) == 32, "a node should stay four words");

}  // namespace

Type TypeStartingWith(char c) {
  switch (c) {
    case '{':
      return Type::Object;
    case '[':
      return Type::Array;
    case '"':
      return Type::String;
    case 'n':
      return Type::Null;
    case 't':
    case 'f':
      return Type::Bool;
    default:
      return Type::Number;
  }
}

std::string_view TypeName(Type t) {
  switch (t) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "bool";
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Array:
      return "array";
    case Type::Object:
      return "object";
  }
  return "null";
}

std::string_view KindPhrase(Type t) {
  switch (t) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "a boolean";
    case Type::Number:
      return "a number";
    case Type::String:
      return "a string";
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "null";
}

const Node* Node::Find(std::string_view key) const {
  if (type != Type::Object) return nullptr;
  for (const Member& m : members()) {
    if (m.key == key) return m.value;
  }
  return nullptr;
}

bool Node::IsIntegerLiteral() const {
  return type == Type::Number && raw().find_first_of(".eE") == std::string_view::npos;
}

struct Document::Impl {
  // Room for the tree of a small document (an event, a short answer) inside the document itself.
  static constexpr size_t kInlineRoom = 2048;
  explicit Impl(size_t inputSize) : arena(inputSize * 2) {
    if (inputSize * 2 <= kInlineRoom) arena.UseInitial(room, kInlineRoom);
  }
  std::string owned;
  Arena arena;
  const Node* root = nullptr;
  alignas(std::max_align_t) char room[kInlineRoom];
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

const Node& Document::root() const { return impl_ && impl_->root ? *impl_->root : kNullNode; }

void Document::Generate(const Node& array, const ItemSource& source, size_t count) {
  // The node lives in this document's arena, which the document owns.
  const_cast<Node&>(array).SetGenerated(&source, static_cast<uint32_t>(count));
}

namespace {

// A node keeps 32-bit lengths.
Result<void> CheckSize(std::string_view input) {
  if (input.size() > UINT32_MAX) return Fail(NewError("json: document larger than 4 GiB"));
  return {};
}

}  // namespace

Result<Document> Document::Parse(std::string_view input, ParseOptions opts) {
  if (auto ok = CheckSize(input); !ok) return Fail(ok.error());
  auto impl = std::make_unique<Impl>(input.size());
  impl->owned.assign(input);
  Parser<true> parser(impl->owned, opts.maxDepth, &impl->arena);
  if (!parser.Run()) return Fail(NewError(parser.fault().Message()));
  impl->root = parser.root();
  return Document(std::move(impl));
}

Result<Document> Document::ParseOwned(std::string&& input, ParseOptions opts) {
  if (auto ok = CheckSize(input); !ok) return Fail(ok.error());
  auto impl = std::make_unique<Impl>(input.size());
  impl->owned = std::move(input);
  Parser<true> parser(impl->owned, opts.maxDepth, &impl->arena);
  if (!parser.Run()) return Fail(NewError(parser.fault().Message()));
  impl->root = parser.root();
  return Document(std::move(impl));
}

Result<Document> Document::ParseView(std::string_view input, ParseOptions opts) {
  if (auto ok = CheckSize(input); !ok) return Fail(ok.error());
  const bool defers = opts.deferArraysFrom != 0 && input.size() >= opts.deferArraysFrom;
  // With long arrays deferred the tree is a small part of the input.
  auto impl = std::make_unique<Impl>(defers ? input.size() / 16 : input.size());
  Parser<true> parser(input, opts.maxDepth, &impl->arena, defers ? opts.deferArraysFrom : 0);
  if (!parser.Run()) return Fail(NewError(parser.fault().Message()));
  impl->root = parser.root();
  return Document(std::move(impl));
}

Result<void> ForEachItem(const Node& array, const std::function<Result<void>(const Node&)>& fn, int maxDepth) {
  if (const ItemSource* source = array.Source()) return source->ForEach(fn);
  if (!array.IsDeferred()) {
    for (const Node* item : array.items()) {
      if (auto r = fn(*item); !r) return r;
    }
    return {};
  }
  // The text was checked when the array was deferred: it is '[', elements separated by ',', and ']'.
  const std::string_view raw = array.raw();
  Arena arena(size_t{64} << 10);
  size_t pos = 1;
  auto skipSpace = [&] {
    while (pos < raw.size() && IsSpace(static_cast<unsigned char>(raw[pos]))) ++pos;
  };
  skipSpace();
  if (pos < raw.size() && raw[pos] == ']') return {};
  for (;;) {
    arena.Reset();
    const std::string_view rest = raw.substr(pos);
    Parser<true> parser(rest, maxDepth - 1, &arena);
    if (!parser.RunPrefix()) return Fail(NewError(parser.fault().Message()));
    pos += parser.consumed(rest);
    if (auto r = fn(*parser.root()); !r) return r;
    skipSpace();
    if (pos >= raw.size() || raw[pos] != ',') return {};
    ++pos;
  }
}

bool Valid(std::string_view input) {
  Parser<false> parser(input, ParseOptions{}.maxDepth, nullptr);
  return parser.Run();
}

Result<void> Validate(std::string_view input, ParseOptions opts) {
  Parser<false> parser(input, opts.maxDepth, nullptr);
  if (!parser.Run()) return Fail(NewError(parser.fault().Message()));
  return {};
}

void AppendDecodedString(std::string_view content, std::string& out) { DecodeString(content, out); }

bool FirstValueHoldsKey(std::string_view input, const std::function<bool(std::string_view)>& match, ParseOptions opts) {
  KeyWatch watch(match);
  Parser<false> parser(input, opts.maxDepth, nullptr);
  parser.Watch(&watch);
  // What a document of the value would refuse, a value over 4 GiB included, holds nothing.
  return parser.RunPrefix() && CheckSize(input.substr(0, parser.consumed(input))) && watch.last();
}

}  // namespace vorn::json
