// Whether a call reads, computes, writes, writes idempotently or destroys, and how often it may reach the gateway:
// one fact of the rows, resolved here once, that the tool server's guards, the bulk run's resend rules and the
// transport all read.
#pragma once

#include <cstdint>
#include <string_view>

#include "calls/rows.h"
#include "sdk/utils/operation.h"

namespace vorn::calls {

// How often a call may reach the gateway, as its HTTP method promises: a GET or HEAD changes nothing however often
// it arrives; a PUT or DELETE that arrives twice is applied once; any other (POST, PATCH) may act on each arrival.
enum class CallRepeat : uint8_t { kFree, kIdempotent, kOnce };

struct CallKind {
  // What the call does to the gateway's state: the row's declared kind, else what its method says (GET and HEAD
  // read, DELETE destroys, PUT writes idempotently, any other writes). Never kByMethod.
  OperationKind does = OperationKind::kWrite;
  // How often it may arrive: by its method alone, whatever the row declares. The declared kind tells an agent what
  // the call is for; sending it again is held to what the method promises the gateway and everything between, so a
  // POST that only reads or computes (a search, a completion) is sent once as any POST is, and a DELETE is idempotent
  // though it destroys.
  CallRepeat repeat = CallRepeat::kOnce;

  // Whether the request may go out again after a send that may have reached the gateway (a kept connection that
  // ended with no answer): a read by its method.
  bool MayLeaveTwice() const { return repeat == CallRepeat::kFree; }
  bool operator==(const CallKind&) const = default;
};

// The kind an HTTP method gives ("GET", "post", in any case); a method it does not know is a write sent once.
CallKind KindByMethod(std::string_view httpMethod);
// A command's kind: its row's declared kind, its operation's method for the rest.
CallKind KindOf(const CommandDesc& command);
// An operation's kind: that of the command the tables make of it, else its method's (an operation no command
// holds).
CallKind KindOf(const sdk::utils::OperationDesc& op);

}  // namespace vorn::calls
