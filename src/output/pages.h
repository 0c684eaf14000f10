// The writer of a walk's pages: the pages of one list arrive one after another and go out as one document shaped
// like one page of the list, in the form the run chose, written as they arrive where the form allows it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/http.h"
#include "json/json.h"
#include "output/target.h"
#include "sdk/utils/operation.h"

namespace vorn::output {

// Where a list's answer keeps its pages' parts.
struct PagedList {
  const sdk::utils::OperationDesc* op = nullptr;
  std::string_view answerField;     // the response record's field that holds one page
  std::string itemsKey;             // the member that holds the items
  std::vector<std::string> paging;  // the members each page gives anew: its cursor and whether there is more
};

// One page as it arrived: its text, the text's document, and the list of its items (none when the page leaves it
// out), with the exchange that brought it. A long list's items are not built as a tree: each is read when the page
// is walked, so a page costs about its text.
struct Page {
  std::shared_ptr<const std::string> text;
  json::Document doc;
  const json::Node* items = nullptr;
  size_t count = 0;  // the number of items
  std::shared_ptr<http::Response> response;
  std::shared_ptr<const http::Request> request;

  // Calls fn with each item in order (an item lives only during fn) until it returns false.
  void ForEachItem(const std::function<bool(const json::Node&)>& fn) const;
};

// Reads a page's text as a document: an object whose items member, when it has one, is a list.
Result<Page> ReadPage(const PagedList& list, std::shared_ptr<const std::string> text);

// The document of a walk: the first page's members in their order, the items of every page added in the items
// member, and the paging members of the last page added right after it, so that the document says where the walk
// ended. The form's text is the one a single answer of that document would print. -o json off a terminal is
// written as the pages arrive; the pretty tree and YAML too where the first page settles what goes before the items;
// the table, which does not show a list's items, from the last page's document; every other form, and these where
// they cannot, holds the document until the walk ends.
class PageWriter {
 public:
  PageWriter(const Target& target, PagedList list);
  ~PageWriter();
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // Takes the first page and writes what the form allows of it. A first page that does not decode as one page of
  // the list is rendered as that page's failure, with nothing else written.
  Error Begin(const Page& first);
  // Writes a later page's items; the error of a failed write, which ends the walk at once.
  Error Add(const Page& page);
  // Why the page last given was not written: in a form that decodes each page, it does not decode as one page of
  // the list ("the walk stopped on page N: ..."), and the document is whole without it. None when it was written.
  const Error& Refused() const;
  // Ends the document with the last page added (nothing when no page was begun), then shows why the walk ended
  // early, if it did, as ShowLoopFailure shows it.
  Error Finish(const Error& failure);

  // The items written so far.
  size_t items() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::output
