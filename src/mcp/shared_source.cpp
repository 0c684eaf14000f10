// The shared tool server's source: requests admitted at the gate, each handed to its caller's own tool source, and
// the sources' calls started in turn on the one driver.
#include "mcp/shared_source.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "base/gofmt.h"
#include "base/timeval.h"
#include "http/http.h"
#include "json/ordered.h"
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
// A request a draining server turns away is sent again this soon, to a replica that serves (the load balancer's
// next one).
constexpr std::chrono::seconds kRetryWhileDraining{1};
constexpr std::string_view kHealthPath = "/healthz";
constexpr std::string_view kReadyPath = "/readyz";

HttpAnswer ProbeAnswer(int status, std::string body) {
  return HttpAnswer{.status = status,
                    .contentType = "application/json",
                    .body = std::move(body),
                    .headers = {{"Cache-Control", "no-store"}}};
}

std::string Plural(size_t n, std::string_view one, std::string_view many) {
  return Format("%d %s", n, n == 1 ? one : many);
}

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
  AuditEntry* Audit(Exchange of) override { return http_.Audit(of); }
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
  size_t open = 0;       // its requests admitted and not yet ended
  bool retired = false;  // its caller's entry changed: it serves no new request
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

SharedSource::~SharedSource() {
  if (wait_ >= 0) ::close(wait_);
}

void SharedSource::TellBySource() {
  // A notification about a call goes by the exchange of the source that holds it.
  notices_.SetTell([this](const CallProgress& of, const std::string& params) {
    for (const std::unique_ptr<Served>& s : served_) {
      if (s != nullptr && s->source->Tell(of, params)) return;
    }
  });
}

Error SharedSource::Run(calls::LoopDriver& driver) {
  driver_ = &driver;
  TellBySource();
  // The signals are the server's own while it serves: each wakes the one wait, through the transport's descriptor.
  signals_ = std::make_unique<calls::ServerSignals>();
  wait_ = ::epoll_create1(EPOLL_CLOEXEC);
  for (const int fd : {http_.Descriptor(), signals_->WakeFd()}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    if (wait_ >= 0 && fd >= 0 && ::epoll_ctl(wait_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(wait_);
      wait_ = -1;
    }
  }
  Error err = driver.Run(*this, kSharedSlots);
  signals_.reset();
  return err;
}

int SharedSource::Descriptor() const {
  if (draining_ && !Busy()) return -1;
  return wait_ >= 0 ? wait_ : http_.Descriptor();
}

void SharedSource::ReadOnce() {
  if (readThisTurn_) return;
  readThisTurn_ = true;
  Read();
}

void SharedSource::Read() {
  TakeSignals();
  http_.Read();
}

calls::LoopPolicy* SharedSource::Next(http::Clock::time_point now, size_t, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  ReadOnce();
  // Each serving in turn, from the one after the last that started a call.
  for (size_t n = 0; n < served_.size(); ++n) {
    const size_t i = (nextTurn_ + n) % served_.size();
    if (served_[i] == nullptr) continue;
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
  for (const std::unique_ptr<Served>& s : served_) {
    if (s != nullptr) s->source->Turned(now, calling, waiting);
  }
  // After a signal the driver asks for no more calls; answers already made still go out.
  if (!readThisTurn_) Read();
  readThisTurn_ = false;
  FreeRetired();
  TendDrain();
}

std::optional<std::chrono::nanoseconds> SharedSource::TurnEvery() const {
  std::optional<std::chrono::nanoseconds> every;
  for (const std::unique_ptr<Served>& s : served_) {
    if (s == nullptr) continue;
    if (const auto its = s->source->TurnEvery(); its && (!every || *its < *every)) every = its;
  }
  if (draining_ && !cut_) {
    const auto left = std::max(std::chrono::nanoseconds(0),
                               std::chrono::duration_cast<std::chrono::nanoseconds>(drainUntil_ - http::Clock::now()));
    if (!every || left < *every) every = left;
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
    if (s == nullptr) continue;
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
  return served_[mark - 1].get();  // none once it went, which it does only with no request of its open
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
  const size_t servings = static_cast<size_t>(
      std::count_if(served_.begin(), served_.end(), [&name](const std::unique_ptr<Served>& s) {
        return s != nullptr && !s->retired && s->caller == name;
      }));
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
  if (limited->stale) {
    limited->limits.Bound(s->serving.settings.inFlight, s->serving.settings.rate);
    limited->stale = false;
  }
  s->limited = limited.get();
  s->view = std::make_unique<View>(http_);
  s->source = std::make_unique<ToolSource>(*s->view, s->serving.settings,
                                           s->serving.settings.run.dryRun ? previews_ : nullptr, root_,
                                           s->serving.listed, s->serving.selected, notices_);
  if (s->serving.client != nullptr) s->source->UseClient(*s->serving.client);
  if (driver_ != nullptr) s->source->Join(*driver_);
  // A tool source made tells its own calls' progress alone: the notices go by every caller's again.
  if (driver_ != nullptr) TellBySource();
  Served* out = s.get();
  // A place a serving left is taken again: no request holds its mark any more.
  const auto free = std::find(served_.begin(), served_.end(), nullptr);
  if (free != served_.end()) {
    *free = std::move(s);
  } else {
    served_.push_back(std::move(s));
  }
  byKey_.emplace(std::move(key), out);
  return out;
}

std::optional<HttpAnswer> SharedSource::Other(const HttpHead& head) {
  if (head.path == kHealthPath || head.path == kReadyPath) {
    if (head.method != "GET" && head.method != "HEAD") {
      HttpAnswer answer{.status = 405, .contentType = {}, .body = {}, .headers = {{"Allow", "GET, HEAD"}}};
      return answer;
    }
    // Whoever may reach the socket may ask: neither tells anything of the callers, their calls or the gateway's
    // address.
    if (head.path == kHealthPath) return ProbeAnswer(200, json::Object().String("status", "ok").Done());
    return ProbeAnswer(draining_ ? 503 : 200, Readiness());
  }
  if (auth_ == nullptr || !IsResourceMetadataPath(head.path, path_)) return std::nullopt;
  std::optional<std::string> document = auth_->ResourceMetadata();
  if (!document) return std::nullopt;
  return HttpAnswer{.status = 200, .contentType = "application/json", .body = std::move(*document), .headers = {}};
}

std::optional<HttpAnswer> SharedSource::Admit(const HttpHead& head, uint64_t* mark, std::optional<std::string>* name) {
  // Draining: nothing is done for a new request, which another replica takes.
  if (draining_) {
    HttpAnswer busy = RefusedAtGate(503, Format("the server is shutting down: send the request again in %d s",
                                                kRetryWhileDraining.count()));
    busy.headers.emplace_back("Retry-After", std::to_string(kRetryWhileDraining.count()));
    return busy;
  }
  const Caller* caller = nullptr;
  std::string subject;
  if (auth_ != nullptr) {
    Authenticator::Who who = auth_->Identify(head.Header("Authorization"));
    if (who.caller != nullptr) *name = who.caller->name;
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
  ++s.open;
  ++admitted_;
  return std::nullopt;
}

void SharedSource::Released(uint64_t mark) {
  const bool uncounted = (mark & kUncounted) != 0;
  mark &= ~kUncounted;
  if (mark == 0 || mark > served_.size() || served_[mark - 1] == nullptr) return;
  Served& s = *served_[mark - 1];
  if (!uncounted) s.limited->limits.Release();
  if (s.open > 0) --s.open;
  if (admitted_ > 0) --admitted_;
}

void SharedSource::CallEnded(const calls::LoopReply& reply) {
  if (reply) {
    // A dry run's preview went nowhere.
    if (!reply->has_value()) return;
    gatewayReached_ = true;
  } else if (FindAs<http::NetworkError>(reply.error()) != nullptr ||
             FindAs<http::CertificateRefusedError>(reply.error()) != nullptr) {
    gatewayReached_ = false;
  } else {
    // Cut, cancelled, out of time or refused before it went: it says nothing of the gateway.
    return;
  }
  gatewaySeenAt_ = std::chrono::system_clock::now();
}

std::string SharedSource::Readiness() const {
  json::Object gateway;
  if (gatewayReached_) {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(gatewaySeenAt_.time_since_epoch());
    DateTime at;
    at.seconds = since.count() / 1000000000;
    at.nanos = 0;
    gateway.Bool("reachable", *gatewayReached_).String("seen", FormatRFC3339Nano(at));
  } else {
    gateway.Null("reachable");
  }
  return json::Object()
      .Bool("ready", !draining_)
      .Bool("draining", draining_)
      .Add("gateway", gateway)
      .Done();
}

void SharedSource::Say(std::string_view text) const {
  if (life_.log == nullptr) return;
  *life_.log << "vorn mcp: " << text << "\n";
  life_.log->flush();
}

void SharedSource::TakeSignals() {
  if (signals_ == nullptr) return;
  // Read away first: a signal that comes after it wakes the next wait.
  signals_->Drain();
  if (const int stops = signals_->stops(); stops > stopsTaken_) {
    const bool first = stopsTaken_ == 0;
    stopsTaken_ = stops;
    const int sig = signals_->lastStop();
    if (first) BeginDrain(sig);
    if ((!first || stops > 1) && !cut_) Cut(Format("a second %s", calls::LoopSignals::Name(sig)));
  }
  if (const unsigned hangUps = signals_->hangUps(); hangUps != hangUpsTaken_) {
    hangUpsTaken_ = hangUps;
    HangUp();
  }
}

void SharedSource::BeginDrain(int sig) {
  draining_ = true;
  drainUntil_ = http::Clock::now() + life_.drainTimeout;
  const std::string left =
      Busy() ? Format("what is under way (%s) has %s to end", Plural(admitted_, "request", "requests"),
                      Duration{life_.drainTimeout.count()}.String())
             : std::string("nothing is under way");
  Say(Format("%s: draining: new requests are answered 503; %s", calls::LoopSignals::Name(sig), left));
}

bool SharedSource::Busy() const {
  if (admitted_ > 0) return true;
  return std::any_of(served_.begin(), served_.end(), [](const std::unique_ptr<Served>& s) {
    return s != nullptr && !s->source->IdleButTasksReadElsewhere();
  });
}

void SharedSource::TendDrain() {
  if (!draining_ || cut_) return;
  if (!Busy()) {
    if (drainedSaid_) return;
    drainedSaid_ = true;
    Say("drained: every request under way ended");
    // The reads of tasks left go no further here: their clients read them through another replica.
    const bool reading = std::any_of(served_.begin(), served_.end(),
                                     [](const std::unique_ptr<Served>& s) { return s != nullptr && !s->source->Idle(); });
    if (reading && driver_ != nullptr) {
      driver_->Stop(stopsTaken_ > 0 && signals_ != nullptr ? signals_->lastStop() : SIGTERM);
    }
    return;
  }
  if (http::Clock::now() >= drainUntil_) {
    Cut(Format("the drain's %s ran out", Duration{life_.drainTimeout.count()}.String()));
  }
}

void SharedSource::Cut(std::string_view why) {
  cut_ = true;
  Say(Format("%s: %s under way %s cut (%s no answer; a job started at the gateway goes on)", why,
             Plural(admitted_, "request", "requests"), admitted_ == 1 ? "was" : "were",
             admitted_ == 1 ? "its client gets" : "their clients get"));
  // The clients see their connections end first, so that what the calls end with goes nowhere.
  http_.CutOpen();
  if (driver_ != nullptr) driver_->Stop(stopsTaken_ > 0 && signals_ != nullptr ? signals_->lastStop() : SIGTERM);
}

void SharedSource::HangUp() {
  if (life_.reload) Retire(life_.reload());
  for (const std::function<void()>& hook : hangUpHooks_) hook();
}

void SharedSource::Retire(const std::vector<std::string>& callers) {
  if (callers.empty()) return;
  const auto named = [&callers](std::string_view name) {
    return std::find(callers.begin(), callers.end(), name) != callers.end();
  };
  for (const std::unique_ptr<Served>& s : served_) {
    if (s != nullptr && named(s->caller)) s->retired = true;
  }
  for (auto it = byKey_.begin(); it != byKey_.end();) {
    it = it->second->retired ? byKey_.erase(it) : std::next(it);
  }
  for (auto& [name, limited] : limits_) {
    if (named(name)) limited->stale = true;
  }
  FreeRetired();
}

void SharedSource::FreeRetired() {
  for (std::unique_ptr<Served>& s : served_) {
    if (s != nullptr && s->retired && s->open == 0 && s->source->Idle()) s.reset();
  }
}

}  // namespace vorn::mcp
