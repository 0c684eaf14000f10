// State the tool server hands its clients and reads back from them later (a waiting task's id, a confirmation's
// state), sealed with AES-256-GCM so that a client can neither read nor change it, and bound to the caller it was
// made for. Every replica of a shared server reads the same key files, so any of them opens what another sealed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::mcp {

// A key is the first 32 bytes of its file.
inline constexpr size_t kStateKeySize = 32;

// The keys state is sealed with: the first seals, every one opens, so that a new key can be put first while the ids
// the old one sealed are still in use.
class StateKeys {
 public:
  StateKeys() = default;
  // keys: each of kStateKeySize bytes, the one that seals first.
  explicit StateKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }

  // prefix and the base64url (no padding) of a fresh nonce, the sealed text and its tag; the prefix is
  // authenticated with it, so that a state of one kind never opens as another. An error when there is no key, or the
  // system's cipher library cannot be loaded.
  Result<std::string> Seal(std::string_view prefix, std::string_view plain) const;
  // What a key of these sealed under the prefix; none for any other text, changed by as much as one bit.
  std::optional<std::string> Open(std::string_view prefix, std::string_view sealed) const;

 private:
  std::vector<std::string> keys_;
};

// The first kStateKeySize bytes of a key file. Refused, saying why, when it cannot be read, is no regular file, may be
// read or changed by group or others, or is shorter.
Result<std::string> ReadStateKeyFile(const std::string& path);
// The key files of --state-key, in the order given.
Result<StateKeys> ReadStateKeyFiles(std::span<const std::string> paths);

// The file of the key a server started without --state-key seals with: <home>/.config/vorn/mcp-state.key.
std::string ConfigStateKeyPath(const std::string& home);
// That key, made of random bytes with mode 0600 when there is none yet: written under a name of its own and linked
// into place, so that of two servers starting at once both read the one that got there first. Refused as a key file
// is.
Result<std::string> ConfigStateKey(const std::string& home);

// Whom a sealed state belongs to: the caller of a shared server by its name in the callers file (empty: the one
// person the server serves), and the profile whose credential its calls go with (empty: the unnamed configuration's).
struct StateOwner {
  std::string caller;
  std::string profile;

  friend bool operator==(const StateOwner&, const StateOwner&) = default;
};

// What the sources of one server process share to seal and open state: the keys, and the confirmations this process
// let through, each remembered until it would have expired anyway.
class StateSeal {
 public:
  // The keys given (--state-key), read at start.
  explicit StateSeal(StateKeys keys) : keys_(std::move(keys)), loaded_(true) {}
  // Keys loaded when first used (the configuration directory's). When load fails, a key of this process alone seals
  // from then on, and warn is told why, once: what it seals is read by no later process.
  StateSeal(std::function<Result<StateKeys>()> load, std::function<void(const std::string& why)> warn)
      : load_(std::move(load)), warn_(std::move(warn)) {}

  const StateKeys& keys();
  Result<std::string> Seal(std::string_view prefix, std::string_view plain) { return keys().Seal(prefix, plain); }
  std::optional<std::string> Open(std::string_view prefix, std::string_view sealed) {
    return keys().Open(prefix, sealed);
  }

  // The most unexpired confirmations one process remembers: beyond them a confirmation is refused rather than let
  // through unremembered.
  static constexpr size_t kSpentMost = 65536;
  enum class Spent : uint8_t { kNow, kBefore, kFull };
  // Spends the confirmation of this nonce, which expires at expiresMs: kNow the first time, kBefore after that (until
  // it expires), kFull when as many unexpired ones are remembered as may be.
  Spent Spend(std::string_view nonce, int64_t expiresMs, int64_t nowMs);

 private:
  StateKeys keys_;
  bool loaded_ = false;
  std::function<Result<StateKeys>()> load_;
  std::function<void(const std::string&)> warn_;
  std::set<std::string, std::less<>> spent_;           // the nonces
  std::multimap<int64_t, std::string_view> expiries_;  // each nonce of spent_ by its expiry, the soonest first
};

}  // namespace vorn::mcp
