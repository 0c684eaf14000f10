// The Secret Service through libsecret's synchronous calls, each run on a worker thread that the caller waits for
// only so long: a bus that accepts a connection and then says nothing must not hang the command. Entries are
// found with their locked state, so that a locked keychain is told apart from one without the entry, and secrets
// are read with their length, so that a NUL inside one is seen rather than ending it.
#include "config/keyring.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/gofmt.h"
#include "base/library.h"
#include "base/urlescape.h"

namespace vorn::config {

namespace {

// The few libsecret and GLib types the calls take, laid out as their headers declare them; the headers
// themselves would pull the whole of GLib into this file for no more than this.
struct GErrorC {
  uint32_t domain;
  int code;
  char* message;
};

struct SchemaAttribute {
  const char* name;
  int type;  // 0: string
};

struct Schema {
  const char* name;
  int flags;
  SchemaAttribute attributes[32];
  int reserved;
  void* reserved1;
  void* reserved2;
  void* reserved3;
  void* reserved4;
  void* reserved5;
  void* reserved6;
  void* reserved7;
};

constexpr int kSchemaDontMatchName = 1 << 1;

// Generic secrets keyed by service and user, the attributes other tools on the desktop use for the same thing.
const Schema kSchema = {
    "org.freedesktop.Secret.Generic", kSchemaDontMatchName, {{"service", 0}, {"username", 0}, {nullptr, 0}}};

struct GListC {
  void* data;
  GListC* next;
  GListC* prev;
};

struct SecretApi {
  int (*store)(const Schema*, const char* collection, const char* label, const char* password, void* cancellable,
               GErrorC**, ...);
  void* (*serviceGet)(int flags, void* cancellable, GErrorC**);
  void* (*attributesBuild)(const Schema*, ...);
  void (*hashTableUnref)(void*);
  GListC* (*search)(void* service, const Schema*, void* attributes, int flags, void* cancellable, GErrorC**);
  void (*listFree)(GListC*);
  int (*itemGetLocked)(void* item);
  void* (*itemGetSecret)(void* item);
  int (*itemLoadSecret)(void* item, void* cancellable, GErrorC**);
  int (*itemDelete)(void* item, void* cancellable, GErrorC**);
  const char* (*valueGet)(void* value, size_t* length);
  void (*valueUnref)(void* value);
  void* (*collectionForAlias)(void* service, const char* alias, int flags, void* cancellable, GErrorC**);
  int (*collectionGetLocked)(void* collection);
  const char* (*proxyObjectPath)(void* proxy);
  const char* (*proxyName)(void* proxy);
  void* (*proxyConnection)(void* proxy);
  void* (*proxyCall)(void* proxy, const char* method, void* parameters, int flags, int timeoutMs, void* cancellable,
                     GErrorC**);
  void* (*connectionCall)(void* connection, const char* busName, const char* path, const char* interface,
                          const char* method, void* parameters, const void* replyType, int flags, int timeoutMs,
                          void* cancellable, GErrorC**);
  void* (*variantNew)(const char* format, ...);
  void (*variantGet)(void* variant, const char* format, ...);
  void (*variantUnref)(void* variant);
  void (*strfreev)(char** strings);
  void* (*cancellableNew)();
  void (*cancellableCancel)(void*);
  void (*objectUnref)(void*);
  void (*errorFree)(GErrorC*);
  void* (*busGet)(int busType, void* cancellable, GErrorC**);
  uint32_t (*ioErrorQuark)();
  uint32_t (*dbusErrorQuark)();
  uint32_t (*secretErrorQuark)();
};

// libsecret's flag and error values, as its headers number them.
constexpr int kServiceOpenSession = 1 << 1;
constexpr int kSearchAll = 1 << 1;
constexpr int kSearchLoadSecrets = 1 << 3;
constexpr int kCollectionNone = 0;
constexpr int kSecretErrorIsLocked = 2;

// The few GIO error codes the calls tell apart, as gioenums.h numbers them.
constexpr int kBusTypeSession = 2;
constexpr int kIOErrorPermissionDenied = 14;
constexpr int kIOErrorCancelled = 19;
constexpr int kIOErrorTimedOut = 24;
constexpr int kDBusErrorServiceUnknown = 2;
constexpr int kDBusErrorNameHasNoOwner = 3;
constexpr int kDBusErrorSpawnFirst = 23;  // SPAWN_EXEC_FAILED .. SPAWN_NO_MEMORY: the service could not be started
constexpr int kDBusErrorSpawnLast = 34;

using Loaded = LoadedFunctions<SecretApi>;

constexpr const char* kSecretLib = "libsecret-1.so.0";

const Loaded& LoadedSecret() {
  static const Loaded loaded = LoadFunctions<SecretApi>(
      kSecretLib, RTLD_NOW | RTLD_LOCAL, std::string("secret service: ") + kSecretLib,
      [](const std::string& why) {
        return NewError(std::string("secret service: cannot load ") + kSecretLib + ": " + why);
      },
      // dlsym on the library's handle also finds the GLib symbols of its dependencies.
      [](SymbolBinder& bind, SecretApi& api) {
        bind(api.store, "secret_password_store_sync");
        bind(api.serviceGet, "secret_service_get_sync");
        bind(api.attributesBuild, "secret_attributes_build");
        bind(api.hashTableUnref, "g_hash_table_unref");
        bind(api.search, "secret_service_search_sync");
        bind(api.listFree, "g_list_free");
        bind(api.itemGetLocked, "secret_item_get_locked");
        bind(api.itemGetSecret, "secret_item_get_secret");
        bind(api.itemLoadSecret, "secret_item_load_secret_sync");
        bind(api.itemDelete, "secret_item_delete_sync");
        bind(api.valueGet, "secret_value_get");
        bind(api.valueUnref, "secret_value_unref");
        bind(api.collectionForAlias, "secret_collection_for_alias_sync");
        bind(api.collectionGetLocked, "secret_collection_get_locked");
        bind(api.proxyObjectPath, "g_dbus_proxy_get_object_path");
        bind(api.proxyName, "g_dbus_proxy_get_name");
        bind(api.proxyConnection, "g_dbus_proxy_get_connection");
        bind(api.proxyCall, "g_dbus_proxy_call_sync");
        bind(api.connectionCall, "g_dbus_connection_call_sync");
        bind(api.variantNew, "g_variant_new");
        bind(api.variantGet, "g_variant_get");
        bind(api.variantUnref, "g_variant_unref");
        bind(api.strfreev, "g_strfreev");
        bind(api.cancellableNew, "g_cancellable_new");
        bind(api.cancellableCancel, "g_cancellable_cancel");
        bind(api.objectUnref, "g_object_unref");
        bind(api.errorFree, "g_error_free");
        bind(api.busGet, "g_bus_get_sync");
        bind(api.ioErrorQuark, "g_io_error_quark");
        bind(api.dbusErrorQuark, "g_dbus_error_quark");
        bind(api.secretErrorQuark, "secret_error_get_quark");
      });
  return loaded;
}

// A GLib error as ours; absent marks an error that means there is no keychain to talk to at all.
Error FromGError(const SecretApi& api, GErrorC* err, bool absent) {
  std::string text = std::string("secret service: ") + (err->message ? err->message : "unknown error");
  api.errorFree(err);
  if (absent) return WrapWithText(std::move(text), {ErrKeyringAbsent()});
  return NewError(std::move(text));
}

// An error of a call made on the bus: the bus has no Secret Service when the name is unknown, has no owner, or
// its service could not be started; anything else (locked, denied, ...) is a keychain that is there.
Error FromCallError(const SecretApi& api, GErrorC* err) {
  if (err->domain == api.secretErrorQuark() && err->code == kSecretErrorIsLocked) {
    std::string text = std::string("secret service: ") + (err->message ? err->message : "locked");
    api.errorFree(err);
    return WrapWithText(std::move(text), {ErrKeyringLocked()});
  }
  const bool noService = err->domain == api.dbusErrorQuark() &&
                         (err->code == kDBusErrorServiceUnknown || err->code == kDBusErrorNameHasNoOwner ||
                          (err->code >= kDBusErrorSpawnFirst && err->code <= kDBusErrorSpawnLast));
  return FromGError(api, err, noService);
}

// The session bus, held while a call runs on it. No session bus found (no address, nothing listening there, an
// address that does not parse) means no keychain; a bus we may not use or that does not answer in time is one
// that cannot be reached.
class SessionBus {
 public:
  SessionBus(const SecretApi& api, void* cancellable) : api_(api) {
    GErrorC* gerr = nullptr;
    conn_ = api.busGet(kBusTypeSession, cancellable, &gerr);
    if (gerr == nullptr) return;
    const bool reachedSomething =
        gerr->domain == api.ioErrorQuark() &&
        (gerr->code == kIOErrorPermissionDenied || gerr->code == kIOErrorCancelled || gerr->code == kIOErrorTimedOut);
    err_ = FromGError(api, gerr, !reachedSomething);
  }
  ~SessionBus() {
    if (conn_ != nullptr) api_.objectUnref(conn_);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const Error& err() const { return err_; }

 private:
  const SecretApi& api_;
  void* conn_ = nullptr;
  Error err_;
};

// The Secret Service proxy with a session open for moving secrets, held while a call runs.
class Service {
 public:
  Service(const SecretApi& api, void* cancellable) : api_(api) {
    GErrorC* gerr = nullptr;
    proxy_ = api.serviceGet(kServiceOpenSession, cancellable, &gerr);
    if (gerr != nullptr) {
      if (proxy_ != nullptr) api.objectUnref(proxy_);
      proxy_ = nullptr;
      err_ = FromCallError(api, gerr);
    } else if (proxy_ == nullptr) {
      err_ = NewError("secret service: no connection to the service");
    }
  }
  ~Service() {
    if (proxy_ != nullptr) api_.objectUnref(proxy_);
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  const Error& err() const { return err_; }
  void* proxy() const { return proxy_; }

 private:
  const SecretApi& api_;
  void* proxy_ = nullptr;
  Error err_;
};

// The items of every collection, locked ones included, whose service and user attributes match.
class Matches {
 public:
  Matches(const SecretApi& api, void* service, void* cancellable, const std::string& serviceName,
          const std::string& user, int flags)
      : api_(api) {
    void* attributes = api.attributesBuild(&kSchema, "service", serviceName.c_str(), "username", user.c_str(), nullptr);
    GErrorC* gerr = nullptr;
    list_ = api.search(service, &kSchema, attributes, kSearchAll | flags, cancellable, &gerr);
    api.hashTableUnref(attributes);
    if (gerr != nullptr) err_ = FromCallError(api, gerr);
    for (GListC* l = list_; l != nullptr; l = l->next) items_.push_back(l->data);
  }
  ~Matches() {
    for (void* item : items_) api_.objectUnref(item);
    if (list_ != nullptr) api_.listFree(list_);
  }
  Matches(const Matches&) = delete;
  Matches& operator=(const Matches&) = delete;
  const Error& err() const { return err_; }
  const std::vector<void*>& items() const { return items_; }

 private:
  const SecretApi& api_;
  GListC* list_ = nullptr;
  std::vector<void*> items_;
  Error err_;
};

// The error of a keychain that stays locked, named as the user knows it.
Error LockedError(std::string_view keychain) {
  return WrapWithText(Format("secret service: %s is locked", keychain), {ErrKeyringLocked()});
}

// Asks the service to unlock the objects at paths where it can do that by itself, and returns the paths it
// unlocked. Where it would have to ask the person for a password, the prompt it offers is dismissed unshown: a
// dialog would outlive the bounded call that asked for it, and the person may not be at the display it opens on.
Result<std::vector<std::string>> UnlockWithoutPrompt(const SecretApi& api, void* service, void* cancellable,
                                                     const std::vector<std::string>& paths) {
  std::vector<const char*> objects;
  for (const std::string& p : paths) objects.push_back(p.c_str());
  objects.push_back(nullptr);
  GErrorC* gerr = nullptr;
  void* reply = api.proxyCall(service, "Unlock", api.variantNew("(^ao)", objects.data()), 0, -1, cancellable, &gerr);
  if (gerr != nullptr) return Fail(FromCallError(api, gerr));
  char** unlocked = nullptr;
  const char* prompt = nullptr;
  api.variantGet(reply, "(^ao&o)", &unlocked, &prompt);
  std::vector<std::string> done;
  for (char** u = unlocked; u != nullptr && *u != nullptr; ++u) done.emplace_back(*u);
  api.strfreev(unlocked);
  if (prompt != nullptr && std::strcmp(prompt, "/") != 0) {
    const char* name = api.proxyName(service);
    void* dismissed =
        api.connectionCall(api.proxyConnection(service), name ? name : "org.freedesktop.secrets", prompt,
                           "org.freedesktop.Secret.Prompt", "Dismiss", nullptr, nullptr, 0, -1, cancellable, &gerr);
    // The prompt ends with this connection anyway; a failed dismissal changes nothing for the caller.
    if (gerr != nullptr) api.errorFree(gerr);
    if (dismissed != nullptr) api.variantUnref(dismissed);
  }
  api.variantUnref(reply);
  return done;
}

// The locked ones among items, unlocked where the service can without a prompt; false for those that stay locked.
Result<std::vector<bool>> UnlockItems(const SecretApi& api, void* service, void* cancellable,
                                      const std::vector<void*>& items) {
  std::vector<bool> usable(items.size(), true);
  std::vector<std::string> locked;
  for (size_t i = 0; i < items.size(); ++i) {
    if (api.itemGetLocked(items[i])) {
      usable[i] = false;
      locked.emplace_back(api.proxyObjectPath(items[i]));
    }
  }
  if (locked.empty()) return usable;
  Result<std::vector<std::string>> unlocked = UnlockWithoutPrompt(api, service, cancellable, locked);
  if (!unlocked) return Fail(unlocked.error());
  for (size_t i = 0; i < items.size(); ++i) {
    if (usable[i]) continue;
    const std::string path = api.proxyObjectPath(items[i]);
    for (const std::string& u : *unlocked) usable[i] = usable[i] || u == path;
  }
  return usable;
}

// What one call hands back across the thread: the secret (for a lookup) or an error.
struct Outcome {
  std::string secret;
  Error err;
};

// State shared by the waiting caller and the worker; the worker may outlive the caller's wait.
struct Call {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  Outcome outcome;
};

// A program an agent host starts gets a few environment variables only (HOME, PATH and the like), never the session
// bus's address. Without one, the bus is looked for where the session puts it: $XDG_RUNTIME_DIR/bus, else
// /run/user/<uid>/bus, a socket of this user's. Empty when neither names a bus.
std::string SessionBusAddress(const Variables& vars) {
  if (std::string address = vars.Get("DBUS_SESSION_BUS_ADDRESS"); !address.empty()) return address;
  const std::string runtime = vars.Get("XDG_RUNTIME_DIR");
  const std::string path =
      runtime.starts_with('/') ? runtime + "/bus" : "/run/user/" + std::to_string(::getuid()) + "/bus";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return {};
  return "unix:path=" + PercentEscape(path, "-_/.\\*");
}

// GLib reads the bus's address from the process's environment, and nothing of ours does: the address found is put
// there once, before the first call starts a thread, so that what GLib reads is what the run's value says.
void HandBusToGLib(const std::string& address) {
  static std::once_flag once;
  std::call_once(once, [&address] {
    if (address.empty()) {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
  });
}

// Runs work(api, cancellable) on its own thread and waits at most kKeyringCallTimeout. On time-out the call is
// cancelled and left to end on its own; its answer is then dropped.
Outcome Bounded(const std::string& address, std::function<Outcome(const SecretApi&, void*)> work) {
  HandBusToGLib(address);
  const Loaded& lib = LoadedSecret();
  if (lib.err) return {{}, lib.err};
  const SecretApi& api = lib.api;
  void* cancellable = api.cancellableNew();
  auto call = std::make_shared<Call>();
  try {
    std::thread([call, cancellable, api = &api, work = std::move(work)] {
      Outcome out = work(*api, cancellable);
      std::lock_guard<std::mutex> lock(call->mu);
      call->outcome = std::move(out);
      call->done = true;
      api->objectUnref(cancellable);
      call->cv.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    api.objectUnref(cancellable);
    return {{}, NewError(std::string("secret service: cannot start the call: ") + e.what())};
  }

  std::unique_lock<std::mutex> lock(call->mu);
  if (call->cv.wait_for(lock, kKeyringCallTimeout, [&] { return call->done; })) return std::move(call->outcome);
  // The worker releases the cancellable under this lock once done, so it is still alive here.
  api.cancellableCancel(cancellable);
  const auto limit = std::chrono::duration_cast<std::chrono::seconds>(kKeyringCallTimeout).count();
  return {{}, Errorf("secret service: no answer within %d seconds", static_cast<int64_t>(limit))};
}

}  // namespace

const Error& ErrKeyringNotFound() {
  static const Error err = NewError("secret not found in keyring");
  return err;
}

const Error& ErrKeyringLocked() {
  static const Error err = NewError("the OS keychain is locked");
  return err;
}

const Error& ErrKeyringAbsent() {
  static const Error err = NewError("no OS keychain on this system");
  return err;
}

defaultKeyring::defaultKeyring(const Variables& vars) : address_(SessionBusAddress(vars)) {}

Result<std::string> defaultKeyring::Get(std::string_view service, std::string_view user) {
  Outcome out = Bounded(
      address_,
      [service = std::string(service), user = std::string(user)](const SecretApi& api, void* cancellable) -> Outcome {
        SessionBus bus(api, cancellable);
        if (bus.err()) return {{}, bus.err()};
        Service svc(api, cancellable);
        if (svc.err()) return {{}, svc.err()};
        Matches found(api, svc.proxy(), cancellable, service, user, kSearchLoadSecrets);
        if (found.err()) return {{}, found.err()};
        if (found.items().empty()) return {{}, ErrKeyringNotFound()};
        // The secret of an item the service has opened; none when it holds none.
        auto read = [&](void* item) -> std::optional<Outcome> {
          void* value = api.itemGetSecret(item);
          if (value == nullptr) {
            // Unlocked after the search, which could not load its secret then.
            GErrorC* gerr = nullptr;
            if (!api.itemLoadSecret(item, cancellable, &gerr) && gerr != nullptr) {
              return Outcome{{}, FromCallError(api, gerr)};
            }
            value = api.itemGetSecret(item);
          }
          if (value == nullptr) return std::nullopt;
          size_t length = 0;
          const char* bytes = api.valueGet(value, &length);
          Outcome secret{std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0), {}};
          api.valueUnref(value);
          return secret;
        };
        // An entry that is open already is used before a locked one is asked for.
        for (void* item : found.items()) {
          if (api.itemGetLocked(item)) continue;
          if (std::optional<Outcome> got = read(item)) return std::move(*got);
        }
        Result<std::vector<bool>> usable = UnlockItems(api, svc.proxy(), cancellable, found.items());
        if (!usable) return {{}, usable.error()};
        for (size_t i = 0; i < found.items().size(); ++i) {
          if (!(*usable)[i]) continue;
          if (std::optional<Outcome> got = read(found.items()[i])) return std::move(*got);
        }
        const bool locked = std::find(usable->begin(), usable->end(), false) != usable->end();
        return {{}, locked ? LockedError("the keychain holding the entry") : ErrKeyringNotFound()};
      });
  if (out.err) return Fail(out.err);
  return std::move(out.secret);
}

Error defaultKeyring::Set(std::string_view service, std::string_view user, std::string_view secret) {
  Outcome out = Bounded(
      address_,
      [service = std::string(service), user = std::string(user), secret = std::string(secret)](
          const SecretApi& api, void* cancellable) -> Outcome {
        SessionBus bus(api, cancellable);
        if (bus.err()) return {{}, bus.err()};
        Service svc(api, cancellable);
        if (svc.err()) return {{}, svc.err()};
        // A locked default collection would have the store ask for its password; unlocked without a prompt or not
        // at all, as every other call here.
        GErrorC* gerr = nullptr;
        void* collection = api.collectionForAlias(svc.proxy(), "default", kCollectionNone, cancellable, &gerr);
        if (gerr != nullptr) {
          if (collection != nullptr) api.objectUnref(collection);
          return {{}, FromCallError(api, gerr)};
        }
        if (collection != nullptr) {
          const bool locked = api.collectionGetLocked(collection);
          const std::string path = api.proxyObjectPath(collection);
          api.objectUnref(collection);
          if (locked) {
            Result<std::vector<std::string>> unlocked = UnlockWithoutPrompt(api, svc.proxy(), cancellable, {path});
            if (!unlocked) return {{}, unlocked.error()};
            bool opened = false;
            for (const std::string& u : *unlocked) opened = opened || u == path;
            if (!opened) return {{}, LockedError("the default keychain")};
          }
        }
        const std::string label = service + ": " + user;
        // A null collection is the default one.
        int ok = api.store(&kSchema, nullptr, label.c_str(), secret.c_str(), cancellable, &gerr, "service",
                           service.c_str(), "username", user.c_str(), nullptr);
        if (gerr != nullptr) return {{}, FromCallError(api, gerr)};
        if (!ok) return {{}, NewError("secret service: the secret was not stored")};
        return {};
      });
  return out.err;
}

Error defaultKeyring::Delete(std::string_view service, std::string_view user) {
  Outcome out = Bounded(
      address_,
      [service = std::string(service), user = std::string(user)](const SecretApi& api, void* cancellable) -> Outcome {
        SessionBus bus(api, cancellable);
        if (bus.err()) return {{}, bus.err()};
        Service svc(api, cancellable);
        if (svc.err()) return {{}, svc.err()};
        Matches found(api, svc.proxy(), cancellable, service, user, 0);
        if (found.err()) return {{}, found.err()};
        if (found.items().empty()) return {{}, ErrKeyringNotFound()};
        Result<std::vector<bool>> usable = UnlockItems(api, svc.proxy(), cancellable, found.items());
        if (!usable) return {{}, usable.error()};
        bool keptLocked = false;
        for (size_t i = 0; i < found.items().size(); ++i) {
          if (!(*usable)[i]) {
            keptLocked = true;
            continue;
          }
          GErrorC* gerr = nullptr;
          if (!api.itemDelete(found.items()[i], cancellable, &gerr) && gerr != nullptr) {
            return {{}, FromCallError(api, gerr)};
          }
        }
        if (keptLocked) return {{}, LockedError("the keychain holding the entry")};
        return {};
      });
  return out.err;
}

}  // namespace vorn::config
