// Our YAML writer: a JSON value as a block YAML document, its scalars quoted by the rule of the file it writes.
// Every YAML text the program writes (the -o yaml form, the configuration file) comes from here.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"

namespace vorn::yaml {

// When a text is written double-quoted rather than plain, and what is escaped inside the quotes. Each file keeps
// the rule it has always had, since stored files and scripts rely on it; a text reads back unchanged under both.
// Both quote what a plain scalar cannot hold: the null spellings ("", "~", "null", "Null", "NULL"), an indicator
// at the start, ": " or " #" inside, a space at either end, a tab or a line feed.
enum class Quoting {
  // The -o yaml form. Also quoted: every text a YAML 1.1 or 1.2 reader could take for a boolean or a number in
  // the spellings those readers know (a digit at the start, or after a sign or a point, is enough; "<<" and "="
  // too), and every text that holds a character outside YAML's printable set, a line break a reader could fold
  // (CR, U+0085, U+2028, U+2029), a noncharacter or a byte that is not UTF-8. Escaped: those characters, DEL and
  // the no-break space; a byte that is not UTF-8 is written as U+FFFD.
  kOutput,
  // The configuration file. Also quoted: a boolean, a number or a null-like special in any letter case (true,
  // Yes, ON, y; 30, -1.5e3, .5, 1_000, 1.; 0x1F, 0o17; .inf, -.Inf, .NaN), and texts that hold a control
  // character, DEL, a C1 control other than U+0085 or a byte order mark, where a carriage return counts only at
  // the end; its reader takes the rest as they are. Escaped: controls, C1 controls, the no-break space, the byte
  // order mark and the noncharacters; DEL, U+2028, U+2029 and bytes that are not UTF-8 are written as they are.
  kConfig,
};

struct Options {
  Quoting quoting = Quoting::kOutput;
  // Members in the YAML key order (letters before other characters, runs of digits compared by their value, so
  // "item2" before "item10"); otherwise in the order the object holds them.
  bool sortKeys = true;
  // Numbers as native values where they read back the same, else as their literal tagged !!int or !!float;
  // otherwise every number as a double in its shortest 'g' form.
  bool exactNumbers = true;
};

// Appends the value as a YAML document that ends with a newline. afterScalar, when set, is called after each
// scalar, so that a caller who passes a long text on in pieces can take what out holds by then.
void Write(std::string& out, const json::Node& value, const Options& opts,
           const std::function<void()>& afterScalar = nullptr);

// An object one of whose members is a list that arrives in pieces (the pages of a walk), appended to out as the
// pieces come: the text is Write's of the object whose list holds every piece's elements in order, its other members
// as the first piece's object and the last one's have them. Keys are sorted.
class Parts {
 public:
  Parts(std::string& out, const Options& opts, std::function<void()> afterScalar = nullptr);
  ~Parts();
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  // Appends the members of the first piece's object that go before the list, and the list's key; false, with
  // nothing appended, when the whole object's text could differ from what the first piece says: the list is empty
  // or a member named in varying (one that the last piece's object may give another value, or leave out) sorts
  // before the list. Every other member must be the same in every piece's object.
  bool Begin(const json::Node& first, std::string_view listKey, std::span<const std::string_view> varying);
  // Appends the elements of one piece's list (the first piece's too).
  void Elements(const json::Node& piece);
  // Appends the members of the last piece's object that go after the list, and the document's last newline.
  void End(const json::Node& last);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Appends one text as a scalar: plain where the rule lets it, else double-quoted.
void AppendText(std::string& out, std::string_view text, Quoting quoting);

}  // namespace vorn::yaml
