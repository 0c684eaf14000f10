// Walking a list's pages one after another, as the command's row says its pages are walked: a policy on the loop
// driver that sends each page through the driver's call and writes one document shaped like one page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "calls/driver.h"
#include "calls/joined.h"
#include "calls/loop_inputs.h"
#include "output/pages.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "calls/rows.h"

namespace vorn::calls {

// Walks the pages on the driver: the first with the request as built, each next one with only the cursor (and,
// for the last page of --max-items, the page size) replaced. The result and any failure are written as
// RunOperation writes them for one page. given: whether a flag was given on the command line, which the way to go on
// repeats.
Error RunWalk(LoopDriver& driver, const std::function<bool(std::string_view)>& given, const CommandDesc& desc,
              std::span<const flagutil::FlagMeta> flags, const WalkFlags& walk, sdk::utils::Value request,
              const sdk::utils::SecuritySource* ownSecurity);

// A walk, which goes on from its first page, the command's own call: the one --all-pages runs, and the one a bulk line
// or a tool call goes on with in its slot, which writes its document as -o json does into a text of its own, draws
// nothing, and whose end the owner records.
class PageWalk : public OnwardPolicy {
 public:
  // given: whether a flag was given, on the command line or by the line.
  static Result<std::unique_ptr<PageWalk>> ForLine(LoopDriver& driver, const CommandDesc& desc,
                                                   std::span<const flagutil::FlagMeta> flags, const WalkFlags& walk,
                                                   sdk::utils::Value request,
                                                   const sdk::utils::SecuritySource* ownSecurity,
                                                   const std::function<bool(std::string_view)>& given);
  // The first page's request, as the walk sends it (the largest page the list allows, unless a size was given).
  virtual const sdk::utils::Value& FirstPage() = 0;
  // Once Finish ended it: the document, and why the walk ended early (its hint resumes it); none when it did not.
  virtual std::string Document() const = 0;
  virtual const Error& Stopped() const = 0;
  // The pages taken so far, and the items they wrote.
  virtual int PagesTaken() const = 0;
  virtual size_t ItemsWritten() const = 0;
};

// ---- The walk's stops, as functions of what the pages said ----------------------------------------------------

// What a page says of the pages after it.
struct Onward {
  bool more = false;
  std::optional<std::string> next;  // the next cursor, as text
};

// The items of a page as the stops read them.
struct PageKeys {
  std::vector<std::string> keys;      // each item's identity: "#" and its text id, else "=" and its text
  std::optional<std::string> lastId;  // the last item's id as a cursor (a text or a number); none without one
};
PageKeys KeysOfPage(const output::Page& page);

// What the walk keeps of the pages before, as little as its stops need, so that its memory stays flat in the
// items it writes: every cursor it asked for, and the items of the page before.
class WalkMemory {
 public:
  explicit WalkMemory(const std::optional<std::string>& start);
  bool Asked(const std::string& cursor) const { return cursors_.count(cursor) > 0; }
  void Ask(const std::string& cursor) { cursors_.insert(cursor); }
  // Which of the page's items were on the page before, then the page becomes the page before.
  std::vector<bool> Repeated(const PageKeys& page);

 private:
  std::unordered_set<std::string> cursors_;
  std::unordered_set<std::string> before_;
};

// Where a page leaves the walk.
struct PageVerdict {
  std::string stop;           // why the walk ends on this page; empty when it goes on
  bool resumable = false;     // the document written is a point to resume from
  bool writeFirst = false;    // the page is written before the stop, as the one call would print it
  std::vector<bool> leftOut;  // the items not written again, their id being on the page before
  size_t leftOutCount = 0;
};
// Judges page number page, whose items are keys and whose paging members said onward (or failed to).
PageVerdict JudgePage(int page, const Result<Onward>& onward, const PageKeys& keys, bool hasList, WalkMemory& memory);

}  // namespace vorn::calls
