// The operating system's keyring behind a three-operation interface; on Linux the Secret Service over D-Bus,
// reached through libsecret loaded on first use so that commands that never need it do not pay for it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/process.h"

namespace vorn::config {

// A keyring holding one secret per (service, user).
class KeyringBackend {
 public:
  virtual ~KeyringBackend() = default;
  virtual Error Delete(std::string_view service, std::string_view user) = 0;
  virtual Result<std::string> Get(std::string_view service, std::string_view user) = 0;
  virtual Error Set(std::string_view service, std::string_view user, std::string_view secret) = 0;
  // Where the keyring is looked for, as a person would give it (the session bus's address); empty where there is no
  // such place, or none was found.
  virtual std::string Address() const { return {}; }
};

// The error a keyring reports for an entry it does not hold; compare with Is.
const Error& ErrKeyringNotFound();
// What the errors of a keyring wrap when it holds the entry but keeps it locked (reading, replacing or removing it
// would need the person to unlock the keychain first); compare with Is.
const Error& ErrKeyringLocked();
// What the errors of a keyring that is not there at all wrap (no session bus, or no Secret Service on it), as
// opposed to one that is there and fails (locked, denied, no answer in time); compare with Is.
const Error& ErrKeyringAbsent();

// A D-Bus conversation that hangs must not hang the command: every call of defaultKeyring gives up after this.
inline constexpr std::chrono::milliseconds kKeyringCallTimeout{3000};

// The Secret Service. Entries are generic secrets with the attributes "service" and "username", read whole,
// whatever bytes they hold. A missing entry is ErrKeyringNotFound(); no session bus, or a bus without the service,
// wraps ErrKeyringAbsent(); an entry (for Set: the default collection) that is locked and that the service will
// not unlock without asking the person wraps ErrKeyringLocked(), and no password prompt is ever shown; a service
// that fails or a call that outlives kKeyringCallTimeout is an error of its own.
//
// The session bus is the one vars name (DBUS_SESSION_BUS_ADDRESS), else a socket of this user's where the session puts
// it ($XDG_RUNTIME_DIR/bus, else /run/user/<uid>/bus). The library reads the address from the process's environment:
// the first keyring to call hands it the address so found, once for the process.
class defaultKeyring final : public KeyringBackend {
 public:
  explicit defaultKeyring(const Variables& vars);
  std::string Address() const override { return address_; }
  Error Delete(std::string_view service, std::string_view user) override;
  Result<std::string> Get(std::string_view service, std::string_view user) override;
  Error Set(std::string_view service, std::string_view user, std::string_view secret) override;

 private:
  std::string address_;  // empty: no session bus was found
};

}  // namespace vorn::config
