// What a run of the tool server is made of, once, whichever way its messages travel: the gateway client with the
// credential it sends and the secrets it holds, the options of its calls, the progress notices and the one loop
// driver every call runs on.
#pragma once

#include <memory>
#include <sstream>
#include <vector>

#include "base/error.h"
#include "calls/driver.h"
#include "cmdline/command.h"
#include "mcp/catalogue.h"
#include "mcp/long_calls.h"
#include "mcp/settings.h"

namespace vorn::mcp {

class ServerEngine {
 public:
  // Made from the command and the server's settings, which learn the credential and the secrets it holds.
  static Result<std::unique_ptr<ServerEngine>> Make(cmdline::Command& cmd, ServerSettings& settings);
  ~ServerEngine();
  ServerEngine(const ServerEngine&) = delete;
  ServerEngine& operator=(const ServerEngine&) = delete;

  calls::LoopDriver& driver();
  ProgressNotices& notices();
  // Where a dry run's previews go.
  std::ostringstream& previews();
  const sdk::Vorn& sdk() const;
  // Masks these secrets too in the exchanges' log (--debug): the credentials of the callers' profiles.
  void AlsoMask(const std::vector<std::string>& secrets);

 private:
  ServerEngine();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// What seals a server's task ids and confirmations when it is given no key: the key of the configuration directory
// (mcp/sealed_state.h), made when first used; one that cannot be used is said once on standard error, and a key of the
// process's own seals instead.
std::shared_ptr<StateSeal> ConfigStateSeal(cmdline::Command& cmd);

// Serves the tools over HTTP to the callers --listen's settings name (src/mcp/shared_server.cpp).
Error ServeShared(cmdline::Command& cmd, ServerSettings settings, std::vector<const Tool*> listed, bool selected);

}  // namespace vorn::mcp
