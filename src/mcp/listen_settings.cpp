// The shared tool server's flags, read and refused in the order a person fixes them in.
#include "mcp/listen_settings.h"

#include <arpa/inet.h>

#include <charconv>
#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "clierrors/clierrors.h"

namespace vorn::mcp {

namespace {

// Declares the shared server's flags and turns the ones given into a ListenSettings, or into the
// first refusal met. ReadListenSettings drives it: without --listen it yields no settings, and
// otherwise it runs the Read helpers one after another on a single ListenSettings. The address has
// to be read first, because the transport and callers checks ask IsLoopbackHost about its host. A
// helper whose flag was not given leaves its field as the struct initialises it, so defaults live
// there and not in the flags.
constexpr std::string_view kListenFlag = "listen";
constexpr std::string_view kPathFlag = "path";
constexpr std::string_view kCallersFlag = "callers";
constexpr std::string_view kTlsCertFlag = "tls-cert";
constexpr std::string_view kTlsKeyFlag = "tls-key";
constexpr std::string_view kBehindProxyFlag = "behind-proxy";
constexpr std::string_view kAllowedOriginsFlag = "allowed-origins";
constexpr std::string_view kOAuthIssuerFlag = "oauth-issuer";
constexpr std::string_view kOAuthJwksFlag = "oauth-jwks";
constexpr std::string_view kOAuthAudienceFlag = "oauth-audience";
constexpr std::string_view kStateKeyFlag = "state-key";
constexpr std::string_view kDrainTimeoutFlag = "drain-timeout";
constexpr std::string_view kAuditFlag = "audit";

// Every flag of the shared server but --listen itself, which each of them needs.
constexpr std::string_view kNeedListen[] = {kPathFlag,          kCallersFlag,        kTlsCertFlag,     kTlsKeyFlag,
                                            kBehindProxyFlag,   kAllowedOriginsFlag, kOAuthIssuerFlag, kOAuthJwksFlag,
                                            kOAuthAudienceFlag, kStateKeyFlag,       kDrainTimeoutFlag, kAuditFlag};

// Every refusal here is made through this, so all of them carry the same command line validation
// mark.
Error ListenRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

// None both for a flag the command does not declare and for one left unset, so callers need a
// single null check.
const cmdline::Flag* ListenGiven(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = cmd.LookupFlag(name);
  return f != nullptr && f->changed ? f : nullptr;
}

// An unset flag and a blank value both come back empty, so the pair and group checks below treat a
// blank value as not given.
std::string ListenGivenText(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = ListenGiven(cmd, name);
  return f != nullptr ? std::string(TrimSpace(f->StringValue())) : std::string();
}

// HOST:PORT, [IPV6]:PORT; the port 0 lets the system choose one.
Error ReadAddress(std::string_view text, ListenSettings& s) {
  const auto refused = [text](std::string_view why) {
    return ListenRefusal(Format("invalid value %s for --%s: %s", Quote(text), kListenFlag, why));
  };
  std::string_view host, port;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    // The size test comes before the index, so "[::1]" with nothing after the bracket is refused
    // without reading past the end. For "[::1]:8765" close is 4, the host is "::1" and the port
    // starts at 6.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return refused("give [ADDRESS]:PORT for an IPv6 address");
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // Splitting at the last colon lets a bare IPv6 address be recognised: "::1:8765" gives the
    // host "::1", which still holds a colon and is answered with the advice to use brackets.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return refused("give HOST:PORT (127.0.0.1:8765)");
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) return refused("give an IPv6 address in brackets: [::1]:8765");
  }
  if (host.empty()) return refused("the host is empty; give 127.0.0.1 for this machine alone");
  // Read into a type wider than the port, so 70000 is seen as a number and refused by the range
  // test rather than cut down. An unsigned from_chars takes no sign, so "-1" and "+80" fail, and
  // the end test refuses "80x".
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
    return refused("the port is a number from 0 to 65535");
  }
  // Written only once both parts have passed, which makes the narrowing to 16 bits lossless.
  s.host = std::string(host);
  s.port = static_cast<uint16_t>(value);
  return {};
}

Error ReadPath(const cmdline::Command& cmd, ListenSettings& s) {
  const cmdline::Flag* f = ListenGiven(cmd, kPathFlag);
  if (f == nullptr) return {};
  const std::string_view path = f->StringValue();
  // A query, a fragment, a percent escape or white space is refused, so the path is kept literally
  // with no decoding to do. The value is not trimmed: a leading space fails as well.
  const bool plain = path.starts_with('/') && path.find_first_of("?#% \t\r\n") == std::string_view::npos;
  if (!plain) return ListenRefusal(Format("invalid value %s for --%s: give a path such as /mcp", Quote(path), kPathFlag));
  // One trailing slash is dropped, so "/mcp/" and "/mcp" set the same path; "/" alone stays as it
  // is.
  s.path = std::string(path.size() > 1 && path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
  return {};
}

// Needs s.host, so it runs after ReadAddress. It settles whether the server speaks TLS itself,
// leaves that to a proxy, or may go without because only this machine reaches it.
Error ReadTransportSecurity(const cmdline::Command& cmd, ListenSettings& s) {
  s.tlsCert = ListenGivenText(cmd, kTlsCertFlag);
  s.tlsKey = ListenGivenText(cmd, kTlsKeyFlag);
  // True when exactly one of the two is given. The message names the given flag first: a key alone
  // reads "--tls-key needs --tls-cert".
  if (s.tlsCert.empty() != s.tlsKey.empty()) {
    return ListenRefusal(Format("--%s needs --%s", s.tlsCert.empty() ? kTlsKeyFlag : kTlsCertFlag,
                          s.tlsCert.empty() ? kTlsCertFlag : kTlsKeyFlag));
  }
  const cmdline::Flag* proxy = ListenGiven(cmd, kBehindProxyFlag);
  // The value counts, not just the flag's presence: --behind-proxy=false is the same as leaving it
  // out here.
  s.behindProxy = proxy != nullptr && proxy->BoolValue();
  if (s.behindProxy && s.tls()) {
    return ListenRefusal(Format("--%s cannot be used with --%s: the proxy in front ends TLS", kBehindProxyFlag,
                          kTlsCertFlag));
  }
  // Tokens cross the network in the clear on an address others reach, unless a proxy in front ends TLS.
  if (!IsLoopbackHost(s.host) && !s.tls() && !s.behindProxy) {
    return ListenRefusal(Format("--%s %s is reached from other machines: give --%s and --%s to serve HTTPS, or "
                          "--%s when a proxy in front ends TLS",
                          kListenFlag, s.host, kTlsCertFlag, kTlsKeyFlag, kBehindProxyFlag));
  }
  return {};
}

// Settles who may call: the callers file first, then the three OAuth flags, which are taken
// together or not at all and only beside a callers file.
Error ReadCallersAndOAuth(const cmdline::Command& cmd, ListenSettings& s) {
  if (const cmdline::Flag* f = ListenGiven(cmd, kCallersFlag)) {
    s.callersFile = f->StringValue();
    // An empty value is refused rather than read as no callers file, since that would mean serving
    // without asking who calls.
    if (s.callersFile.empty()) return ListenRefusal(Format("invalid value for --%s: empty; give a file", kCallersFlag));
  }
  // Without a callers file nobody is asked who they are: only this machine may reach the server.
  if (s.callersFile.empty() && !IsLoopbackHost(s.host)) {
    return ListenRefusal(Format("--%s %s needs --%s: without callers, the server serves only this machine "
                          "(listen on 127.0.0.1)",
                          kListenFlag, s.host, kCallersFlag));
  }
  s.oauthIssuer = ListenGivenText(cmd, kOAuthIssuerFlag);
  s.oauthJwks = ListenGivenText(cmd, kOAuthJwksFlag);
  s.oauthAudience = ListenGivenText(cmd, kOAuthAudienceFlag);
  // The order of this table is the order of the message: given becomes the first flag that has a
  // value, and missing lists the others that lack one. With only --oauth-audience set, the refusal
  // is "--oauth-audience needs --oauth-issuer and --oauth-jwks".
  const std::pair<std::string_view, const std::string*> oauth[] = {
      {kOAuthIssuerFlag, &s.oauthIssuer}, {kOAuthJwksFlag, &s.oauthJwks}, {kOAuthAudienceFlag, &s.oauthAudience}};
  std::string_view given;
  std::vector<std::string> missing;
  for (const auto& [flag, value] : oauth) {
    if (!value->empty() && given.empty()) given = flag;
    if (value->empty()) missing.push_back("--" + std::string(flag));
  }
  // None of the three given is a valid setup: no OAuth tokens are configured.
  if (given.empty()) return {};
  if (!missing.empty()) return ListenRefusal(Format("--%s needs %s", given, Join(missing, " and ")));
  if (s.callersFile.empty()) {
    return ListenRefusal(Format("--%s needs --%s: the callers file says which tokens' claims are whose", kOAuthIssuerFlag,
                          kCallersFlag));
  }
  return {};
}

// Splits the list at commas, trims each item and stops at the first malformed one. Empty items, as
// after a trailing comma, are passed over.
Error ReadOrigins(const cmdline::Command& cmd, ListenSettings& s) {
  const cmdline::Flag* f = ListenGiven(cmd, kAllowedOriginsFlag);
  if (f == nullptr) return {};
  std::string_view text = f->StringValue();
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view origin = TrimSpace(text.substr(0, comma));
    if (!origin.empty()) {
      const bool shaped = (origin.starts_with("http://") || origin.starts_with("https://")) &&
                          origin.find('/', origin.find("//") + 2) == std::string_view::npos;
      if (!shaped) {
        return ListenRefusal(Format("invalid value %s for --%s: an origin is SCHEME://HOST[:PORT], such as "
                              "https://agents.example.com",
                              Quote(origin), kAllowedOriginsFlag));
      }
      s.allowedOrigins.emplace_back(origin);
    }
    // Leaving here is what ends the loop: npos + 1 wraps to 0, so remove_prefix would take nothing
    // off and the last item would be read forever.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return {};
}

// A duration as every other of the program is written (30s, 1m30s); 0 cuts what is under way at once.
Error ReadDrainTimeout(const cmdline::Command& cmd, ListenSettings& s) {
  const cmdline::Flag* f = ListenGiven(cmd, kDrainTimeoutFlag);
  if (f == nullptr) return {};
  const std::string_view text = TrimSpace(f->StringValue());
  Result<Duration> d = ParseDuration(text);
  if (!d) {
    return ListenRefusal(
        Format("invalid value %s for --%s: give a duration such as 30s or 2m", Quote(text), kDrainTimeoutFlag));
  }
  // A negative duration such as -5s can parse, so the sign needs its own check; 0 passes.
  if (d->nanos < 0) {
    return ListenRefusal(Format("invalid value %s for --%s: a drain takes 0s or more", Quote(text), kDrainTimeoutFlag));
  }
  s.drainTimeout = std::chrono::nanoseconds(d->nanos);
  return {};
}

}  // namespace

// Judges the host as written and looks no name up, so a name other than localhost counts as
// reachable from elsewhere even if it resolves to this machine. That is the stricter answer: it
// makes TLS or a proxy, and a callers file, required.
bool IsLoopbackHost(std::string_view host) {
  if (EqualFoldASCII(host, "localhost")) return true;
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

// The string flags are declared with empty defaults, so the defaults their help names must agree
// with what ListenSettings starts with. A flag added here also needs its place in kNeedListen and
// a reader in ReadListenSettings, or it is accepted without effect.
void DeclareListenFlags(cmdline::FlagSet& flags) {
  // Puts a flag in the shared server's help section and hands it back, so a further annotation can
  // be chained; a null flag is passed through, which is why the callers test the result.
  const auto in = [](cmdline::Flag* f) {
    if (f != nullptr) f->SetAnnotation(cmdline::kFlagHelpSectionAnnotation, {kSharedServerHelpSection});
    return f;
  };
  in(flags.String(kListenFlag, "", "",
                  "Serve over HTTP at `HOST:PORT` (127.0.0.1:8765; port 0: any free one) instead of standard input "
                  "and output: protocol revision 2026-07-28"));
  in(flags.String(kPathFlag, "", "", "The endpoint's `PATH` (default /mcp)"));
  if (cmdline::Flag* f = in(flags.String(kCallersFlag, "", "",
                                         "Serve the callers this YAML `FILE` lists (chmod 600), each by its token, "
                                         "each held to its own policy; without it, one caller on a loopback address"))) {
    // The empty lead says the flag's whole value is a file path, with no prefix such as "@" before
    // it.
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
  if (cmdline::Flag* f = in(flags.String(kTlsCertFlag, "", "", "Serve HTTPS with this certificate chain `FILE` (PEM)"))) {
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
  if (cmdline::Flag* f = in(flags.String(kTlsKeyFlag, "", "", "The certificate's private key `FILE` (PEM)"))) {
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
  in(flags.Bool(kBehindProxyFlag, "", false,
                "A proxy in front ends TLS: serve plain HTTP on an address others reach"));
  in(flags.String(kAllowedOriginsFlag, "", "",
                  "Take requests from web pages of these `ORIGINS` (https://app.example.com,...); a request from "
                  "any other page is refused"));
  in(flags.String(kOAuthIssuerFlag, "", "", "Take OAuth access tokens (JWT) of this issuer `URL`"));
  in(flags.String(kOAuthJwksFlag, "", "", "The issuer's signing keys: a JWKS `FILE` or https URL"));
  in(flags.String(kOAuthAudienceFlag, "", "", "This server's resource `URI`, the audience its tokens must name"));
  // An array flag, so each repetition adds one file and their order is kept.
  if (cmdline::Flag* f = in(flags.StringArray(kStateKeyFlag, "", {},
                                              "Seal task ids and confirmations with the first 32 bytes of this key "
                                              "`FILE` (chmod 600), which every replica reads; repeat it to rotate: the "
                                              "first seals, each opens"))) {
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
  in(flags.String(kDrainTimeoutFlag, "", "",
                  "After SIGTERM, how long the requests under way may take to end (`DURATION`, default 30s); what "
                  "remains then is cut"));
  if (cmdline::Flag* f = in(flags.String(kAuditFlag, "", "",
                                         "Append the audit log, one JSON line a request received, to this `FILE` "
                                         "(made 0600) instead of standard error"))) {
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
}

// Tells only that the flag was given, not that its value is valid; ReadListenSettings checks that.
bool Listens(const cmdline::Command& cmd) { return ListenGiven(cmd, kListenFlag) != nullptr; }

// Three outcomes: an empty optional when the server is to use standard input and output, filled
// settings when it listens, or an error holding the first refusal.
Result<std::optional<ListenSettings>> ReadListenSettings(const cmdline::Command& cmd) {
  const cmdline::Flag* listen = ListenGiven(cmd, kListenFlag);
  if (listen == nullptr) {
    // A flag that would have no effect without --listen is refused rather than ignored. Being
    // given is enough, so --behind-proxy=false is refused too, and with several the first in the
    // table's order is named.
    for (std::string_view name : kNeedListen) {
      if (ListenGiven(cmd, name) != nullptr) return Fail(ListenRefusal(Format("--%s needs --%s", name, kListenFlag)));
    }
    return std::optional<ListenSettings>();
  }
  // Filled step by step and returned only when every step has passed, so a refusal never hands out
  // half-read settings.
  ListenSettings s;
  if (Error err = ReadAddress(TrimSpace(listen->StringValue()), s)) return Fail(std::move(err));
  if (Error err = ReadPath(cmd, s)) return Fail(std::move(err));
  if (Error err = ReadTransportSecurity(cmd, s)) return Fail(std::move(err));
  if (Error err = ReadCallersAndOAuth(cmd, s)) return Fail(std::move(err));
  if (Error err = ReadOrigins(cmd, s)) return Fail(std::move(err));
  if (const cmdline::Flag* keys = ListenGiven(cmd, kStateKeyFlag)) {
    // The files keep their command line order, because the first key is the one that seals. A
    // blank entry refuses the whole set rather than being skipped, which would let the next key
    // take its place.
    for (const std::string& file : keys->StringArrayValue()) {
      if (TrimSpace(file).empty()) {
        return Fail(ListenRefusal(Format("invalid value for --%s: empty; give a file", kStateKeyFlag)));
      }
      s.stateKeys.push_back(file);
    }
  }
  if (Error err = ReadDrainTimeout(cmd, s)) return Fail(std::move(err));
  if (const cmdline::Flag* f = ListenGiven(cmd, kAuditFlag)) {
    s.auditFile = f->StringValue();
    // An empty name is refused because an empty auditFile is also what an unset flag leaves, and
    // the help gives standard error for that case.
    if (s.auditFile.empty()) {
      return Fail(ListenRefusal(Format("invalid value for --%s: empty; give a file", kAuditFlag)));
    }
  }
  return std::optional<ListenSettings>(std::move(s));
}

}  // namespace vorn::mcp
