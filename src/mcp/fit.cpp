// The cutting of texts and error objects to --max-answer.
#include "mcp/fit.h"

#include <vector>

#include "json/json.h"
#include "json/ordered.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

std::string_view CutAt(std::string_view text, size_t most) {
  if (text.size() <= most) return text;
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

namespace {

// A value of an error object, as FitObject cuts it: a string's text and how much of it is kept, an object's or an
// array's values, or the raw JSON of any other value (and of what lies deeper than is cut).
struct FitPart {
  enum class Kind : uint8_t { kRaw, kText, kObject, kArray } kind = Kind::kRaw;
  std::string key;    // a member's name
  std::string value;  // the string's text, or the raw JSON
  size_t keep = 0;    // of a string, the bytes kept
  std::vector<FitPart> parts;
};

FitPart FitPartOf(const json::Node& node, int depth) {
  FitPart p;
  if (node.type == json::Type::String) {
    p.kind = FitPart::Kind::kText;
    p.value = std::string(node.str());
    p.keep = p.value.size();
  } else if (depth < 64 && node.type == json::Type::Object) {
    p.kind = FitPart::Kind::kObject;
    for (const json::Member& m : node.members()) {
      p.parts.push_back(FitPartOf(*m.value, depth + 1));
      p.parts.back().key = std::string(m.key);
    }
  } else if (depth < 64 && node.type == json::Type::Array && !node.IsDeferred() && !node.IsGenerated()) {
    p.kind = FitPart::Kind::kArray;
    for (const json::Node* item : node.items()) p.parts.push_back(FitPartOf(*item, depth + 1));
  } else {
    p.value = std::string(node.raw());
  }
  return p;
}

void TextsOf(FitPart& p, std::vector<FitPart*>& texts) {
  if (p.kind == FitPart::Kind::kText) texts.push_back(&p);
  for (FitPart& q : p.parts) TextsOf(q, texts);
}

std::string WriteFit(const FitPart& p) {
  switch (p.kind) {
    case FitPart::Kind::kText:
      return JSONString(CutAt(p.value, p.keep));
    case FitPart::Kind::kRaw:
      return p.value;
    case FitPart::Kind::kObject: {
      json::Object out;
      for (const FitPart& part : p.parts) out.Raw(part.key, WriteFit(part));
      return out.Done();
    }
    case FitPart::Kind::kArray: {
      json::List out;
      for (const FitPart& part : p.parts) out.Raw(WriteFit(part));
      return out.Done();
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> FitObject(std::string_view object, uint64_t most) {
  if (object.size() <= most) return std::nullopt;
  auto doc = json::Document::Parse(object);
  if (!doc || doc->root().type != json::Type::Object) return std::nullopt;
  FitPart root = FitPartOf(doc->root(), 0);
  std::vector<FitPart*> texts;
  TextsOf(root, texts);
  // A string another holds too (the same message twice, a body quoted in the message) keeps only its start.
  constexpr size_t kRepeatKept = 200;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i]->value.size() <= kRepeatKept) continue;
    const std::string_view head = std::string_view(texts[i]->value).substr(0, 4096);
    for (size_t j = 0; j < texts.size(); ++j) {
      if (j == i || texts[j]->keep <= kRepeatKept) continue;
      const bool other = texts[j]->value.size() > texts[i]->value.size() ||
                         (texts[j]->value.size() == texts[i]->value.size() && j < i);
      if (other && texts[j]->value.find(head) != std::string::npos) {
        texts[i]->keep = CutAt(texts[i]->value, kRepeatKept).size();
        break;
      }
    }
  }
  auto write = [&root] { return WriteFit(root); };
  std::string out = write();
  // Each round cuts the longest string by what is over, or to nothing; escapes make a kept byte count more.
  for (int round = 0; round < 64 && out.size() > most; ++round) {
    FitPart* longest = nullptr;
    for (FitPart* t : texts) {
      if (longest == nullptr || t->keep > longest->keep) longest = t;
    }
    if (longest == nullptr || longest->keep == 0) break;
    const size_t over = out.size() - most;
    longest->keep = over >= longest->keep ? 0 : longest->keep - over;
    longest->keep = CutAt(longest->value, longest->keep).size();
    out = write();
  }
  return out;
}

}  // namespace vorn::mcp
