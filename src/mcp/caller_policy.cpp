// A caller's policy: its entry's keys over the server's flags, judged by the flags' own rules; the endpoint's query,
// which only takes away; and the limits each caller is held to on its own.
#include "mcp/caller_policy.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/urlescape.h"
#include "clierrors/clierrors.h"
#include "config/config.h"
#include "http/http.h"
#include "mcp/catalogue.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kReadOnly = "read-only";
constexpr std::string_view kAllowWrites = "allow-writes";
constexpr std::string_view kAllowDestructive = "allow-destructive";
constexpr std::string_view kConfirmWrites = "confirm-writes";
constexpr std::string_view kConfirmDestructive = "confirm-destructive";
constexpr std::string_view kToolsets = "toolsets";
constexpr std::string_view kTools = "tools";
constexpr std::string_view kOnBehalfOf = "on-behalf-of";

std::string BareName(std::string_view key) { return std::string(key); }

// ---- the entry ----

// How an entry's refusal names a guard's key: as the entry spells it where the entry gives it (or nothing gives it:
// the entry is where to give it), as the server's flag where the entry leaves it to that flag.
KeyNamer EntryNamer(const CallSettings& server, const CallerPolicy& entry) {
  return [&server, &entry](std::string_view key) {
    const auto named = [key](bool byEntry, bool byServer) {
      return !byEntry && byServer ? FlagName(key) : BareName(key);
    };
    if (key == kReadOnly) return named(entry.readOnly.has_value(), server.readOnly);
    if (key == kAllowWrites) return named(entry.allowWrites.has_value(), server.allowWrites);
    if (key == kAllowDestructive) return named(entry.allowDestructive.has_value(), server.allowDestructive);
    if (key == kConfirmWrites) return named(entry.confirmWrites.has_value(), server.confirmWrites);
    if (key == kConfirmDestructive) return named(entry.confirmDestructive.has_value(), server.confirmDestructive);
    return BareName(key);
  };
}

Error EntryProfile(const CallerPolicy& entry, CallerSettings& out) {
  if (!entry.profile) return {};
  if (!config::ValidProfileName(*entry.profile)) {
    return NewError(
        Format("invalid value %s for profile: a profile name is letters, digits, \"-\", \"_\" and \".\" "
               "(not first), at most %d characters",
               QuoteEchoed(*entry.profile), static_cast<int64_t>(config::kProfileNameMost)));
  }
  out.profile = *entry.profile;
  return {};
}

// Each item of a list may itself be a comma-separated list, as the flag's value is.
std::vector<std::string> ListItems(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    for (std::string& one : SplitList(item)) out.push_back(std::move(one));
  }
  return out;
}

// toolsets and tools: an entry that gives either names its whole selection. An empty one is refused, as the flags'
// are: left empty, the caller would be offered every tool through the meta-tools.
Error EntrySelection(const CallerPolicy& entry, ServerSettings& s) {
  if (!entry.toolsets && !entry.tools) return {};
  s.toolsets.clear();
  s.tools.clear();
  s.all = false;
  if (entry.toolsets) {
    s.toolsets = ListItems(*entry.toolsets);
    if (s.toolsets.empty()) {
      return NewError(Format("invalid value for %s: empty; give group paths such as agents,llm.batches", kToolsets));
    }
  }
  if (entry.tools) {
    for (const std::string& glob : *entry.tools) {
      if (TrimSpace(glob).empty()) return NewError(Format("invalid value for %s: empty; give a glob", kTools));
      s.tools.emplace_back(TrimSpace(glob));
    }
    if (s.tools.empty()) return NewError(Format("invalid value for %s: empty; give a glob", kTools));
  }
  return {};
}

Error EntryAllowance(std::string_view key, const std::optional<Allowance>& given, bool& allowed,
                     std::vector<std::string>& toolsets) {
  if (!given) return {};
  allowed = given->allowed;
  toolsets.clear();
  if (!allowed || given->toolsets.empty()) return {};
  toolsets = ListItems(given->toolsets);
  if (toolsets.empty()) {
    return NewError(
        Format("invalid value for %s: empty; give group paths such as agents,llm.batches, or true for every one", key));
  }
  return {};
}

Error EntryGuards(const CallerPolicy& entry, const CallSettings& server, CallSettings& c) {
  if (entry.readOnly) c.readOnly = *entry.readOnly;
  if (entry.confirmWrites) c.confirmWrites = *entry.confirmWrites;
  if (entry.confirmDestructive) c.confirmDestructive = *entry.confirmDestructive;
  if (Error err = EntryAllowance(kAllowWrites, entry.allowWrites, c.allowWrites, c.writeToolsets)) return err;
  if (Error err =
          EntryAllowance(kAllowDestructive, entry.allowDestructive, c.allowDestructive, c.destructiveToolsets)) {
    return err;
  }
  const KeyNamer name = EntryNamer(server, entry);
  if (Error err = GuardsRefusal(c, name)) return err;
  auto destructive = DestructiveToolsets(c, name);
  if (!destructive) return destructive.error();
  c.destructiveToolsets = std::move(*destructive);
  return {};
}

bool SetsOnBehalfOfHeader(const settings::RunSettings& run) {
  if (!run.headers || !*run.headers) return false;
  const auto& headers = **run.headers;
  return std::any_of(headers.begin(), headers.end(),
                     [](const auto& header) { return EqualFoldASCII(header.first, kOnBehalfOfHeader); });
}

Error EntryOnBehalfOf(const CallerPolicy& entry, ServerSettings& s, bool& subject) {
  if (!entry.onBehalfOfSubject && !entry.onBehalfOf) return {};
  if (entry.onBehalfOfSubject) {
    subject = true;
    s.calls.onBehalfOf.clear();
  } else {
    const std::string& id = *entry.onBehalfOf;
    if (id.empty())
      return NewError(Format("invalid value for %s: empty; give the end user's id, or subject", kOnBehalfOf));
    if (!http::ValidHeaderValue(id)) {
      return NewError(Format("invalid value for %s: a header value cannot hold CR, LF or NUL", kOnBehalfOf));
    }
    s.calls.onBehalfOf = id;
  }
  if (SetsOnBehalfOfHeader(s.run)) {
    return NewError(
        Format("-H %s cannot be used with %s: both set the same header", Quote(kOnBehalfOfHeader), kOnBehalfOf));
  }
  return {};
}

Error EntryLimits(const CallerPolicy& entry, ServerSettings& s) {
  if (entry.inFlight) {
    if (*entry.inFlight < 1 || *entry.inFlight > kInFlightMost) {
      return NewError(Format("invalid argument %s for in-flight: 1 to %d calls under way at once",
                             Quote(Format("%d", *entry.inFlight)), kInFlightMost));
    }
    s.inFlight = *entry.inFlight;
  }
  if (entry.rate) {
    if (!std::isfinite(*entry.rate) || *entry.rate <= 0) {
      return NewError(
          Format("invalid argument %s for rate: more than 0 calls a second", Quote(Format("%v", *entry.rate))));
    }
    s.rate = *entry.rate;
  }
  if (entry.maxAnswer) {
    if (*entry.maxAnswer == 0) return NewError("invalid argument \"0\" for max-answer: at least 1 byte");
    s.calls.maxAnswer = *entry.maxAnswer;
  }
  return {};
}

// What tools/list offers the caller, as the server works it out for itself.
Error Selected(bool entryTools, CallerSettings& out) {
  const ServerSettings& s = out.settings;
  out.selected = !s.toolsets.empty() || !s.tools.empty() || s.all;
  out.listed.clear();
  if (!out.selected) return {};
  auto chosen = SelectTools(s.toolsets, s.tools, s.all, !s.calls.filesRootReal.empty(),
                            entryTools ? BareName(kTools) : FlagName(kTools));
  if (!chosen) return chosen.error();
  out.listed = std::move(*chosen);
  return {};
}

// ---- the query ----

// What the endpoint's query asks for, decoded; a key given bare holds what its flag does given bare.
struct QueryAsks {
  std::vector<std::string> toolsets, tools;
  std::optional<std::string> readOnly, allowWrites, allowDestructive;
};

Error QueryRefusal(std::string text) { return NewError("the endpoint's query: " + std::move(text)); }

Result<QueryAsks> ReadQuery(std::string_view query) {
  QueryAsks asked;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    const std::optional<std::string> key = QueryUnescape(piece.substr(0, eq));
    if (!key) return Fail(QueryRefusal("a key holds a malformed percent escape"));
    std::optional<std::string> value;
    if (eq != std::string_view::npos) {
      value = QueryUnescape(piece.substr(eq + 1));
      if (!value)
        return Fail(QueryRefusal(Format("the value of %s holds a malformed percent escape", QuoteEchoed(*key))));
    }
    if (*key == kToolsets || *key == kTools) {
      std::vector<std::string> items = SplitList(value.value_or(""));
      if (items.empty()) {
        return Fail(QueryRefusal(
            *key == kToolsets ? Format("invalid value for %s: empty; give group paths such as agents,llm.batches", *key)
                              : Format("invalid value for %s: empty; give a glob", *key)));
      }
      std::vector<std::string>& into = *key == kToolsets ? asked.toolsets : asked.tools;
      into.insert(into.end(), items.begin(), items.end());
      continue;
    }
    std::optional<std::string>* single = *key == kReadOnly           ? &asked.readOnly
                                         : *key == kAllowWrites      ? &asked.allowWrites
                                         : *key == kAllowDestructive ? &asked.allowDestructive
                                                                     : nullptr;
    if (single == nullptr) {
      return Fail(
          QueryRefusal(Format("%s is not a key it takes: it narrows only toolsets, tools, read-only, "
                              "allow-writes and allow-destructive",
                              QuoteEchoed(*key))));
    }
    if (single->has_value()) return Fail(QueryRefusal(Format("%s is given twice", *key)));
    *single = std::string(TrimSpace(value.value_or(*key == kReadOnly ? "true" : "all")));
  }
  return asked;
}

Error Widens(std::string_view asked, std::string_view where) {
  return QueryRefusal(Format("%s would widen the caller's policy, where %s", asked, where));
}

std::string WritesWhere(const CallSettings& c) {
  if (!c.allowWrites) return "the caller may not write";
  return "the caller may write only in " + Join(c.writeToolsets, ",");
}

std::string DestructiveWhere(const CallSettings& c) {
  if (!c.allowDestructive) return "no destructive call of the caller may send";
  return "the caller's destructive calls may send only in " + Join(c.destructiveToolsets, ",");
}

// The toolsets in both a and b (each empty: every one).
std::vector<std::string> Overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::vector<std::string> out;
  for (const auto* from : {&a, &b}) {
    const std::vector<std::string>& other = from == &a ? b : a;
    for (const std::string& t : *from) {
      if (WithinToolsets(t, other) && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
  }
  return out;
}

void WritesOff(CallSettings& c) {
  c.allowWrites = c.allowDestructive = c.confirmDestructive = false;
  c.writeToolsets.clear();
  c.destructiveToolsets.clear();
}

// An allowance's value in the query: false (none), true or all (every toolset; for destructive calls, every one where
// writes may), or toolsets, each one there is.
Result<std::optional<std::vector<std::string>>> QueryAllowance(std::string_view key, const std::string& value) {
  if (value == "false") return std::optional<std::vector<std::string>>();
  if (value == "true" || value == "all") return std::optional<std::vector<std::string>>(std::vector<std::string>{});
  std::vector<std::string> toolsets = SplitList(value);
  if (toolsets.empty()) {
    return Fail(QueryRefusal(Format(
        "invalid value for %s: empty; give group paths such as agents,llm.batches, or true for every one", key)));
  }
  for (const std::string& t : toolsets) {
    if (!IsToolset(t)) return Fail(QueryRefusal(Format("invalid value for %s: %s", key, UnknownToolset("toolset", t))));
  }
  return std::optional<std::vector<std::string>>(std::move(toolsets));
}

Error NarrowReadOnly(const QueryAsks& asked, CallSettings& c) {
  if (!asked.readOnly) return {};
  if (*asked.readOnly == "false") {
    return c.readOnly ? Widens("read-only=false", "the caller is read-only") : Error();
  }
  if (*asked.readOnly != "true") {
    return QueryRefusal(Format("invalid value %s for read-only: give true or false", QuoteEchoed(*asked.readOnly)));
  }
  for (const auto& [key, value] :
       {std::pair{kAllowWrites, &asked.allowWrites}, std::pair{kAllowDestructive, &asked.allowDestructive}}) {
    if (*value && **value != "false") return QueryRefusal(Format("%s cannot be used with %s", kReadOnly, key));
  }
  WritesOff(c);
  c.confirmWrites = false;
  c.readOnly = true;
  return {};
}

Error NarrowWrites(const QueryAsks& asked, CallSettings& c) {
  if (!asked.allowWrites) return {};
  auto toolsets = QueryAllowance(kAllowWrites, *asked.allowWrites);
  if (!toolsets) return toolsets.error();
  if (!*toolsets) {
    WritesOff(c);
    return {};
  }
  const std::string askedText = Format("%s=%s", kAllowWrites, *asked.allowWrites);
  if (!c.allowWrites) return Widens(askedText, WritesWhere(c));
  if ((*toolsets)->empty()) return c.writeToolsets.empty() ? Error() : Widens(askedText, WritesWhere(c));
  for (const std::string& t : **toolsets) {
    if (!WithinToolsets(t, c.writeToolsets)) return Widens(askedText, WritesWhere(c));
  }
  // Destructive calls go on only where writes still may.
  if (c.allowDestructive) {
    c.destructiveToolsets = Overlap(c.destructiveToolsets, **toolsets);
    if (c.destructiveToolsets.empty()) c.allowDestructive = false;
  }
  c.writeToolsets = std::move(**toolsets);
  return {};
}

// caller: the destructive calls the caller's own settings allow, which the query may only take from.
Error NarrowDestructive(const QueryAsks& asked, const CallSettings& caller, CallSettings& c) {
  if (!asked.allowDestructive) return {};
  auto toolsets = QueryAllowance(kAllowDestructive, *asked.allowDestructive);
  if (!toolsets) return toolsets.error();
  if (!*toolsets) {
    c.allowDestructive = false;
    c.destructiveToolsets.clear();
    return {};
  }
  const std::string askedText = Format("%s=%s", kAllowDestructive, *asked.allowDestructive);
  if (!caller.allowDestructive || !c.allowWrites) return Widens(askedText, DestructiveWhere(c));
  // Bare: wherever writes may, which the caller's destructive calls must reach already.
  const std::vector<std::string>& wanted = (*toolsets)->empty() ? c.writeToolsets : **toolsets;
  if (wanted.empty() && !caller.destructiveToolsets.empty()) return Widens(askedText, DestructiveWhere(caller));
  for (const std::string& t : wanted) {
    if (!WithinToolsets(t, caller.destructiveToolsets)) return Widens(askedText, DestructiveWhere(caller));
  }
  c.allowDestructive = true;
  c.destructiveToolsets = wanted;
  auto destructive = DestructiveToolsets(c, BareName);
  if (!destructive) return QueryRefusal(destructive.error().Text());
  c.destructiveToolsets = std::move(*destructive);
  return {};
}

// toolsets and tools: only of what the caller is offered already; a toolset or glob that selects none of it is
// refused, since the host's entry that asks for it is wrong.
Error NarrowSelection(const QueryAsks& asked, CallerSettings& out) {
  if (asked.toolsets.empty() && asked.tools.empty()) return {};
  const bool filesRoot = !out.settings.calls.filesRootReal.empty();
  auto chosen = SelectTools(asked.toolsets, asked.tools, false, filesRoot, BareName(kTools));
  if (!chosen) return QueryRefusal(chosen.error().Text());
  const std::vector<const Tool*> offered = out.selected ? out.listed : OfferableTools(filesRoot);
  const auto reaches = [&offered](const auto& selects) { return std::any_of(offered.begin(), offered.end(), selects); };
  for (const std::string& toolset : asked.toolsets) {
    if (!reaches([&toolset](const Tool* t) { return InToolset(*t, toolset); })) {
      return QueryRefusal(Format("toolset %s is not offered to this caller", Quote(toolset)));
    }
  }
  for (const std::string& glob : asked.tools) {
    if (!reaches([&glob](const Tool* t) { return GlobMatches(glob, t->name); })) {
      return QueryRefusal(Format("tools %s matches no tool offered to this caller", Quote(glob)));
    }
  }
  const std::set<const Tool*> wanted(chosen->begin(), chosen->end());
  out.listed.clear();
  for (const Tool* t : offered) {
    if (wanted.count(t) != 0) out.listed.push_back(t);
  }
  out.selected = true;
  out.settings.toolsets = asked.toolsets;
  out.settings.tools = asked.tools;
  out.settings.all = false;
  return {};
}

}  // namespace

Result<CallerSettings> EntrySettings(const ServerSettings& server, std::string_view caller, const CallerPolicy& entry) {
  CallerSettings out;
  out.settings = server;
  ServerSettings& s = out.settings;
  Error err = EntryProfile(entry, out);
  if (!err) err = EntrySelection(entry, s);
  if (!err) err = EntryGuards(entry, server.calls, s.calls);
  if (!err) err = EntryOnBehalfOf(entry, s, out.onBehalfOfSubject);
  if (!err) err = EntryLimits(entry, s);
  if (!err) err = Selected(entry.tools.has_value(), out);
  if (err) {
    const std::string text = caller.empty() ? err.Text() : Format("caller %s: %s", Quote(caller), err.Text());
    return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(NewError(text)), 2));
  }
  return out;
}

Result<CallerSettings> NarrowedBy(const CallerSettings& caller, std::string_view query) {
  auto asked = ReadQuery(query);
  if (!asked) return Fail(asked.error());
  CallerSettings out = caller;
  CallSettings& c = out.settings.calls;
  Error err = NarrowReadOnly(*asked, c);
  if (!err) err = NarrowWrites(*asked, c);
  if (!err) err = NarrowDestructive(*asked, caller.settings.calls, c);
  if (!err) err = NarrowSelection(*asked, out);
  // What only takes away holds by the guards' rules as what it took from did; checked all the same.
  if (!err) err = GuardsRefusal(c, BareName);
  if (err) return Fail(std::move(err));
  return out;
}

Result<CallerSettings> PolicyFor(const ServerSettings& server, const CallerPolicy& entry, std::string_view query,
                                 std::string_view caller) {
  auto settings = EntrySettings(server, caller, entry);
  if (!settings || query.empty()) return settings;
  return NarrowedBy(*settings, query);
}

Error WithSubject(CallSettings& calls, std::string_view subject) {
  if (subject.empty()) return NewError(Format("the caller's token names no subject to send as %s", kOnBehalfOfHeader));
  // A value a header cannot carry as it is: its control characters, and white space at its ends, which a reader
  // trims, so that the gateway would be told of another end user.
  const bool control = std::any_of(subject.begin(), subject.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return (b < 0x20 && b != '\t') || b == 0x7f;
  });
  const bool padded =
      subject.front() == ' ' || subject.front() == '\t' || subject.back() == ' ' || subject.back() == '\t';
  if (control || padded || !http::ValidHeaderValue(subject)) {
    return NewError(
        Format("the caller's token's subject cannot be sent as %s: a header value holds no control "
               "characters, nor white space at its ends",
               kOnBehalfOfHeader));
  }
  calls.onBehalfOf = std::string(subject);
  return {};
}

CallerLimits::CallerLimits(int inFlight, double rate)
    : inFlight_(std::max(1, inFlight)), rate_(rate > 0 ? rate : 0), burst_(std::max(1.0, rate_)), tokens_(burst_) {}

std::optional<std::chrono::seconds> CallerLimits::Admit(Clock::time_point now) {
  // When one of its requests will end is unknown: the soonest a client is told to come back.
  if (open_ >= inFlight_) return std::chrono::seconds(1);
  if (rate_ > 0) {
    if (filled_ && now > *filled_) {
      tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - *filled_).count() * rate_);
    }
    if (!filled_ || now > *filled_) filled_ = now;
    // A hair under a whole call is the sum's rounding, not a call too soon.
    constexpr double kRounding = 1e-9;
    if (tokens_ < 1 - kRounding) {
      const double wait = std::ceil((1 - tokens_) / rate_);
      return std::chrono::seconds(std::max<int64_t>(1, static_cast<int64_t>(std::min(wait, 86400.0))));
    }
    tokens_ = std::max(0.0, tokens_ - 1);
  }
  ++open_;
  return std::nullopt;
}

void CallerLimits::Release() {
  if (open_ > 0) --open_;
}

void CallerLimits::Bound(int inFlight, double rate) {
  inFlight_ = std::max(1, inFlight);
  rate_ = rate > 0 ? rate : 0;
  burst_ = std::max(1.0, rate_);
  tokens_ = std::min(tokens_, burst_);
}

}  // namespace vorn::mcp
