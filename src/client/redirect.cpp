// The redirect-following client: resolving a Location, choosing the next hop's method, body and headers, and the
// failures of a chain, worded as the transport words its own (the method and the URL, then the cause).
#include "client/redirect.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "base/filecontent.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "base/url.h"
#include "sdk/utils/body.h"

namespace vorn::client {

namespace {

// How much of a hop's answer is read before it is closed, so that a short one leaves its connection reusable.
constexpr int64_t kDrainLimit = 2 << 10;

// Headers the next hop must not carry to another origin: the Host it was sent to, and whatever the -H masking rule
// calls secret (the credential and cookies among them).
bool StaysAtOrigin(std::string_view name) { return EqualFoldASCII(name, "Host") || IsSecretHeaderName(name); }

bool DescribesBody(std::string_view name) {
  return EqualFoldASCII(name, "Content-Type") || EqualFoldASCII(name, "Content-Length");
}

// A file on disk read again from its start, by offset, so that the reader of an earlier hop is not disturbed.
class FileReread final : public http::Body {
 public:
  explicit FileReread(std::shared_ptr<const FileContent> file) : file_(std::move(file)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    Result<size_t> got = file_->ReadAt(buf, n, pos_);
    if (got) pos_ += static_cast<int64_t>(*got);
    return got;
  }
  Result<void> Close() override { return {}; }
  Result<void> Rewind() override {
    pos_ = 0;
    return {};
  }

 private:
  std::shared_ptr<const FileContent> file_;
  int64_t pos_ = 0;
};

// How the first request's body is sent again; decided before it is first read, since a multipart body is copied
// while it still stands at its start.
struct BodyReplay {
  bool present = false;
  std::function<void(http::Request&)> fill;  // none: the body is read as it is sent and cannot be sent again
  std::string readOnce;                      // why not, for the refusal
};

BodyReplay ReplayOf(const std::shared_ptr<const http::Request>& req) {
  BodyReplay r;
  r.present = req->body != nullptr || req->bodyBytes.has_value();
  if (!r.present) return r;
  const int64_t length = req->contentLength;
  if (req->bodyBytes) {
    // The request is held, not its bytes copied: they are needed only when a redirect repeats the body.
    r.fill = [req](http::Request& next) {
      next.bodyBytes = req->bodyBytes;
      next.body = http::MemoryBody(req->bodyBytes.shared());
      next.contentLength = static_cast<int64_t>(req->bodyBytes->size());
    };
  } else if (auto file = std::dynamic_pointer_cast<const FileContent>(req->body)) {
    r.fill = [file, length](http::Request& next) {
      next.body = std::make_shared<FileReread>(file);
      next.contentLength = length;
    };
  } else if (auto parts = std::dynamic_pointer_cast<const sdk::utils::MultipartBody>(req->body);
             parts && parts->Length() >= 0) {
    // Texts and whole files only: each copy reads the files by offset, on a position of its own.
    auto pristine = std::make_shared<const sdk::utils::MultipartBody>(*parts);
    r.fill = [pristine, length](http::Request& next) {
      next.body = std::make_shared<sdk::utils::MultipartBody>(*pristine);
      next.contentLength = length;
    };
  } else {
    // The body says why it cannot go again: asked to go back to a start it has not left, it only refuses.
    Result<void> back = req->body->Rewind();
    r.readOnce = back ? "it was read as it was sent" : back.error().Text();
  }
  return r;
}

// Reads a little of an answer left behind, then closes it; its errors do not matter any more.
void Discard(http::Response& res) {
  if (!res.body) return;
  if (res.contentLength == -1 || res.contentLength <= kDrainLimit) {
    char buf[1024];
    int64_t left = kDrainLimit;
    while (left > 0) {
      Result<size_t> got = res.body->Read(buf, static_cast<size_t>(std::min<int64_t>(left, sizeof buf)));
      if (!got || *got == 0) break;
      left -= static_cast<int64_t>(*got);
    }
  }
  (void)res.body->Close();
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether a redirect asks for a GET of its target in place of the request: a 303 always (the answer is elsewhere),
// a 301 or 302 only after a POST, as the web has always read them; an update (PUT, PATCH, DELETE) stays the update
// it was, since a GET in its place would end the command as if it had been made.
bool TurnsIntoGet(int status, std::string_view method) {
  if (status == 303) return method != "HEAD";
  return (status == 301 || status == 302) && method == "POST";
}

// The request a hop sends: the credential of its URL's user information made a header of its own, so that the log
// below lists it (masked) and every credential that goes out is one the request shows; the transport is handed the
// URL without it. A request that already carries a credential sends that one, as it would have.
std::shared_ptr<http::Request> WithUserInfoAsHeader(std::shared_ptr<http::Request> req) {
  std::optional<UserInfoSplit> info = SplitUserInfo(req->url);
  if (!info) return req;
  auto sent = std::make_shared<http::Request>(*req);
  sent->url = std::move(info->url);
  if (!sent->header.Has("Authorization")) {
    sent->header.Set("Authorization", "Basic " + base64::Encode(info->user + ":" + info->password));
  }
  return sent;
}

// A chain of hops under way: each answer either ends it or names the next request.
class RedirectChain {
 public:
  // Every hop is made from the first request as it stands now: the clients below may change what they are given
  // (the debug log swaps a body it has read for a copy).
  explicit RedirectChain(std::shared_ptr<http::Request> req)
      : first_(req),
        firstHeader_(req->header),
        firstMethod_(req->method.empty() ? "GET" : req->method),
        replay_(ReplayOf(first_)),
        hasBody_(replay_.present),
        req_(std::move(req)) {}

  // The request of the hop to send now, as it goes out.
  std::shared_ptr<http::Request> Hop() {
    method_ = req_->method.empty() ? "GET" : req_->method;
    mayLeaveTwice_ = req_->mayLeaveTwice;
    // A relative Location keeps the user information of the URL it is read against, as the next hop's credential.
    url_ = req_->url;
    return WithUserInfoAsHeader(std::move(req_));
  }

  // What the hop sent brought: the chain's end (the answer, or why it failed), or none when the next hop is ready.
  std::optional<Result<std::shared_ptr<http::Response>>> Answered(Result<std::shared_ptr<http::Response>> got) {
    if (!got || !*got) return got;
    std::shared_ptr<http::Response> res = std::move(*got);
    if (!IsRedirect(res->statusCode)) return res;
    // An answer that names no target is the caller's to read.
    const std::string location = res->header.Get("Location");
    if (location.empty()) return res;

    auto fail = [&](std::string_view hopURL, const Error& cause) {
      Discard(*res);
      return Fail(http::URLError(firstMethod_, hopURL, cause));
    };
    Result<std::string> target = ResolveURLReference(url_, location);
    if (!target) {
      return fail(url_, NewError("failed to parse Location header " + Quote(MaskURLSecrets(location)) + ": " +
                                 target.error().Text()));
    }
    const bool toGet = TurnsIntoGet(res->statusCode, method_);
    const std::string nextMethod = toGet ? "GET" : method_;
    const bool withBody = hasBody_ && !toGet && res->statusCode != 303;
    if (withBody && !replay_.fill) {
      return fail(url_, http::CannotSendBodyAgain(
                            Format("the %d redirect to %s", res->statusCode, Quote(MaskURLSecrets(*target))),
                            replay_.readOnce));
    }
    if (sent_ >= kMaxRedirectRequests) return fail(location, NewError("stopped after 10 redirects"));
    // Only the web's own schemes are followed, and only to a named host.
    const std::string scheme = ParseURL(*target).map([](const URLParts& u) { return u.scheme; }).value_or("");
    if (scheme != "http" && scheme != "https") {
      return fail(url_, NewError("redirect to " + Quote(MaskURLSecrets(*target)) + ": unsupported protocol scheme " +
                                 Quote(scheme)));
    }
    if (!URLHasHost(*target)) {
      return fail(url_, NewError("redirect to " + Quote(MaskURLSecrets(*target)) + ": http: no Host in request URL"));
    }
    Discard(*res);

    leftOrigin_ = leftOrigin_ || !SameOrigin(first_->url, *target);
    auto next = std::make_shared<http::Request>();
    next->method = nextMethod;
    next->url = std::move(*target);
    for (const auto& [name, values] : firstHeader_.Fields()) {
      if (leftOrigin_ && StaysAtOrigin(name)) continue;
      if (replay_.present && !withBody && DescribesBody(name)) continue;
      for (const std::string& v : values) next->header.Add(name, v);
    }
    if (withBody) replay_.fill(*next);
    next->context = first_->context;
    next->operation = first_->operation;
    // A hop that keeps the method is the same call; one turned into a GET is a read, as its method says.
    if (!toGet) next->mayLeaveTwice = mayLeaveTwice_;
    hasBody_ = withBody;
    req_ = std::move(next);
    ++sent_;
    return std::nullopt;
  }

 private:
  const std::shared_ptr<const http::Request> first_;
  const http::Header firstHeader_;
  const std::string firstMethod_;
  const BodyReplay replay_;
  bool leftOrigin_ = false;
  bool hasBody_;
  int sent_ = 1;
  std::shared_ptr<http::Request> req_;
  std::string method_, url_;
  std::optional<bool> mayLeaveTwice_;  // the hop's
};

// A chain of hops: each hop's exchange is started when the one before it ended.
class RedirectExchange final : public http::Exchange {
 public:
  RedirectExchange(http::Client& inner, std::shared_ptr<http::Request> req, bool whole)
      : inner_(inner), whole_(whole), chain_(std::move(req)), hop_(inner_.Start(chain_.Hop(), whole_)) {}
  bool Advance() override {
    while (!end_) {
      if (!hop_->Advance()) return false;
      end_ = chain_.Answered(hop_->Finish());
      if (!end_) hop_ = inner_.Start(chain_.Hop(), whole_);
    }
    return true;
  }
  Result<std::shared_ptr<http::Response>> Finish() override { return std::move(*end_); }
  std::optional<http::Clock::time_point> WakeAt() const override { return end_ ? std::nullopt : hop_->WakeAt(); }
  // Only the last hop's body is the answer's: a redirect's own bytes, taken from its hop, go nowhere.
  std::optional<http::BodyArrival> TakeArrived() override {
    if (end_) return std::nullopt;
    std::optional<http::BodyArrival> taken = hop_->TakeArrived();
    if (taken && taken->status >= 300 && taken->status < 400) return std::nullopt;
    return taken;
  }

 private:
  http::Client& inner_;
  const bool whole_;
  RedirectChain chain_;
  std::unique_ptr<http::Exchange> hop_;
  std::optional<Result<std::shared_ptr<http::Response>>> end_;
};

}  // namespace

std::unique_ptr<http::Exchange> RedirectClient::Start(std::shared_ptr<http::Request> req, bool whole) {
  if (!Inner) return http::Answered(Fail(NewError("redirect client has no inner client")));
  if (!req) return Inner->Start(std::move(req), whole);
  return std::make_unique<RedirectExchange>(*Inner, std::move(req), whole);
}

bool RedirectClient::Poll(http::Clock::time_point until, std::span<const int> wakeFds) {
  return Inner != nullptr && Inner->Poll(until, wakeFds);
}

}  // namespace vorn::client
