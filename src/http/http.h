// HTTP exchange types shared by the SDK, the transport and the diagnostic clients: request
// contexts with deadline and cancellation, headers with canonical names and the checks of header
// input, pull-style bodies, requests, responses, exchanges and the client interface that starts them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytestream.h"
#include "base/error.h"

namespace vorn::sdk::utils {
struct OperationDesc;
}

namespace vorn::http {

using Clock = std::chrono::steady_clock;

// ---- Contexts -----------------------------------------------------------------------------

// The errors a context ends with: "context canceled" and "context deadline exceeded".
const Error& ErrCanceled();
const Error& ErrDeadlineExceeded();

// How far the bytes of an exchange went: sent and received so far, and the totals where known (0 where not).
struct TransferCounts {
  int64_t sent = 0;
  int64_t sendTotal = 0;
  int64_t received = 0;
  int64_t receiveTotal = 0;
};
// Told how far an exchange's bytes went, by the transport, each time they move and about once a second while they
// do not; on the thread that drives the exchange.
class TransferWatch {
 public:
  virtual ~TransferWatch() = default;
  virtual void Moved(const TransferCounts& counts) = 0;
};

// A request context: an optional deadline and a cancel mark, inherited from a parent. Copies
// share state; cancelling a context cancels its children, never its parent.
class Context {
 public:
  // The background context: no deadline, never cancelled.
  static Context Background();

  std::optional<Clock::time_point> Deadline() const;
  // The time on the clock the context's deadlines are measured on: the steady clock unless an ancestor was given
  // another (WithClock).
  Clock::time_point Now() const;
  // Empty while the context is live; ErrCanceled() or ErrDeadlineExceeded() once it has ended.
  Error Err() const;
  bool Done() const { return static_cast<bool>(Err()); }

  // A child that ends at the earlier of its parent's deadline and now + timeout.
  std::pair<Context, std::function<void()>> WithTimeout(std::chrono::nanoseconds timeout) const;
  // A child that ends when the returned function is called (or when its parent ends).
  std::pair<Context, std::function<void()>> WithCancel() const;
  // A child that ends, as cancelled, once *flag is true: a flag that a signal handler may set, where a cancel
  // function may not be called. The flag must outlive the context.
  Context WithInterrupt(const std::atomic<bool>* flag) const;
  // A child, and every context made from it, whose deadlines are set and read on now (none: the parent's clock).
  Context WithClock(std::function<Clock::time_point()> now) const;
  // A child, and every context made from it, whose exchanges are told apart by label in what they log (a bulk
  // run's "[line 17] " before each line of --debug).
  Context WithLabel(std::string label) const;
  // The nearest label; empty when none was given.
  std::string_view Label() const;
  // A child, and every context made from it, whose exchanges tell watch how far their bytes went (a progress line).
  Context WithTransferWatch(std::shared_ptr<TransferWatch> watch) const;
  // The nearest watch up the chain; none.
  TransferWatch* Watch() const;
  // Has wake called when a cancel function ends this context (its own or an ancestor's), from whichever thread calls
  // it, for as long as wake lives: a wait on descriptors that a cancel from another thread cannot end otherwise. A
  // signal's flag (WithInterrupt) and a deadline wake nothing: the signal ends the wait, the wait knows the deadline.
  void WakeOnCancel(const std::shared_ptr<const std::function<void()>>& wake) const;
  // A child whose exchanges add one to *count each time a request is about to go out on a ready connection:
  // libcurl's own sends again and the transport's resends count too, so a count of zero after a failure says the
  // request never left (it failed in name lookup, connect or the TLS handshake). The counter must outlive the
  // context and every context made from it. With most, an exchange sends its request again (libcurl's own sends
  // again and the transport's resends alike) only while the count is below most, so that a bulk line's sends in all
  // stay within its limit whoever makes them; an exchange's first send always goes. With unprocessed, the sends the
  // server turned away unprocessed (a stream refused, a GOAWAY below it) are counted there as well, and most bounds
  // only the others, the sends that may have reached the gateway: one never acted on is safe to send again.
  Context WithSendCount(int* count, std::optional<int> most = std::nullopt, int* unprocessed = nullptr) const;
  // Adds one to the nearest counter up the chain (WithSendCount); none: nothing.
  void CountSend() const;
  // Tells the nearest counter that its last send was turned away unprocessed: one more in its unprocessed tally,
  // when it keeps one.
  void CountUnprocessed() const;
  // The sends the nearest counter has left: its most less its count (less the unprocessed ones, when it keeps them),
  // never below zero; none when that counter has no most, or there is no counter.
  std::optional<int> SendsLeft() const;

  struct State;
  explicit Context(std::shared_ptr<State> s) : s_(std::move(s)) {}

 private:
  std::shared_ptr<State> s_;
};

// ---- Network failures ----------------------------------------------------------------------

// A failure of the connection itself: a name that does not resolve, a connect refused or timed out, a read or
// write that fails on the socket (a reset, an unreachable peer). It is one whenever it happens, before the answer
// or in the middle of its body.
class NetworkError final : public ErrorNode {
 public:
  explicit NetworkError(std::string text) : text_(std::move(text)) {}
  std::string Message() const override { return text_; }

 private:
  std::string text_;
};

inline Error NewNetworkError(std::string text) { return MakeError<NetworkError>(std::move(text)); }

// A handshake in which a certificate was checked and refused: nothing was written, and sending again meets the same
// certificate.
class CertificateRefusedError final : public ErrorNode {
 public:
  explicit CertificateRefusedError(std::string text) : text_(std::move(text)) {}
  std::string Message() const override { return text_; }

 private:
  std::string text_;
};

// A request the server turned away unprocessed each time it went, as often as it might go (six times, or the sends a
// bulk line had left): whoever sends it again later may, since the server never acted on it.
class UnprocessedError final : public ErrorNode {
 public:
  explicit UnprocessedError(int sends) : sends_(sends) {}
  std::string Message() const override;

 private:
  int sends_;
};

// A request body that failed to read while it was being sent (a pipe whose read failed, a file that shrank): the
// exchange ends there, and the fault lies with the input, not with the connection.
class BodyReadError final : public ErrorNode {
 public:
  explicit BodyReadError(Error cause) : cause_(std::move(cause)) {}
  std::string Message() const override { return cause_.Text(); }
  std::vector<Error> Unwrap() const override { return {cause_}; }

 private:
  Error cause_;
};

// "Get \"URL\": cause", the failure of one exchange: the method as a word, the URL masked (base/secrets.h); the
// cause stays findable in the chain.
Error URLError(std::string_view method, std::string_view url, const Error& cause);

// "cannot send the request body again for OCCASION: WHY", a request that has to go once more (a redirect, a stream the
// server refused unprocessed) with a body read as it was sent; why is the body's own refusal to rewind.
Error CannotSendBodyAgain(std::string_view occasion, std::string_view why);

// ---- Headers ------------------------------------------------------------------------------

// An ordered multimap of header fields; names are stored canonicalised (X-On-Behalf-Of).
class Header {
 public:
  // Replaces every value of name by value.
  void Set(std::string_view name, std::string value);
  // Appends a value under name.
  void Add(std::string_view name, std::string value);
  void Del(std::string_view name);
  // The first value of name, or "".
  std::string Get(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Fields in insertion order of their first appearance, each with all its values.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& Fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> fields_;
};

// Whether a header value is safe to send: no CR, LF or NUL.
bool ValidHeaderValue(std::string_view v);

// A header value holding CR, LF or NUL, which would split or end the header block. The value
// itself is left out of the text: it may be a credential. Wherever the value came from (a flag,
// --header, the stored credential), it is input to correct: a usage error like a bad flag value.
class HeaderValueError : public ErrorNode {
 public:
  explicit HeaderValueError(std::string name) : name_(std::move(name)) {}
  std::string Message() const override;
  std::optional<std::string> CLIReason() const override { return std::string("CLI_VALIDATION"); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The header fields of --header entries, "Name: value" each: white space around name and value is trimmed, a
// later entry of a name replaces an earlier one, names stay as typed. Fails for an entry without a colon, an empty
// name (its value quoted as -H quotes an entry without a colon), a name holding CR, LF or NUL, a value holding one
// (HeaderValueError), and a framing header (Content-Length, Transfer-Encoding); a malformed entry or name is quoted
// by its first word only (base/secrets.h).
Result<std::map<std::string, std::string>> ParseHeaderEntries(std::span<const std::string> entries);

// ---- Bodies -------------------------------------------------------------------------------

using Body = vorn::ByteStream;

// A body over bytes in memory, readable from the start; closing does nothing.
std::shared_ptr<Body> MemoryBody(std::string bytes);
// The same over bytes others may hold too, so that one buffer serves both; the bytes must not change while the body
// is alive. Once the body is their only holder, ReadAll may take the string over instead of copying it.
std::shared_ptr<Body> MemoryBody(std::shared_ptr<std::string> bytes);

// A body over bytes shared with whoever else holds them, read only: the bytes of a request body that the request, the
// copies a redirect makes and the previews all read, never copied.
std::shared_ptr<Body> MemoryBody(std::shared_ptr<const std::string> bytes);

// The bytes of a body built in memory, read as an optional string: every copy shares the one string instead of
// copying it, so a large body is held once by the request, the body that sends it, a redirect's next request and a
// preview alike. The bytes never change once set.
class BodyBytes {
 public:
  BodyBytes() = default;
  BodyBytes(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
  explicit BodyBytes(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  bool has_value() const { return bytes_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *bytes_; }
  const std::string* operator->() const { return bytes_.get(); }
  void reset() { bytes_.reset(); }
  // The string itself, for a body that reads it where it lies.
  const std::shared_ptr<const std::string>& shared() const { return bytes_; }

 private:
  std::shared_ptr<const std::string> bytes_;
};

// The most ReadAll reserves up front on the word of a size hint (a Content-Length); a larger body still reads whole,
// growing as it arrives.
inline constexpr int64_t kMaxReadAllReserve = int64_t{1} << 30;

// A body whose size shows only once it is asked to be read whole (a decoded gzip answer, whose compressed bytes end
// with it); ReadAll asks it when no size hint is given.
class SizedWhenReadWhole {
 public:
  virtual ~SizedWhenReadWhole() = default;
  // Readies the body to be read to its end at once: the size the whole of it is expected to have, or -1.
  virtual int64_t PrepareReadAll() = 0;
};

// Reads a body to its end; "" for none. sizeHint, when not negative, is the size the body is expected to have (a
// response's contentLength): the result is reserved from it, bounded by kMaxReadAllReserve, and a wrong hint only
// costs a reallocation. Without one (a chunked or a decoded answer) the body is read in blocks and the result takes
// exactly its size. A memory body read from its start hands its string over instead of copying it; it is then at
// its end, as after any full read.
Result<std::string> ReadAll(Body& body, int64_t sizeHint = -1);

// ---- Requests and responses ---------------------------------------------------------------

struct Request {
  std::string method = "GET";
  std::string url;  // absolute, already escaped: scheme://host[:port]/path[?query]
  Header header;
  std::shared_ptr<Body> body;  // none for an empty body
  int64_t contentLength = -1;  // -1 when unknown (streamed bodies)
  // The bytes of an in-memory body, kept so that diagnostics and retries can show or resend it.
  BodyBytes bodyBytes;
  Context context = Context::Background();
  // The operation row the request was made from (none for any other request): the diagnostics read from its
  // model which members of the bodies are secret.
  const sdk::utils::OperationDesc* operation = nullptr;
  // Whether it may go out again after a send that may have reached the server (a kept connection that ended with no
  // answer), as the layer that made it from its operation knows the operation's kind; none: as its method says (GET,
  // HEAD and none may, any other may not).
  std::optional<bool> mayLeaveTwice;
  // Told what the transport does of its own while the exchange runs ("sent again: ..."), one line at a time: the
  // debug log's; none when nobody listens.
  std::function<void(const std::string&)> transportNote;
};

struct Response {
  int statusCode = 0;
  std::string status;  // "200 OK"
  std::string proto = "HTTP/1.1";
  Header header;               // names canonicalised
  std::shared_ptr<Body> body;  // always set; read as the answer arrives
  int64_t contentLength = -1;
  std::shared_ptr<const Request> request;
  // Made up by a dry run in place of an answer: nothing was sent.
  bool previewed = false;
};

// What of an answer arrived while its exchange is under way: its status and Content-Type, and bytes of its body.
struct BodyArrival {
  int status = 0;
  std::string contentType;
  std::string bytes;
};

// An exchange: begun by Client::Start, moved on by what the client's Poll waited for, and handed over once it ended.
// Read whole, it ends with its answer's body, so that reading that body waits for nothing; otherwise it ends once the
// answer's head came, and reading the body waits for what comes after it.
class Exchange {
 public:
  virtual ~Exchange() = default;
  // Moves it on by what the network brought, waiting for nothing; true once it ended (Finish then hands it over).
  virtual bool Advance() = 0;
  // Its answer or its failure, once, after Advance said it ended.
  virtual Result<std::shared_ptr<Response>> Finish() = 0;
  // The latest it must be looked at again without a network event (a time limit of its own); none: no time.
  virtual std::optional<Clock::time_point> WakeAt() const { return std::nullopt; }
  // The bytes of the answer's body that arrived since the last take, before Finish, handed over: the exchange holds
  // them no more, so that the body Finish hands over reads only what came after. None before the answer's head came,
  // when no byte came since, or when they are not yet what its body reads (a body decoded only as it is read). By
  // default none: the body reads every byte.
  virtual std::optional<BodyArrival> TakeArrived() { return std::nullopt; }
};

// An exchange that ended as it started, with this answer or failure: one answered without the network.
std::unique_ptr<Exchange> Answered(Result<std::shared_ptr<Response>> answer);

// The client interface the SDK sends through (Go's Do(*http.Request)): one exchange, no retry.
// A transport error is returned as an error; any status is a response.
class Client {
 public:
  virtual ~Client() = default;
  // One exchange, its answer handed over once its head came: started, and moved on by Poll until then.
  Result<std::shared_ptr<Response>> Do(std::shared_ptr<Request> req);
  // Starts req, so that many may be under way on one thread; whole: its answer is read whole as it comes.
  virtual std::unique_ptr<Exchange> Start(std::shared_ptr<Request> req, bool whole) = 0;
  // Waits until an exchange started here may move on, until the time, or until one of wakeFds can be read, and says
  // whether one can; with none on the network, returns at once.
  virtual bool Poll(Clock::time_point /*until*/, std::span<const int> /*wakeFds*/) { return false; }
};

// A client that answers each request as it starts, without the network (a preview, a fixed answer).
class AnsweringClient : public Client {
 public:
  std::unique_ptr<Exchange> Start(std::shared_ptr<Request> req, bool /*whole*/) final {
    return Answered(Respond(std::move(req)));
  }

 protected:
  virtual Result<std::shared_ptr<Response>> Respond(std::shared_ptr<Request> req) = 0;
};

}  // namespace vorn::http
