// The Secret Service through libsecret's synchronous password calls, each run on a worker thread that the caller
// waits for only so long: a bus that accepts a connection and then says nothing must not hang the command.
#include "config/keyring.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/gofmt.h"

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

struct SecretApi {
  char* (*lookup)(const Schema*, void* cancellable, GErrorC**, ...);
  int (*store)(const Schema*, const char* collection, const char* label, const char* password, void* cancellable,
               GErrorC**, ...);
  int (*clear)(const Schema*, void* cancellable, GErrorC**, ...);
  void (*passwordFree)(char*);
  void* (*cancellableNew)();
  void (*cancellableCancel)(void*);
  void (*objectUnref)(void*);
  void (*errorFree)(GErrorC*);
  void* (*busGet)(int busType, void* cancellable, GErrorC**);
  uint32_t (*ioErrorQuark)();
  uint32_t (*dbusErrorQuark)();
};

// The few GIO error codes the calls tell apart, as gioenums.h numbers them.
constexpr int kBusTypeSession = 2;
constexpr int kIOErrorPermissionDenied = 14;
constexpr int kIOErrorCancelled = 19;
constexpr int kIOErrorTimedOut = 24;
constexpr int kDBusErrorServiceUnknown = 2;
constexpr int kDBusErrorNameHasNoOwner = 3;
constexpr int kDBusErrorSpawnFirst = 23;  // SPAWN_EXEC_FAILED .. SPAWN_NO_MEMORY: the service could not be started
constexpr int kDBusErrorSpawnLast = 34;

struct Loaded {
  SecretApi api{};
  Error err;
};

const Loaded& LoadedSecret() {
  static const Loaded loaded = [] {
    Loaded l;
    constexpr const char* kLib = "libsecret-1.so.0";
    void* lib = dlopen(kLib, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      l.err = NewError(std::string("secret service: cannot load ") + kLib + ": " + (why ? why : "not found"));
      return l;
    }
    // dlsym on the library's handle also finds the GLib symbols of its dependencies.
    auto bind = [&](auto& fn, const char* name) {
      void* sym = dlsym(lib, name);
      if (sym == nullptr) {
        if (!l.err) l.err = NewError(std::string("secret service: ") + kLib + " lacks " + name);
        return;
      }
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
    };
    bind(l.api.lookup, "secret_password_lookup_sync");
    bind(l.api.store, "secret_password_store_sync");
    bind(l.api.clear, "secret_password_clear_sync");
    bind(l.api.passwordFree, "secret_password_free");
    bind(l.api.cancellableNew, "g_cancellable_new");
    bind(l.api.cancellableCancel, "g_cancellable_cancel");
    bind(l.api.objectUnref, "g_object_unref");
    bind(l.api.errorFree, "g_error_free");
    bind(l.api.busGet, "g_bus_get_sync");
    bind(l.api.ioErrorQuark, "g_io_error_quark");
    bind(l.api.dbusErrorQuark, "g_dbus_error_quark");
    return l;
  }();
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

// Runs work(api, cancellable) on its own thread and waits at most kKeyringCallTimeout. On time-out the call is
// cancelled and left to end on its own; its answer is then dropped.
Outcome Bounded(std::function<Outcome(const SecretApi&, void*)> work) {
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

const Error& ErrKeyringAbsent() {
  static const Error err = NewError("no OS keychain on this system");
  return err;
}

Result<std::string> defaultKeyring::Get(std::string_view service, std::string_view user) {
  Outcome out = Bounded(
      [service = std::string(service), user = std::string(user)](const SecretApi& api, void* cancellable) -> Outcome {
        SessionBus bus(api, cancellable);
        if (bus.err()) return {{}, bus.err()};
        GErrorC* gerr = nullptr;
        char* secret =
            api.lookup(&kSchema, cancellable, &gerr, "service", service.c_str(), "username", user.c_str(), nullptr);
        if (gerr != nullptr) {
          if (secret != nullptr) api.passwordFree(secret);
          return {{}, FromCallError(api, gerr)};
        }
        if (secret == nullptr) return {{}, ErrKeyringNotFound()};
        Outcome found{std::string(secret), {}};
        api.passwordFree(secret);
        return found;
      });
  if (out.err) return Fail(out.err);
  return std::move(out.secret);
}

Error defaultKeyring::Set(std::string_view service, std::string_view user, std::string_view secret) {
  Outcome out = Bounded([service = std::string(service), user = std::string(user), secret = std::string(secret)](
                            const SecretApi& api, void* cancellable) -> Outcome {
    SessionBus bus(api, cancellable);
    if (bus.err()) return {{}, bus.err()};
    GErrorC* gerr = nullptr;
    const std::string label = service + ": " + user;
    // A null collection is the default one.
    int ok = api.store(&kSchema, nullptr, label.c_str(), secret.c_str(), cancellable, &gerr, "service", service.c_str(),
                       "username", user.c_str(), nullptr);
    if (gerr != nullptr) return {{}, FromCallError(api, gerr)};
    if (!ok) return {{}, NewError("secret service: the secret was not stored")};
    return {};
  });
  return out.err;
}

Error defaultKeyring::Delete(std::string_view service, std::string_view user) {
  Outcome out = Bounded(
      [service = std::string(service), user = std::string(user)](const SecretApi& api, void* cancellable) -> Outcome {
        SessionBus bus(api, cancellable);
        if (bus.err()) return {{}, bus.err()};
        GErrorC* gerr = nullptr;
        int removed =
            api.clear(&kSchema, cancellable, &gerr, "service", service.c_str(), "username", user.c_str(), nullptr);
        if (gerr != nullptr) return {{}, FromCallError(api, gerr)};
        if (!removed) return {{}, ErrKeyringNotFound()};
        return {};
      });
  return out.err;
}

}  // namespace vorn::config
