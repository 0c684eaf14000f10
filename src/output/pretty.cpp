// The pretty printer: walks the span DOM of the value's JSON form once and writes an indented key/value tree.
// Numbers print as their JSON literal; key alignment is measured on the keys as shown, in bytes.
#include "output/pretty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/gofmt.h"
#include "json/members.h"
#include "output/color.h"
#include "output/encode.h"

namespace vorn::output {
namespace {

class prettyPrinter {
 public:
  // The buffer shows the keys and values escaped on a terminal, where a control character in them would act;
  // the colours go in as the printer's own sequences.
  prettyPrinter(std::ostream& w, bool color) : out_(w), color_(color) {}

  // Writes what is held; the first write error, if any.
  Error finish() { return out_.flush(); }

  void printValue(const json::Node& v, int depth) {
    switch (v.type) {
      case json::Type::Object:
        printObject(v, depth);
        return;
      case json::Type::Array:
        printArray(v, depth);
        return;
      default:
        printInlineValue(v);
        write("\n");
    }
  }

  void printObject(const json::Node& obj, int depth) {
    if (obj.members().empty()) {
      write("{}\n");
      return;
    }
    printMembers(obj, depth, false);
  }

  void printArray(const json::Node& arr, int depth) {
    if (arr.ItemCount() == 0) {
      printEmptyArray();
      return;
    }
    const bool nested = NestedItems(arr);
    bool first = true;
    ForEachItemWhile(arr, [&](const json::Node& item) {
      printElement(item, depth, nested, first);
      first = false;
      return !out_.failed();
    });
  }

  // Whether an array's elements are laid out as blocks: some element is an object or an array.
  static bool NestedItems(const json::Node& arr) {
    return AnyItem(
        arr, [](const json::Node& item) { return item.type == json::Type::Object || item.type == json::Type::Array; });
  }

  // One element of an array at depth, laid out as its array's elements are (nested), first when it is the array's
  // first.
  void printElement(const json::Node& item, int depth, bool nested, bool first) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (!nested || (item.type != json::Type::Object && item.type != json::Type::Array)) {
      write(indent);
      write("- ");
      printInlineValue(item);
      write("\n");
    } else if (item.type == json::Type::Object) {
      if (!first) write("\n");
      write(indent);
      write("- ");
      printCompactObject(item, depth + 1, true);
    } else {
      write(indent);
      write("-\n");
      printArray(item, depth + 1);
    }
  }

  void printCompactObject(const json::Node& obj, int depth, bool firstKeyInline) {
    if (obj.members().empty()) {
      write("{}\n");
      return;
    }
    printMembers(obj, depth, firstKeyInline);
  }

  void printInlineValue(const json::Node& v) {
    switch (v.type) {
      case json::Type::Null:
        colored("null", kColorNull);
        return;
      case json::Type::Bool:
        colored(v.boolean ? "true" : "false", kColorBool);
        return;
      case json::Type::Number:
        colored(v.raw(), kColorNumber);
        return;
      case json::Type::String:
        colored(v.str(), kColorString);
        return;
      default:
        // Containers reach here only inside a compact line; their JSON text stands for them.
        write(v.raw());
    }
  }

  // The members of an object sorted, and the width their keys line up to: the longest key as shown.
  struct Members {
    std::vector<const json::Member*> sorted;
    std::vector<size_t> widths;
    size_t width = 0;
  };
  Members sortedMembers(const json::Node& obj) const {
    Members ms;
    ms.sorted = json::SortedMembers(obj);
    // Keys line up as they are shown: an escaped control character takes more room than the byte.
    ms.widths.reserve(ms.sorted.size());
    for (const json::Member* m : ms.sorted) ms.widths.push_back(out_.shownSize(m->key));
    ms.width = ms.widths.empty() ? 0 : *std::max_element(ms.widths.begin(), ms.widths.end());
    return ms;
  }

  // One member of an object at depth, its key shown keyWidth wide and lined up to width; inline continues a line
  // already started.
  void printMember(const json::Member& m, size_t keyWidth, size_t width, int depth, bool inlineKey) {
    if (!inlineKey) pad(static_cast<size_t>(depth) * 2);
    colored(m.key, kColorKey);
    const json::Node& v = *m.value;
    if (v.type == json::Type::Object) {
      write(":\n");
      printObject(v, depth + 1);
    } else if (v.type == json::Type::Array) {
      write(":\n");
      printArray(v, depth + 1);
    } else {
      write(":");
      pad(width - keyWidth + 2);
      printInlineValue(v);
      write("\n");
    }
  }

  void printEmptyArray() { write("[]\n"); }

  // An object's key whose value follows on the next lines.
  void printKey(std::string_view key, int depth) {
    pad(static_cast<size_t>(depth) * 2);
    colored(key, kColorKey);
    write(":\n");
  }

  bool failed() const { return out_.failed(); }
  size_t shownSize(std::string_view text) const { return out_.shownSize(text); }
  // Hands what is held to the stream.
  Error flushNow() { return out_.flush(); }

 private:
  void printMembers(const json::Node& obj, int depth, bool firstKeyInline) {
    const Members ms = sortedMembers(obj);
    for (size_t i = 0; i < ms.sorted.size(); ++i) {
      printMember(*ms.sorted[i], ms.widths[i], ms.width, depth, i == 0 && firstKeyInline);
    }
  }

  void colored(std::string_view s, std::string_view color) {
    if (!color_) {
      write(s);
      return;
    }
    if (out_.failed()) return;
    out_.own(color);
    write(s);
    out_.own(kColorReset);
  }

  // Text goes out in large pieces, not a write per token.
  void write(std::string_view s) {
    if (out_.failed()) return;
    out_.text().append(s);
    out_.flushIfFull();
  }
  void pad(size_t spaces) {
    if (out_.failed()) return;
    out_.text().append(spaces, ' ');
  }

  OutputBuffer out_;
  bool color_;
};

}  // namespace

struct PrettyParts::Impl {
  Impl(std::ostream& w, bool color) : p(w, color) {}
  prettyPrinter p;
  std::string key;
  bool started = false;
  bool nested = false;
  size_t elements = 0;
};

PrettyParts::PrettyParts(std::ostream& w, bool color) : impl_(std::make_unique<Impl>(w, color)) {}
PrettyParts::~PrettyParts() = default;

bool PrettyParts::Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying) {
  Impl& s = *impl_;
  if (s.started || first.type != json::Type::Object) return false;
  const json::Node* list = first.Find(listKey);
  if (list == nullptr || list->type != json::Type::Array || list->ItemCount() == 0) return false;
  // The list's layout is decided by all its elements: the first piece must settle it.
  s.nested = prettyPrinter::NestedItems(*list);
  if (!s.nested) return false;
  const auto ms = s.p.sortedMembers(first);
  auto isVarying = [&](std::string_view k) { return std::find(varying.begin(), varying.end(), k) != varying.end(); };
  size_t steady = 0;  // the widest key that every piece's object has
  for (size_t i = 0; i < ms.sorted.size(); ++i) {
    if (!isVarying(ms.sorted[i]->key)) steady = std::max(steady, ms.widths[i]);
  }
  bool scalarBefore = false;
  for (const json::Member* m : ms.sorted) {
    if (m->key >= listKey) break;
    if (isVarying(m->key)) return false;  // a member the last piece gives would be written before the list
    scalarBefore = scalarBefore || (m->value->type != json::Type::Object && m->value->type != json::Type::Array);
  }
  for (std::string_view v : varying) {
    if (v <= listKey) return false;
    // A member written before the list lines up to the widest key, which a member that comes or goes must not move.
    if (scalarBefore && s.p.shownSize(v) > steady) return false;
  }
  for (size_t i = 0; i < ms.sorted.size() && ms.sorted[i]->key < listKey; ++i) {
    s.p.printMember(*ms.sorted[i], ms.widths[i], ms.width, 0, false);
  }
  s.p.printKey(listKey, 0);
  s.key = std::string(listKey);
  s.started = true;
  return true;
}

Error PrettyParts::Elements(const json::Node& piece) {
  Impl& s = *impl_;
  ForEachItemWhile(piece, [&](const json::Node& item) {
    s.p.printElement(item, 1, s.nested, s.elements++ == 0);
    return !s.p.failed();
  });
  return s.p.flushNow();
}

Error PrettyParts::End(const json::Node& last) {
  Impl& s = *impl_;
  if (s.elements == 0) s.p.printEmptyArray();
  if (last.type == json::Type::Object) {
    const auto ms = s.p.sortedMembers(last);
    // The list's key lines up the others too, whether or not the last piece's object holds it.
    const size_t width = std::max(ms.width, s.p.shownSize(s.key));
    for (size_t i = 0; i < ms.sorted.size(); ++i) {
      if (ms.sorted[i]->key > s.key) s.p.printMember(*ms.sorted[i], ms.widths[i], width, 0, false);
    }
  }
  return s.p.flushNow();
}

Error prettyPrint(std::ostream& w, const json::Node& generic, bool color) {
  prettyPrinter p(w, color);
  p.printValue(generic, 0);
  return p.finish();
}

}  // namespace vorn::output
