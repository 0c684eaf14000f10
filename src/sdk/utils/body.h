// Request bodies: picks the body value of a request (the whole request or its request-tagged
// field) and encodes it as JSON, multipart form data, a URL-encoded form or raw bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/filecontent.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/params.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// An encoded body. No reader means no body and no Content-Type; otherwise a non-empty content
// type is the whole Content-Type header (a multipart one carries its boundary).
struct RequestBody {
  std::shared_ptr<http::Body> reader;
  std::string contentType;
  http::BodyBytes bytes;  // the whole body, for every body built in memory; the reader reads it there
  int64_t length = -1;    // the size of a body that is not in memory, when it is known
};

// A multipart body whose file parts are read as it is sent: the same bytes as one built in memory. Its length is
// known before the first is read when every file part is a file on disk; a part read from a pipe makes it unknown
// (-1), and the body is then sent in chunks. It keeps the list of its parts, so that a preview can show them without
// reading any file.
class MultipartBody final : public http::Body {
 public:
  struct Part {
    std::string disposition;  // the Content-Disposition value, as written
    std::string contentType;  // the part's Content-Type, as written; empty for none
    std::string content;      // a value part's content
    int64_t size = 0;         // the size of the content (a file part's on disk); -1 for a part read from a pipe
  };
  // A run of the body's bytes: text held here, a whole file on disk, or a stream read to its end.
  struct Segment {
    std::string text;
    std::shared_ptr<const FileContent> file;
    std::shared_ptr<ByteStream> stream;
  };

  MultipartBody(std::vector<Segment> segments, std::vector<Part> parts);
  int64_t Length() const { return length_; }
  const std::vector<Part>& Parts() const { return parts_; }

  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override;
  // The descriptor of the pipe the next Read would wait on, when it starts in a part read from one.
  int WaitFd() const override;
  // Texts and whole files go again from the start; a part read from a pipe cannot.
  Result<void> Rewind() override;

 private:
  std::vector<Segment> segments_;
  std::vector<Part> parts_;
  int64_t length_ = 0;
  size_t segment_ = 0;  // the segment being read, and the offset in it
  int64_t offset_ = 0;
};

// Makes the boundary of one multipart body; the default is 30 random bytes as 60 hex digits.
using BoundaryFunc = std::function<std::string()>;
std::string RandomBoundary();

// The body of one request. value/type is the request object (or an optional one); fieldName
// names the request-tagged field that holds the body ("Body"), or "Request" for the whole object;
// method is the serialisation method ("json", "multipart", "raw", ...); tag the tag text that
// goes with it. Errors read "error serializing request body: %w"; a body that is not optional and
// yields nothing fails with "request body is required".
Result<RequestBody> SerializeRequestBody(const http::Context& ctx, const Value& value, const TypeDesc& type,
                                         bool nullable, bool optional, std::string_view fieldName,
                                         std::string_view method, std::string_view tag,
                                         const BoundaryFunc& boundary = {});

// The steps, exposed for tests and for callers that build a body part by hand.
Result<RequestBody> serializeContentType(std::string_view fieldName, std::string_view mediaType, const Value& value,
                                         const TypeDesc& type, std::string_view tag, const BoundaryFunc& boundary = {});
// Appends the URL-encoded form of value to out.
Result<void> encodeFormData(std::string_view fieldName, std::string& out, const Value& value, const TypeDesc& type);

// The media type of a file name by its extension (letter case ignored); application/octet-stream
// when none is known.
std::string MediaTypeByFileName(std::string_view fileName);

// A quoted-string parameter value of a Content-Disposition: backslash and double quote escaped.
std::string EscapeQuotes(std::string_view s);

}  // namespace vorn::sdk::utils
