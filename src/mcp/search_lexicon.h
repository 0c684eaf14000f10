// The words people use for the same things, for search_operations: the words of a word's common senses in a lexical
// database (its synonym sets and the words derived from the same root), and how the database knows a word (as a
// verb, a noun, a describing word; a phrase as one), read from the database's files where the system keeps them,
// each looked up as a query needs it. Without the database every answer is empty and the search goes by the
// operations' own words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::mcp {

// Whether the database's files are there (read once).
bool LexiconAvailable();

// Whether the database knows a word, or words with spaces between as one ("get rid of", "credit card").
bool LexiconKnows(std::string_view words);

// The words that mean what word means in its commonest senses: the other members of the word's first synonym sets
// as a noun, a verb and an adjective (its base form found by the database's own rules of inflection, "spent" ->
// "spend", "recordings" -> "recording"), and the words derived from the same root ("transcription" ->
// "transcribe"); a sense the tagged texts meet far less often than the word's commonest is left out ("list" as a
// ship's lean, "down" as a verb of killing). Lower case; a word of several is given with spaces ("call off"), and
// such a word may be asked too. The word itself is not among them.
std::vector<std::string> SameSenseWords(std::string_view word);

// How the database knows a word (in any of its inflections): as a noun, a verb (and whether as it stands,
// uninflected), an adjective; and how often its tagged texts use it as a verb and as a noun (0 and 0 for a word
// they do not count).
struct WordUse {
  bool noun = false, verb = false, baseVerb = false, adjective = false;
  unsigned asVerb = 0, asNoun = 0;
};
WordUse UseOf(std::string_view word);

}  // namespace vorn::mcp
