// libFuzzer target for the JSON reader and writer: any input must either fail cleanly or give a
// tree whose spans, strings and keys are sound and whose written forms read back the same.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "json/utf8.h"
#include "target.h"

namespace {

using vorn::json::Document;
using vorn::json::Node;
using vorn::json::Type;

// Same and Rewrite call themselves once per nesting level, so they run only on input that also
// parsed under this limit; deeper documents get the checks that need no recursion here.
constexpr int kShallowDepth = 64;

// CheckTree calls this one. JsonReaderOneInput sits in vorn::fuzz, where the same name finds the
// version in target.h first, which also prints the replayed input's name.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Compares addresses, not text: it tells whether a view points into the same buffer. An empty view
// at the very end of outer still counts as inside.
bool Within(std::string_view inner, std::string_view outer) {
  return inner.data() >= outer.data() && inner.data() + inner.size() <= outer.data() + outer.size();
}

// Steps by the size of each decoded character and hands Decode only the bytes that remain, so a
// sequence cut off at the end is judged on what is there.
bool ValidUTF8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0; i < s.size();) {
    const auto r = vorn::json::utf8::Decode(p + i, s.size() - i);
    if (vorn::json::utf8::IsInvalid(r)) return false;
    i += size_t(r.size);
  }
  return true;
}

// Walks the tree without recursion, checking what every node promises.
void CheckTree(const Node& root, std::string_view input) {
  // An explicit stack, because this also runs on trees deeper than kShallowDepth. The pointers
  // stay good as long as the caller keeps the document.
  std::vector<const Node*> pending{&root};
  while (!pending.empty()) {
    const Node* n = pending.back();
    pending.pop_back();
    Require(Within(n->raw(), input), "raw span lies inside the input");
    // Must hold before the String case below, which takes front() and back() of the span.
    Require(!n->raw().empty(), "raw span is not empty");
    Require(vorn::json::Valid(n->raw()), "raw span is a document of its own");
    switch (n->type) {
      case Type::Null:
        Require(n->raw() == "null", "null literal");
        break;
      case Type::Bool:
        Require(n->raw() == (n->boolean ? "true" : "false"), "bool literal");
        break;
      case Type::Number:
        // Looks at the first character only; the rest of the number's grammar is covered by the
        // Valid call above.
        Require(n->raw().find_first_of("-0123456789") == 0, "number literal");
        break;
      case Type::String:
        Require(n->raw().front() == '"' && n->raw().back() == '"', "string is quoted");
        Require(ValidUTF8(n->str()), "decoded string is valid UTF-8");
        // A decoded string that points into the input was not copied, so it must be exactly the
        // text between the quotes: for the raw span "ab" with its quotes, 4 bytes long, that is
        // substr(1, 2). A string decoded into other storage skips this check.
        if (Within(n->str(), input)) Require(n->str() == n->raw().substr(1, n->raw().size() - 2), "unescaped string");
        break;
      case Type::Array: {
        // Starts at the opening bracket, so the first item has to begin after it and each later
        // item after the start of the one before.
        const char* last = n->raw().data();
        for (const Node* item : n->items()) {
          Require(Within(item->raw(), n->raw()) && item->raw().data() > last, "items in order inside the array");
          last = item->raw().data();
          pending.push_back(item);
        }
        break;
      }
      case Type::Object: {
        std::set<std::string_view> keys;
        for (const auto& m : n->members()) {
          // A key repeated in the input must show up as one member, or the insert fails here.
          Require(keys.insert(m.key).second, "keys are unique");
          Require(ValidUTF8(m.key), "decoded key is valid UTF-8");
          Require(Within(m.value->raw(), n->raw()), "member inside the object");
          // Compares node pointers, so Find has to give this very member and not merely an equal
          // value.
          Require(n->Find(m.key) == m.value, "Find returns the member");
          pending.push_back(m.value);
        }
        break;
      }
    }
  }
}

// Writes the tree back through the writer, members in their order (depth is bounded by the caller).
std::string Rewrite(const Node& n) {
  std::string out;
  switch (n.type) {
    case Type::String:
      return vorn::json::QuoteString(n.str());
    case Type::Array:
      out = "[";
      for (size_t i = 0; i < n.items().size(); ++i) out += (i ? "," : "") + Rewrite(*n.items()[i]);
      return out + "]";
    case Type::Object:
      out = "{";
      for (size_t i = 0; i < n.members().size(); ++i) {
        out += (i ? "," : "") + vorn::json::QuoteString(n.members()[i].key) + ":" + Rewrite(*n.members()[i].value);
      }
      return out + "}";
    default:
      // Null, booleans and numbers are copied as spelled, so 1.0 stays 1.0 and still matches in
      // Same, which compares raw text.
      return std::string(n.raw());
  }
}

// Strings are equal by decoded text, so an escaped A equals a plain one, while numbers are equal
// by spelling, so 1 and 1.0 differ. Members must come in the same order.
bool Same(const Node& a, const Node& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::String:
      return a.str() == b.str();
    case Type::Array:
      if (a.items().size() != b.items().size()) return false;
      for (size_t i = 0; i < a.items().size(); ++i) {
        if (!Same(*a.items()[i], *b.items()[i])) return false;
      }
      return true;
    case Type::Object:
      if (a.members().size() != b.members().size()) return false;
      for (size_t i = 0; i < a.members().size(); ++i) {
        if (a.members()[i].key != b.members()[i].key || !Same(*a.members()[i].value, *b.members()[i].value)) return false;
      }
      return true;
    default:
      return a.raw() == b.raw();
  }
}

}  // namespace

namespace vorn::fuzz {

int JsonReaderOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The tree's spans are checked as addresses inside input, so this parse works on the view
  // itself, and input has to outlive it.
  auto full = Document::ParseView(input);
  auto checked = vorn::json::Validate(input);
  Require(vorn::json::Valid(input) == bool(full), "Valid agrees with Parse");
  Require(bool(checked) == bool(full), "Validate agrees with Parse");
  auto shallow = Document::ParseView(input, {.maxDepth = kShallowDepth});
  std::string compact;
  auto compacted = vorn::json::AppendCompact(compact, input);
  if (!full) {
    Require(checked.error().Text() == full.error().Text(), "Validate gives the reader's error");
    Require(!shallow, "a smaller depth limit accepts no more");
    // A refused input must also leave the output string untouched.
    Require(!compacted && compact.empty(), "invalid raw text is refused");
    Require(compacted.error().Text() == "invalid JSON: " + full.error().Text(), "compact error wording");
    return 0;
  }
  CheckTree(full->root(), input);
  Require(bool(compacted), "a valid document compacts");
  auto reread = Document::Parse(compact);
  Require(bool(reread), "the compact form reads back");
  std::string twice;
  // Appends to a fresh string, since AppendCompact adds to what its target already holds.
  Require(bool(vorn::json::AppendCompact(twice, compact)) && twice == compact, "compacting is idempotent");
  auto indented = vorn::json::Indent(input);
  Require(bool(indented), "a valid document indents");
  std::string fromIndented;
  Require(bool(vorn::json::AppendCompact(fromIndented, *indented)) && fromIndented == compact,
          "indenting keeps the document");
  // The default parse took this input, so depth is the one reason the shallow parse may give. The
  // ending compared is 18 characters long, and some text must stand before it.
  if (!shallow) {
    const std::string text = shallow.error().Text();
    Require(text.size() > 18 && text.substr(text.size() - 18) == "exceeded max depth", "only depth is refused");
  } else {
    Require(Same(full->root(), shallow->root()), "the depth limit does not change the tree");
    Require(Same(full->root(), reread->root()), "the compact form is the same tree");
    // Goes through QuoteString for strings and keys, so it tests the writer's escaping, where
    // compacting starts from the raw text.
    const std::string rewritten = Rewrite(full->root());
    auto back = Document::Parse(rewritten);
    Require(bool(back), "the written tree reads back");
    Require(Same(full->root(), back->root()), "the written tree is the same tree");
    // WriteObject sorts by key, so its result is checked for member count and order rather than
    // with Same, which would fail on {"b":1,"a":2}.
    if (full->root().type == Type::Object) {
      std::vector<std::pair<std::string, std::string>> members;
      for (const auto& m : full->root().members()) members.emplace_back(std::string(m.key), std::string(m.value->raw()));
      auto object = vorn::json::WriteObject(members);
      Require(bool(object), "members of a valid object write");
      auto sorted = Document::Parse(*object);
      Require(bool(sorted) && sorted->root().members().size() == members.size(), "written object reads back");
      // Starting at 1 lets objects with no member or one pass without a comparison. The strict
      // comparison also rules out equal neighbours.
      for (size_t i = 1; i < sorted->root().members().size(); ++i) {
        Require(sorted->root().members()[i - 1].key < sorted->root().members()[i].key, "written keys are sorted");
      }
    }
  }
  return 0;
}

}  // namespace vorn::fuzz

// Stands outside the namespace, so the function's name is written in full.
VORN_FUZZ_ENTRY(vorn::fuzz::JsonReaderOneInput)
