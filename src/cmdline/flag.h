// Typed command-line flags and the flag set that defines, parses and lists them.
// A flag object is shared by every set that holds it, so a value parsed anywhere is seen everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace vorn::cmdline {

// The value kinds a flag can hold. TypeName() gives the names the listing and the messages use.
enum class FlagType : uint8_t { kString, kBool, kInt64, kFloat64, kStringArray };

// Annotation keys and lists of texts repeat across thousands of flags ("mintforge:prompt-kind" with
// ["string"]), so each distinct key and list is stored once for the process and shared; annotating a flag
// then allocates nothing once the pair has been seen. The results stay valid until the process ends.
std::string_view InternKey(std::string_view key);
const std::vector<std::string>* InternList(std::span<const std::string_view> values);

// One annotation of a flag: an interned key and its interned list of texts.
struct FlagAnnotation {
  std::string_view key;
  const std::vector<std::string>* values;
};
// Flag annotations, in insertion order.
using FlagAnnotations = std::vector<FlagAnnotation>;

// One flag: its definition, its current value and whether it was given.
struct Flag {
  std::string name;
  char shorthand = 0;  // 0: none
  std::string usage;
  std::string defValue;     // the default in its text form, as the listing shows it
  std::string noOptDefVal;  // the value taken when the flag is given without one ("true" for booleans)
  // A text flag that holds a comma-separated list: a value given again is added after a comma rather than
  // replacing the one before (the type, and so the listing, stay those of a text flag).
  bool joinsRepeats = false;
  // Holds a credential the tables declare: no message shows its value, and no other flag takes it, or the word after
  // it, as a value.
  bool credential = false;
  // Holds a secret by any rule (a credential, or a name that marks one): no message shows its value.
  bool secret = false;
  bool changed = false;  // given on the command line or set through FlagSet::Set
  FlagType type = FlagType::kString;
  FlagAnnotations annotations;

  // "string", "bool", "int64", "float64", "stringArray".
  std::string_view TypeName() const;
  // The current value in its text form: booleans "true"/"false", lists "[a,b]" (CSV-quoted items).
  std::string ValueString() const;
  // Parses text into the value without touching `changed`. A string array (and a text flag that joins its
  // repeats) appends, except that the first call after definition replaces the default.
  Error SetValue(std::string_view text);
  // The shorthand as text; empty when there is none.
  std::string_view ShorthandText() const { return shorthand ? std::string_view(&shorthand, 1) : std::string_view(); }
  bool IsList() const { return type == FlagType::kStringArray; }

  // Typed reads; a flag of another type reads the zero value.
  const std::string& StringValue() const;
  bool BoolValue() const { return type == FlagType::kBool && scalar_.b; }
  int64_t Int64Value() const { return type == FlagType::kInt64 ? scalar_.i : 0; }
  double Float64Value() const { return type == FlagType::kFloat64 ? scalar_.f : 0; }
  const std::vector<std::string>& StringArrayValue() const;

  // The texts of an annotation, or nullptr when the flag does not carry it.
  const std::vector<std::string>* Annotation(std::string_view key) const;
  void SetAnnotation(std::string_view key, std::initializer_list<std::string_view> values) {
    SetAnnotationList(key, InternList(std::span<const std::string_view>(values.begin(), values.size())));
  }
  // Any range of texts (a vector of strings, a table's list of views).
  template <typename Range>
  void SetAnnotation(std::string_view key, const Range& values) {
    SetAnnotationList(key, InternRange(values));
  }
  void SetAnnotationList(std::string_view key, const std::vector<std::string>* values);
  bool RemoveAnnotation(std::string_view key);

  template <typename Range>
  static const std::vector<std::string>* InternRange(const Range& values) {
    constexpr size_t kInline = 16;
    std::array<std::string_view, kInline> small;
    std::vector<std::string_view> large;
    size_t n = 0;
    for (const auto& v : values) {
      if (n < kInline) {
        small[n] = v;
      } else {
        if (large.empty()) large.assign(small.begin(), small.end());
        large.emplace_back(v);
      }
      ++n;
    }
    return n <= kInline ? InternList(std::span<const std::string_view>(small.data(), n)) : InternList(large);
  }

  // Whether the default is the zero value of the type (the listing then leaves it out).
  bool DefaultIsZeroValue() const;

 private:
  friend class FlagSet;
  union Scalar {
    bool b;
    int64_t i;  // int64 and duration nanoseconds
    double f;
  } scalar_{.i = 0};
  std::string text_;               // string value
  std::vector<std::string> list_;  // string array value
  bool listAppends_ = false;       // the array's (or joined text's) default has been replaced

 public:
  // What a flag holds (its value, whether it was given, where the next value of a list goes), kept to be given back
  // once a run has set it for a while.
  class Saved {
    friend struct Flag;
    Scalar scalar_{.i = 0};
    std::string text_;
    std::vector<std::string> list_;
    bool listAppends_ = false;
    bool changed_ = false;
  };
  Saved Save() const;
  // Gives back exactly what Save kept.
  void Restore(Saved saved);
  // Empties a list (or a text that joins its repeats), and the next SetValue replaces the value as the first one after
  // definition does: the list starts over instead of growing.
  void StartOver() {
    if (type == FlagType::kStringArray) list_.clear();
    if (joinsRepeats) text_.clear();
    listAppends_ = false;
  }
};

// The error a parse returns for -h/--help when the set defines no help flag.
const Error& ErrHelp();

// Whether a flag name (lower case, "_" written "-") is a credential flag of some command of a whole tree and an
// ordinary flag of none, as the tree's tables declare: a word naming it is a credential word on a set that does not
// hold the name itself.
using TreeCredentialTest = std::function<bool(std::string_view name)>;

// Which credential flags a judgement knows: the set's own and its tree's (the parse, and every message), or the
// set's own alone (the command lookup of every run, which quotes no word and leaves the rest to the parse).
enum class CredentialScope : uint8_t { kTree, kOwn };

// What one command-line word holds of a credential flag. A word is a credential word when, after a run of dash-like
// characters ("-", U+2010 to U+2015, U+2212, U+2043, U+FE63, U+FF0D, U+00AD), it names a credential flag before an
// optional "=", or when a part of it does: what follows its first "=", or a shorthand letter of a single-dash bundle
// (its letters up to the first character that is none), again after at least one dash-like character (or before an
// "=" of its own), at any depth.
struct CredentialWord {
  std::string name;    // the credential flag named, as its set spells it; empty: the word is no credential word
  size_t at = 0;       // where the part naming it starts in the word (0: the word itself names it)
  size_t end = 0;      // where the name ends in the word
  bool bare = false;   // nothing follows the name: the word after it is its value
  bool empty = false;  // only "=" follows the name: the word after it may be the value meant
  // The flag's own spelling on its set, "--name" or "--name=VALUE" (VALUE no credential word): the only spelling
  // the parser takes.
  bool own = false;
  explicit operator bool() const { return !name.empty(); }
};

// A set of flags: definitions, lookup by name and shorthand, parsing, listing.
class FlagSet {
 public:
  explicit FlagSet(std::string_view name = {}) : name_(name) {}
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  // Definitions. An empty shorthand means none; a shorthand is one ASCII letter. Defining a name or a
  // shorthand that the set already holds is a programming error and aborts.
  Flag* String(std::string_view name, std::string_view shorthand, std::string_view value, std::string_view usage);
  Flag* Bool(std::string_view name, std::string_view shorthand, bool value, std::string_view usage);
  Flag* Int64(std::string_view name, std::string_view shorthand, int64_t value, std::string_view usage);
  Flag* Float64(std::string_view name, std::string_view shorthand, double value, std::string_view usage);
  Flag* StringArray(std::string_view name, std::string_view shorthand, std::vector<std::string> value,
                    std::string_view usage);

  // Adds a flag owned elsewhere (shared, not copied). Aborts on a name or shorthand already present.
  void AddFlag(Flag* flag);
  // Adds every flag of another set whose name this set does not hold yet.
  void AddFlagSet(const FlagSet& other);

  Flag* Lookup(std::string_view name) const;
  Flag* ShorthandLookup(char shorthand) const;
  Flag* ShorthandLookup(std::string_view shorthand) const;

  // Sets a value as if it had been typed: parses it and marks the flag changed.
  Error Set(std::string_view name, std::string_view value);
  Error SetAnnotation(std::string_view name, std::string_view key, std::initializer_list<std::string_view> values) {
    return SetAnnotationList(name, key, InternList(std::span<const std::string_view>(values.begin(), values.size())));
  }
  template <typename Range>
  Error SetAnnotation(std::string_view name, std::string_view key, const Range& values) {
    return SetAnnotationList(name, key, Flag::InternRange(values));
  }
  Error SetAnnotationList(std::string_view name, std::string_view key, const std::vector<std::string>* values);
  // Whether the named flag exists and was given.
  bool Changed(std::string_view name) const;
  // The credential flags a set does not hold itself: those of the rest of its tree (none when unset).
  void SetTreeCredentials(const TreeCredentialTest* test) { treeCredentials_ = test; }
  const TreeCredentialTest* TreeCredentials() const { return treeCredentials_; }
  // The credential flag a name means on this set: its own flag of that name when it holds a credential (also in
  // another letter case or with "_" for "-"), else none when the set holds the name as an ordinary flag, else the
  // tree's credential flag of that name. Empty: none.
  std::string CredentialNamed(std::string_view name, CredentialScope scope = CredentialScope::kTree) const;
  // What an argument holds of a credential flag (CredentialWord).
  CredentialWord JudgeCredentialWord(std::string_view arg, CredentialScope scope = CredentialScope::kTree) const;
  bool IsCredentialWord(std::string_view arg, CredentialScope scope = CredentialScope::kTree) const {
    return static_cast<bool>(JudgeCredentialWord(arg, scope));
  }
  // How many of the words after args[i] it hides as a bare credential word: the next one (its value), and the one
  // after a "--" there too; 0 for any other word.
  size_t HiddenAfter(const std::vector<std::string>& args, size_t i,
                     CredentialScope scope = CredentialScope::kTree) const;
  // The refusal of value given to flag other than on a command line (a line of a bulk run) when the value holds a
  // credential word, as the word after the flag or attached to it by "=", in the words of the attached form; none
  // otherwise.
  Error RefuseCredentialInValue(const Flag& flag, std::string_view value) const;
  // Whether the argument at index i of args holds a credential or may be one: a credential word, a word a bare one
  // before it hides (HiddenAfter), or the word after one given empty ("--name=").
  bool HidesArgument(const std::vector<std::string>& args, size_t i) const;

  // Parses arguments: flags are set, everything else is kept as positional arguments.
  Error Parse(const std::vector<std::string>& args);
  const std::vector<std::string>& Args() const { return args_; }

  // Flags and positional arguments may mix (default); false stops at the first positional argument.
  void SetInterspersed(bool interspersed) { interspersed_ = interspersed; }
  // Unknown flags are skipped (with a following value that does not begin with a dash) instead of failing.
  void SetIgnoreUnknownFlags(bool ignore) { ignoreUnknown_ = ignore; }
  // The flags in name order.
  const std::vector<Flag*>& Flags() const { return sorted_; }
  const std::vector<Flag*>& InDefinitionOrder() const { return ordered_; }
  template <typename F>
  void VisitAll(F&& visit) const {
    for (Flag* f : Flags()) visit(*f);
  }
  size_t size() const { return ordered_.size(); }

  // The standard listing: one line per flag, the help texts in one column.
  std::string FlagUsages() const;

  // Typed reads that fail for an unknown flag or a flag of another type.
  Result<bool> GetBool(std::string_view name) const;

 private:
  Flag* Define(std::string_view name, std::string_view shorthand, FlagType type, std::string_view usage);
  Error SetFromParse(Flag& flag, std::string_view value);
  // The refusal of a flag's value taken from the next argument when that argument is a credential word (or, for a
  // credential flag, "--"): the word would be shown by whatever refuses it, and the credential after it left as a
  // positional argument.
  Error RefuseCredentialValue(std::string_view flagText, const Flag& flag, std::string_view next) const;
  // What a word holds of this set's flags when the parser would read all of it as them.
  struct FlagWord {
    const Flag* flag = nullptr;  // the (first) flag it names; none: the word is no flag of the set
    bool exact = false;          // the word is just that flag's name ("--name" or "-x")
    bool valueSecret = false;    // a value is attached to a flag that holds a secret
  };
  // The flags of this set a word is, read as the parser reads it: "--name", "--name=VALUE", "-x", or a bundle of
  // shorthands ("-vq", "-ojson", "-o=json"); none for any other word.
  FlagWord FlagOfWord(std::string_view word) const;
  // The refusal of a flag's value taken from the next argument when that argument is itself one of this set's flags
  // (with or without a value attached, or a bundle of them): the flag was given no value, and taking the word would
  // drop the flags it names ("--run-id --dry-run=true" turning a preview into a request). The attached spelling
  // ("--run-id=--dry-run") keeps such a text as a value.
  Error RefuseFlagAsValue(std::string_view flagText, const Flag& flag, std::string_view next) const;
  // The credential flag the part of arg that starts at from names, or one of the parts after each "=" of it
  // (JudgeCredentialWord).
  CredentialWord JudgePart(std::string_view arg, size_t from, CredentialScope scope) const;
  // The same for that part alone.
  CredentialWord CredentialPartAt(std::string_view arg, size_t from, CredentialScope scope) const;
  // The refusal of a credential word in any spelling but its flag's own.
  Error RefuseCredentialWord(std::string_view arg, const CredentialWord& word) const;
  Result<const Flag*> Typed(std::string_view name, FlagType type) const;
  Error ParseLong(std::string_view arg, std::vector<std::string>::const_iterator& next,
                  std::vector<std::string>::const_iterator end);
  Error ParseShort(std::string_view arg, std::vector<std::string>::const_iterator& next,
                   std::vector<std::string>::const_iterator end);

  std::string name_;
  // Flags defined here live in blocks, so that a command's few flags cost one allocation.
  std::vector<std::unique_ptr<Flag[]>> blocks_;
  size_t blockSize_ = 0, blockUsed_ = 0;
  std::vector<Flag*> ordered_;  // definition order
  std::vector<Flag*> sorted_;   // name order
  std::vector<std::string> args_;
  bool interspersed_ = true;
  bool ignoreUnknown_ = false;
  const TreeCredentialTest* treeCredentials_ = nullptr;
};

// Go's strconv.ParseBool spellings: 1 t T TRUE true True / 0 f F FALSE false False.
Result<bool> ParseBool(std::string_view text);

}  // namespace vorn::cmdline
