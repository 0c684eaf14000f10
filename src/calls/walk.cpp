// The page walk: a policy on the loop driver. Each page goes with every input the user gave, only its cursor (and
// the last page's size) replaced; the page writer of the output layer joins the pages into one document that reads
// as one page of the list. The policy decides only where the walk goes next and when it stops.
#include "calls/walk.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "calls/loop_inputs.h"
#include "calls/resume_hint.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/errors.h"
#include "output/pages.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"

namespace vorn::calls {

namespace {

using sdk::utils::HeldKind;
using sdk::utils::Kind;
using sdk::utils::RequestSlot;
using sdk::utils::TypeDesc;
using sdk::utils::Value;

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
  const PagingDesc& p = *desc.Paging;
  Walkable w;
  w.list.op = desc.Operation;
  const sdk::utils::AnswerRecord answer = sdk::utils::JSONAnswerOf(*desc.Operation);
  if (answer.type == nullptr) return Fail(NewError("the list's answer is not a JSON document"));
  w.list.answerField = answer.field;
  const auto* items = sdk::utils::RecordField(answer.type, p.Items);
  const auto* next = sdk::utils::RecordField(answer.type, p.NextCursor);
  const auto* more = sdk::utils::RecordField(answer.type, p.More);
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

bool NumericCursor(const Walkable& w) { return w.nextKind == Kind::Int64 || w.nextKind == Kind::Double; }

// The request between pages: every input as built, the cursor and the page size set for each page.
class PageRequest {
 public:
  // given: whether a flag was given (on the command line, or by a bulk line).
  PageRequest(const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
              const std::function<bool(std::string_view)>& given, Value request)
      : op_(*desc.Operation), paging_(*desc.Paging), request_(std::move(request)) {
    if (paging_.PageSize.empty() || Slot(paging_.PageSize) == nullptr) return;
    bool userSize = false;
    for (const flagutil::FlagMeta& f : flags) {
      if (f.FieldPath == paging_.PageSize && given(f.FlagName)) userSize = true;
    }
    const Value& asked = *Slot(paging_.PageSize);
    sized_ = true;
    if (userSize && asked.state() == Value::State::Int) {
      size_ = asked.asInt();
    } else if (paging_.MaxPageSize > 0) {
      size_ = paging_.MaxPageSize;
      Set(paging_.PageSize, Value::Int(paging_.MaxPageSize));
    }
  }

  bool HasCursorField() { return Slot(paging_.Cursor) != nullptr; }
  // The cursor the request goes with; none at the list's start.
  std::optional<std::string> Cursor() { return sdk::utils::RequestText(request_, op_.RequestType, paging_.Cursor); }
  // A cursor as its request field takes it: a number for a numeric field, else the text.
  void SetCursor(const std::string& cursor) {
    if (HeldKind(RequestSlot(request_, op_.RequestType, paging_.Cursor).second) == Kind::Int64) {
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
  Value* Slot(std::string_view path) { return RequestSlot(request_, op_.RequestType, path).first; }
  void Set(std::string_view path, Value v) {
    if (Value* slot = Slot(path)) *slot = std::move(v);
  }

  const sdk::utils::OperationDesc& op_;
  const PagingDesc& paging_;
  Value request_;
  bool sized_ = false;
  std::optional<int64_t> size_;
};

const json::Node* IdOf(const json::Node& item) { return item.type == json::Type::Object ? item.Find("id") : nullptr; }

// The page's paging members, read by their declared types: a member there but of another type is no last page.
Result<Onward> ReadOnward(const Walkable& w, const output::Page& p, const PageKeys& keys) {
  const json::Node& root = p.doc.root();
  Onward o;
  if (!w.nextKey.empty()) {
    const json::Node* n = root.Find(w.nextKey);
    const bool number = NumericCursor(w);
    if (n != nullptr && n->type != json::Type::Null && n->type != (number ? json::Type::Number : json::Type::String)) {
      return Fail(NewError(Format("%s is not %s", w.nextKey, number ? "a number" : "a string")));
    }
    o.next = sdk::utils::Scalar(n);
  } else {
    o.next = keys.lastId;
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

// The page with the items kept: those not left out, the first take of them. A page cut short says in its paging
// members where the walk goes on: after the last item kept, where a cursor names an item; else with the cursor that
// fetched the page, whose first items then come again (*repeats). A page only left out keeps its own members.
Result<output::Page> KeptPage(const Walkable& w, const output::Page& p, const std::vector<bool>& leftOut, size_t take,
                              bool cut, const std::optional<std::string>& fetchedWith, bool* repeats) {
  std::string items = "[";
  std::optional<std::string> lastId;  // the last kept item's id, as JSON text
  size_t at = 0;
  size_t kept = 0;
  p.ForEachItem([&](const json::Node& item) {
    if (at < leftOut.size() && leftOut[at++]) return true;
    if (kept >= take) return false;
    items += (kept++ > 0 ? "," : "") + std::string(item.raw());
    const json::Node* id = IdOf(item);
    lastId = id != nullptr && id->type == json::Type::String ? std::optional<std::string>(id->raw()) : std::nullopt;
    return true;
  });
  items += "]";
  const bool afterItem = w.cursorNamesItem && lastId.has_value();
  *repeats = cut && !afterItem;
  std::string next = "null";
  if (afterItem) {
    next = *lastId;
  } else if (fetchedWith) {
    next = NumericCursor(w) ? *fetchedWith : json::QuoteString(*fetchedWith, {.escapeHTML = false});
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
    } else if (cut && m.key == w.nextKey) {
      member(m.key, next);
    } else if (cut && m.key == w.moreKey) {
      member(m.key, "true");
      sawMore = true;
    } else {
      member(m.key, m.value->raw());
    }
  }
  if (cut && !w.moreKey.empty() && !sawMore) member(w.moreKey, "true");
  auto made = output::ReadPage(w.list, std::make_shared<const std::string>(text + "}"));
  if (!made) return Fail(made.error());
  made->response = p.response;
  made->request = p.request;
  return made;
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
  Error failure;
  bool resumable = false;
  bool pageFailed = false;  // the page's own failure, not a stop of the walk's
};

// Where a walk writes: the command's own target, or, for a bulk line, a text of its own in the form -o json writes.
output::Target WalkTarget(const output::Target& run, std::ostream* doc, std::ostream* notes) {
  output::Target t = run;
  if (doc == nullptr) return t;
  t.out = doc;
  t.err = notes;
  t.show.form = settings::OutputForm::kJSON;
  t.show.jq.clear();
  t.show.color = false;
  t.show.headers = false;
  return t;
}

// One walk: the policy over the pages, what it has seen of them, and where it stands.
class Walk final : public PageWalk {
 public:
  // forLine: a bulk line's walk, which writes its document into a text of its own and draws nothing.
  Walk(LoopDriver& driver, const std::function<bool(std::string_view)>& given, const CommandDesc& desc,
       std::span<const flagutil::FlagMeta> flags, const WalkFlags& walk, Walkable w, Value request,
       const sdk::utils::SecuritySource* ownSecurity, bool forLine = false)
      : driver_(driver),
        forLine_(forLine),
        target_(WalkTarget(driver.target(), forLine ? &doc_ : nullptr, &notes_)),
        desc_(desc),
        flags_(flags),
        w_(std::move(w)),
        ownSecurity_(ownSecurity),
        maxItems_(walk.maxItems),
        next_(desc, flags, given, std::move(request)),
        memory_(next_.Cursor()),
        resumeAt_(next_.Cursor()),
        writer_(target_, w_.list) {}

  // The walk alone: its first page is its own first call.
  LoopStep Start() override {
    if (Begin()) return LoopStep::End();
    return *OwnCall();
  }

  const Value& FirstPage() override {
    if (page_ == 0) {
      ++page_;
      if (maxItems_ > 0) next_.Want(maxItems_);
    }
    return next_.value();
  }
  std::optional<LoopStep> OwnCall() override { return LoopStep::Call(*desc_.Operation, FirstPage(), ownSecurity_); }
  Error Begin() override {
    if (!next_.HasCursorField()) fatal_ = NewError("the list's paging row names a cursor its request does not have");
    return fatal_;
  }
  LoopStep From(LoopReply reply) override { return Answered(std::move(reply), false); }
  // The first page's call ended without a page: a dry run's note, else the failure as the one call's.
  Error Ended(LoopReply end) override {
    if (forLine_) return {};
    if (end && !*end) {
      if (Error err = DryRunNote()) fatal_ = err;
    } else if (!end) {
      if (auto stopped = Stop(end.error()); !stopped) fatal_ = stopped.error();
    }
    return Finish();
  }
  std::string Document() const override { return doc_.str(); }
  const Error& Stopped() const override { return stopped_; }
  int PagesTaken() const override { return taken_; }
  size_t ItemsWritten() const override { return writer_.items(); }

  LoopStep Answered(LoopReply reply, bool /*cut*/) override {
    auto read = Read(std::move(reply));
    if (!read) {
      fatal_ = read.error();
      return LoopStep::End();
    }
    if (!*read) return LoopStep::End();
    auto more = Take(**read);
    if (!more) fatal_ = more.error();
    return more && *more ? NextPage() : LoopStep::End();
  }

  // The document's end and the failure that ended the walk early, or the error that ended it at once.
  Error Finish() override {
    if (fatal_ && forLine_) stopped_ = fatal_;
    if (fatal_) return forLine_ ? Error() : fatal_;
    Clear();
    if (leftOut_ > 0) {
      const std::string what = leftOut_ == 1
                                   ? "item was left out: its id was on the page before, which wrote it"
                                   : "items were left out: their ids were on the page before, which wrote them";
      if (Error err = Note(Format("Note: %d %s", leftOut_, what))) return err;
    }
    output::Hint hint;
    if (end_.resumable && resumeAt_) {
      std::string resume = Resume(*resumeAt_);
      hint = resume.empty() ? output::Words(UnresumableNote("cursor"))
                            : output::WayOn(output::HintKind::kResumeWalk, std::move(resume));
    }
    Error failure;
    if (end_.failure) failure = driver_.Failure(end_.failure, hint, end_.pageFailed);
    if (!forLine_) return writer_.Finish(failure);
    // A line's record holds what arrived, and why the walk stopped with the way on.
    stopped_ = failure;
    return writer_.Finish(Error());
  }

 private:
  std::string Resume(const std::string& cursor) const { return ResumeArgument(desc_, flags_, cursor); }

  // The next page's call, or the end when a signal came.
  LoopStep NextPage() {
    ++page_;
    if (driver_.caught() != 0) {
      end_ = {NewError(Format("the walk was interrupted before page %d by %s", page_, driver_.SignalName())), true,
              true};
      return LoopStep::End();
    }
    if (maxItems_ > 0) next_.Want(maxItems_ - static_cast<int64_t>(writer_.items()));
    return LoopStep::Call(*desc_.Operation, next_.value(), ownSecurity_);
  }

  // The page the call brought, read; none when the walk ends here (a failure after the first page, a signal, a
  // dry run's preview); the error when the command ends at once.
  Result<std::optional<output::Page>> Read(LoopReply reply) {
    if (reply && !*reply) {
      if (Error err = DryRunNote()) return Fail(err);
      return std::nullopt;
    }
    if (!reply) return Stop(reply.error());
    LoopAnswer& answer = **reply;
    if (!answer.declared) return Stop(NewError("the answer is not a page of the list"));
    auto p = output::ReadPage(w_.list, answer.text);
    if (!p) return Stop(Errorf("the walk stopped on page %d: %w", page_, p.error()));
    std::optional<output::Page> read(std::move(*p));
    read->response = answer.response.HTTPMeta.Response;
    read->request = answer.response.HTTPMeta.Request;
    return read;
  }

  Error DryRunNote() {
    return output::WriteNow(target_.Err(),
                            "dry run: only the first page's request is shown; each later page repeats it with the "
                            "cursor the page before it gives\n");
  }

  // The walk ends on a page that brought none: the first ends as one page's call does, at once; a later one with
  // what arrived.
  Result<std::optional<output::Page>> Stop(Error err) {
    driver_.progress().Clear();
    if (driver_.caught() != 0) {
      // A walk stopped on its first page ends as one page's call does.
      if (page_ == 1 && !forLine_) driver_.Reraise();
      err = NewError(Format("the walk was interrupted on page %d by %s", page_, driver_.SignalName()));
    }
    if (page_ == 1 && !forLine_) return Fail(output::RenderError(target_, err));
    end_ = {err, true, true};
    return std::nullopt;
  }

  // Writes the page read, but its items already written from the page before; whether the walk goes on.
  Result<bool> Take(const output::Page& read) {
    const PageKeys keys = KeysOfPage(read);
    const Result<Onward> onward = ReadOnward(w_, read, keys);
    const PageVerdict verdict = JudgePage(page_, onward, keys, read.items != nullptr, memory_);
    const Ending stop{verdict.stop.empty() ? Error() : NewError(verdict.stop), verdict.resumable};
    if (stop.failure && !verdict.writeFirst) {
      end_ = stop;
      return false;
    }
    leftOut_ += verdict.leftOutCount;
    auto cut = Write(read, verdict);
    if (!cut) return Fail(cut.error());
    if (const Error& refused = writer_.Refused()) {
      end_ = {refused, true, true};
      return false;
    }
    if (stop.failure) {
      end_ = stop;
      return false;
    }
    taken_ = page_;
    if (!forLine_) {
      // A narrow window keeps the count of items with its word, and drops the page: a bare number says nothing.
      const std::string items =
          GroupThousands(writer_.items()) + std::string(writer_.items() == 1 ? " item" : " items");
      const std::string text = Format("page %d \xC2\xB7 %s", page_, items);
      const LinePart parts[] = {{{text, items}, kCountsRank}};
      driver_.progress().Show(parts, text);
    }
    if (*cut) {
      if (Error err = CutShort()) return Fail(err);
      return false;
    }
    resumeAt_ = onward->more ? onward->next : std::nullopt;
    if (!onward->more || (maxItems_ > 0 && static_cast<int64_t>(writer_.items()) >= maxItems_)) return false;
    memory_.Ask(*onward->next);
    next_.SetCursor(*onward->next);
    return true;
  }

  // Writes the page but the items it leaves out, and no more items than --max-items still wants; whether that cut
  // the page, whose resume point it then sets. The error of a failed write.
  Result<bool> Write(const output::Page& read, const PageVerdict& verdict) {
    const size_t wanted = maxItems_ > 0 ? static_cast<size_t>(maxItems_) - writer_.items() : SIZE_MAX;
    const bool cut = read.count - verdict.leftOutCount > wanted;
    std::optional<output::Page> made;
    if (cut || verdict.leftOutCount > 0) {
      auto k = KeptPage(w_, read, verdict.leftOut, wanted, cut, next_.Cursor(), &cutRepeats_);
      if (!k) return Fail(k.error());
      made.emplace(std::move(*k));
    }
    const output::Page& shown = made ? *made : read;
    Clear();
    if (Error err = page_ == 1 ? writer_.Begin(shown) : writer_.Add(shown)) return Fail(err);
    if (cut) resumeAt_ = cutRepeats_ ? next_.Cursor() : ReadOnward(w_, shown, KeysOfPage(shown))->next;
    cutKept_ = wanted;
    return cut;
  }

  // The end of a walk that --max-items cut inside a page whose cursor names no item: a note that resuming repeats
  // the page's first items. None, or the error of a failed write.
  Error CutShort() {
    if (!cutRepeats_) return {};
    const std::string resume = resumeAt_ ? Resume(*resumeAt_) : std::string();
    const std::string how = !resumeAt_       ? "resuming from the start"
                            : resume.empty() ? "resuming (" + UnresumableNote("cursor") + ")"
                                             : "resuming with " + resume;
    return Note(
        Format("Note: --max-items ended inside a page whose cursor names no item: %s fetches that "
               "page again and repeats its first %d items",
               how, cutKept_));
  }

  Error Note(std::string note) {
    // A cursor is the gateway's text: on a terminal it cannot drive the screen.
    if (IsInteractiveTTY(target_.Err())) note = utf8::EscapeControls(note);
    return output::WriteNow(target_.Err(), note + "\n");
  }

  // The progress line is the command's, not a bulk line's.
  void Clear() {
    if (!forLine_) driver_.progress().Clear();
  }

  LoopDriver& driver_;
  const bool forLine_;
  std::ostringstream doc_, notes_;  // a bulk line's document, and the notes nobody reads
  const output::Target target_;
  const CommandDesc& desc_;
  std::span<const flagutil::FlagMeta> flags_;
  const Walkable w_;
  const sdk::utils::SecuritySource* ownSecurity_;
  const int64_t maxItems_;
  PageRequest next_;
  WalkMemory memory_;
  std::optional<std::string> resumeAt_;  // the cursor that goes on from the document
  output::PageWriter writer_;
  int page_ = 0;
  int taken_ = 0;  // the pages written
  size_t leftOut_ = 0;
  bool cutRepeats_ = false;  // --max-items cut a page that resuming fetches again
  size_t cutKept_ = 0;       // the items it kept of it
  Ending end_;
  Error fatal_;    // the command ends at once, with nothing more written
  Error stopped_;  // a bulk line's: why the walk ended early
};

}  // namespace

PageKeys KeysOfPage(const output::Page& page) {
  PageKeys out;
  out.keys.reserve(page.count);
  page.ForEachItem([&](const json::Node& item) {
    const json::Node* id = IdOf(item);
    if (id != nullptr && id->type == json::Type::String) {
      out.keys.push_back("#" + std::string(id->str()));
    } else {
      out.keys.push_back("=" + std::string(item.raw()));
    }
    out.lastId = sdk::utils::Scalar(id);
    return true;
  });
  return out;
}

WalkMemory::WalkMemory(const std::optional<std::string>& start) {
  if (start) cursors_.insert(*start);
}

std::vector<bool> WalkMemory::Repeated(const PageKeys& page) {
  std::vector<bool> repeated;
  repeated.reserve(page.keys.size());
  for (const std::string& key : page.keys) repeated.push_back(before_.count(key) > 0);
  before_ = std::unordered_set<std::string>(page.keys.begin(), page.keys.end());
  return repeated;
}

PageVerdict JudgePage(int page, const Result<Onward>& onward, const PageKeys& keys, bool hasList, WalkMemory& memory) {
  PageVerdict v;
  auto stopped = [&](const std::string& why, bool resumable) {
    v.stop = Format("the walk stopped on page %d: %s", page, why);
    v.resumable = resumable;
    // A page the walk stops on before writing it leaves nothing out.
    if (!v.writeFirst) {
      v.leftOut.clear();
      v.leftOutCount = 0;
    }
    return v;
  };
  // The first page is what the one call would have printed: it is written before its paging fields stop the walk.
  if (!onward) {
    v.writeFirst = page == 1;
    return stopped(onward.error().Text(), page > 1);
  }
  if (onward->more && onward->next && memory.Asked(*onward->next)) {
    return stopped(Format("its next cursor %s was given by an earlier page", Quote(*onward->next)), false);
  }
  const std::vector<bool> repeated = memory.Repeated(keys);
  size_t repeats = 0;
  v.leftOut.assign(keys.keys.size(), false);
  for (size_t i = 0; i < keys.keys.size(); ++i) {
    if (!repeated[i]) continue;
    ++repeats;
    // An item is known again by its id; one without an id only counts towards a page that is all repeats.
    if (keys.keys[i][0] == '#') {
      v.leftOut[i] = true;
      ++v.leftOutCount;
    }
  }
  if (page > 1 && !keys.keys.empty() && repeats == keys.keys.size()) {
    return stopped("every item of the page was written before", false);
  }
  if (onward->more && !onward->next) return stopped("the page says there is more but gives no cursor", true);
  if (onward->more && keys.keys.empty()) {
    return stopped(
        !hasList ? "the page has no list of items but says there is more" : "the page is empty but says there is more",
        true);
  }
  return v;
}

Error RunWalk(LoopDriver& driver, const std::function<bool(std::string_view)>& given, const CommandDesc& desc,
              std::span<const flagutil::FlagMeta> flags, const WalkFlags& walk, Value request,
              const sdk::utils::SecuritySource* ownSecurity) {
  auto walkable = Resolve(desc);
  if (!walkable) return walkable.error();
  Walk policy(driver, given, desc, flags, walk, *walkable, std::move(request), ownSecurity);
  JoinedCall steps;
  steps.Then(policy);
  return driver.Run(steps);
}

Result<std::unique_ptr<PageWalk>> PageWalk::ForLine(LoopDriver& driver, const CommandDesc& desc,
                                                    std::span<const flagutil::FlagMeta> flags, const WalkFlags& walk,
                                                    Value request, const sdk::utils::SecuritySource* ownSecurity,
                                                    const std::function<bool(std::string_view)>& given) {
  auto w = Resolve(desc);
  if (!w) return Fail(w.error());
  return std::unique_ptr<PageWalk>(
      std::make_unique<Walk>(driver, given, desc, flags, walk, std::move(*w), std::move(request), ownSecurity, true));
}

}  // namespace vorn::calls
