// The redirect-following client: resolving a Location, choosing the next hop's method, body and headers, and the
// failures of a chain, worded as the transport words its own (the method and the URL, then the cause).
#include "client/redirect.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/filecontent.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "sdk/utils/body.h"

namespace vorn::client {

namespace {

constexpr size_t npos = std::string_view::npos;

// How much of a hop's answer is read before it is closed, so that a short one leaves its connection reusable.
constexpr int64_t kDrainLimit = 2 << 10;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

struct URLParts {
  std::string scheme;  // lower case; empty in a relative reference
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
};

struct Origin {
  std::string scheme, host;
  std::string port;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// The authority's host and port; the port is empty when none is written.
std::pair<std::string_view, std::string_view> SplitHostPort(std::string_view authority) {
  if (size_t at = authority.rfind('@'); at != npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == npos) return {authority, {}};
    std::string_view rest = authority.substr(close + 1);
    return {authority.substr(0, close + 1), rest.starts_with(':') ? rest.substr(1) : std::string_view()};
  }
  size_t colon = authority.rfind(':');
  if (colon == npos) return {authority, {}};
  return {authority.substr(0, colon), authority.substr(colon + 1)};
}

// The reason a reference does not parse, as the URL reader words it.
Error ParseError(std::string_view ref, std::string_view why) {
  return NewError("parse " + Quote(MaskURLSecrets(ref)) + ": " + std::string(why));
}

Result<URLParts> ParseReference(std::string_view text) {
  std::string_view s = text;
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return Fail(ParseError(text, "net/url: invalid control character in URL"));
    }
  }
  s = s.substr(0, s.find('#'));
  URLParts u;
  if (!s.empty() && IsAlpha(s[0])) {
    size_t i = 1;
    while (i < s.size() && (IsAlpha(s[i]) || IsDigit(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.')) ++i;
    if (i < s.size() && s[i] == ':') {
      u.scheme = ToLowerASCII(s.substr(0, i));
      s.remove_prefix(i + 1);
    }
  } else if (s.starts_with(':')) {
    return Fail(ParseError(text, "missing protocol scheme"));
  }
  // Without a scheme, a ":" in the first segment would be read as one.
  if (u.scheme.empty() && s.substr(0, s.find_first_of("/?")).find(':') != npos) {
    return Fail(ParseError(text, "first path segment in URL cannot contain colon"));
  }
  if (s.starts_with("//")) {
    s.remove_prefix(2);
    size_t end = std::min(s.find_first_of("/?"), s.size());
    u.hasAuthority = true;
    u.authority = std::string(s.substr(0, end));
    s.remove_prefix(end);
    std::string_view port = SplitHostPort(u.authority).second;
    if (!std::all_of(port.begin(), port.end(), IsDigit)) {
      return Fail(ParseError(text, "invalid port " + Quote(":" + std::string(port)) + " after host"));
    }
  }
  size_t q = s.find('?');
  u.path = std::string(s.substr(0, q));
  if (q != npos) {
    u.hasQuery = true;
    u.query = std::string(s.substr(q + 1));
  }
  for (size_t i = s.find('%'); i != npos; i = s.find('%', i + 1)) {
    if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) {
      return Fail(ParseError(text, "invalid URL escape " + Quote(s.substr(i, 3))));
    }
  }
  return u;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  auto popSegment = [&out] {
    size_t slash = out.rfind('/');
    out.erase(slash == npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      popSegment();
    } else if (in == "/..") {
      in = "/";
      popSegment();
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      size_t end = std::min(in.find('/', in.starts_with('/') ? 1 : 0), in.size());
      out.append(in.substr(0, end));
      in.remove_prefix(end);
    }
  }
  return out;
}

// Escapes the bytes a request line cannot carry as they are; escapes already written stay.
std::string EscapeUnsafe(std::string_view s, bool query) {
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/%[]";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsAlpha(c) || IsDigit(c) || kKept.find(c) != npos || (query && c == '?')) {
      out += c;
    } else {
      out += Format("%%%02X", static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string Compose(const URLParts& u) {
  std::string out = u.scheme + ":";
  if (u.hasAuthority) out += "//" + u.authority;
  out += EscapeUnsafe(u.path, false);
  if (u.hasQuery) out += "?" + EscapeUnsafe(u.query, true);
  return out;
}

std::optional<Origin> OriginOf(std::string_view url) {
  Result<URLParts> u = ParseReference(url);
  if (!u || u->scheme.empty() || !u->hasAuthority) return std::nullopt;
  auto [host, port] = SplitHostPort(u->authority);
  Origin o{u->scheme, ToLowerASCII(host), std::string(port)};
  if (o.port.empty()) o.port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
  return o;
}

// "Get", "Post": the method as the failure of an exchange names it.
std::string Operation(std::string_view method) {
  if (method.empty()) return "Get";
  std::string op(1, method[0]);
  op += ToLowerASCII(method.substr(1));
  return op;
}

Error HopError(std::string_view method, std::string_view url, const Error& cause) {
  return WrapWithText(Operation(method) + " " + Quote(MaskURLSecrets(url)) + ": " + cause.Text(), {cause});
}

// Headers the next hop must not carry to another origin: the credential, cookies and whatever the -H masking rule
// calls secret.
bool StaysAtOrigin(std::string_view name) {
  return EqualFoldASCII(name, "Authorization") || EqualFoldASCII(name, "Cookie") || EqualFoldASCII(name, "Cookie2") ||
         EqualFoldASCII(name, "Www-Authenticate") || EqualFoldASCII(name, "Host") || IsSecretHeaderName(name);
}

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
      next.bodyBytes = *req->bodyBytes;
      next.body = http::MemoryBody(*req->bodyBytes);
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
  } else if (auto pipe = std::dynamic_pointer_cast<const PipeContent>(req->body)) {
    r.readOnce = "it was read from " + pipe->Path() + " as it was sent";
  } else if (parts) {
    r.readOnce = "a part of it was read from a pipe as it was sent";
  } else {
    r.readOnce = "it was read as it was sent";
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

}  // namespace

Result<std::string> resolveReference(std::string_view base, std::string_view ref) {
  Result<URLParts> b = ParseReference(base);
  if (!b) return Fail(b.error());
  Result<URLParts> r = ParseReference(ref);
  if (!r) return Fail(r.error());
  URLParts t;
  if (!r->scheme.empty()) {
    t = std::move(*r);
    t.path = RemoveDotSegments(t.path);
  } else if (r->hasAuthority) {
    t = std::move(*r);
    t.scheme = b->scheme;
    t.path = RemoveDotSegments(t.path);
  } else {
    t.scheme = b->scheme;
    t.hasAuthority = b->hasAuthority;
    t.authority = b->authority;
    if (r->path.empty()) {
      t.path = b->path;
      t.hasQuery = r->hasQuery || b->hasQuery;
      t.query = r->hasQuery ? r->query : b->query;
    } else {
      if (r->path.starts_with('/')) {
        t.path = RemoveDotSegments(r->path);
      } else if (b->hasAuthority && b->path.empty()) {
        t.path = RemoveDotSegments("/" + r->path);
      } else {
        t.path = RemoveDotSegments(b->path.substr(0, b->path.rfind('/') + 1) + r->path);
      }
      t.hasQuery = r->hasQuery;
      t.query = r->query;
    }
  }
  return Compose(t);
}

bool sameOrigin(std::string_view a, std::string_view b) {
  std::optional<Origin> x = OriginOf(a);
  std::optional<Origin> y = OriginOf(b);
  return x && y && *x == *y;
}

Result<std::shared_ptr<http::Response>> RedirectClient::Do(std::shared_ptr<http::Request> req) {
  if (!Inner) return Fail(NewError("redirect client has no inner client"));
  if (!req) return Inner->Do(std::move(req));
  // Every hop is made from the first request as it stands now: the clients below may change what they are given
  // (the debug log swaps a body it has read for a copy).
  const std::shared_ptr<const http::Request> first = req;
  const http::Header firstHeader = req->header;
  const std::string firstMethod = req->method.empty() ? "GET" : req->method;
  const BodyReplay replay = ReplayOf(first);

  bool leftOrigin = false;
  bool hasBody = replay.present;
  for (int sent = 1;; ++sent) {
    const std::string method = req->method.empty() ? "GET" : req->method;
    const std::string url = req->url;
    Result<std::shared_ptr<http::Response>> got = Inner->Do(std::move(req));
    if (!got || !*got) return got;
    std::shared_ptr<http::Response> res = std::move(*got);
    if (!IsRedirect(res->statusCode)) return res;
    // An answer that names no target is the caller's to read.
    const std::string location = res->header.Get("Location");
    if (location.empty()) return res;

    auto fail = [&](std::string_view hopURL, const Error& cause) {
      Discard(*res);
      return Fail(HopError(firstMethod, hopURL, cause));
    };
    Result<std::string> target = resolveReference(url, location);
    if (!target) {
      return fail(url, NewError("failed to parse Location header " + Quote(MaskURLSecrets(location)) + ": " +
                                target.error().Text()));
    }
    const bool repeat = res->statusCode == 307 || res->statusCode == 308;
    std::string nextMethod = method;
    if (!repeat && method != "GET" && method != "HEAD") nextMethod = "GET";
    const bool withBody = repeat && hasBody;
    if (withBody && !replay.fill) {
      return fail(url, NewError(Format("cannot send the request body again for the %d redirect to %s: %s",
                                       res->statusCode, Quote(MaskURLSecrets(*target)), replay.readOnce)));
    }
    if (sent >= kMaxRedirectRequests) return fail(location, NewError("stopped after 10 redirects"));
    // Only the web's own schemes are followed, and only to a named host.
    const std::string scheme = ParseReference(*target).map([](const URLParts& u) { return u.scheme; }).value_or("");
    if (scheme != "http" && scheme != "https") {
      return fail(url, NewError("redirect to " + Quote(MaskURLSecrets(*target)) + ": unsupported protocol scheme " +
                                Quote(scheme)));
    }
    if (std::optional<Origin> origin = OriginOf(*target); !origin || origin->host.empty()) {
      return fail(url, NewError("redirect to " + Quote(MaskURLSecrets(*target)) + ": http: no Host in request URL"));
    }
    Discard(*res);

    leftOrigin = leftOrigin || !sameOrigin(first->url, *target);
    auto next = std::make_shared<http::Request>();
    next->method = nextMethod;
    next->url = std::move(*target);
    for (const auto& [name, values] : firstHeader.Fields()) {
      if (leftOrigin && StaysAtOrigin(name)) continue;
      if (replay.present && !withBody && DescribesBody(name)) continue;
      for (const std::string& v : values) next->header.Add(name, v);
    }
    if (withBody) replay.fill(*next);
    next->context = first->context;
    next->operation = first->operation;
    hasBody = withBody;
    req = std::move(next);
  }
}

}  // namespace vorn::client
