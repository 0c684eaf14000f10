// The SDK root: configuration, SDK options, the hook registry and the per-call options every call takes.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/version.h"
#include "http/http.h"
#include "http/transport.h"
#include "sdk/utils/security.h"

namespace vorn::sdk {

using HTTPClient = http::Client;

inline constexpr std::string_view kSDKVersion = kVersion;
inline constexpr std::string_view kGenVersion = "2.938.0";
inline constexpr std::string_view kOpenAPIDocVersion = "1.0.0";

// The known servers; without a server URL, ServerIndex picks one of them.
std::span<const std::string_view> ServerList();

// Retry settings: they can be held but nothing sets or reads them; no call is ever retried.
namespace retry {
struct BackoffStrategy {
  int64_t InitialInterval = 0;
  int64_t MaxInterval = 0;
  double Exponent = 0;
  int64_t MaxElapsedTime = 0;
};
struct Config {
  std::string Strategy;
  std::optional<BackoffStrategy> Backoff;
  bool RetryConnectionErrors = false;
};
}  // namespace retry

struct SDKConfiguration {
  std::shared_ptr<HTTPClient> Client;
  utils::SecuritySource Security;
  std::string ServerURL;
  int ServerIndex = 0;
  std::vector<std::string> ServerList;
  std::string UserAgent;
  std::string SDKVersion;
  std::string GenVersion;
  std::string OpenAPIDocVersion;
  std::optional<retry::Config> RetryConfig;
  std::optional<std::chrono::nanoseconds> Timeout;

  // ServerURL when set, else the listed server at ServerIndex; server variables are always none.
  std::pair<std::string, std::optional<std::map<std::string, std::string>>> GetServerDetails() const;
};

// The value of User-Agent: product token, SDK version, generator version, API document version,
// package path.
std::string DefaultUserAgent();

// ---- Hooks ----------------------------------------------------------------------------------

class Vorn;

struct HookContext {
  const Vorn* SDK = nullptr;
  SDKConfiguration SDKConfig;
  std::string BaseURL;
  http::Context Context = http::Context::Background();
  std::string OperationID;
  std::optional<std::vector<std::string>> OAuth2Scopes;
  utils::SecuritySource SecuritySource;
};
struct BeforeRequestContext {
  HookContext hookCtx;
};
struct AfterSuccessContext {
  HookContext hookCtx;
};
struct AfterErrorContext {
  HookContext hookCtx;
};

// The four hook points of a call. This system registers no hook, so every run passes its input through.
class Hooks {
 public:
  SDKConfiguration SDKInit(SDKConfiguration config) const;
  Result<std::shared_ptr<http::Request>> BeforeRequest(const BeforeRequestContext& ctx,
                                                       std::shared_ptr<http::Request> req) const;
  Result<std::shared_ptr<http::Response>> AfterSuccess(const AfterSuccessContext& ctx,
                                                       std::shared_ptr<http::Response> res) const;
  std::pair<std::shared_ptr<http::Response>, Error> AfterError(const AfterErrorContext& ctx,
                                                               std::shared_ptr<http::Response> res, Error err) const;
};

// ---- Per-call options -----------------------------------------------------------------------

// A media-type list sent verbatim as Accept.
using AcceptHeaderEnum = std::string;

struct Options {
  std::optional<std::string> ServerURL;
  std::optional<retry::Config> Retries;  // never read
  std::optional<std::chrono::nanoseconds> Timeout;
  std::optional<AcceptHeaderEnum> AcceptHeaderOverride;
  std::optional<std::string> URLOverride;  // never read
  std::map<std::string, std::string> SetHeaders;
  std::optional<bool> SkipDeserialization;
  std::optional<bool> MayLeaveTwice;  // the request's mayLeaveTwice; none: as its method says
};

// Edits the call's options; gets the names of the options the operation supports.
using Option = std::function<Result<void>(Options&, std::span<const std::string_view> supported)>;

// The error an option gives on an operation that does not support it: "unsupported option".
const Error& ErrUnsupportedOption();

// Leave a JSON success body unread; "unsupported option" unless "skipDeserialization" is supported.
Option WithSkipDeserialization();
// Extra request headers, replacing any earlier map.
Option WithSetHeaders(std::map<std::string, std::string> headers);
// Whether the request may go out again after a send that may have reached the gateway, as the operation's kind says
// (http::Request::mayLeaveTwice); every operation takes it.
Option WithMayLeaveTwice(bool may);

// ---- The root -------------------------------------------------------------------------------

class Vorn;
using SDKOption = std::function<void(Vorn&)>;

class Vorn {
 public:
  std::string SDKVersion;

  const SDKConfiguration& sdkConfiguration() const { return sdkConfiguration_; }
  const Hooks& hooks() const { return *hooks_; }

 private:
  friend Vorn New(std::initializer_list<SDKOption> options);
  friend SDKOption WithServerURL(std::string serverURL);
  friend SDKOption WithServerIndex(int serverIndex);
  friend SDKOption WithClient(std::shared_ptr<HTTPClient> client);
  friend SDKOption WithSecurity(const utils::TypeDesc& type, utils::Value security);
  friend SDKOption WithTimeout(std::chrono::nanoseconds timeout);

  SDKConfiguration sdkConfiguration_;
  std::shared_ptr<const Hooks> hooks_;
};

// Builds the root: options in order, the 60-second client when none was given, then the
// SDK-init hooks. Never fails.
Vorn New(std::initializer_list<SDKOption> options = {});

SDKOption WithServerURL(std::string serverURL);
// Aborts with "server index %d out of range" for an index outside the server list; callers check.
SDKOption WithServerIndex(int serverIndex);
SDKOption WithClient(std::shared_ptr<HTTPClient> client);
// The security record (of type type, the SDK-wide Security record) as a static source.
SDKOption WithSecurity(const utils::TypeDesc& type, utils::Value security);
SDKOption WithTimeout(std::chrono::nanoseconds timeout);

// The client used when none is given: every request, its body included, is bounded by 60 s; direct connections
// and the system's roots.
std::shared_ptr<HTTPClient> DefaultClient();
// The same client with the process's proxy and certificate settings.
std::shared_ptr<HTTPClient> NewDefaultClient(const http::NetworkSettings& network);

}  // namespace vorn::sdk
