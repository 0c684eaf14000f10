// The seam between the tool server's source and the way its messages travel: a transport hands each message it reads
// to its receiver with the exchange it came by, and writes what the source says of that exchange back by it. Over
// standard input and output every message shares one stream both ways; a transport of one request a connection keeps
// each request's messages, and its answer, to that request's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace vorn::mcp {

// Where a message came from, and where what answers it goes: the transport's own mark of one exchange.
using Exchange = uint64_t;
// The exchange of a transport whose messages share one stream, and of the messages of the server's own that belong
// to no request (its questions to the client, its progress notifications).
inline constexpr Exchange kSessionExchange = 0;

struct AuditEntry;

class Transport {
 public:
  // Where what is read goes.
  class Receiver {
   public:
    virtual ~Receiver() = default;
    // A message, as its exchange brought it.
    virtual void Message(std::string_view message, Exchange from) = 0;
    // A message longer than the transport takes began: the rest of it is passed over.
    virtual void TooLong(Exchange from) = 0;
    // The exchange's client went away before it was answered: nothing more is written for it, and what it asked
    // for is not done any further. A transport whose exchanges share one stream never says so.
    virtual void Closed(Exchange /*from*/) {}
  };

  virtual ~Transport() = default;
  // Where messages go from now on: set once, before the first Read.
  virtual void Attach(Receiver& receiver) = 0;
  // Reads what the input holds now, at most a turn's share, each message handed on at once; a receiver that stops
  // the transport stops the reading there.
  virtual void Read() = 0;
  // Reads no more (what was read and not yet handed on is dropped).
  virtual void Stop() = 0;
  virtual bool reading() const = 0;
  // The input ended while the transport read it: no message will come any more.
  virtual bool ended() const = 0;
  // The descriptor the driver's wait watches for input; -1 once there is none to watch.
  virtual int Descriptor() const = 0;
  // Writes a message of an exchange's at once: one told while it is under way, or (last) what answers it, which ends
  // it. False once a write failed, and from then on (the server ends).
  virtual bool Write(Exchange to, std::string_view message, bool last) = 0;
  // Nothing will be written for the exchange: its message wanted no answer (a notification, a response).
  virtual void Done(Exchange from) = 0;
  virtual const Error& failed() const = 0;
  // When the transport has something of its own to do (a keep-alive, a client's time running out) and wants Read
  // called by then; none: only when its descriptor can be read.
  virtual std::optional<std::chrono::steady_clock::time_point> DueAt() const { return std::nullopt; }
  // The audit line of an exchange's request, for what is known of it beyond the transport (the tool's row, the
  // guards' decision, the gateway's answer), until its answer is written; none once it is, or when the transport
  // keeps no audit log.
  virtual AuditEntry* Audit(Exchange /*of*/) { return nullptr; }
};

}  // namespace vorn::mcp
