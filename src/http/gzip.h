// Decoding a gzip-encoded answer as it is read, so that the decoded body is pulled piece by piece like any other.
#pragma once

#include <memory>

#include "http/http.h"

namespace vorn::http {

// The body that compressed holds, decoded: gzip members one after another, as a single stream. A fault of the data
// fails the read that meets it ("gzip: invalid header", "gzip: invalid checksum", "flate: corrupt input before
// offset N", "unexpected EOF" when it ends inside a member); an empty body decodes to nothing. zlib is loaded on the
// first read. compressedLength is the compressed body's length, -1 when unknown. ReadAll of it reads the compressed
// bytes first and reserves the result from the size the gzip trailer gives.
std::shared_ptr<Body> GunzipBody(std::shared_ptr<Body> compressed, int64_t compressedLength);

}  // namespace vorn::http
