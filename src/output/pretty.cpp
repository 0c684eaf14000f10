// The pretty printer: walks the span DOM of the value's JSON form once and writes an indented key/value tree.
// Numbers print as their JSON literal; key alignment is measured on the keys as shown, in bytes.
#include "output/pretty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
  vorn::Error finish() { return out_.flush(); }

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
      write("[]\n");
      return;
    }
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    const bool nested = AnyItem(
        arr, [](const json::Node& item) { return item.type == json::Type::Object || item.type == json::Type::Array; });
    bool first = true;
    ForEachItemWhile(arr, [&](const json::Node& item) {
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
      first = false;
      return !out_.failed();
    });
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

 private:
  void printMembers(const json::Node& obj, int depth, bool firstKeyInline) {
    const std::vector<const json::Member*> members = json::SortedMembers(obj);
    // Keys line up as they are shown: an escaped control character takes more room than the byte.
    std::vector<size_t> widths;
    widths.reserve(members.size());
    for (const json::Member* m : members) widths.push_back(out_.shownSize(m->key));
    const size_t width = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    bool first = true;
    for (size_t i = 0; i < members.size(); ++i) {
      const json::Member* m = members[i];
      if (!(first && firstKeyInline)) write(indent);
      first = false;
      colored(m->key, kColorKey);
      const json::Node& v = *m->value;
      if (v.type == json::Type::Object) {
        write(":\n");
        printObject(v, depth + 1);
      } else if (v.type == json::Type::Array) {
        write(":\n");
        printArray(v, depth + 1);
      } else {
        write(":");
        pad(width - widths[i] + 2);
        printInlineValue(v);
        write("\n");
      }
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

vorn::Error prettyPrint(std::ostream& w, const json::Node& generic, bool color) {
  prettyPrinter p(w, color);
  p.printValue(generic, 0);
  return p.finish();
}

}  // namespace vorn::output
