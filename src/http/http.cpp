// Request contexts, header maps and the checks of header input, and the in-memory body: the parts
// of the exchange types that need no network.
#include "http/http.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"

namespace vorn::http {

const Error& ErrCanceled() {
  static const Error err = NewError("context canceled");
  return err;
}

const Error& ErrDeadlineExceeded() {
  static const Error err = NewError("context deadline exceeded");
  return err;
}

struct Context::State {
  std::shared_ptr<State> parent;
  std::optional<Clock::time_point> deadline;
  mutable std::mutex mu;
  Error ended;                                     // set once by the cancel function
  std::atomic<bool> hasEnded{false};               // ended is set: a live context is checked without the lock
  const std::atomic<bool>* interrupted = nullptr;  // WithInterrupt's flag: set, the context has ended
  // The clock this context's deadline is measured on, inherited by its children; none: the steady clock.
  std::shared_ptr<const std::function<Clock::time_point()>> clock;
  // WithLabel's, inherited by the children.
  std::shared_ptr<const std::string> label;
  int* sendCount = nullptr;      // WithSendCount's counter; the nearest one up the chain counts
  std::optional<int> mostSends;  // and the most it allows
  int* unprocessedCount = nullptr;  // its sends the server turned away unprocessed, when the caller keeps them
  std::shared_ptr<TransferWatch> watch;  // WithTransferWatch's; the nearest one up the chain is told
  bool cancellable = false;         // made with a cancel function (WithCancel, WithTimeout)
  // What its cancel wakes (WakeOnCancel), under mu; the ones gone are let go of as more come.
  std::vector<std::weak_ptr<const std::function<void()>>> wakers;
};

namespace {

Clock::time_point NowOf(const Context::State* s) { return s != nullptr && s->clock ? (*s->clock)() : Clock::now(); }

std::shared_ptr<Context::State> ChildOf(const std::shared_ptr<Context::State>& parent) {
  auto child = std::make_shared<Context::State>();
  child->parent = parent;
  if (parent) {
    child->clock = parent->clock;
    child->label = parent->label;
  }
  return child;
}

Error StateErr(const Context::State* s) {
  for (; s != nullptr; s = s->parent.get()) {
    if (s->hasEnded.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(s->mu);
      return s->ended;
    }
    if (s->deadline && NowOf(s) >= *s->deadline) return ErrDeadlineExceeded();
    if (s->interrupted != nullptr && s->interrupted->load(std::memory_order_relaxed)) return ErrCanceled();
  }
  return Error();
}

std::optional<Clock::time_point> StateDeadline(const Context::State* s) {
  std::optional<Clock::time_point> earliest;
  for (; s != nullptr; s = s->parent.get()) {
    if (s->deadline && (!earliest || *s->deadline < *earliest)) earliest = s->deadline;
  }
  return earliest;
}

}  // namespace

Context Context::Background() {
  static const std::shared_ptr<State> background = std::make_shared<State>();
  return Context(background);
}

std::optional<Clock::time_point> Context::Deadline() const { return StateDeadline(s_.get()); }

Clock::time_point Context::Now() const { return NowOf(s_.get()); }

Error Context::Err() const { return StateErr(s_.get()); }

std::pair<Context, std::function<void()>> Context::WithCancel() const {
  auto child = ChildOf(s_);
  child->cancellable = true;
  std::weak_ptr<State> weak = child;
  auto cancel = [weak] {
    auto s = weak.lock();
    if (!s) return;
    // A context that already ended keeps the reason it ended with.
    Error already = StateErr(s.get());
    std::vector<std::weak_ptr<const std::function<void()>>> wakers;
    {
      std::lock_guard<std::mutex> lock(s->mu);
      if (s->ended) return;
      s->ended = already ? already : ErrCanceled();
      s->hasEnded.store(true, std::memory_order_release);
      wakers.swap(s->wakers);
    }
    // Ended already, by an ancestor's cancel (which woke the same waits), its deadline or a signal, it wakes nothing.
    if (already) return;
    for (const auto& weakWake : wakers) {
      if (auto wake = weakWake.lock()) (*wake)();
    }
  };
  return {Context(child), cancel};
}

Context Context::WithInterrupt(const std::atomic<bool>* flag) const {
  auto child = ChildOf(s_);
  child->interrupted = flag;
  return Context(child);
}

Context Context::WithClock(std::function<Clock::time_point()> now) const {
  auto child = ChildOf(s_);
  if (now) child->clock = std::make_shared<const std::function<Clock::time_point()>>(std::move(now));
  return Context(child);
}

Context Context::WithLabel(std::string label) const {
  auto child = ChildOf(s_);
  child->label = std::make_shared<const std::string>(std::move(label));
  return Context(child);
}

std::string_view Context::Label() const { return s_ && s_->label ? std::string_view(*s_->label) : std::string_view(); }

Context Context::WithTransferWatch(std::shared_ptr<TransferWatch> watch) const {
  auto child = ChildOf(s_);
  child->watch = std::move(watch);
  return Context(child);
}

TransferWatch* Context::Watch() const {
  for (const State* s = s_.get(); s != nullptr; s = s->parent.get()) {
    if (s->watch) return s->watch.get();
  }
  return nullptr;
}

void Context::WakeOnCancel(const std::shared_ptr<const std::function<void()>>& wake) const {
  for (State* s = s_.get(); s != nullptr; s = s->parent.get()) {
    if (!s->cancellable) continue;
    std::lock_guard<std::mutex> lock(s->mu);
    if (s->ended) continue;
    if (s->wakers.size() >= 16) {
      std::erase_if(s->wakers, [](const std::weak_ptr<const std::function<void()>>& w) { return w.expired(); });
    }
    s->wakers.push_back(wake);
  }
}

Context Context::WithSendCount(int* count, std::optional<int> most, int* unprocessed) const {
  auto child = ChildOf(s_);
  child->sendCount = count;
  child->mostSends = most;
  child->unprocessedCount = unprocessed;
  return Context(child);
}

std::optional<int> Context::SendsLeft() const {
  for (const State* s = s_.get(); s != nullptr; s = s->parent.get()) {
    if (s->sendCount == nullptr) continue;
    if (!s->mostSends) return std::nullopt;
    const int reached = *s->sendCount - (s->unprocessedCount != nullptr ? *s->unprocessedCount : 0);
    return std::max(*s->mostSends - reached, 0);
  }
  return std::nullopt;
}

void Context::CountUnprocessed() const {
  for (const State* s = s_.get(); s != nullptr; s = s->parent.get()) {
    if (s->sendCount == nullptr) continue;
    if (s->unprocessedCount != nullptr) ++*s->unprocessedCount;
    return;
  }
}

void Context::CountSend() const {
  for (const State* s = s_.get(); s != nullptr; s = s->parent.get()) {
    if (s->sendCount != nullptr) {
      ++*s->sendCount;
      return;
    }
  }
}

std::pair<Context, std::function<void()>> Context::WithTimeout(std::chrono::nanoseconds timeout) const {
  auto [ctx, cancel] = WithCancel();
  // A limit beyond what the clock can count (--timeout 2562047h47m16s) means no practical limit: saturate
  // instead of wrapping round to a deadline in the past.
  const auto now = Now();
  const auto room = Clock::time_point::max() - now;
  const auto limit = std::chrono::duration_cast<Clock::duration>(timeout);
  const auto deadline = limit >= room ? Clock::time_point::max() : now + limit;
  auto parentDeadline = Deadline();
  if (!parentDeadline || deadline < *parentDeadline) ctx.s_->deadline = deadline;
  return {ctx, cancel};
}

std::string UnprocessedError::Message() const {
  static constexpr std::string_view kTimes[] = {"once",       "twice",      "three times",
                                                "four times", "five times", "six times"};
  const std::string times = sends_ >= 1 && sends_ <= 6 ? std::string(kTimes[sends_ - 1]) : Format("%d times", sends_);
  return "the server refused the request unprocessed " + times;
}

Error URLError(std::string_view method, std::string_view url, const Error& cause) {
  std::string op = method.empty() ? "Get" : std::string(method.substr(0, 1)) + ToLowerASCII(method.substr(1));
  return WrapWithText(op + " " + Quote(MaskURLSecrets(url)) + ": " + cause.Text(), {cause});
}

Error CannotSendBodyAgain(std::string_view occasion, std::string_view why) {
  return NewError("cannot send the request body again for " + std::string(occasion) + ": " + std::string(why));
}

// ---- Headers ------------------------------------------------------------------------------

void Header::Set(std::string_view name, std::string value) {
  std::string key = CanonicalHeaderKey(name);
  for (auto& field : fields_) {
    if (field.first == key) {
      field.second.assign(1, std::move(value));
      return;
    }
  }
  fields_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
}

void Header::Add(std::string_view name, std::string value) {
  std::string key = CanonicalHeaderKey(name);
  for (auto& field : fields_) {
    if (field.first == key) {
      field.second.push_back(std::move(value));
      return;
    }
  }
  fields_.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
}

void Header::Del(std::string_view name) {
  std::string key = CanonicalHeaderKey(name);
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == key; }),
                fields_.end());
}

std::string Header::Get(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  for (const auto& field : fields_) {
    if (field.first == key && !field.second.empty()) return field.second.front();
  }
  return std::string();
}

std::vector<std::string> Header::Values(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  for (const auto& field : fields_) {
    if (field.first == key) return field.second;
  }
  return {};
}

bool Header::Has(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  for (const auto& field : fields_) {
    if (field.first == key) return true;
  }
  return false;
}

bool ValidHeaderValue(std::string_view v) { return v.find_first_of(std::string_view("\r\n\0", 3)) == v.npos; }

std::string HeaderValueError::Message() const {
  return Format("invalid value for header %s: CR, LF and NUL are not allowed", name_);
}

Result<std::map<std::string, std::string>> ParseHeaderEntries(std::span<const std::string> entries) {
  std::map<std::string, std::string> fields;
  for (const std::string& entry : entries) {
    const size_t colon = entry.find(':');
    // A missing colon is most often "Authorization Bearer <key>": the entry is quoted without its credential.
    if (colon == std::string::npos) {
      return Fail(Errorf("invalid header format %q: expected \"Key: Value\"", MaskHeaderEntry(entry)));
    }
    std::string name(TrimSpace(std::string_view(entry).substr(0, colon)));
    std::string value(TrimSpace(std::string_view(entry).substr(colon + 1)));
    // With no name, what follows the colon is most often the credential itself (": <key>").
    if (name.empty()) {
      return Fail(Errorf("invalid header %q: the header name before \":\" is empty", ":" + MaskHeaderEntry(value)));
    }
    // A line break or NUL would let one entry smuggle further header lines into the request.
    if (!ValidHeaderValue(name)) {
      return Fail(Errorf("invalid header name %q: CR, LF and NUL are not allowed", MaskHeaderName(name)));
    }
    if (!ValidHeaderValue(value)) return Fail(MakeError<HeaderValueError>(name));
    // The body's framing is the client's to state: a length that disagrees with the bytes sent would make the
    // server read the rest as a further request.
    if (EqualFoldASCII(name, "Content-Length") || EqualFoldASCII(name, "Transfer-Encoding")) {
      return Fail(Errorf("invalid header %q: %s is set from the request body and cannot be given with --header", entry,
                         CanonicalHeaderKey(name)));
    }
    fields[name] = std::move(value);
  }
  return fields;
}

// ---- Bodies -------------------------------------------------------------------------------

namespace {

// Reads go straight into the result in pieces this large: big enough to keep the calls few, small enough that
// zeroing a piece before it is filled stays in cache.
constexpr size_t kReadAllChunk = size_t{1} << 20;
// Without a size hint the first block is this large; each further one doubles, up to kReadAllChunk.
constexpr size_t kReadAllInitial = 32 * 1024;

class MemoryBodyImpl : public Body {
 public:
  explicit MemoryBodyImpl(std::string bytes) : owned_(std::move(bytes)), view_(owned_) {}
  explicit MemoryBodyImpl(std::shared_ptr<std::string> bytes)
      : shared_(bytes ? std::move(bytes) : std::make_shared<std::string>()), view_(*shared_) {}
  explicit MemoryBodyImpl(std::shared_ptr<const std::string> bytes)
      : fixed_(bytes ? std::move(bytes) : std::make_shared<const std::string>()), view_(*fixed_) {}
  MemoryBodyImpl(const MemoryBodyImpl&) = delete;
  MemoryBodyImpl& operator=(const MemoryBodyImpl&) = delete;

  Result<size_t> Read(char* buf, size_t n) override {
    size_t k = std::min(n, view_.size() - pos_);
    if (k > 0) std::memcpy(buf, view_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  Result<void> Close() override { return {}; }
  // Bytes handed over by TakeRest are no longer here to go again.
  Result<void> Rewind() override {
    if (taken_) return Body::Rewind();
    pos_ = 0;
    return {};
  }

  // The unread bytes, leaving the body at its end; the string itself when nobody else can see it.
  std::string TakeRest() {
    std::string rest;
    if (pos_ == 0 && !shared_ && !fixed_) {
      rest = std::move(owned_);
    } else if (pos_ == 0 && shared_.use_count() == 1) {
      rest = std::move(*shared_);
    } else {
      rest.assign(view_.substr(pos_));
    }
    owned_.clear();
    shared_.reset();
    fixed_.reset();
    view_ = {};
    pos_ = 0;
    taken_ = true;
    return rest;
  }

 private:
  std::string owned_;
  std::shared_ptr<std::string> shared_;
  std::shared_ptr<const std::string> fixed_;  // bytes others read too, never taken over
  std::string_view view_;                     // into owned_, *shared_ or *fixed_
  size_t pos_ = 0;
  bool taken_ = false;
};

}  // namespace

std::shared_ptr<Body> MemoryBody(std::string bytes) { return std::make_shared<MemoryBodyImpl>(std::move(bytes)); }

std::shared_ptr<Body> MemoryBody(std::shared_ptr<std::string> bytes) {
  return std::make_shared<MemoryBodyImpl>(std::move(bytes));
}

std::shared_ptr<Body> MemoryBody(std::shared_ptr<const std::string> bytes) {
  return std::make_shared<MemoryBodyImpl>(std::move(bytes));
}

namespace {

// A body of unknown size, read in blocks and put together once its size is known, so that the result takes exactly
// that size and memory stays about one body and one block: growing a single buffer would hold the old and the new
// one at once, twice the body at worst. The blocks grow from small (most answers are) to kReadAllChunk; a body that
// fits in the first is that block.
Result<std::string> ReadAllBlocks(Body& body) {
  std::vector<std::string> blocks;
  size_t total = 0;
  for (size_t size = kReadAllInitial;; size = std::min(size * 2, kReadAllChunk)) {
    std::string& block = blocks.emplace_back();
    block.resize(size);
    size_t len = 0;
    while (len < size) {
      auto n = body.Read(block.data() + len, size - len);
      if (!n) return Fail(n.error());
      if (*n == 0) break;
      len += std::min(*n, size - len);
    }
    block.resize(len);
    total += len;
    if (len < size) break;
  }
  if (blocks.size() == 1) {
    std::string out = std::move(blocks.front());
    if (out.capacity() - out.size() > std::max(out.size(), size_t{4096})) out.shrink_to_fit();
    return out;
  }
  std::string out;
  out.reserve(total);
  for (std::string& block : blocks) {
    out.append(block);
    std::string().swap(block);
  }
  return out;
}

}  // namespace

Result<std::string> ReadAll(Body& body, int64_t sizeHint) {
  if (auto* memory = dynamic_cast<MemoryBodyImpl*>(&body)) return memory->TakeRest();
  if (auto* sized = dynamic_cast<SizedWhenReadWhole*>(&body); sized != nullptr && sizeHint < 0) {
    sizeHint = sized->PrepareReadAll();
  }
  if (sizeHint < 0) return ReadAllBlocks(body);
  std::string out;
  const size_t reserve = static_cast<size_t>(std::min(sizeHint, kMaxReadAllReserve));
  try {
    out.reserve(reserve);
  } catch (const std::bad_alloc&) {
    // The hint is only a hint: the body can still be read growing as it comes.
  }
  // The result is zeroed a piece at a time ahead of the reads (a string cannot grow uninitialised), each byte once;
  // len counts the bytes actually read.
  size_t len = 0;
  for (;;) {
    if (len == out.size()) {
      if (out.size() == out.capacity()) {
        // A full result may be exactly the size foretold: look for the end in a small buffer before growing it.
        char probe[4096];
        auto n = body.Read(probe, sizeof probe);
        if (!n) return Fail(n.error());
        if (*n == 0) break;
        out.append(probe, std::min(*n, sizeof probe));
        len = out.size();
        continue;
      }
      out.resize(std::min(out.capacity(), len + kReadAllChunk));
    }
    size_t room = out.size() - len;
    auto n = body.Read(out.data() + len, room);
    if (!n) return Fail(n.error());
    if (*n == 0) break;
    len += std::min(*n, room);
  }
  out.resize(len);
  // A hint far above the truth must not keep its reservation alive with the result.
  if (out.capacity() - out.size() > std::max(out.size(), kReadAllInitial)) out.shrink_to_fit();
  return out;
}

namespace {

// An exchange that ended as it started.
class AnsweredExchange final : public Exchange {
 public:
  explicit AnsweredExchange(Result<std::shared_ptr<Response>> answer) : answer_(std::move(answer)) {}
  bool Advance() override { return true; }
  Result<std::shared_ptr<Response>> Finish() override { return std::move(answer_); }

 private:
  Result<std::shared_ptr<Response>> answer_;
};

}  // namespace

std::unique_ptr<Exchange> Answered(Result<std::shared_ptr<Response>> answer) {
  return std::make_unique<AnsweredExchange>(std::move(answer));
}

Result<std::shared_ptr<Response>> Client::Do(std::shared_ptr<Request> req) {
  std::unique_ptr<Exchange> exchange = Start(std::move(req), false);
  while (!exchange->Advance()) Poll(exchange->WakeAt().value_or(Clock::time_point::max()), {});
  return exchange->Finish();
}

}  // namespace vorn::http
