// Flag values, the argument parser and the standard flag listing.
#include "cmdline/flag.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/utf8.h"

namespace vorn::cmdline {

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

const std::vector<std::string>& EmptyList() {
  static const std::vector<std::string> empty;
  return empty;
}

[[noreturn]] void ProgrammingError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::abort();
}

// One CSV record as the list flags print their values: fields with a comma, a quote, a line break or a
// leading space are quoted, quotes doubled.
std::string WriteCSV(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& field = fields[i];
    bool quote = false;
    if (!field.empty()) {
      quote = field == "\\." || field.find_first_of(",\"\r\n") != std::string::npos ||
              utf8::IsSpace(utf8::Decode(field).rune);
    }
    if (!quote) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  // The record's own line end is not part of the value's text.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The length of the dash-like character that starts s at i, 0 for none: "-", U+2010 to U+2015, U+2212, U+2043,
// U+FE63, U+FF0D and U+00AD, which a pasted text may hold in place of the hyphen-minus.
size_t DashAt(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 == '-') return 1;
  if (b0 == 0xC2 && s.size() - i >= 2 && static_cast<unsigned char>(s[i + 1]) == 0xAD) return 2;
  if (s.size() - i < 3) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  const bool dash = (b0 == 0xE2 && ((b1 == 0x80 && b2 >= 0x90 && b2 <= 0x95) || (b1 == 0x88 && b2 == 0x92) ||
                                    (b1 == 0x81 && b2 == 0x83))) ||
                    (b0 == 0xEF && ((b1 == 0xB9 && b2 == 0xA3) || (b1 == 0xBC && b2 == 0x8D)));
  return dash ? 3 : 0;
}

// The length of the run of dash-like characters that opens s.
size_t DashRun(std::string_view s) {
  size_t i = 0;
  while (const size_t n = DashAt(s, i)) i += n;
  return i;
}

// Flag names as the credential rule compares them: ASCII lower case, "_" written "-".
std::string CanonicalFlagName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return out;
}

// No flag of a tree has a longer name; a longer text is never judged as one, so judging a word stays linear in it.
constexpr size_t kLongestFlagName = 128;

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters of a flag's name: letters, digits, "-", "_" and "." (a union's variant flags).
bool FlagNameChar(char c) { return AsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'; }

// Whether a text could be a flag's name: a letter, then the characters of a name.
bool FlagLikeName(std::string_view name) {
  if (name.empty() || name.size() > kLongestFlagName || !AsciiLetter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), FlagNameChar);
}

// "-o, --output" or "--output", as refusals of a flag's value name it.
std::string FlagTitle(const Flag& flag) {
  if (flag.shorthand) return "-" + std::string(1, flag.shorthand) + ", --" + flag.name;
  return "--" + flag.name;
}

// The refusal of a credential word given as flag's value.
Error CredentialAsValue(const Flag& flag, const CredentialWord& w) {
  return NewError("invalid argument " + Quote(kRedactedValue) + " for " + Quote(FlagTitle(flag)) +
                  " flag: its value is the credential flag --" + w.name);
}

Error InvalidArgument(const Flag& flag, std::string_view value, const Error& cause) {
  const std::string flagName = FlagTitle(flag);
  // A cause may quote the value again ("parsing %q"), so a credential flag's refusal keeps only its own words.
  if (flag.credential || flag.secret) {
    return NewError("invalid argument " + Quote(kRedactedValue) + " for " + Quote(flagName) + " flag");
  }
  return WrapWithText("invalid argument " + Quote(value) + " for " + Quote(flagName) + " flag: " + cause.Text(),
                      {cause});
}

Error NoSuchFlag(std::string_view name) { return NewError("flag accessed but not defined: " + std::string(name)); }

// Removes the value that may follow an unknown flag: the next argument, unless it looks like a flag.
void SkipUnknownFlagValue(std::vector<std::string>::const_iterator& next,
                          std::vector<std::string>::const_iterator end) {
  if (next == end) return;
  if (!next->empty() && (*next)[0] == '-') return;
  ++next;
}

// Distinct values by hash; entries are never removed, so their addresses stay valid.
template <typename T>
struct InternTable {
  std::mutex mu;
  std::unordered_map<size_t, std::vector<std::unique_ptr<const T>>> byHash;
};

}  // namespace

// Both lookups first try a small per-thread cache indexed by where the caller's text lives: tables pass the
// same literals again and again. A hit is confirmed by content, so a reused buffer cannot mislead it.
namespace {

size_t CacheSlot(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 3) % 64; }

}  // namespace

std::string_view InternKey(std::string_view key) {
  thread_local std::array<std::string_view, 64> cache;
  std::string_view& slot = cache[CacheSlot(key.data())];
  if (slot == key) return slot;
  static InternTable<std::string>* table = new InternTable<std::string>();
  const size_t h = std::hash<std::string_view>()(key);
  std::lock_guard<std::mutex> lock(table->mu);
  auto& bucket = table->byHash[h];
  for (const auto& s : bucket) {
    if (*s == key) return slot = *s;
  }
  bucket.push_back(std::make_unique<const std::string>(key));
  return slot = *bucket.back();
}

const std::vector<std::string>* InternList(std::span<const std::string_view> values) {
  thread_local std::array<const std::vector<std::string>*, 64> cache{};
  auto same = [&](const std::vector<std::string>& list) {
    return std::equal(list.begin(), list.end(), values.begin(), values.end());
  };
  const std::vector<std::string>*& slot = cache[values.empty() ? 0 : CacheSlot(values[0].data())];
  if (slot != nullptr && same(*slot)) return slot;
  static InternTable<std::vector<std::string>>* table = new InternTable<std::vector<std::string>>();
  size_t h = values.size();
  for (std::string_view v : values) h = h * 1000003u ^ std::hash<std::string_view>()(v);
  std::lock_guard<std::mutex> lock(table->mu);
  auto& bucket = table->byHash[h];
  for (const auto& list : bucket) {
    if (same(*list)) return slot = list.get();
  }
  bucket.push_back(std::make_unique<const std::vector<std::string>>(values.begin(), values.end()));
  return slot = bucket.back().get();
}

const Error& ErrHelp() {
  static const Error err = NewError("help requested");
  return err;
}

Result<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" || text == "True") return true;
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" || text == "False") return false;
  return Fail(MakeError<NumError>("ParseBool", std::string(text), ErrSyntax()));
}

// ---- Flag ----

std::string_view Flag::TypeName() const {
  switch (type) {
    case FlagType::kString:
      return "string";
    case FlagType::kBool:
      return "bool";
    case FlagType::kInt64:
      return "int64";
    case FlagType::kFloat64:
      return "float64";
    case FlagType::kStringArray:
      return "stringArray";
  }
  return "string";
}

std::string Flag::ValueString() const {
  switch (type) {
    case FlagType::kString:
      return text_;
    case FlagType::kBool:
      return scalar_.b ? "true" : "false";
    case FlagType::kInt64:
      return std::to_string(scalar_.i);
    case FlagType::kFloat64:
      return FormatFloatG(scalar_.f);
    case FlagType::kStringArray:
      return "[" + WriteCSV(list_) + "]";
  }
  return {};
}

Error Flag::SetValue(std::string_view text) {
  switch (type) {
    case FlagType::kString:
      if (joinsRepeats && listAppends_) {
        text_ += ',';
        text_.append(text);
      } else {
        text_.assign(text);
        listAppends_ = joinsRepeats;
      }
      return {};
    case FlagType::kBool: {
      Result<bool> v = ParseBool(text);
      if (!v) return v.error();
      scalar_.b = *v;
      return {};
    }
    case FlagType::kInt64: {
      Result<int64_t> v = ParseIntBase0(text);
      if (!v) return v.error();
      scalar_.i = *v;
      return {};
    }
    case FlagType::kFloat64: {
      Result<double> v = ParseFloat(text);
      if (!v) return v.error();
      scalar_.f = *v;
      return {};
    }
    case FlagType::kStringArray:
      if (!listAppends_) {
        list_.clear();
        listAppends_ = true;
      }
      list_.emplace_back(text);
      return {};
  }
  return {};
}

Flag::Saved Flag::Save() const {
  Saved saved;
  saved.scalar_ = scalar_;
  saved.text_ = text_;
  saved.list_ = list_;
  saved.listAppends_ = listAppends_;
  saved.changed_ = changed;
  return saved;
}

void Flag::Restore(Saved saved) {
  scalar_ = saved.scalar_;
  text_ = std::move(saved.text_);
  list_ = std::move(saved.list_);
  listAppends_ = saved.listAppends_;
  changed = saved.changed_;
}

const std::string& Flag::StringValue() const { return type == FlagType::kString ? text_ : EmptyText(); }

const std::vector<std::string>& Flag::StringArrayValue() const {
  return type == FlagType::kStringArray ? list_ : EmptyList();
}

const std::vector<std::string>* Flag::Annotation(std::string_view key) const {
  for (const FlagAnnotation& a : annotations) {
    if (a.key == key) return a.values;
  }
  return nullptr;
}

void Flag::SetAnnotationList(std::string_view key, const std::vector<std::string>* values) {
  for (FlagAnnotation& a : annotations) {
    if (a.key == key) {
      a.values = values;
      return;
    }
  }
  if (annotations.empty()) annotations.reserve(4);
  annotations.push_back({InternKey(key), values});
}

bool Flag::RemoveAnnotation(std::string_view key) {
  for (auto it = annotations.begin(); it != annotations.end(); ++it) {
    if (it->key == key) {
      annotations.erase(it);
      return true;
    }
  }
  return false;
}

bool Flag::DefaultIsZeroValue() const {
  switch (type) {
    case FlagType::kBool:
      return defValue == "false";
    case FlagType::kInt64:
      return defValue == "0";
    case FlagType::kString:
      return defValue.empty();
    case FlagType::kStringArray:
      return defValue == "[]";
    case FlagType::kFloat64:
      return defValue.empty() || defValue == "0" || defValue == "false" || defValue == "<nil>";
  }
  return false;
}

// ---- FlagSet: definitions ----

Flag* FlagSet::Define(std::string_view name, std::string_view shorthand, FlagType type, std::string_view usage) {
  if (shorthand.size() > 1) {
    ProgrammingError(Quote(shorthand) + " shorthand is more than one ASCII character");
  }
  // The credential rule ends a single-dash bundle at the first character that is no letter.
  if (!shorthand.empty() && !AsciiLetter(shorthand[0])) ProgrammingError(Quote(shorthand) + " shorthand is no letter");
  if (blockUsed_ == blockSize_) {
    blockSize_ = blockSize_ == 0 ? 4 : std::min<size_t>(blockSize_ * 2, 64);
    blocks_.push_back(std::make_unique<Flag[]>(blockSize_));
    blockUsed_ = 0;
  }
  Flag* flag = &blocks_.back()[blockUsed_];
  flag->name.assign(name);
  flag->shorthand = shorthand.empty() ? 0 : shorthand[0];
  flag->usage.assign(usage);
  flag->type = type;
  AddFlag(flag);
  ++blockUsed_;
  return flag;
}

Flag* FlagSet::String(std::string_view name, std::string_view shorthand, std::string_view value,
                      std::string_view usage) {
  Flag* f = Define(name, shorthand, FlagType::kString, usage);
  f->text_.assign(value);
  f->defValue.assign(value);
  return f;
}

Flag* FlagSet::Bool(std::string_view name, std::string_view shorthand, bool value, std::string_view usage) {
  Flag* f = Define(name, shorthand, FlagType::kBool, usage);
  f->scalar_.b = value;
  f->defValue = value ? "true" : "false";
  f->noOptDefVal = "true";
  return f;
}

Flag* FlagSet::Int64(std::string_view name, std::string_view shorthand, int64_t value, std::string_view usage) {
  Flag* f = Define(name, shorthand, FlagType::kInt64, usage);
  f->scalar_.i = value;
  f->defValue = std::to_string(value);
  return f;
}

Flag* FlagSet::Float64(std::string_view name, std::string_view shorthand, double value, std::string_view usage) {
  Flag* f = Define(name, shorthand, FlagType::kFloat64, usage);
  f->scalar_.f = value;
  f->defValue = FormatFloatG(value);
  return f;
}

Flag* FlagSet::StringArray(std::string_view name, std::string_view shorthand, std::vector<std::string> value,
                           std::string_view usage) {
  Flag* f = Define(name, shorthand, FlagType::kStringArray, usage);
  f->list_ = std::move(value);
  f->defValue = f->ValueString();
  return f;
}

void FlagSet::AddFlag(Flag* flag) {
  if (ordered_.empty()) {
    ordered_.reserve(4);
    sorted_.reserve(4);
  }
  auto pos = std::lower_bound(sorted_.begin(), sorted_.end(), flag->name,
                              [](const Flag* f, const std::string& n) { return f->name < n; });
  if (pos != sorted_.end() && (*pos)->name == flag->name) {
    ProgrammingError(name_ + " flag redefined: " + flag->name);
  }
  if (flag->shorthand) {
    if (const Flag* used = ShorthandLookup(flag->shorthand)) {
      ProgrammingError("unable to redefine " + QuoteRune(static_cast<unsigned char>(flag->shorthand)) +
                       " shorthand in " + Quote(name_) + " flagset: it's already used for " + Quote(used->name) +
                       " flag");
    }
  }
  sorted_.insert(pos, flag);
  ordered_.push_back(flag);
}

void FlagSet::AddFlagSet(const FlagSet& other) {
  for (Flag* f : other.ordered_) {
    if (Lookup(f->name) == nullptr) AddFlag(f);
  }
}

Flag* FlagSet::Lookup(std::string_view name) const {
  auto pos = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                              [](const Flag* f, std::string_view n) { return f->name < n; });
  if (pos != sorted_.end() && (*pos)->name == name) return *pos;
  return nullptr;
}

Flag* FlagSet::ShorthandLookup(char shorthand) const {
  if (!shorthand) return nullptr;
  for (Flag* f : ordered_) {
    if (f->shorthand == shorthand) return f;
  }
  return nullptr;
}

Flag* FlagSet::ShorthandLookup(std::string_view shorthand) const {
  if (shorthand.size() != 1) return nullptr;
  return ShorthandLookup(shorthand[0]);
}

Error FlagSet::Set(std::string_view name, std::string_view value) {
  Flag* f = Lookup(name);
  if (!f) return NewError("no such flag -" + std::string(name));
  if (Error err = f->SetValue(value)) return InvalidArgument(*f, value, err);
  f->changed = true;
  return {};
}

Error FlagSet::SetAnnotationList(std::string_view name, std::string_view key, const std::vector<std::string>* values) {
  Flag* f = Lookup(name);
  if (!f) return NewError("no such flag -" + std::string(name));
  f->SetAnnotationList(key, values);
  return {};
}

bool FlagSet::Changed(std::string_view name) const {
  const Flag* f = Lookup(name);
  return f && f->changed;
}

std::string FlagSet::CredentialNamed(std::string_view name, CredentialScope scope) const {
  if (!FlagLikeName(name)) return {};
  if (const Flag* f = Lookup(name)) return f->credential ? f->name : std::string();
  const std::string canonical = CanonicalFlagName(name);
  for (const Flag* f : ordered_) {
    if (f->credential && CanonicalFlagName(f->name) == canonical) return f->name;
  }
  // A name this set holds as an ordinary flag is that flag here, whatever another command's flag of the name holds.
  if (Lookup(canonical) != nullptr) return {};
  if (scope == CredentialScope::kTree && treeCredentials_ != nullptr && *treeCredentials_ &&
      (*treeCredentials_)(canonical)) {
    return canonical;
  }
  return {};
}

CredentialWord FlagSet::CredentialPartAt(std::string_view arg, size_t from, CredentialScope scope) const {
  const std::string_view part = arg.substr(from);
  const size_t dashes = DashRun(part);
  size_t end = dashes;
  while (end < part.size() && end - dashes <= kLongestFlagName && FlagNameChar(part[end])) ++end;
  const bool atEquals = end < part.size() && part[end] == '=';
  // Without a dash before it, a name counts only with its own "=" ("-obearer-auth=KEY"), never as a bare value.
  if ((end != part.size() && !atEquals) || (dashes == 0 && !atEquals)) return {};
  std::string found = CredentialNamed(part.substr(dashes, end - dashes), scope);
  if (found.empty()) return {};
  CredentialWord w;
  w.name = std::move(found);
  w.at = from;
  w.end = from + end;
  w.bare = !atEquals;
  w.empty = atEquals && end + 1 == part.size();
  return w;
}

CredentialWord FlagSet::JudgePart(std::string_view arg, size_t from, CredentialScope scope) const {
  // Each "=" opens a further part, so a credential flag several values deep ("--a=--b=--bearer-auth=KEY") is found.
  while (from < arg.size()) {
    if (CredentialWord w = CredentialPartAt(arg, from, scope)) return w;
    const size_t eq = arg.find('=', from);
    if (eq == std::string_view::npos) break;
    from = eq + 1;
  }
  return {};
}

CredentialWord FlagSet::JudgeCredentialWord(std::string_view arg, CredentialScope scope) const {
  const size_t dashes = DashRun(arg);
  if (dashes == 0) return {};
  const size_t eq = arg.find('=', dashes);
  const std::string_view name = arg.substr(dashes, eq == std::string_view::npos ? eq : eq - dashes);
  if (std::string found = CredentialNamed(name, scope); !found.empty()) {
    // A value that is itself a credential word is refused as another flag's value would be.
    if (eq != std::string_view::npos && eq + 1 < arg.size()) {
      if (CredentialWord inner = JudgePart(arg, eq + 1, scope)) return inner;
    }
    CredentialWord w;
    w.own = dashes == 2 && arg.starts_with("--") && Lookup(name) != nullptr;
    w.name = std::move(found);
    w.end = dashes + name.size();
    w.bare = eq == std::string_view::npos;
    w.empty = !w.bare && eq + 1 == arg.size();
    return w;
  }
  if (eq != std::string_view::npos) {
    if (CredentialWord w = JudgePart(arg, eq + 1, scope)) return w;
  }
  // A single-dash bundle: every letter may be a shorthand that takes the rest of the word ("-o--bearer-auth=KEY"),
  // with or without an "=" between them. The bundle ends at the first character no shorthand can be, so that a
  // value's own text after it ("-HX-Trace: a-password=1", "-x_token=1") is never taken for a flag.
  if (dashes == 1 && arg[0] == '-') {
    const size_t letters = eq == std::string_view::npos ? arg.size() : eq;
    for (size_t k = 1; k < letters && AsciiLetter(arg[k]); ++k) {
      size_t from = k + 1;
      if (from < arg.size() && arg[from] == '=') ++from;
      if (from >= arg.size()) continue;
      if (CredentialWord w = CredentialPartAt(arg, from, scope)) return w;
    }
  }
  return {};
}

size_t FlagSet::HiddenAfter(const std::vector<std::string>& args, size_t i, CredentialScope scope) const {
  if (i >= args.size() || i + 1 >= args.size()) return 0;
  const CredentialWord w = JudgeCredentialWord(args[i], scope);
  if (!w || !w.bare) return 0;
  // "--bearer-auth -- KEY": the key is read past the end of the flags, so it is hidden too.
  if (args[i + 1] == "--" && i + 2 < args.size()) return 2;
  return 1;
}

bool FlagSet::HidesArgument(const std::vector<std::string>& args, size_t i) const {
  if (i >= args.size()) return false;
  if (IsCredentialWord(args[i])) return true;
  for (size_t back = 1; back <= 2 && back <= i; ++back) {
    if (HiddenAfter(args, i - back) >= back) return true;
  }
  if (i == 0) return false;
  const CredentialWord before = JudgeCredentialWord(args[i - 1]);
  return before && before.empty;
}

Error FlagSet::RefuseCredentialValue(std::string_view flagText, const Flag& flag, std::string_view next) const {
  if (flag.credential && next == "--") {
    return NewError("flag needs an argument: " + std::string(flagText) + " (the word after it is \"--\")");
  }
  const CredentialWord w = JudgeCredentialWord(next);
  if (!w) return {};
  return NewError("flag needs an argument: " + std::string(flagText) + " (the word after it is the credential flag --" +
                  w.name + ")");
}

FlagSet::FlagWord FlagSet::FlagOfWord(std::string_view word) const {
  if (word.size() > 2 && word.starts_with("--")) {
    const std::string_view name = word.substr(2);
    const size_t eq = name.find('=');
    const Flag* flag = Lookup(name.substr(0, eq));
    if (flag == nullptr) return {};
    const bool attached = eq != std::string_view::npos;
    return {.flag = flag, .exact = !attached, .valueSecret = attached && flag->secret};
  }
  if (word.size() < 2 || word[0] != '-' || !AsciiLetter(word[1])) return {};
  // A bundle counts only when the parser would read every letter of it as one of the set's flags, up to the value
  // the last of them takes ("-ojson", "-vo=json", "-vq").
  FlagWord found{.flag = ShorthandLookup(word[1]), .exact = word.size() == 2};
  for (std::string_view letters = word.substr(1); !letters.empty();) {
    const Flag* flag = ShorthandLookup(letters[0]);
    if (flag == nullptr) return {};
    const bool boolean = !flag->noOptDefVal.empty();
    const bool attached = (letters.size() > 2 && letters[1] == '=') || (!boolean && letters.size() > 1);
    if (attached) {
      found.valueSecret = flag->secret;
      return found;
    }
    letters.remove_prefix(1);
  }
  return found;
}

Error FlagSet::RefuseFlagAsValue(std::string_view flagText, const Flag& flag, std::string_view next) const {
  const FlagWord word = FlagOfWord(next);
  if (word.flag == nullptr) return {};
  // The word after a bare credential flag is never quoted, even when it turns out to be no value; nor is a word that
  // holds more than a flag's name when it may be a secret: the value of a secret flag in it, or the one meant for
  // the secret flag before it.
  if (flag.credential || (!word.exact && (flag.secret || word.valueSecret))) {
    return NewError("flag needs an argument: " + std::string(flagText) + " (the word after it is a flag; write --" +
                    flag.name + "=VALUE to mean it)");
  }
  return NewError("flag needs an argument: " + std::string(flagText) + " (" + std::string(next) +
                  " is a flag; write --" + flag.name + "=" + std::string(next) + " to mean it)");
}

Error FlagSet::RefuseCredentialWord(std::string_view arg, const CredentialWord& w) const {
  if (w.at == 0) {
    // Another command's credential flag written as flags are: unknown here, as any flag of another command is.
    if (DashRun(arg) == 2 && arg.starts_with("--") && Lookup(arg.substr(2, w.end - 2)) == nullptr &&
        CanonicalFlagName(arg.substr(2, w.end - 2)) == arg.substr(2, w.end - 2)) {
      return NewError("unknown flag: " + std::string(arg.substr(0, w.end)));
    }
    std::string shown(arg.substr(0, w.end));
    if (!w.bare) shown += w.empty ? "=" : "=" + std::string(kRedactedValue);
    return NewError("bad flag syntax: " + shown + " (a misspelt credential flag --" + w.name + ")");
  }
  // A part of the word names the credential flag: the flag before it wanted a value.
  std::string_view owner = arg.substr(0, w.at);
  const size_t ownerEq = owner.find('=');
  if (ownerEq != std::string_view::npos) owner = owner.substr(0, ownerEq);
  const Flag* flag = nullptr;
  if (owner.starts_with("--") && DashRun(owner) == 2) {
    flag = Lookup(owner.substr(2));
    if (flag == nullptr) return NewError("unknown flag: " + std::string(owner));
  } else if (DashRun(owner) == 1 && owner.size() >= 2 && owner[0] == '-') {
    // The bundle's first letter that is no boolean takes the rest of the word, as the parser reads it.
    for (size_t i = 1; i < owner.size(); ++i) {
      const Flag* f = ShorthandLookup(owner[i]);
      if (f == nullptr || f->noOptDefVal.empty()) {
        flag = f;
        break;
      }
    }
  }
  if (flag == nullptr) {
    return NewError("bad flag syntax: " + std::string(kRedactedValue) + " (it holds the credential flag --" + w.name +
                    ")");
  }
  return CredentialAsValue(*flag, w);
}

Error FlagSet::RefuseCredentialInValue(const Flag& flag, std::string_view value) const {
  CredentialWord w = JudgeCredentialWord(value);
  if (!w) w = JudgeCredentialWord("--" + flag.name + "=" + std::string(value));
  return w ? CredentialAsValue(flag, w) : Error();
}

// ---- FlagSet: parsing ----

Error FlagSet::SetFromParse(Flag& flag, std::string_view value) {
  if (Error err = flag.SetValue(value)) return InvalidArgument(flag, value, err);
  flag.changed = true;
  return {};
}

Error FlagSet::ParseLong(std::string_view arg, std::vector<std::string>::const_iterator& next,
                         std::vector<std::string>::const_iterator end) {
  std::string_view name = arg.substr(2);
  if (name.empty() || name[0] == '-' || name[0] == '=') return NewError("bad flag syntax: " + std::string(arg));
  const size_t eq = name.find('=');
  const bool hasValue = eq != std::string_view::npos;
  std::string_view value;
  if (hasValue) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  Flag* flag = Lookup(name);
  if (!flag) {
    if (name == "help") return ErrHelp();
    if (ignoreUnknown_) {
      // "--unknown=value" carries its own value; a bare one may be followed by one.
      if (!hasValue) SkipUnknownFlagValue(next, end);
      return {};
    }
    return NewError("unknown flag: --" + std::string(name));
  }
  if (hasValue) return SetFromParse(*flag, value);
  if (!flag->noOptDefVal.empty()) return SetFromParse(*flag, flag->noOptDefVal);
  if (next != end) {
    if (Error err = RefuseCredentialValue(arg, *flag, *next)) return err;
    if (Error err = RefuseFlagAsValue(arg, *flag, *next)) {
      // A pass that forgives unknown flags reads the word as the flag it is, and what follows it too.
      return ignoreUnknown_ ? Error() : err;
    }
    const std::string& v = *next++;
    return SetFromParse(*flag, v);
  }
  return NewError("flag needs an argument: " + std::string(arg));
}

Error FlagSet::ParseShort(std::string_view arg, std::vector<std::string>::const_iterator& next,
                          std::vector<std::string>::const_iterator end) {
  std::string_view shorthands = arg.substr(1);
  while (!shorthands.empty()) {
    const char c = shorthands[0];
    Flag* flag = ShorthandLookup(c);
    if (!flag) {
      if (c == 'h') return ErrHelp();
      if (ignoreUnknown_) {
        // "-x=value" carries its own value; otherwise a following value is skipped with it.
        if (!(shorthands.size() > 2 && shorthands[1] == '=')) SkipUnknownFlagValue(next, end);
        return {};
      }
      return NewError("unknown shorthand flag: " + QuoteRune(static_cast<unsigned char>(c)) + " in -" +
                      std::string(shorthands));
    }
    std::string_view value;
    std::string_view rest = shorthands.substr(1);
    if (shorthands.size() > 2 && shorthands[1] == '=') {
      value = shorthands.substr(2);
      rest = {};
    } else if (!flag->noOptDefVal.empty()) {
      value = flag->noOptDefVal;
    } else if (shorthands.size() > 1) {
      value = shorthands.substr(1);
      rest = {};
    } else if (next != end) {
      const std::string flagText = QuoteRune(static_cast<unsigned char>(c)) + " in -" + std::string(shorthands);
      if (Error err = RefuseCredentialValue(flagText, *flag, *next)) return err;
      if (Error err = RefuseFlagAsValue(flagText, *flag, *next)) return ignoreUnknown_ ? Error() : err;
      value = *next++;
    } else {
      return NewError("flag needs an argument: " + QuoteRune(static_cast<unsigned char>(c)) + " in -" +
                      std::string(shorthands));
    }
    if (Error err = SetFromParse(*flag, value)) return err;
    shorthands = rest;
  }
  return {};
}

Error FlagSet::Parse(const std::vector<std::string>& args) {
  args_.clear();
  auto next = args.begin();
  const auto end = args.end();
  while (next != end) {
    const std::string& s = *next++;
    // A credential word in any spelling but its flag's own is never read as a flag, a value or a word: refused,
    // or, where unknown flags are passed over, passed over with the words it hides.
    if (CredentialWord w = s.empty() ? CredentialWord() : JudgeCredentialWord(s); w && !w.own) {
      if (!ignoreUnknown_) return RefuseCredentialWord(s, w);
      const size_t at = static_cast<size_t>(next - args.begin()) - 1;
      next += static_cast<std::ptrdiff_t>(HiddenAfter(args, at));
      continue;
    }
    if (s.size() < 2 || s[0] != '-') {
      args_.push_back(s);
      if (!interspersed_) {
        args_.insert(args_.end(), next, end);
        return {};
      }
      continue;
    }
    Error err;
    if (s[1] == '-') {
      if (s.size() == 2) {
        args_.insert(args_.end(), next, end);
        return {};
      }
      err = ParseLong(s, next, end);
    } else {
      err = ParseShort(s, next, end);
    }
    if (err) return err;
  }
  return {};
}

// ---- FlagSet: typed reads ----

Result<const Flag*> FlagSet::Typed(std::string_view name, FlagType type) const {
  const Flag* f = Lookup(name);
  if (!f) return Fail(NoSuchFlag(name));
  if (f->type != type) {
    Flag probe;
    probe.type = type;
    return Fail(NewError("trying to get " + std::string(probe.TypeName()) + " value of flag of type " +
                         std::string(f->TypeName())));
  }
  return f;
}

Result<bool> FlagSet::GetBool(std::string_view name) const {
  auto f = Typed(name, FlagType::kBool);
  if (!f) return Fail(f.error());
  return (*f)->scalar_.b;
}

// ---- FlagSet: listing ----

namespace {

// The value placeholder of a flag and its help text: a back-quoted word of the help names the value and
// loses its quotes; otherwise the type gives the name. Found as positions, so the listing copies the text around
// the quotes without a copy of its own.
struct QuotedName {
  size_t open = std::string::npos;
  size_t close = std::string::npos;
};

QuotedName FindQuotedName(const std::string& usage) {
  const size_t open = usage.find('`');
  if (open == std::string::npos) return {};
  const size_t close = usage.find('`', open + 1);
  if (close == std::string::npos) return {};
  return {open, close};
}

// The value's name in the left column: the back-quoted word of the usage, else one by the flag's type.
std::string_view VarName(const Flag& flag, const QuotedName& quoted) {
  if (quoted.close != std::string::npos) {
    return std::string_view(flag.usage).substr(quoted.open + 1, quoted.close - quoted.open - 1);
  }
  switch (flag.type) {
    case FlagType::kBool:
      return {};
    case FlagType::kFloat64:
      return "float";
    case FlagType::kInt64:
      return "int";
    default:
      return flag.TypeName();
  }
}

// The left column of a flag's line: its names, the value's name and the value a bare flag takes.
void AppendLeft(std::string& out, const Flag& f, std::string_view varname) {
  if (f.shorthand) {
    out += "  -";
    out += f.shorthand;
    out += ", --";
  } else {
    out += "      --";
  }
  out += f.name;
  if (!varname.empty()) {
    out += ' ';
    out += varname;
  }
  if (f.noOptDefVal.empty()) return;
  switch (f.type) {
    case FlagType::kString:
      out += "[=\"";
      out += f.noOptDefVal;
      out += "\"]";
      break;
    case FlagType::kBool:
      if (f.noOptDefVal == "true") break;
      [[fallthrough]];
    default:
      out += "[=";
      out += f.noOptDefVal;
      out += ']';
      break;
  }
}

// Text of several lines continues under the help column.
void AppendIndented(std::string& out, std::string_view text, size_t column) {
  for (size_t nl; (nl = text.find('\n')) != std::string_view::npos; text.remove_prefix(nl + 1)) {
    out.append(text.data(), nl + 1);
    out.append(column, ' ');
  }
  out += text;
}

}  // namespace

// Each line is written once into the result; the left column's width comes from a first pass that writes it to a
// scratch string.
std::string FlagSet::FlagUsages() const {
  size_t maxLeft = 0;
  size_t total = 0;
  std::string left;
  for (const Flag* f : Flags()) {
    left.clear();
    AppendLeft(left, *f, VarName(*f, FindQuotedName(f->usage)));
    maxLeft = std::max(maxLeft, left.size());
    total += left.size() + f->usage.size() + f->defValue.size() + 16;
  }
  // The help column starts three spaces after the longest left part.
  const size_t column = maxLeft + 3;
  std::string out;
  out.reserve(total + column * Flags().size());
  for (const Flag* f : Flags()) {
    const QuotedName quoted = FindQuotedName(f->usage);
    const size_t lineStart = out.size();
    AppendLeft(out, *f, VarName(*f, quoted));
    out.append(column - (out.size() - lineStart), ' ');
    const std::string_view usage = f->usage;
    if (quoted.close == std::string::npos) {
      AppendIndented(out, usage, column);
    } else {
      AppendIndented(out, usage.substr(0, quoted.open), column);
      AppendIndented(out, usage.substr(quoted.open + 1, quoted.close - quoted.open - 1), column);
      AppendIndented(out, usage.substr(quoted.close + 1), column);
    }
    if (!f->DefaultIsZeroValue()) {
      out += " (default ";
      AppendIndented(out, f->type == FlagType::kString ? Quote(f->defValue) : f->defValue, column);
      out += ')';
    }
    out += '\n';
  }
  return out;
}

}  // namespace vorn::cmdline
