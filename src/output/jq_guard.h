// libjq 1.6 entry points that fault on some values of a jq program or answer them wrongly, answered by this program
// first (output/jq_guard_names.h lists them), where the builtin stderr's text goes while a program runs, and
// whether libjq's own calls reach the guards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/jq_guard_names.h"

struct jq_state;

namespace vorn::output {

struct JqLib;

// The guards, in the list's order.
enum class JqGuard : size_t {
#define VORN_JQ_GUARD_ENUMERATOR(name) name,
  VORN_JQ_GUARDS(VORN_JQ_GUARD_ENUMERATOR)
#undef VORN_JQ_GUARD_ENUMERATOR
};

inline constexpr JqGuard kJqGuards[] = {
#define VORN_JQ_GUARD_VALUE(name) JqGuard::name,
    VORN_JQ_GUARDS(VORN_JQ_GUARD_VALUE)
#undef VORN_JQ_GUARD_VALUE
};

// How many calls have reached the guard in this process: a call libjq makes reaches it only when the loader bound
// libjq to the executable's definition.
uint64_t JqGuardCalls(JqGuard guard);

// Fills the guards' table of the library's own functions from the loaded libjq (handle from dlopen, lib its entry
// points), refuses a libjq other than the 1.6 the guards answer the faults of, and checks that the executable
// exports every guard. Empty when all is in place, else what is wrong.
std::string BindJqGuards(void* handle, const JqLib& lib);

// What a program's text begins with (after its definitions) to carry the guards' probes: on nan, an input no JSON
// text makes, it runs every guard's probe and gives nothing; on any other input it gives that input, so that the
// program's own text reads and runs as it does alone. Ends in "| ".
const std::string& JqGuardProbeFilter();

// Whether libjq's own calls reach the guards, which the executable exporting them does not tell (a library linked
// to call its own functions directly goes past every one): the probes run through the library (lib, its entry
// points) on state, which holds a program that begins with the probe filter, or, when state is null, on a state
// of their own; each guard is seen to count a call. Empty when they all do, else the first guard left out. The
// probes compile as a program does, with the user's own jq library (~/.jq), so a caller runs them once a program
// has compiled.
std::string JqGuardsUnreached(const JqLib& lib, jq_state* state);

// Where the builtin stderr writes its value's text (as libjq dumps it) while set; unset, libjq writes it itself.
using JqStderrSink = void (*)(void* data, std::string_view text);
void SetJqStderrSink(JqStderrSink sink, void* data);

}  // namespace vorn::output
