// The page walk: a loop over the one call sequence. Each page goes with every input the user gave, only its cursor
// (and the last page's size) replaced; the page writer of the output layer joins the pages into one document that
// reads as one page of the list. The loop decides only where the walk goes next and when it stops.
#include "cli/paging.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "cli/loop_signals.h"
#include "cli/progress_line.h"
#include "cli/render.h"
#include "cli/resume_hint.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/errors.h"
#include "output/mode.h"
#include "output/pages.h"
#include "output/result.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"

namespace vorn::cli {

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;

constexpr std::string_view kBeforeFlag = "before";

const cmdline::Flag* GivenFlag(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(name);
  return f != nullptr && f->changed ? f : nullptr;
}

// The walk's flags, read once: --all-pages given false is no walk.
struct WalkFlags {
  bool walk = false;
  int64_t maxItems = 0;  // 0: every page
  std::string given;     // the flag that asked for the walk, as the refusals name it
  std::string maxText;   // --max-items as given
};

WalkFlags ReadWalkFlags(const cmdline::Command& cmd) {
  WalkFlags w;
  if (const cmdline::Flag* max = GivenFlag(cmd, kMaxItemsFlag)) {
    w = {true, max->Int64Value(), "--max-items", max->ValueString()};
  } else if (const cmdline::Flag* all = GivenFlag(cmd, kAllPagesFlag); all != nullptr && all->BoolValue()) {
    w = {true, 0, "--all-pages"};
  }
  return w;
}

const sdk::utils::ResolvedField* FieldOf(const TypeDesc* record, std::string_view name) {
  if (record == nullptr || name.empty()) return nullptr;
  const TypeDesc* t = sdk::utils::Deref(record);
  if (t == nullptr || t->kind != Kind::Record) return nullptr;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*t);
  const int idx = rt.FieldIndex(name);
  return idx < 0 ? nullptr : &rt.fields[static_cast<size_t>(idx)];
}

// The kind a field holds behind its optional and nullable wrappers.
Kind HeldKind(const TypeDesc* type) {
  const TypeDesc* t = type;
  while (t != nullptr && (t->kind == Kind::Optional || t->kind == Kind::OptionalNullable)) t = t->elem;
  t = sdk::utils::Deref(t);
  return t == nullptr ? Kind::Any : t->kind;
}

// What the walk reads from the row, resolved against the operation once.
struct Walkable {
  output::PagedList list;
  std::string nextKey;  // empty: the cursor is the last item's "id"
  std::string moreKey;  // empty: a next cursor says there is more
  Kind nextKind = Kind::Text;
  bool moreNeedsCursor = false;
  // The cursor is an item's id (the last one written), so a walk may end on any item and go on after it.
  bool cursorNamesItem = false;
};

Result<Walkable> Resolve(const CommandDesc& desc) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const PagingDesc& p = *desc.Paging;
  Walkable w;
  w.list.op = &op;
  const TypeDesc* answer = nullptr;
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    for (const sdk::utils::ResponseContent& c : s.Contents) {
      if (c.Kind != sdk::utils::ContentKind::JSON || answer != nullptr) continue;
      answer = sdk::utils::Deref(sdk::utils::AnswerBodyType(op, s.Status, c.MediaType));
      w.list.answerField = c.Field;
    }
  }
  if (answer == nullptr) return Fail(NewError("the list's answer is not a JSON document"));
  const auto* items = FieldOf(answer, p.Items);
  const auto* next = FieldOf(answer, p.NextCursor);
  const auto* more = FieldOf(answer, p.More);
  if (items == nullptr || (!p.NextCursor.empty() && next == nullptr) || (!p.More.empty() && more == nullptr)) {
    return Fail(NewError("the list's paging row names a field its answer does not have"));
  }
  w.list.itemsKey = items->info.json.key;
  if (next != nullptr) {
    w.nextKey = next->info.json.key;
    w.nextKind = HeldKind(next->type);
    w.list.paging.push_back(w.nextKey);
  }
  if (more != nullptr) {
    w.moreKey = more->info.json.key;
    w.list.paging.push_back(w.moreKey);
  }
  w.moreNeedsCursor = p.MoreNeedsCursor;
  w.cursorNamesItem = p.NextCursor.empty() || p.NextCursor == "LastID";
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

// The request between pages: every input as built, the cursor and the page size set for each page.
class PageRequest {
 public:
  PageRequest(const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags, const cmdline::Command& cmd,
              Value request)
      : op_(*desc.Operation), paging_(*desc.Paging), request_(std::move(request)) {
    if (paging_.PageSize.empty() || Slot(paging_.PageSize) == nullptr) return;
    bool userSize = false;
    for (const flagutil::FlagMeta& f : flags) {
      if (f.FieldPath == paging_.PageSize && GivenFlag(cmd, f.FlagName) != nullptr) userSize = true;
    }
    const Value& given = *Slot(paging_.PageSize);
    sized_ = true;
    if (userSize && given.state() == Value::State::Int) {
      size_ = given.asInt();
    } else if (paging_.MaxPageSize > 0) {
      size_ = paging_.MaxPageSize;
      Set(paging_.PageSize, Value::Int(paging_.MaxPageSize));
    }
  }

  bool HasCursorField() { return Slot(paging_.Cursor) != nullptr; }
  // The cursor the request goes with; none at the list's start.
  std::optional<std::string> Cursor() {
    const Value* v = Slot(paging_.Cursor);
    if (v == nullptr) return std::nullopt;
    if (v->state() == Value::State::Text) return v->asText();
    if (v->state() == Value::State::Int) return std::to_string(v->asInt());
    return std::nullopt;
  }
  // A cursor as its request field takes it: a number for a numeric field, else the text.
  void SetCursor(const std::string& cursor) {
    const TypeDesc* type = SlotOf(request_, op_.RequestType, paging_.Cursor).second;
    if (HeldKind(type) == Kind::Int64) {
      if (auto n = Atoi(cursor)) return Set(paging_.Cursor, Value::Int(*n));
    }
    Set(paging_.Cursor, Value::Text(cursor));
  }
  // Asks a page for no more than the items still wanted.
  void Want(int64_t wanted) {
    if (sized_) Set(paging_.PageSize, Value::Int(size_ && *size_ < wanted ? *size_ : wanted));
  }
  const Value& value() const { return request_; }

 private:
  // Slots are found again for every use: a record holds only the slots written, so writing one may move another.
  Value* Slot(std::string_view path) { return SlotOf(request_, op_.RequestType, path).first; }
  void Set(std::string_view path, Value v) {
    if (Value* slot = Slot(path)) *slot = std::move(v);
  }

  const sdk::utils::OperationDesc& op_;
  const PagingDesc& paging_;
  Value request_;
  bool sized_ = false;
  std::optional<int64_t> size_;
};

// What a page says of the pages after it.
struct Onward {
  bool more = false;
  std::optional<std::string> next;  // the next cursor, as text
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

// The page's paging members, read by their declared types: a member there but of another type is no last page.
Result<Onward> ReadOnward(const Walkable& w, const output::Page& p) {
  const json::Node& root = p.doc.root();
  Onward o;
  if (!w.nextKey.empty()) {
    const json::Node* n = root.Find(w.nextKey);
    const bool number = w.nextKind == Kind::Int64 || w.nextKind == Kind::Double;
    if (n != nullptr && n->type != json::Type::Null && n->type != (number ? json::Type::Number : json::Type::String)) {
      return Fail(NewError(Format("%s is not %s", w.nextKey, number ? "a number" : "a string")));
    }
    o.next = CursorText(n);
  } else {
    p.ForEachItem([&](const json::Node& item) {
      o.next = CursorText(item.type == json::Type::Object ? item.Find("id") : nullptr);
      return true;
    });
  }
  if (!w.moreKey.empty()) {
    const json::Node* more = root.Find(w.moreKey);
    if (more != nullptr && more->type != json::Type::Null && more->type != json::Type::Bool) {
      return Fail(NewError(Format("%s is not true or false", w.moreKey)));
    }
    o.more = more != nullptr && more->type == json::Type::Bool && more->boolean;
    if (w.moreNeedsCursor && !o.next) o.more = false;
  } else {
    o.more = o.next.has_value();
  }
  return o;
}

// The items a walk has written, each by its id, or its text where it has none: a page of items all written before
// goes round in a circle, however new its cursor.
class SeenItems {
 public:
  // Takes in the page's items; whether one of them is new (or the page has none). A page the walk then does not
  // write ends it, so its items may count as seen.
  bool Add(const output::Page& p) {
    bool any = p.count == 0;
    p.ForEachItem([&](const json::Node& item) {
      any = seen_.insert(Identity(item)).second || any;
      return true;
    });
    return any;
  }

 private:
  static size_t Identity(const json::Node& item) {
    const json::Node* id = item.type == json::Type::Object ? item.Find("id") : nullptr;
    if (id != nullptr && id->type == json::Type::String) return std::hash<std::string_view>()(id->str()) ^ 1;
    return std::hash<std::string_view>()(item.raw()) & ~size_t{1};
  }
  std::unordered_set<size_t> seen_;
};

// A page cut to its first take items, for --max-items when the gateway gave more than asked. Its paging members say
// where the walk goes on: after the last item kept, where a cursor names an item; else with the cursor that fetched
// the page, whose first items then come again.
Result<output::Page> CutPage(const Walkable& w, const output::Page& p, size_t take,
                             const std::optional<std::string>& fetchedWith, bool* repeats) {
  std::string items = "[";
  std::optional<std::string> lastId;  // the last kept item's id, as JSON text
  size_t kept = 0;
  p.ForEachItem([&](const json::Node& item) {
    items += (kept > 0 ? "," : "") + std::string(item.raw());
    const json::Node* id = item.type == json::Type::Object ? item.Find("id") : nullptr;
    lastId = id != nullptr && id->type == json::Type::String ? std::optional<std::string>(id->raw()) : std::nullopt;
    return ++kept < take;
  });
  items += "]";
  const bool afterItem = w.cursorNamesItem && lastId.has_value();
  *repeats = !afterItem;
  std::string next = "null";
  if (afterItem) {
    next = *lastId;
  } else if (fetchedWith) {
    const bool number = w.nextKind == Kind::Int64 || w.nextKind == Kind::Double;
    next = number ? *fetchedWith : json::QuoteString(*fetchedWith, {.escapeHTML = false});
  }
  std::string text = "{";
  bool sawMore = false;
  auto member = [&](std::string_view key, std::string_view value) {
    if (text.size() > 1) text += ',';
    text += json::QuoteString(key, {.escapeHTML = false}) + ":" + std::string(value);
  };
  for (const json::Member& m : p.doc.root().members()) {
    if (m.key == w.list.itemsKey) {
      member(m.key, items);
    } else if (m.key == w.nextKey) {
      member(m.key, next);
    } else if (m.key == w.moreKey) {
      member(m.key, "true");
      sawMore = true;
    } else {
      member(m.key, m.value->raw());
    }
  }
  if (!w.moreKey.empty() && !sawMore) member(w.moreKey, "true");
  auto cut = output::ReadPage(w.list, std::make_shared<const std::string>(text + "}"));
  if (!cut) return Fail(cut.error());
  cut->response = p.response;
  cut->request = p.request;
  return cut;
}

// The resume point of a walk that ended early, as the cursor's flag takes it and a shell passes it back; empty when
// no flag can take it back.
std::string ResumeArgument(const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
                           const std::string& cursor) {
  for (const flagutil::FlagMeta& f : flags) {
    if (f.FieldPath != desc.Paging->Cursor) continue;
    return ResumeRefused(f.FlagName, f.Kind, cursor) ? std::string() : ResumeFlag(f.FlagName, f.Kind, cursor, false);
  }
  return Format("the request field %s set to %s", desc.Paging->Cursor,
                ResumeValue(flagutil::FlagKindString, cursor, false));
}

// How the walk ended early: why, and whether the document is a point to resume from.
struct Ending {
  vorn::Error failure;
  bool resumable = false;
  bool pageFailed = false;  // the page's own failure, not a stop of the walk's
};

// One walk: the loop over the pages, what it has seen of them, and where it stands.
class Walk {
 public:
  Walk(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags, const sdk::Vorn& sdk,
       std::span<const sdk::Option> options, const Walkable& w, Value request,
       const sdk::utils::SecuritySource* ownSecurity)
      : target_(OutputTarget(cmd)),
        desc_(desc),
        flags_(flags),
        sdk_(sdk),
        w_(w),
        ownSecurity_(ownSecurity),
        maxItems_(ReadWalkFlags(cmd).maxItems),
        next_(desc, flags, cmd, std::move(request)),
        pageOptions_(options.begin(), options.end()),
        dryRun_(client::IsDryRun(target_.run)),
        signals_(!dryRun_),
        ctx_(flagutil::RequestContext(cmd).WithInterrupt(signals_.interrupt())),
        progress_(flagutil::ProcessOf(cmd), target_.Err(), !dryRun_ && !output::IsAgentMode(target_.run),
                  &target_.Out()),
        writer_(target_, w.list) {
    // Pages are read as the gateway sent them: the document is made of their text.
    pageOptions_.push_back(sdk::WithSkipDeserialization());
    if (auto c = next_.Cursor()) cursors_.insert(*c);
    resumeAt_ = next_.Cursor();
  }

  Error Run() {
    if (!next_.HasCursorField()) return NewError("the list's paging row names a cursor its request does not have");
    vorn::Error shown = Pages();
    progress_.Clear();
    // Whatever ended the walk, a signal that came ends the process as it would have, once the text is out.
    signals_.Reraise(target_.Out(), target_.Err());
    return shown;
  }

 private:
  // Every page, then the document's end and the failure that ended it early.
  vorn::Error Pages() {
    for (int page = 1;; ++page) {
      if (maxItems_ > 0) next_.Want(maxItems_ - static_cast<int64_t>(writer_.items()));
      auto read = Fetch(page);
      if (!read) return read.error();
      if (!*read) break;
      auto more = Take(page, **read);
      if (!more) return more.error();
      if (!*more) break;
    }
    progress_.Clear();
    std::string hint;
    if (end_.resumable && resumeAt_) {
      const std::string resume = Resume(*resumeAt_);
      hint = resume.empty() ? UnresumableNote("cursor") : "resume the walk with " + resume;
    }
    vorn::Error failure;
    if (end_.failure) failure = output::WalkFailure(end_.failure, hint, end_.pageFailed, signals_.caught());
    return writer_.Finish(failure);
  }

  std::string Resume(const std::string& cursor) const { return ResumeArgument(desc_, flags_, cursor); }

  // The error of an answer that filled the operation's default envelope, as RunOperation reports it.
  vorn::Error DefaultAnswer(const sdk::utils::OperationResponse& response) const {
    const sdk::utils::OperationDesc& op = *desc_.Operation;
    if (op.Default == nullptr || op.Default->Kind != sdk::utils::ContentKind::JSON) return {};
    if (response.HTTPMeta.Response == nullptr) return {};
    // Pages are read as sent (no typed record): the default envelope is any declared status that is not a success.
    for (const sdk::utils::SuccessStatus& s : op.Success) {
      if (s.Status == response.HTTPMeta.Response->statusCode) return {};
    }
    return NewError("the answer is not a page of the list");
  }

  // The page fetched and read; none when the walk ends here (a failure after the first page, a signal, a dry run's
  // preview); the error when the command ends at once.
  Result<std::optional<output::Page>> Fetch(int page) {
    if (signals_.caught() != 0) {
      end_ = {NewError(Format("the walk was interrupted before page %d by %s", page, signals_.Name())), true, true};
      return std::nullopt;
    }
    auto response = sdk::utils::Call(sdk_, *desc_.Operation, ctx_, next_.value(), pageOptions_, ownSecurity_);
    if (client::Previewed(response)) {
      if (vorn::Error err = output::WriteNow(target_.Err(),
                                             "dry run: only the first page's request is shown; each later page "
                                             "repeats it with the cursor the page before it gives\n")) {
        return Fail(err);
      }
      return std::nullopt;
    }
    vorn::Error err = !response ? response.error() : DefaultAnswer(*response);
    std::optional<output::Page> read;
    if (!err) {
      auto body = output::tryReadRawBody(*response);
      auto p = body ? output::ReadPage(w_.list, std::make_shared<const std::string>(std::move(*body)))
                    : Result<output::Page>(Fail(body.error()));
      if (!body) {
        err = body.error();
      } else if (!p) {
        err = Errorf("the walk stopped on page %d: %w", page, p.error());
      } else {
        read.emplace(std::move(*p));
        read->response = response->HTTPMeta.Response;
        read->request = response->HTTPMeta.Request;
      }
    }
    if (!err) return read;
    progress_.Clear();
    if (signals_.caught() != 0) {
      // A walk stopped on its first page ends as one page's call does.
      if (page == 1) signals_.Reraise(target_.Out(), target_.Err());
      err = NewError(Format("the walk was interrupted on page %d by %s", page, signals_.Name()));
    }
    if (page == 1) return Fail(output::Error(target_, err));
    end_ = {err, true, true};
    return std::nullopt;
  }

  // Why the walk does not go on to this page's items, or none: a loop, or a page that cannot be the last one and
  // gives no way on. The page's items count as seen from here on.
  Ending Refusal(int page, const output::Page& read, const Result<Onward>& onward) {
    auto stopped = [&](const std::string& why, bool resumable) {
      return Ending{NewError(Format("the walk stopped on page %d: %s", page, why)), resumable};
    };
    if (!onward) return stopped(onward.error().Text(), true);
    if (onward->more && onward->next && cursors_.count(*onward->next) > 0) {
      return stopped(Format("its next cursor %s was given by an earlier page", Quote(*onward->next)), false);
    }
    if (!seen_.Add(read) && page > 1) return stopped("every item of the page was written before", false);
    if (onward->more && !onward->next) return stopped("the page says there is more but gives no cursor", true);
    if (onward->more && read.count == 0) {
      return stopped(read.items == nullptr ? "the page has no list of items but says there is more"
                                           : "the page is empty but says there is more",
                     true);
    }
    return {};
  }

  // Writes the page read; whether the walk goes on to the next one.
  Result<bool> Take(int page, const output::Page& read) {
    const Result<Onward> onward = ReadOnward(w_, read);
    if (Ending refused = Refusal(page, read, onward); refused.failure) {
      end_ = refused;
      return false;
    }
    // --max-items ends inside a page that holds more than was asked for.
    const size_t wanted = maxItems_ > 0 ? static_cast<size_t>(maxItems_) - writer_.items() : SIZE_MAX;
    bool repeats = false;
    std::optional<output::Page> cut;
    if (read.count > wanted) {
      auto c = CutPage(w_, read, wanted, next_.Cursor(), &repeats);
      if (!c) return Fail(c.error());
      cut.emplace(std::move(*c));
    }
    const output::Page& shown = cut ? *cut : read;
    progress_.Clear();
    if (vorn::Error err = page == 1 ? writer_.Begin(shown) : writer_.Add(shown)) return Fail(err);
    if (const vorn::Error& refused = writer_.Refused()) {
      end_ = {refused, true, true};
      return false;
    }
    progress_.Show(Format("page %d \xC2\xB7 %s %s", page, GroupThousands(writer_.items()),
                          writer_.items() == 1 ? "item" : "items"));
    if (cut) {
      if (vorn::Error err = CutShort(wanted, repeats, shown)) return Fail(err);
      return false;
    }
    resumeAt_ = onward->more ? onward->next : std::nullopt;
    if (!onward->more || (maxItems_ > 0 && static_cast<int64_t>(writer_.items()) >= maxItems_)) return false;
    cursors_.insert(*onward->next);
    next_.SetCursor(*onward->next);
    return true;
  }

  // The end of a walk that --max-items cut inside a page: the resume point, and where it cannot name the last item
  // written, a note that resuming repeats the page's first items. None, or the error of a failed write.
  vorn::Error CutShort(size_t kept, bool repeats, const output::Page& shown) {
    resumeAt_ = repeats ? next_.Cursor() : ReadOnward(w_, shown)->next;
    if (!repeats) return {};
    const std::string resume = resumeAt_ ? Resume(*resumeAt_) : std::string();
    const std::string how = !resumeAt_       ? "resuming from the start"
                            : resume.empty() ? "resuming (" + UnresumableNote("cursor") + ")"
                                             : "resuming with " + resume;
    std::string note = Format(
        "Note: --max-items ended inside a page whose cursor names no item: %s fetches that "
        "page again and repeats its first %d items",
        how, kept);
    // The cursor is the gateway's text: on a terminal it cannot drive the screen.
    if (IsInteractiveTTY(target_.Err())) note = utf8::EscapeControls(note);
    return output::WriteNow(target_.Err(), note + "\n");
  }

  const output::Target target_;
  const CommandDesc& desc_;
  std::span<const flagutil::FlagMeta> flags_;
  const sdk::Vorn& sdk_;
  const Walkable& w_;
  const sdk::utils::SecuritySource* ownSecurity_;
  const int64_t maxItems_;
  PageRequest next_;
  std::vector<sdk::Option> pageOptions_;
  const bool dryRun_;
  LoopSignals signals_;
  const http::Context ctx_;
  ProgressLine progress_;
  output::PageWriter writer_;
  std::unordered_set<std::string> cursors_;  // every cursor asked for
  SeenItems seen_;
  std::optional<std::string> resumeAt_;  // the cursor that goes on from the document
  Ending end_;
};

}  // namespace

void AddPagingFlags(cmdline::Command& cmd) {
  cmdline::FlagSet& flags = cmd.Flags();
  if (flags.Lookup(kAllPagesFlag) == nullptr) flags.Bool(kAllPagesFlag, "", false, kAllPagesUsage);
  if (flags.Lookup(kMaxItemsFlag) == nullptr) flags.Int64(kMaxItemsFlag, "", 0, kMaxItemsUsage);
}

bool WalkRequested(const cmdline::Command& cmd) { return ReadWalkFlags(cmd).walk; }

Error CheckWalk(const cmdline::Command& cmd, const CommandDesc& desc) {
  const WalkFlags w = ReadWalkFlags(cmd);
  if (desc.Paging == nullptr || !w.walk) return {};
  if (!w.maxText.empty() && w.maxItems < 1) {
    return clierrors::WithCLIValidation(
        NewError(Format("invalid argument %s for --max-items: at least 1 item", Quote(w.maxText))));
  }
  if (GivenFlag(cmd, kBeforeFlag) != nullptr) {
    return clierrors::WithCLIValidation(
        NewError(Format("--before cannot be used with %s: the walk goes forward from --after", w.given)));
  }
  if (flagutil::RunSettingsOf(const_cast<cmdline::Command&>(cmd)).includeHeaders) {
    return clierrors::WithCLIValidation(NewError(
        Format("--include-headers cannot be used with %s: the pages' headers are not one document's", w.given)));
  }
  return {};
}

const sdk::utils::ResolvedField* RecordField(const TypeDesc* record, std::string_view name) {
  return FieldOf(record, name);
}

std::pair<Value*, const TypeDesc*> RequestSlot(Value& request, const TypeDesc* type, std::string_view path) {
  return SlotOf(request, type, path);
}

Error RunWalk(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
              const sdk::Vorn& sdk, std::span<const sdk::Option> options, Value request,
              const sdk::utils::SecuritySource* ownSecurity) {
  auto walkable = Resolve(desc);
  if (!walkable) return walkable.error();
  Walk walk(cmd, desc, flags, sdk, options, *walkable, std::move(request), ownSecurity);
  return walk.Run();
}

}  // namespace vorn::cli
