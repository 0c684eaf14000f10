// The mock gateway of the end-to-end runner: an HTTP server on loopback that records every request
// and answers from the current case's canned responses: one meant for the request's text, else the next in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "runner/exchange.h"

namespace vorn::e2e {

class MockGateway {
 public:
  MockGateway();
  ~MockGateway();
  MockGateway(const MockGateway&) = delete;
  MockGateway& operator=(const MockGateway&) = delete;

  // Binds 127.0.0.1 on a free port and serves on a background thread until destruction.
  Result<void> Start();
  int port() const;
  std::string baseUrl() const;  // http://127.0.0.1:PORT
  // The port of the listener that writes raw answers byte for byte (a case whose answers are "raw"). It records
  // requests as the server does, except that a multipart body is kept whole instead of read into parts.
  int rawPort() const;

  // Starts a case: forgets earlier requests and answers the next ones from responses (each request takes the
  // first unused one meant for a text it holds, else the first unused one meant for none); once none is left,
  // a request gets 599 with the text "unexpected request".
  void Begin(std::vector<CannedResponse> responses);
  // Ends the case, once the bodies still being read have ended: answers still waiting out a delay are cut short;
  // returns the requests received, each naming the response that answered it.
  std::vector<RecordedRequest> End();
  // Requests received so far in this case.
  size_t RequestCount() const;
  // The most requests of this case (or of the one just ended) that were received and not yet answered at one
  // moment; a delayed or streamed answer holds its request until its last byte is written.
  int MostAtOnce() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::e2e
