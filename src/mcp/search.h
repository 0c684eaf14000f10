// The words of search_operations (search_words.cpp): how a text is cut into terms (lower case, plural and verb
// endings taken off) and the verbs agents use for the operations' own, applied to a query. The ranking itself is in
// search.cpp, behind catalogue.h's SearchTools; the words people use for the same things in search_lexicon.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::mcp {

// A word's term: lower case, with a plural or verb ending taken off ("batches" -> "batch", "policies" -> "policy",
// "tuning" and "tune" -> "tun", "stopped" -> "stop"). Conservative: a short word, "status", "analysis" keep theirs.
std::string Stem(std::string_view word);

// The words of a text, lower case: its runs of letters and digits, a capital after a small letter starting another.
std::vector<std::string> Words(std::string_view text);
// Where the word that starts at i ends: where the text's letters and digits end, or where a capital follows a small
// letter ("GetMetricHistory").
size_t WordEnd(std::string_view text, size_t i);
// The few words that say nothing of what is wanted ("the", "of", "my").
bool IsStopWord(std::string_view word);

// The terms of a text: its runs of letters and digits, each stemmed, the few words that say nothing dropped.
std::vector<std::string> Terms(std::string_view text);

// The operations' verbs (as terms) an agent's verb stands for: "stop" -> {"cancel"}, "remove" -> {"delete"}; none
// for a word that is no such verb.
std::span<const std::string> VerbsFor(std::string_view term);

// The operations' words (as terms) a person's word stands for, where the lexical database has no such sense: "bot"
// -> {"agent"}, "knowledge" -> {"vector", "store"}; terms: a word's term, or two words' terms with a space between.
std::span<const std::string> PeoplesWordsFor(std::string_view terms);
// The operations' words each of which alone may stand for a person's word besides the first of PeoplesWordsFor
// ("ceiling": "budget", or "quota", or "limit").
std::span<const std::string> PeoplesOtherWordsFor(std::string_view terms);

// A term's short or long forms, as terms: "org" -> {"organization", "organisation"}, "repository" -> {"repo"}.
std::span<const std::string> ShortFormsOf(std::string_view term);
// The same of a word as written, or of its plural: "orgs" -> {"organization", "organisation"}; none for a word
// whose term only happens to be a form's ("state", whose term is "stat"'s).
std::span<const std::string> ShortFormsOfWord(std::string_view word);

}  // namespace vorn::mcp
