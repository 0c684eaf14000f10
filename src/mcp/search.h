// The words of search_operations: how a text is cut into terms (lower case, plural and verb endings taken off) and
// the verbs agents use for the operations' own, applied to a query. The ranking itself is in search.cpp, behind
// catalogue.h's SearchTools.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::mcp {

// A word's term: lower case, with a plural or verb ending taken off ("batches" -> "batch", "policies" -> "policy",
// "tuning" and "tune" -> "tun", "stopped" -> "stop"). Conservative: a short word, "status", "analysis" keep theirs.
std::string Stem(std::string_view word);

// The terms of a text: its runs of letters and digits, each stemmed, the few words that say nothing dropped.
std::vector<std::string> Terms(std::string_view text);

// The operations' verbs (as terms) an agent's verb stands for: "stop" -> {"cancel"}, "remove" -> {"delete"}; none
// for a word that is no such verb.
std::span<const std::string> VerbsFor(std::string_view term);

}  // namespace vorn::mcp
