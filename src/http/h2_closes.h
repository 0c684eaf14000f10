// How the server closed each HTTP/2 stream libcurl put a request on, as the HTTP/2 library told libcurl: libcurl
// 7.88 keeps a stream's error code to itself, and once the server's GOAWAY leaves nothing more to do on the
// connection it reports a stream the server reset before any answer (REFUSED_STREAM or any other code) in one way,
// with no words. Only the code tells a request the server refused unprocessed, which may go again, from one it may
// have acted on.
#pragma once

#include <cstdint>
#include <optional>

namespace vorn::http {

// The error code of RST_STREAM(REFUSED_STREAM), which the HTTP/2 library also gives each stream above a GOAWAY's
// last stream id.
constexpr uint32_t kRefusedStream = 0x7;

// The code the last stream of the handle `easy` closed with since ForgetStreamClose, if one closed.
std::optional<uint32_t> StreamClosedAs(const void* easy);
// Forgets the handle's record: before each send, and once the handle is gone (another may take its address).
void ForgetStreamClose(const void* easy);
// Whether libcurl's HTTP/2 library tells this process how its streams close: the executable exports the name the
// library binds libcurl's calls to (src/CMakeLists.txt), else every close goes untold.
bool StreamClosesTold();

}  // namespace vorn::http
