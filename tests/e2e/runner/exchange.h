// What passes between vorn and the mock gateway: the canned answers the gateway gives and the requests it
// records. Shared by the case runner and the command sweep.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::e2e {

// One write of a streamed response body, made after waiting delayMs. A chunk may then end the connection,
// without ending the body, or stall the answer.
struct Chunk {
  enum class End { kNone, kClose, kReset, kStall };
  std::string text;  // given, or joined from its pieces when the case builds it from repeated texts
  int delayMs = 0;
  // kClose: a plain close; kReset: the connection is reset (RST); kStall: nothing more is written and the
  // connection is held open until the case ends, so that only the client's own time limit can end the wait
  End end = End::kNone;
};

// A piece of a generated text: text written times times in a row, after waiting delayMs. Large or deep bodies
// are pieces, never pasted.
struct Piece {
  std::string text;
  size_t times = 1;
  int delayMs = 0;
};

// What the mock gateway answers to one request.
struct CannedResponse {
  // Given: the answer goes to the first request whose body or path with query holds this text, whenever it comes;
  // the others take the answers without one, in order.
  std::optional<std::string> forText;
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in the case's order; Content-Type among them
  std::string contentType;                                   // from headers, else the default of the body form
  std::string body;                                          // sent as is
  bool streamed = false;                                     // chunks: chunked transfer encoding
  std::vector<Chunk> chunks;
  int delayMs = 0;  // before the status line
  // Before the delay: the answer waits until this many requests are being answered at once (or the case ends), so
  // that a case proves calls under way together by what the gateway saw, not by how long each took.
  int untilAtOnce = 0;
  // raw: the whole answer (status line, headers, body) written as these pieces onto the connection, which is
  // then closed; nothing else of the response applies.
  bool raw = false;
  std::vector<Piece> rawPieces;
};

// One part of a multipart/form-data body as the mock gateway read it (an empty text for a missing filename
// or Content-Type).
struct RecordedPart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string body;
};

// One request as the mock gateway received it.
struct RecordedRequest {
  std::string method;
  std::string path;   // raw, as sent
  std::string query;  // raw, after "?"; empty when there is none
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                 // empty for a multipart body, which is read into parts
  std::vector<RecordedPart> parts;  // a multipart/form-data body, in order
  bool partsBroken = false;         // a multipart/form-data body that did not parse
  int response = -1;                // the index of the canned response that answered it; -1: none was left (599)
};

}  // namespace vorn::e2e
