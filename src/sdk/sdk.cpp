// Building the SDK root, its options, the hook runs and the per-call options.
#include "sdk/sdk.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "base/gofmt.h"
#include "http/transport.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/response.h"
#include "sdk/utils/tags.h"

namespace vorn::sdk {

namespace {

constexpr std::string_view kServers[] = {"https://api.vorn.dev"};

// An exchange bounded by a limit of its own, whose cancel travels with the response body and runs when the body
// is read to its end or closed, or at once when there is no answer.
class TimeLimitedExchange final : public http::Exchange {
 public:
  TimeLimitedExchange(std::unique_ptr<http::Exchange> inner, std::function<void()> cancel)
      : inner_(std::move(inner)), cancel_(std::move(cancel)) {}
  ~TimeLimitedExchange() override {
    if (cancel_) cancel_();
  }
  bool Advance() override { return inner_->Advance(); }
  Result<std::shared_ptr<http::Response>> Finish() override {
    Result<std::shared_ptr<http::Response>> res = inner_->Finish();
    std::function<void()> cancel = std::exchange(cancel_, nullptr);
    if (!res || !*res) {
      cancel();
      return res;
    }
    (*res)->body = std::make_shared<utils::bodyWithCancel>((*res)->body ? (*res)->body : http::MemoryBody(""), cancel);
    return res;
  }
  std::optional<http::Clock::time_point> WakeAt() const override { return inner_->WakeAt(); }
  std::optional<http::BodyArrival> TakeArrived() override { return inner_->TakeArrived(); }

 private:
  std::unique_ptr<http::Exchange> inner_;
  std::function<void()> cancel_;
};

// Bounds each exchange, body included, by a fixed limit.
class TimeLimitedClient final : public HTTPClient {
 public:
  TimeLimitedClient(std::chrono::nanoseconds limit, http::NetworkSettings network)
      : limit_(limit), network_(std::move(network)) {}
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool whole) override {
    auto [ctx, cancel] = req->context.WithTimeout(limit_);
    req->context = ctx;
    // The transport is loaded on the first request only, so commands that send nothing do not
    // pay for it.
    if (transport_ == nullptr) transport_ = http::TransportFor(http::PhaseBoundedOptions(limit_, network_));
    return std::make_unique<TimeLimitedExchange>(transport_->Start(std::move(req), whole), std::move(cancel));
  }
  bool Poll(http::Clock::time_point until, std::span<const int> wakeFds) override {
    return transport_ != nullptr && transport_->Poll(until, wakeFds);
  }

 private:
  std::chrono::nanoseconds limit_;
  http::NetworkSettings network_;
  std::shared_ptr<http::Client> transport_;  // the transport of these limits, once a request was started
};

}  // namespace

std::span<const std::string_view> ServerList() { return kServers; }

std::string DefaultUserAgent() {
  return Format("mintforge-sdk/cpp %s %s %s vorn/sdk", kSDKVersion, kGenVersion, kOpenAPIDocVersion);
}

std::pair<std::string, std::optional<std::map<std::string, std::string>>> SDKConfiguration::GetServerDetails() const {
  if (!ServerURL.empty()) return {ServerURL, std::nullopt};
  return {ServerList.at(static_cast<size_t>(ServerIndex)), std::nullopt};
}

// ---- Hooks ------------------------------------------------------------------------------------

SDKConfiguration Hooks::SDKInit(SDKConfiguration config) const { return config; }

Result<std::shared_ptr<http::Request>> Hooks::BeforeRequest(const BeforeRequestContext&,
                                                            std::shared_ptr<http::Request> req) const {
  return req;
}

Result<std::shared_ptr<http::Response>> Hooks::AfterSuccess(const AfterSuccessContext&,
                                                            std::shared_ptr<http::Response> res) const {
  return res;
}

std::pair<std::shared_ptr<http::Response>, Error> Hooks::AfterError(const AfterErrorContext&,
                                                                    std::shared_ptr<http::Response> res,
                                                                    Error err) const {
  return {res, err};
}

// ---- Per-call options ---------------------------------------------------------------------------

const Error& ErrUnsupportedOption() {
  static const Error err = NewError("unsupported option");
  return err;
}

Option WithSkipDeserialization() {
  return [](Options& o, std::span<const std::string_view> supported) -> Result<void> {
    if (!utils::Contains(supported, SupportedOptionSkipDeserialization)) return Fail(ErrUnsupportedOption());
    o.SkipDeserialization = true;
    return {};
  };
}

Option WithSetHeaders(std::map<std::string, std::string> headers) {
  return [headers = std::move(headers)](Options& o, std::span<const std::string_view>) -> Result<void> {
    o.SetHeaders = headers;
    return {};
  };
}

Option WithMayLeaveTwice(bool may) {
  return [may](Options& o, std::span<const std::string_view>) -> Result<void> {
    o.MayLeaveTwice = may;
    return {};
  };
}

// ---- The root -----------------------------------------------------------------------------------

Vorn New(std::initializer_list<SDKOption> options) {
  Vorn sdk;
  sdk.SDKVersion = std::string(kSDKVersion);
  SDKConfiguration& c = sdk.sdkConfiguration_;
  c.UserAgent = DefaultUserAgent();
  c.SDKVersion = std::string(kSDKVersion);
  c.GenVersion = std::string(kGenVersion);
  c.OpenAPIDocVersion = std::string(kOpenAPIDocVersion);
  for (std::string_view s : ServerList()) c.ServerList.emplace_back(s);
  const auto hooks = std::make_shared<const Hooks>();
  sdk.hooks_ = hooks;
  for (const SDKOption& opt : options) opt(sdk);
  if (!c.Client) c.Client = DefaultClient();
  sdk.sdkConfiguration_ = hooks->SDKInit(std::move(sdk.sdkConfiguration_));
  return sdk;
}

SDKOption WithServerURL(std::string serverURL) {
  return [serverURL = std::move(serverURL)](Vorn& sdk) { sdk.sdkConfiguration_.ServerURL = serverURL; };
}

SDKOption WithServerIndex(int serverIndex) {
  return [serverIndex](Vorn& sdk) {
    if (serverIndex < 0 || static_cast<size_t>(serverIndex) >= sdk.sdkConfiguration_.ServerList.size()) {
      // Callers check the range first; reaching this is a programming error.
      std::fprintf(stderr, "%s\n", Format("server index %d out of range", serverIndex).c_str());
      std::abort();
    }
    sdk.sdkConfiguration_.ServerIndex = serverIndex;
  };
}

SDKOption WithClient(std::shared_ptr<HTTPClient> client) {
  return [client = std::move(client)](Vorn& sdk) { sdk.sdkConfiguration_.Client = client; };
}

SDKOption WithSecurity(const utils::TypeDesc& type, utils::Value security) {
  return [&type, security = std::move(security)](Vorn& sdk) {
    sdk.sdkConfiguration_.Security = utils::AsSecuritySource(type, security);
  };
}

SDKOption WithTimeout(std::chrono::nanoseconds timeout) {
  return [timeout](Vorn& sdk) { sdk.sdkConfiguration_.Timeout = timeout; };
}

std::shared_ptr<HTTPClient> DefaultClient() {
  static const std::shared_ptr<HTTPClient> client = NewDefaultClient({});
  return client;
}

std::shared_ptr<HTTPClient> NewDefaultClient(const http::NetworkSettings& network) {
  return std::make_shared<TimeLimitedClient>(std::chrono::seconds(60), network);
}

}  // namespace vorn::sdk
