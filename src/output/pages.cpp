// The writer of a walk's pages. The document is made of the pages' own text: the first page's members around the
// items member, every page's items inside it, and the last page's paging members after it. A form that shows the
// document decodes it, or each page, by the call sequence's own decoding of an answer.
#include "output/pages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/gofmt.h"
#include "base/streams.h"
#include "output/classify.h"
#include "output/encode.h"
#include "output/errors.h"
#include "output/form.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/result.h"
#include "output/table.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/facts.h"

namespace vorn::output {

namespace {

using sdk::utils::OperationResponse;
using sdk::utils::Value;

enum class Shape : uint8_t {
  kJSON,   // the pages' text as it arrives
  kParts,  // the pretty tree or YAML, a page's items at a time
  kTable,  // the table of the last page's document
  kWhole,  // the whole document, rendered once the walk ends
};

// Whether -o table of the list's answer shows its items.
bool TableShowsItems(const PagedList& list) {
  const sdk::utils::TypeDesc* answer = sdk::utils::JSONAnswerOf(*list.op).type;
  if (answer == nullptr || answer->kind != sdk::utils::Kind::Record) return true;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*answer);
  for (const tableColumn& c : collectTableColumns(*answer)) {
    if (rt.fields[static_cast<size_t>(c.index)].info.json.key == list.itemsKey) return true;
  }
  return false;
}

Shape ShapeFor(const Target& target, const PagedList& list) {
  const Presentation& show = target.show;
  if (!show.jq.empty()) return Shape::kWhole;
  switch (show.form) {
    case settings::OutputForm::kJSON:
      return IsInteractiveTTY(target.Out()) ? Shape::kWhole : Shape::kJSON;
    case settings::OutputForm::kTable:
      return TableShowsItems(list) ? Shape::kWhole : Shape::kTable;
    case settings::OutputForm::kTOON:
      return Shape::kWhole;
    default:
      return Shape::kParts;
  }
}

std::string Key(std::string_view key) { return json::QuoteString(key, {.escapeHTML = false}); }

}  // namespace

void Page::ForEachItem(const std::function<bool(const json::Node&)>& fn) const {
  if (items == nullptr) return;
  // The items were read whole once, when the page was: walking them again cannot fail.
  (void)json::ForEachItem(*items, [&](const json::Node& item) -> Result<void> {
    if (!fn(item)) return vorn::Fail(Error());
    return {};
  });
}

Result<Page> ReadPage(const PagedList& list, std::shared_ptr<const std::string> text) {
  // A list that is long is checked, not built: its items are read one at a time whenever the page is walked.
  auto doc = json::Document::ParseView(*text, {.deferArraysFrom = 64 * 1024});
  if (!doc) return vorn::Fail(doc.error());
  Page p{std::move(text), std::move(*doc)};
  const json::Node& root = p.doc.root();
  if (root.type != json::Type::Object) return vorn::Fail(NewError("the answer is not a JSON object"));
  // A list member left out (a page that omits an empty list) holds no items.
  p.items = root.Find(list.itemsKey);
  if (p.items != nullptr && p.items->type != json::Type::Array) {
    return vorn::Fail(NewError(Format("the answer's %s is not a list", Quote(list.itemsKey))));
  }
  p.ForEachItem([&](const json::Node&) { return ++p.count > 0; });
  return p;
}

struct PageWriter::Impl {
  Impl(const Target& t, PagedList l)
      : target(t), list(std::move(l)), shape(ShapeFor(t, list)), parts(t.Out(), t.show.form, {.color = t.show.color}) {}

  const Target& target;
  PagedList list;
  Shape shape;
  FormParts parts;
  std::optional<OutputBuffer> json;  // kJSON's
  std::string whole;                 // kWhole's document so far
  int pages = 0;
  size_t items = 0;
  std::string head;                 // the document up to its first item
  std::vector<std::string> tail;    // the first page's members after the items
  std::vector<std::string> paging;  // the last page's paging members
  std::shared_ptr<http::Response> firstAnswer;
  std::shared_ptr<const http::Request> firstRequest;
  Error refused;    // why the last page given was not written
  Error undecoded;  // the table's: a page that did not decode, as the whole document fails

  bool IsPaging(std::string_view key) const {
    return std::find(list.paging.begin(), list.paging.end(), key) != list.paging.end();
  }

  // The first page's members that every page's document shares.
  void Prepare(const Page& first) {
    head = "{";
    bool afterItems = false;
    auto add = [&](std::string member) {
      if (head.back() != '{') head += ',';
      head += member;
    };
    for (const json::Member& m : first.doc.root().members()) {
      if (IsPaging(m.key)) continue;
      if (m.key == list.itemsKey) {
        add(Key(m.key) + ":[");
        afterItems = true;
      } else if (afterItems) {
        tail.push_back(Key(m.key) + ":" + std::string(m.value->raw()));
      } else {
        add(Key(m.key) + ":" + std::string(m.value->raw()));
      }
    }
    if (!afterItems) add(Key(list.itemsKey) + ":[");
  }

  void TakePaging(const Page& p) {
    paging.clear();
    for (const json::Member& m : p.doc.root().members()) {
      if (IsPaging(m.key)) paging.push_back(Key(m.key) + ":" + std::string(m.value->raw()));
    }
  }

  // What follows the last item.
  std::string End() const {
    std::string end = "]";
    for (const std::string& m : paging) end += "," + m;
    for (const std::string& m : tail) end += "," + m;
    return end + "}";
  }

  // The response record of an answer of this text, as the call sequence makes one page's: the first page's
  // exchange with this body, its JSON decoded unless raw.
  Result<OperationResponse> Answer(std::shared_ptr<const std::string> text, bool raw) const {
    const sdk::utils::OperationDesc& op = *list.op;
    auto answer = std::make_shared<http::Response>(*firstAnswer);
    answer->contentLength = static_cast<int64_t>(text->size());
    answer->body = http::MemoryBody(text);
    OperationResponse r;
    r.HTTPMeta = sdk::utils::HTTPMetadata{answer, firstRequest};
    r.Record = op.ResponseType != nullptr ? Value::MakeRecord(*op.ResponseType) : Value();
    if (raw || op.ResponseType == nullptr) return r;
    if (auto d = sdk::utils::DecodeAnswerField(text, r.Record, *op.ResponseType, list.answerField); !d) {
      return vorn::Fail(d.error());
    }
    return r;
  }

  // Appends a page's items to the text as they stand.
  template <typename Sink>
  void AppendItems(const Page& p, Sink&& sink) {
    p.ForEachItem([&](const json::Node& item) {
      if (items++ > 0) sink(std::string_view(","));
      sink(item.raw());
      return true;
    });
  }

  // Writes one page in the form; the error of a failed write. A page that does not decode is kept in refused.
  Error Write(const Page& p) {
    refused = {};
    ++pages;
    switch (shape) {
      case Shape::kJSON: {
        if (pages == 1) json->text() += head;
        AppendItems(p, [&](std::string_view s) {
          json->text() += s;
          json->flushIfFull();
        });
        if (Error err = json->flush()) return err;
        if (Error err = WriteNow(target.Out(), "")) return err;
        break;
      }
      case Shape::kWhole:
        if (pages == 1) whole = head;
        AppendItems(p, [&](std::string_view s) { whole += s; });
        break;
      case Shape::kTable: {
        if (auto decoded = Answer(p.text, false); !decoded) {
          undecoded = decoded.error();
          refused = Errorf("the walk stopped on page %d: %w", pages, decoded.error());
          return {};
        }
        items += p.count;
        break;
      }
      case Shape::kParts: {
        auto decoded = Answer(p.text, false);
        std::optional<OutputDocument> doc;
        if (decoded) {
          auto made = ShownDocument(*decoded);
          if (made)
            doc.emplace(std::move(*made));
          else
            decoded = vorn::Fail(made.error());
        }
        if (!decoded) {
          refused = Errorf("the walk stopped on page %d: %w", pages, decoded.error());
          return {};
        }
        const json::Node* list_ = doc->root().type == json::Type::Object ? doc->root().Find(list.itemsKey) : nullptr;
        if (list_ != nullptr && list_->type == json::Type::Array) {
          if (Error err = parts.Elements(*list_)) return err;
          if (Error err = doc->error()) return err;
          // Out as the page arrives; a failed write ends the walk with the system's reason.
          if (Error err = WriteNow(target.Out(), "")) return err;
        }
        items += p.count;
        break;
      }
    }
    TakePaging(p);
    return {};
  }

  // The document whose list is empty: what the table shows, and what the parts' end is written from.
  Result<OperationResponse> EmptyDocument() const {
    return Answer(std::make_shared<const std::string>(head + End()), false);
  }
};

PageWriter::PageWriter(const Target& target, PagedList list) : impl_(std::make_unique<Impl>(target, std::move(list))) {}
PageWriter::~PageWriter() = default;

size_t PageWriter::items() const { return impl_->items; }
const Error& PageWriter::Refused() const { return impl_->refused; }

Error PageWriter::Begin(const Page& first) {
  Impl& s = *impl_;
  s.firstAnswer = first.response;
  s.firstRequest = first.request;
  s.Prepare(first);
  if (s.shape == Shape::kJSON) s.json.emplace(s.target.Out());
  // A first page that does not decode fails as that page alone does, with nothing fetched after it.
  if (s.shape != Shape::kJSON && !WantsRawJSON(s.target.run)) {
    auto decoded = s.Answer(first.text, false);
    if (!decoded) return RenderError(s.target, decoded.error());
    if (s.shape == Shape::kParts) {
      auto doc = ShownDocument(*decoded);
      if (!doc) return RenderError(s.target, doc.error());
      std::vector<std::string_view> varying(s.list.paging.begin(), s.list.paging.end());
      if (!s.parts.Begin(doc->root(), s.list.itemsKey, varying)) s.shape = Shape::kWhole;
    }
  }
  return s.Write(first);
}

Error PageWriter::Add(const Page& page) { return impl_->Write(page); }

Error PageWriter::Finish(const Error& failure) {
  Impl& s = *impl_;
  const Target& target = s.target;
  if (s.pages == 0) return failure;
  switch (s.shape) {
    case Shape::kJSON:
      s.json->text() += s.End() + "\n";
      if (Error err = s.json->flush()) return err;
      if (Error err = WriteNow(target.Out(), "")) return err;
      break;
    case Shape::kParts: {
      auto end = s.EmptyDocument();
      if (!end) return RenderError(target, end.error());
      auto doc = ShownDocument(*end);
      if (!doc) return RenderError(target, doc.error());
      if (Error err = s.parts.End(doc->root())) return err;
      break;
    }
    case Shape::kTable: {
      // A page that did not decode fails the table as the whole document would.
      if (s.undecoded) return RenderError(target, s.undecoded);
      auto end = s.EmptyDocument();
      if (!end) return RenderError(target, end.error());
      if (Error err = RenderResult(target, std::move(*end))) return err;
      break;
    }
    case Shape::kWhole: {
      auto text = std::make_shared<const std::string>(std::move(s.whole) + s.End());
      s.whole.clear();
      auto whole = s.Answer(std::move(text), WantsRawJSON(target.run));
      if (!whole) return RenderError(target, whole.error());
      if (Error err = RenderResult(target, std::move(*whole))) return err;
      break;
    }
  }
  return ShowLoopFailure(target, failure);
}

}  // namespace vorn::output
