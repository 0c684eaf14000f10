// libcurl hands the HTTP/2 library a callback for the close of each stream, through a setter it reaches through its
// dynamic symbol table: the executable defines and exports that setter (src/CMakeLists.txt), so the loader binds
// libcurl's call to it. It hands the library a callback of its own instead, which notes the code each stream closed
// with against the easy handle the stream belongs to (libcurl's user data of the stream) and passes the close on to
// libcurl's callback unchanged.
#include "http/h2_closes.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

// The HTTP/2 library's types as its C interface passes them: pointers to what it owns, and the callback's form.
struct nghttp2_session;
struct nghttp2_session_callbacks;
using nghttp2_on_stream_close_callback = int (*)(nghttp2_session*, int32_t, uint32_t, void*);
extern "C" void nghttp2_session_callbacks_set_on_stream_close_callback(nghttp2_session_callbacks* callbacks,
                                                                       nghttp2_on_stream_close_callback callback);

namespace vorn::http {
namespace {

constexpr const char* kSetterName = "nghttp2_session_callbacks_set_on_stream_close_callback";

struct Library {
  void (*setCallback)(nghttp2_session_callbacks*, nghttp2_on_stream_close_callback) = nullptr;
  void* (*streamData)(nghttp2_session*, int32_t) = nullptr;
};

// The library is loaded (as libcurl's) by the time libcurl sets its callbacks up, which is when this is first asked.
const Library& Loaded() {
  static const Library lib = [] {
    Library l;
    void* handle = dlopen("libnghttp2.so.14", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) handle = dlopen("libnghttp2.so.14", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return l;
    l.setCallback = reinterpret_cast<decltype(l.setCallback)>(dlsym(handle, kSetterName));
    l.streamData = reinterpret_cast<decltype(l.streamData)>(dlsym(handle, "nghttp2_session_get_stream_user_data"));
    return l;
  }();
  return lib;
}

// libcurl's own callback, the one every close is passed on to; libcurl sets the same one for each connection.
std::atomic<nghttp2_on_stream_close_callback> passedOn{nullptr};

std::mutex mu;
std::unordered_map<const void*, uint32_t> closes;  // by easy handle; one entry a handle under way at most

int NoteClose(nghttp2_session* session, int32_t stream, uint32_t code, void* user) {
  void* easy = Loaded().streamData != nullptr ? Loaded().streamData(session, stream) : nullptr;
  if (easy != nullptr) {
    std::lock_guard<std::mutex> lock(mu);
    closes[easy] = code;
  }
  return passedOn.load()(session, stream, code, user);
}

}  // namespace

std::optional<uint32_t> StreamClosedAs(const void* easy) {
  std::lock_guard<std::mutex> lock(mu);
  auto it = closes.find(easy);
  if (it == closes.end()) return std::nullopt;
  return it->second;
}

void ForgetStreamClose(const void* easy) {
  std::lock_guard<std::mutex> lock(mu);
  closes.erase(easy);
}

bool StreamClosesTold() {
  return dlsym(RTLD_DEFAULT, kSetterName) ==
         reinterpret_cast<void*>(&::nghttp2_session_callbacks_set_on_stream_close_callback);
}

}  // namespace vorn::http

extern "C" {

// libcurl's setter of its close callback. A callback other than the first one seen (none other in this process) is
// set as given, untold, and so is a null one.
void nghttp2_session_callbacks_set_on_stream_close_callback(nghttp2_session_callbacks* callbacks,
                                                            nghttp2_on_stream_close_callback callback) {
  using namespace vorn::http;
  const Library& lib = Loaded();
  // The library libcurl calls was found by the loader, so this finds it too.
  if (lib.setCallback == nullptr) return;
  nghttp2_on_stream_close_callback expected = nullptr;
  if (callback != nullptr && (passedOn.compare_exchange_strong(expected, callback) || expected == callback)) {
    lib.setCallback(callbacks, &NoteClose);
    return;
  }
  lib.setCallback(callbacks, callback);
}

}  // extern "C"
