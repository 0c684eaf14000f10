// The page walk. Each page goes through the one call sequence with every input the user gave, only its cursor
// replaced; the pages' items are joined into one document that reads as one page of the list, so that every output
// form renders it by the rule it has for one page and a script can resume from the document itself.
#include "cli/paging.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/streams.h"
#include "cli/render.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/errors.h"
#include "output/form.h"
#include "output/mode.h"
#include "output/result.h"
#include "output/table.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "settings/globalflags.h"

namespace vorn::cli {

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;

constexpr std::string_view kBeforeFlag = "before";

bool Given(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(name);
  return f != nullptr && f->changed;
}

const sdk::utils::ResolvedField* FieldOf(const TypeDesc* record, std::string_view name) {
  if (record == nullptr || name.empty()) return nullptr;
  const TypeDesc* t = sdk::utils::Deref(record);
  if (t == nullptr || t->kind != Kind::Record) return nullptr;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*t);
  const int idx = rt.FieldIndex(name);
  return idx < 0 ? nullptr : &rt.fields[static_cast<size_t>(idx)];
}

// The wire key of an answer field; empty when the record has no such field.
std::string KeyOf(const TypeDesc* record, std::string_view name) {
  const sdk::utils::ResolvedField* f = FieldOf(record, name);
  return f == nullptr ? std::string() : f->info.json.key;
}

// A key as JSON text.
std::string QuoteKey(std::string_view key) {
  std::string out = "\"";
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// What the walk reads from the row, resolved against the operation once.
struct Walkable {
  const TypeDesc* answer = nullptr;  // the record of one page
  std::string_view answerField;      // the response record's field that holds it
  std::string itemsKey;
  std::string nextKey;  // empty: the cursor is the last item's "id"
  std::string moreKey;  // empty: a next cursor says there is more
  bool moreNeedsCursor = false;
};

Result<Walkable> Resolve(const CommandDesc& desc) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const PagingDesc& p = *desc.Paging;
  Walkable w;
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    for (const sdk::utils::ResponseContent& c : s.Contents) {
      if (c.Kind != sdk::utils::ContentKind::JSON || w.answer != nullptr) continue;
      w.answer = sdk::utils::Deref(sdk::utils::AnswerBodyType(op, s.Status, c.MediaType));
      w.answerField = c.Field;
    }
  }
  if (w.answer == nullptr) return Fail(NewError("the list's answer is not a JSON document"));
  w.itemsKey = KeyOf(w.answer, p.Items);
  w.nextKey = KeyOf(w.answer, p.NextCursor);
  w.moreKey = KeyOf(w.answer, p.More);
  w.moreNeedsCursor = p.MoreNeedsCursor;
  if (w.itemsKey.empty() || (!p.NextCursor.empty() && w.nextKey.empty()) || (!p.More.empty() && w.moreKey.empty())) {
    return Fail(NewError("the list's paging row names a field its answer does not have"));
  }
  return w;
}

// The request's slot of a field path ("PageToken", or "Body.PageToken" for a field of the body's record), and its
// declared type; none when the request has no such field.
std::pair<Value*, const TypeDesc*> SlotOf(Value& request, const TypeDesc* type, std::string_view path) {
  Value* at = &request;
  const TypeDesc* t = type;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const sdk::utils::ResolvedField* f = FieldOf(t, name);
    if (f == nullptr || at->state() != Value::State::Record) return {nullptr, nullptr};
    at = &at->field(name);
    t = f->type;
    if (!path.empty() && at->absent()) {
      const TypeDesc* inner = sdk::utils::Deref(t);
      if (inner == nullptr || inner->kind != Kind::Record) return {nullptr, nullptr};
      *at = Value::MakeRecord(*inner);
    }
  }
  return {at, t};
}

// A cursor as its request field takes it: a number for a numeric field, else the text.
Value CursorValue(const TypeDesc* type, const std::string& cursor) {
  const TypeDesc* t = sdk::utils::UnwrapOptional(type, sdk::utils::OptionalKinds::kOptional);
  if (t != nullptr && (t->kind == Kind::OptionalNullable)) t = sdk::utils::Deref(t->elem);
  if (t != nullptr && t->kind == Kind::Int64) {
    if (auto n = Atoi(cursor)) return Value::Int(*n);
  }
  return Value::Text(cursor);
}

// One page's answer, parsed.
struct Page {
  std::shared_ptr<const std::string> text;
  std::optional<json::Document> doc;
  const json::Node* items = nullptr;
  bool more = false;
  std::optional<std::string> next;  // the next cursor, as text; none when the page gives none

  std::span<const json::Node* const> Items() const {
    return items != nullptr ? items->items() : std::span<const json::Node* const>();
  }
};

// The cursor a member holds: a string's text, a number's literal; none for null, absent or an empty text.
std::optional<std::string> CursorText(const json::Node* n) {
  if (n == nullptr) return std::nullopt;
  if (n->type == json::Type::String) {
    if (n->str().empty()) return std::nullopt;
    return std::string(n->str());
  }
  if (n->type == json::Type::Number) return std::string(n->raw());
  return std::nullopt;
}

Result<Page> ReadPage(const Walkable& w, std::string body) {
  Page p;
  auto text = std::make_shared<const std::string>(std::move(body));
  auto doc = json::Document::ParseView(*text);
  if (!doc) return Fail(doc.error());
  p.text = std::move(text);
  p.doc.emplace(std::move(*doc));
  const json::Node& root = p.doc->root();
  if (root.type != json::Type::Object) return Fail(NewError("the answer is not a JSON object"));
  // A list member left out (a page that omits an empty list) holds no items.
  p.items = root.Find(w.itemsKey);
  if (p.items != nullptr && p.items->type != json::Type::Array) {
    return Fail(NewError(Format("the answer's %s is not a list", Quote(w.itemsKey))));
  }
  if (!w.nextKey.empty()) {
    p.next = CursorText(root.Find(w.nextKey));
  } else if (p.items != nullptr && !p.items->items().empty()) {
    const json::Node* last = p.items->items().back();
    p.next = CursorText(last->type == json::Type::Object ? last->Find("id") : nullptr);
  }
  if (!w.moreKey.empty()) {
    const json::Node* more = root.Find(w.moreKey);
    p.more = more != nullptr && more->type == json::Type::Bool && more->boolean;
    if (w.moreNeedsCursor && !p.next) p.more = false;
  } else {
    p.more = p.next.has_value();
  }
  return p;
}

// The one document: the first page's members in their order, the items of every written page in the items
// member, the paging members of the last written page right after it, so that the document says where the walk
// ended. Written in pieces to a sink as the pages arrive (none: only counted).
class Joiner {
 public:
  using Sink = std::function<vorn::Error(std::string_view)>;
  Joiner(const Walkable& w, Sink sink) : w_(w), sink_(std::move(sink)) {}

  // Takes the first page's members that every page's document shares.
  void Prepare(const Page& p) {
    if (prepared_) return;
    prepared_ = true;
    head_ = "{";
    bool afterItems = false;
    for (const json::Member& m : p.doc->root().members()) {
      if (IsPaging(m.key)) continue;
      if (m.key == w_.itemsKey) {
        if (head_.back() != '{') head_ += ',';
        head_ += QuoteKey(m.key);
        head_ += ":[";
        afterItems = true;
        continue;
      }
      std::string member = QuoteKey(m.key) + ":" + std::string(m.value->raw());
      if (afterItems) {
        tail_.push_back(std::move(member));
      } else {
        if (head_.back() != '{') head_ += ',';
        head_ += member;
      }
    }
    if (!afterItems) {
      if (head_.back() != '{') head_ += ',';
      head_ += QuoteKey(w_.itemsKey) + ":[";
    }
  }

  vorn::Error Add(const Page& p) {
    Prepare(p);
    if (!started_) {
      started_ = true;
      if (sink_) {
        if (vorn::Error err = sink_(head_)) return err;
      }
    }
    paging_ = PagingOf(p);
    if (!sink_) {
      items_ += p.Items().size();
      return {};
    }
    std::string piece;
    size_t size = 0;
    for (const json::Node* item : p.Items()) size += item->raw().size() + 1;
    piece.reserve(size);
    for (const json::Node* item : p.Items()) {
      if (items_++ > 0) piece += ',';
      piece += item->raw();
    }
    if (piece.empty()) return {};
    return sink_(piece);
  }

  vorn::Error Finish() { return sink_ ? sink_(End(paging_)) : vorn::Error(); }

  // The document the walk would write if it had this page's items alone, this page being its last.
  std::string Alone(const Page& p) const {
    std::string doc = head_;
    bool first = true;
    for (const json::Node* item : p.Items()) {
      if (!first) doc += ',';
      first = false;
      doc += item->raw();
    }
    return doc + End(PagingOf(p));
  }

  // From here on the pages' text is not written, only their items counted: the document is written otherwise.
  void CountOnly() { sink_ = nullptr; }

  size_t items() const { return items_; }
  bool started() const { return started_; }

 private:
  bool IsPaging(std::string_view key) const {
    return (!w_.nextKey.empty() && key == w_.nextKey) || (!w_.moreKey.empty() && key == w_.moreKey);
  }
  std::vector<std::string> PagingOf(const Page& p) const {
    std::vector<std::string> paging;
    for (const json::Member& m : p.doc->root().members()) {
      if (IsPaging(m.key)) paging.push_back(QuoteKey(m.key) + ":" + std::string(m.value->raw()));
    }
    return paging;
  }
  std::string End(const std::vector<std::string>& paging) const {
    std::string end = "]";
    for (const std::string& m : paging) end += "," + m;
    for (const std::string& m : tail_) end += "," + m;
    end += "}";
    return end;
  }

  const Walkable& w_;
  Sink sink_;
  bool prepared_ = false;
  bool started_ = false;
  size_t items_ = 0;
  std::string head_;                 // the document up to its first item
  std::vector<std::string> tail_;    // the first page's members after the items
  std::vector<std::string> paging_;  // the last written page's paging members
};

// "1,234".
std::string Grouped(size_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// One line on a terminal's standard error, rewritten after each page and cleared at the end.
class Progress {
 public:
  Progress(std::ostream& err, bool on) : err_(err), on_(on) {}
  ~Progress() { Clear(); }
  void Show(int page, size_t items) {
    if (!on_) return;
    err_ << "\r"
         << "page " << page << " \xC2\xB7 " << Grouped(items) << (items == 1 ? " item" : " items") << "\x1b[K"
         << std::flush;
    shown_ = true;
  }
  void Clear() {
    if (!shown_) return;
    err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool on_;
  bool shown_ = false;
};

// The resume point of a walk that ended early, as the cursor's flag takes it.
std::string ResumeArgument(const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
                           const std::string& cursor) {
  const flagutil::FlagMeta* row = nullptr;
  for (const flagutil::FlagMeta& f : flags) {
    if (f.FieldPath == desc.Paging->Cursor) row = &f;
  }
  std::string value = cursor;
  if (row != nullptr && (row->Kind == flagutil::FlagKindJSON)) value = "\"" + cursor + "\"";
  bool plain = !value.empty();
  for (const char c : value) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) ||
          std::string_view("_-.:/=+,@%").find(c) != std::string_view::npos)) {
      plain = false;
    }
  }
  if (!plain) {
    std::string quoted = "'";
    for (const char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    value = quoted + "'";
  }
  if (row == nullptr) return Format("the request field %s set to %s", desc.Paging->Cursor, value);
  return "--" + std::string(row->FlagName) + " " + value;
}

// A failure after the first page: the failure as it is, with the way to go on beside its own hints.
class ResumableError final : public ErrorNode {
 public:
  ResumableError(vorn::Error cause, std::string hint) : cause_(std::move(cause)), hint_(std::move(hint)) {}
  std::string Message() const override { return cause_.Text(); }
  std::vector<vorn::Error> Unwrap() const override { return {cause_}; }
  std::optional<std::vector<std::string>> CLIHints() const override {
    std::vector<std::string> hints{hint_};
    Walk(cause_, [&](const vorn::Error& e) {
      auto own = e.node()->CLIHints();
      if (own) hints.insert(hints.end(), own->begin(), own->end());
      return own.has_value();
    });
    return hints;
  }

 private:
  vorn::Error cause_;
  std::string hint_;
};

// The error of an answer that filled the operation's default envelope, as RunOperation reports it.
vorn::Error DefaultAnswer(const sdk::utils::OperationDesc& op, const sdk::utils::OperationResponse& response) {
  if (op.Default == nullptr || op.Default->Kind != sdk::utils::ContentKind::JSON) return {};
  if (response.HTTPMeta.Response == nullptr) return {};
  // Pages are read as sent (no typed record): the default envelope is any declared status that is not a success.
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    if (s.Status == response.HTTPMeta.Response->statusCode) return {};
  }
  return NewError("the answer is not a page of the list");
}

// SIGINT and SIGTERM during a walk: the page under way ends as cancelled, the pages that arrived are written as a
// document, and the signal then ends the process as it would have.
std::atomic<bool> interrupted{false};
volatile sig_atomic_t caughtSignal = 0;

extern "C" void OnEndingSignal(int sig) {
  caughtSignal = sig;
  interrupted.store(true, std::memory_order_relaxed);
}

class SignalCatch {
 public:
  explicit SignalCatch(bool on) : on_(on) {
    if (!on_) return;
    struct sigaction act {};
    act.sa_handler = OnEndingSignal;
    sigemptyset(&act.sa_mask);
    // A signal the process was started to ignore stays ignored.
    for (size_t i = 0; i < 2; ++i) {
      if (::sigaction(kSignals[i], nullptr, &old_[i]) != 0 || old_[i].sa_handler == SIG_IGN) continue;
      installed_[i] = ::sigaction(kSignals[i], &act, nullptr) == 0;
    }
  }
  ~SignalCatch() { Restore(); }
  int caught() const { return caughtSignal; }
  void Restore() {
    if (!on_) return;
    for (size_t i = 0; i < 2; ++i) {
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    on_ = false;
  }
  // Ends the process by the caught signal, now that its own handling is gone; returns if the signal does not end it.
  void Reraise() {
    Restore();
    if (caughtSignal != 0) ::raise(caughtSignal);
  }

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGTERM};
  bool on_;
  bool installed_[2] = {false, false};
  struct sigaction old_[2]{};
};

// How a walk that did not reach its end says so, after its document: a stop of its own as an error of its own; a
// failure of a page as that failure is shown, with the flag and value that go on from the last page written.
vorn::Error Report(const output::Target& target, const vorn::Error& failure, bool resumable,
                   const std::string& resume) {
  if (failure.ok()) return {};
  if (!resumable) return failure;
  if (resume.empty()) return output::Error(target, failure);
  vorn::Error shown = output::Error(target, MakeError<ResumableError>(failure, "resume the walk with " + resume));
  if (!output::IsAgentMode(target.run)) {
    if (vorn::Error err = output::WriteNow(target.Err(), "Hint: resume the walk with " + resume + "\n")) return err;
  }
  return shown;
}

// A document of the walk decoded as one page's answer is, with the response record the renderers take.
struct Decoded {
  sdk::utils::OperationResponse response;
  std::optional<output::OutputDocument> doc;  // its text forms' document, where one is made

  // The document's list of items; null when the document leaves it out.
  const json::Node* Items(const std::string& key) const {
    return doc && doc->root().type == json::Type::Object ? doc->root().Find(key) : nullptr;
  }
};

// The response record of the walk's document (its text as the gateway would have sent it in one answer), decoded as
// RunOperation decodes one page's answer when the form re-encodes it (raw: the text alone, as -o json and jq read
// it); the decoding's failure is returned as it is.
Result<std::unique_ptr<Decoded>> DecodeDocument(const sdk::utils::OperationDesc& op, const Walkable& w,
                                                const std::shared_ptr<http::Response>& firstAnswer,
                                                const std::shared_ptr<const http::Request>& firstRequest,
                                                std::string text, bool raw) {
  auto d = std::make_unique<Decoded>();
  auto answer = std::make_shared<http::Response>(*firstAnswer);
  answer->contentLength = static_cast<int64_t>(text.size());
  auto shared = std::make_shared<const std::string>(std::move(text));
  answer->body = http::MemoryBody(shared);
  d->response.HTTPMeta = sdk::utils::HTTPMetadata{answer, firstRequest};
  d->response.Record = op.ResponseType != nullptr ? Value::MakeRecord(*op.ResponseType) : Value();
  if (raw) return d;
  const sdk::utils::ResolvedField* f = FieldOf(op.ResponseType, w.answerField);
  const TypeDesc* held = f->type->kind == Kind::Optional ? f->type->elem : f->type;
  Value v = Value::MakeRecord(*w.answer);
  if (auto r = sdk::utils::UnmarshalAnswer(shared, v, *held); !r) return Fail(r.error());
  d->response.Record.field(w.answerField) = std::move(v);
  return d;
}

// The text forms' document of a decoded page, as output::Result makes it for one page's answer.
vorn::Error MakeDocument(Decoded& d) {
  const output::ResultContent content = output::extractResultContent(d.response);
  if (content.kind != output::ResultContent::Kind::Value) return NewError("the list's answer is not a document");
  auto doc = output::MakeOutputDocument(*content.value, *content.type);
  if (!doc) return doc.error();
  d.doc.emplace(std::move(*doc));
  return {};
}

// Whether -o table of the list's answer shows its items: where it does not, the table of the walk's document is that
// of its last page's document alone.
bool TableShowsItems(const Walkable& w) {
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*w.answer);
  for (const output::tableColumn& c : output::collectTableColumns(*w.answer)) {
    if (rt.fields[static_cast<size_t>(c.index)].info.json.key == w.itemsKey) return true;
  }
  return false;
}

}  // namespace

void AddPagingFlags(cmdline::Command& cmd) {
  cmdline::FlagSet& flags = cmd.Flags();
  if (flags.Lookup(kAllPagesFlag) == nullptr) flags.Bool(kAllPagesFlag, "", false, kAllPagesUsage);
  if (flags.Lookup(kMaxItemsFlag) == nullptr) flags.Int64(kMaxItemsFlag, "", 0, kMaxItemsUsage);
}

bool WalkRequested(const cmdline::Command& cmd) { return Given(cmd, kAllPagesFlag) || Given(cmd, kMaxItemsFlag); }

Error CheckWalk(const cmdline::Command& cmd, const CommandDesc& desc) {
  if (desc.Paging == nullptr || !WalkRequested(cmd)) return {};
  const std::string given = Given(cmd, kMaxItemsFlag) ? "--max-items" : "--all-pages";
  if (Given(cmd, kMaxItemsFlag)) {
    const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(kMaxItemsFlag);
    if (f->Int64Value() < 1) {
      return clierrors::WithCLIValidation(
          NewError(Format("invalid argument %s for --max-items: at least 1 item", Quote(f->ValueString()))));
    }
  }
  if (Given(cmd, kBeforeFlag)) {
    return clierrors::WithCLIValidation(
        NewError(Format("--before cannot be used with %s: the walk goes forward from --after", given)));
  }
  if (flagutil::RunSettingsOf(const_cast<cmdline::Command&>(cmd)).includeHeaders) {
    return clierrors::WithCLIValidation(
        NewError(Format("--include-headers cannot be used with %s: the pages' headers are not one document's", given)));
  }
  return {};
}

Error RunWalk(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
              const sdk::Vorn& sdk, std::span<const sdk::Option> options, Value request,
              const sdk::utils::SecuritySource* ownSecurity) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const PagingDesc& paging = *desc.Paging;
  const output::Target target = OutputTarget(cmd);
  const settings::RunSettings& run = target.run;
  auto walkable = Resolve(desc);
  if (!walkable) return walkable.error();
  const Walkable& w = *walkable;

  // Pages are read as the gateway sent them: the document is made of their text.
  std::vector<sdk::Option> pageOptions(options.begin(), options.end());
  pageOptions.push_back(sdk::WithSkipDeserialization());

  const int64_t maxItems = Given(cmd, kMaxItemsFlag) ? cmd.Flags().Lookup(kMaxItemsFlag)->Int64Value() : 0;
  // The page size: the user's, else the largest the operation allows, else none.
  // Slots are found again for every write: a record holds only the slots written, so writing one may move another.
  const auto setField = [&](std::string_view path, Value v) {
    if (Value* slot = SlotOf(request, op.RequestType, path).first) *slot = std::move(v);
  };
  std::optional<int64_t> pageSize;
  const bool sized = !paging.PageSize.empty() && SlotOf(request, op.RequestType, paging.PageSize).first != nullptr;
  if (sized) {
    bool userSize = false;
    for (const flagutil::FlagMeta& f : flags) {
      if (f.FieldPath == paging.PageSize && Given(cmd, f.FlagName)) userSize = true;
    }
    const Value& given = *SlotOf(request, op.RequestType, paging.PageSize).first;
    if (userSize && given.state() == Value::State::Int) {
      pageSize = given.asInt();
    } else if (paging.MaxPageSize > 0) {
      pageSize = paging.MaxPageSize;
      setField(paging.PageSize, Value::Int(paging.MaxPageSize));
    }
  }
  auto [cursorSlot, cursorType] = SlotOf(request, op.RequestType, paging.Cursor);
  if (cursorSlot == nullptr) return NewError("the list's paging row names a cursor its request does not have");
  std::unordered_set<std::string> seen;
  if (cursorSlot->state() == Value::State::Text) seen.insert(cursorSlot->asText());
  if (cursorSlot->state() == Value::State::Int) seen.insert(std::to_string(cursorSlot->asInt()));

  const bool dryRun = client::IsDryRun(run);
  // One connection carries every page.
  SignalCatch signals(!dryRun);
  const http::Context ctx = http::Context::Background().WithInterrupt(&interrupted);
  Progress progress(target.Err(), !dryRun && !output::IsAgentMode(run) && isatty(STDERR_FILENO) == 1);

  // How the document is written. -o json without a filter goes out as the pages arrive, as their text. The pretty
  // tree and YAML write each page's items as the page arrives where the first page settles everything written
  // before the items (the paging members, which the last page gives, sort after them); the table shows the
  // document's members but not its items, so it needs only the last page's document. Every other form, and these
  // where they cannot, renders the whole document by its rule for one page.
  enum class Shape : uint8_t { kJSON, kParts, kTable, kWhole };
  const std::string& jq = target.show.jq;
  const settings::OutputForm form = target.show.form;
  Shape shape = Shape::kWhole;
  if (jq.empty()) {
    if (form == settings::OutputForm::kJSON) {
      if (!IsInteractiveTTY(target.Out())) shape = Shape::kJSON;
    } else if (form == settings::OutputForm::kTable) {
      if (!TableShowsItems(w)) shape = Shape::kTable;
    } else if (form != settings::OutputForm::kTOON) {
      shape = Shape::kParts;
    }
  }
  std::string whole;
  Joiner joiner(w, [&](std::string_view piece) -> vorn::Error {
    if (shape == Shape::kJSON) return output::WriteNow(target.Out(), piece);
    whole += piece;
    return {};
  });
  std::vector<std::string_view> varying;
  for (const std::string* k : {&w.nextKey, &w.moreKey}) {
    if (!k->empty()) varying.push_back(*k);
  }
  output::FormParts parts(target.Out(), form, {.color = target.show.color});
  std::unique_ptr<Decoded> last;  // the last written page's document, in the forms that write it
  vorn::Error undecoded;          // the table's: a page that did not decode, which the whole document would not
  bool hasUndecoded = false;

  std::shared_ptr<http::Response> firstAnswer;
  std::shared_ptr<const http::Request> firstRequest;
  std::optional<std::string> resumeAt;  // the last written page's next cursor
  vorn::Error failure;                  // what ended the walk early
  bool resumable = false;
  int page = 0;
  for (;;) {
    ++page;
    if (maxItems > 0 && sized) {
      const int64_t wanted = maxItems - static_cast<int64_t>(joiner.items());
      setField(paging.PageSize, Value::Int(pageSize && *pageSize < wanted ? *pageSize : wanted));
    }
    if (signals.caught() != 0) {
      failure = NewError(Format("the walk was interrupted before page %d by %s", page,
                                signals.caught() == SIGINT ? "SIGINT" : "SIGTERM"));
      resumable = true;
      break;
    }
    auto response = sdk::utils::Call(sdk, op, ctx, request, pageOptions, ownSecurity);
    if (client::Previewed(response)) {
      if (vorn::Error err =
              output::WriteNow(target.Err(),
                               "dry run: only the first page's request is shown; each later page repeats it with the "
                               "cursor the page before it gives\n")) {
        return err;
      }
      return {};
    }
    vorn::Error err;
    if (!response) {
      err = response.error();
    } else if (vorn::Error def = DefaultAnswer(op, *response)) {
      err = def;
    }
    std::optional<Page> read;
    if (!err) {
      auto body = output::tryReadRawBody(*response);
      if (!body) {
        err = body.error();
      } else {
        auto p = ReadPage(w, std::move(*body));
        if (!p) {
          err = Errorf("the walk stopped on page %d: %w", page, p.error());
        } else {
          read = std::move(*p);
        }
      }
    }
    if (err && signals.caught() != 0) {
      progress.Clear();
      // A walk stopped on its first page ends as one page's call does.
      if (page == 1) signals.Reraise();
      err = NewError(
          Format("the walk was interrupted on page %d by %s", page, signals.caught() == SIGINT ? "SIGINT" : "SIGTERM"));
    }
    if (err) {
      if (page == 1) {
        progress.Clear();
        return output::Error(target, err);
      }
      failure = err;
      resumable = true;
      break;
    }
    if (page == 1) {
      firstAnswer = response->HTTPMeta.Response;
      firstRequest = response->HTTPMeta.Request;
    }
    if (read->more && read->next && seen.count(*read->next) > 0) {
      failure = NewError(Format("the walk stopped on page %d: its next cursor %s was given by an earlier page", page,
                                Quote(*read->next)));
      break;
    }
    if (shape == Shape::kParts || shape == Shape::kTable) {
      joiner.Prepare(*read);
      if (!hasUndecoded) {
        auto decoded = DecodeDocument(op, w, firstAnswer, firstRequest, joiner.Alone(*read), false);
        vorn::Error derr = decoded ? vorn::Error() : decoded.error();
        if (!derr && shape == Shape::kParts) derr = MakeDocument(**decoded);
        if (shape == Shape::kParts && page == 1 &&
            (derr || !parts.Begin((*decoded)->doc->root(), w.itemsKey, varying))) {
          // The whole document then fails as this page does, or is written as it always was.
          shape = Shape::kWhole;
        } else if (derr && shape == Shape::kTable) {
          // As the whole document would, once the walk is over.
          undecoded = derr;
          hasUndecoded = true;
        } else if (derr) {
          // The items written are kept as a document; this page is not one of them.
          failure = Errorf("the walk stopped on page %d: %w", page, derr);
          resumable = true;
          break;
        } else {
          last = std::move(*decoded);
        }
      }
      if (shape != Shape::kWhole) joiner.CountOnly();
    }
    if (vorn::Error werr = joiner.Add(*read)) return werr;
    if (shape == Shape::kParts) {
      if (const json::Node* items = last->Items(w.itemsKey); items != nullptr && items->type == json::Type::Array) {
        progress.Clear();
        if (vorn::Error werr = parts.Elements(*items)) return werr;
        if (vorn::Error eerr = last->doc->error()) return eerr;
        // Out before the progress line comes back, and as the page arrives; a failed write ends the walk with the
        // system's reason, which a later write would no longer know.
        if (vorn::Error ferr = output::WriteNow(target.Out(), "")) return ferr;
      }
    }
    resumeAt = read->more ? read->next : std::nullopt;
    progress.Show(page, joiner.items());
    if (!read->more) break;
    if (!read->next) {
      failure = NewError(Format("the walk stopped on page %d: the page says there is more but gives no cursor", page));
      break;
    }
    if (read->Items().empty()) {
      failure = NewError(Format("the walk stopped on page %d: the page is empty but says there is more", page));
      break;
    }
    if (maxItems > 0 && static_cast<int64_t>(joiner.items()) >= maxItems) break;
    seen.insert(*read->next);
    setField(paging.Cursor, CursorValue(cursorType, *read->next));
  }
  progress.Clear();

  // Nothing was written when the first page itself repeats the cursor it was asked with.
  if (!joiner.started()) return failure;
  if (vorn::Error err = joiner.Finish()) return err;
  if (shape == Shape::kJSON) {
    if (vorn::Error err = output::WriteNow(target.Out(), "\n")) return err;
  } else if (shape == Shape::kParts) {
    if (vorn::Error err = parts.End(last->doc->root())) return err;
  } else if (shape == Shape::kTable && hasUndecoded) {
    return output::Error(target, undecoded);
  } else {
    // The document goes through the writers as one page's answer does.
    std::unique_ptr<Decoded> doc = std::move(last);
    if (shape == Shape::kWhole) {
      auto decoded = DecodeDocument(op, w, firstAnswer, firstRequest, std::move(whole), output::WantsRawJSON(run));
      if (!decoded) return output::Error(target, decoded.error());
      doc = std::move(*decoded);
    }
    if (vorn::Error err = output::Result(target, std::move(doc->response))) return err;
  }
  vorn::Error shown = Report(target, failure, resumable, resumeAt ? ResumeArgument(desc, flags, *resumeAt) : "");
  if (signals.caught() != 0) {
    target.Out().flush();
    target.Err().flush();
    signals.Reraise();
  }
  return shown;
}

}  // namespace vorn::cli
