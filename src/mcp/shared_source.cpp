// The shared tool server's source: requests admitted at the gate, each handed to its caller's own tool source, and
// the sources' calls started in turn on the one driver.
#include "mcp/shared_source.h"

#include <sys/epoll.h>

#include <algorithm>
#include <utility>

#include "base/gofmt.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

namespace {

// The most calls under way at once over every caller: each caller's own --in-flight bounds its share.
constexpr size_t kSharedSlots = 4096;
// The most servings of one caller (the endpoint's queries and the subjects of its tokens it was reached with): each
// keeps its tools and tasks, and a caller that asks for more is refused rather than let fill the server.
constexpr size_t kServingsPerCaller = 256;
// How long answers already made may still go out once a signal stopped the server.
constexpr std::chrono::seconds kFlushAtEnd{2};
// The bit of a gate's mark for a request that takes none of its caller's limits: server/discover, the probe a client
// opens with, answered from what the server is and sending nothing. A 429 there leaves a client unable to agree on a
// revision at all (it reads the refusal as a server of no modern revision) rather than calling again later. The body
// must name the method its Mcp-Method header names, or it is refused unanswered.
constexpr uint64_t kUncounted = uint64_t{1} << 62;

HttpAnswer RefusedAtGate(int status, std::string_view message, int code = kInvalidRequest) {
  return HttpAnswer{.status = status,
                    .contentType = "application/json",
                    .body = ErrorMessage("null", code, message),
                    .headers = {}};
}

}  // namespace

// One caller's view of the transport: what its source writes goes out by the exchange it names; what is read is
// handed to it by the shared source.
class SharedSource::View final : public Transport {
 public:
  explicit View(HttpTransport& http) : http_(http) {}
  void Attach(Receiver& receiver) override { receiver_ = &receiver; }
  Receiver& receiver() const { return *receiver_; }
  void Read() override {}
  void Stop() override {}
  bool reading() const override { return true; }
  bool ended() const override { return false; }
  int Descriptor() const override { return -1; }
  bool Write(Exchange to, std::string_view message, bool last) override {
    // A message of no exchange (a question asked within a session) has nowhere to go over HTTP.
    if (to == kSessionExchange) return true;
    return http_.Write(to, message, last);
  }
  void Done(Exchange from) override { http_.Done(from); }
  const Error& failed() const override { return none_; }

 private:
  HttpTransport& http_;
  Receiver* receiver_ = nullptr;
  Error none_;
};

struct SharedSource::Served {
  std::string caller;  // the caller's name; empty: the one caller of a server without a callers file
  CallerServing serving;
  std::unique_ptr<View> view;
  std::unique_ptr<ToolSource> source;
  Limited* limited = nullptr;
};

SharedSource::SharedSource(HttpTransport& http, const Authenticator* auth, CallerServingMaker make,
                           cmdline::Command& root, std::string path, std::ostringstream* previews,
                           ProgressNotices& notices)
    : http_(http),
      auth_(auth),
      make_(std::move(make)),
      root_(root),
      path_(std::move(path)),
      previews_(previews),
      notices_(notices) {
  http_.Attach(*this);
}

SharedSource::~SharedSource() = default;

Error SharedSource::Run(calls::LoopDriver& driver) {
  driver_ = &driver;
  TellByHolder();
  return driver.Run(*this, kSharedSlots);
}

void SharedSource::TellByHolder() {
  // A notification about a call goes by the exchange of the source that holds it.
  notices_.SetTell([this](const CallProgress& of, const std::string& params) {
    for (const std::unique_ptr<Served>& s : served_) {
      if (s->source->Tell(of, params)) return;
    }
  });
}

void SharedSource::ReadOnce() {
  if (readThisTurn_) return;
  readThisTurn_ = true;
  http_.Read();
}

calls::LoopPolicy* SharedSource::Next(http::Clock::time_point now, size_t, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  ReadOnce();
  // Each serving in turn, from the one after the last that started a call.
  for (size_t n = 0; n < served_.size(); ++n) {
    const size_t i = (nextTurn_ + n) % served_.size();
    Served& s = *served_[i];
    http::Clock::time_point its = http::Clock::time_point::max();
    calls::LoopPolicy* policy = s.source->Next(now, 0, &its);
    *at = std::min(*at, its);
    if (policy == nullptr) continue;
    policies_[policy] = &s;
    nextTurn_ = i + 1;
    return policy;
  }
  return nullptr;
}

void SharedSource::Ended(calls::LoopPolicy& policy, http::Clock::time_point now) {
  const auto it = policies_.find(&policy);
  if (it == policies_.end()) return;
  Served* s = it->second;
  policies_.erase(it);
  s->source->Ended(policy, now);
}

void SharedSource::Turned(http::Clock::time_point now, size_t calling, size_t waiting) {
  for (const std::unique_ptr<Served>& s : served_) s->source->Turned(now, calling, waiting);
  // After a signal the driver asks for no more calls; answers already made still go out.
  if (!readThisTurn_) http_.Read();
  readThisTurn_ = false;
}

std::optional<std::chrono::nanoseconds> SharedSource::TurnEvery() const {
  std::optional<std::chrono::nanoseconds> every;
  for (const std::unique_ptr<Served>& s : served_) {
    if (const auto its = s->source->TurnEvery(); its && (!every || *its < *every)) every = its;
  }
  if (const auto due = http_.DueAt()) {
    const auto left = std::max(std::chrono::nanoseconds(0),
                               std::chrono::duration_cast<std::chrono::nanoseconds>(*due - http::Clock::now()));
    if (!every || left < *every) every = left;
  }
  return every;
}

Error SharedSource::Finish() {
  Error first;
  for (const std::unique_ptr<Served>& s : served_) {
    if (Error err = s->source->Finish(); err && !first) first = std::move(err);
  }
  // What the sources answered last goes out, for as long as its clients read it.
  http_.Stop();
  const int fd = http_.Descriptor();
  const http::Clock::time_point until = http::Clock::now() + kFlushAtEnd;
  while (fd >= 0 && http_.open() > 0 && http::Clock::now() < until) {
    epoll_event ev{};
    ::epoll_wait(fd, &ev, 1, 50);
    http_.Read();
  }
  return first;
}

SharedSource::Served* SharedSource::Of(Exchange from) const {
  const uint64_t mark = http_.CallerOf(from) & ~kUncounted;
  if (mark == 0 || mark > served_.size()) return nullptr;
  return served_[mark - 1].get();
}

void SharedSource::Message(std::string_view message, Exchange from) {
  if (Served* s = Of(from)) return s->view->receiver().Message(message, from);
  http_.Write(from, ErrorMessage("null", kInvalidRequest, "the request's caller is not known"), true);
}

void SharedSource::TooLong(Exchange from) {
  if (Served* s = Of(from)) s->view->receiver().TooLong(from);
}

void SharedSource::Closed(Exchange from) {
  if (Served* s = Of(from)) s->view->receiver().Closed(from);
}

Result<SharedSource::Served*> SharedSource::ServingOf(const Caller* caller, std::string_view query,
                                                      std::string_view subject) {
  const std::string name = caller != nullptr ? caller->name : std::string();
  const bool bySubject = caller != nullptr && caller->policy.onBehalfOfSubject;
  std::string key = name + '\n' + std::string(query) + '\n' + (bySubject ? std::string(subject) : std::string());
  if (const auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  const size_t servings = static_cast<size_t>(std::count_if(
      served_.begin(), served_.end(), [&name](const std::unique_ptr<Served>& s) { return s->caller == name; }));
  if (servings >= kServingsPerCaller) {
    return Fail(NewError(Format("this caller reached the server by %d endpoint queries and token subjects already, "
                                "the most it may",
                                kServingsPerCaller)));
  }
  Result<CallerServing> made = make_(caller, query, subject);
  if (!made) return Fail(made.error());
  auto s = std::make_unique<Served>();
  s->caller = name;
  s->serving = std::move(*made);
  auto& limited = limits_[name];
  // A caller's limits are its own whatever query or subject it comes with: its entry's, or the flags'.
  if (!limited) limited = std::make_unique<Limited>(s->serving.settings);
  s->limited = limited.get();
  s->view = std::make_unique<View>(http_);
  s->source = std::make_unique<ToolSource>(*s->view, s->serving.settings,
                                           s->serving.settings.run.dryRun ? previews_ : nullptr, root_,
                                           s->serving.listed, s->serving.selected, notices_);
  if (s->serving.client != nullptr) s->source->UseClient(*s->serving.client);
  // A source made tells the notices to write to it alone, as it would serving one client: every caller's calls
  // share them here.
  TellByHolder();
  if (driver_ != nullptr) s->source->Join(*driver_);
  Served* out = s.get();
  served_.push_back(std::move(s));
  byKey_.emplace(std::move(key), out);
  return out;
}

std::optional<HttpAnswer> SharedSource::Other(const HttpHead& head) {
  if (auth_ == nullptr || !IsResourceMetadataPath(head.path, path_)) return std::nullopt;
  std::optional<std::string> document = auth_->ResourceMetadata();
  if (!document) return std::nullopt;
  return HttpAnswer{.status = 200, .contentType = "application/json", .body = std::move(*document), .headers = {}};
}

std::optional<HttpAnswer> SharedSource::Admit(const HttpHead& head, uint64_t* mark) {
  const Caller* caller = nullptr;
  std::string subject;
  if (auth_ != nullptr) {
    Authenticator::Who who = auth_->Identify(head.Header("Authorization"));
    if (who.status != 0) {
      HttpAnswer refused = RefusedAtGate(who.status, who.why.empty() ? "unauthorized" : who.why);
      if (!who.wwwAuthenticate.empty()) refused.headers.emplace_back("WWW-Authenticate", who.wwwAuthenticate);
      return refused;
    }
    caller = who.caller;
    subject = std::move(who.subject);
  }
  Result<Served*> served = ServingOf(caller, head.query, subject);
  if (!served) return RefusedAtGate(400, served.error().Text());
  Served& s = **served;
  const bool uncounted = head.Header("Mcp-Method") == "server/discover";
  if (const std::optional<std::chrono::seconds> retry =
          uncounted ? std::nullopt : s.limited->limits.Admit(http::Clock::now())) {
    HttpAnswer busy = RefusedAtGate(429, Format("too many requests: try again in %d s", retry->count()));
    busy.headers.emplace_back("Retry-After", std::to_string(retry->count()));
    return busy;
  }
  const auto at = std::find_if(served_.begin(), served_.end(),
                               [&s](const std::unique_ptr<Served>& each) { return each.get() == &s; });
  *mark = (static_cast<uint64_t>(at - served_.begin()) + 1) | (uncounted ? kUncounted : 0);
  return std::nullopt;
}

void SharedSource::Released(uint64_t mark) {
  if ((mark & kUncounted) != 0) return;
  if (mark == 0 || mark > served_.size()) return;
  served_[mark - 1]->limited->limits.Release();
}

}  // namespace vorn::mcp
