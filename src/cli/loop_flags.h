// The loop flags of a run read once into one value: which loop the command runs, and the flags of each.
#pragma once

#include <cstdint>

#include "cli/bulk_flags.h"
#include "cli/calls_layer.h"
#include "calls/driver.h"

namespace vorn::cli {

// The loop a command runs, read once from its flags: none (the one call it always made), a walk, a wait or a bulk
// run (whose lines may each wait).
enum class LoopKind : uint8_t { kNone, kWalk, kWait, kBulk };

// The loop flags of a run, read once, where the command runs.
struct LoopFlags {
  LoopKind kind = LoopKind::kNone;
  WalkFlags walk;
  WaitFlags wait;
  BulkFlags bulk;
  // Whether the calls go over kept connections: every loop's do.
  bool keepConnections() const { return kind != LoopKind::kNone; }
};

}  // namespace vorn::cli
