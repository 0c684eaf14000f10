// What a caller of the codec chooses for the one decoding or encoding it asks for. The choice travels with the call,
// down every step of it, and ends with it: nothing a caller chose reaches a decoding or an encoding it did not ask
// for. The defaults are the codec's plain behaviour.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vorn::sdk::utils {

struct DecodeOptions {
  // The text being decoded, when its long arrays are to stay in it: an array the reader deferred, of at least
  // keepListsFrom elements (0: every one), becomes a list that holds the text and reads an element at a time when
  // walked (ListSource), after every element has been read once during the decoding, so a fault still fails it. A
  // list of many small records then costs its text rather than a value for every record; a deferred array of fewer
  // elements is held as it was read. The free-form arrays of an any-value are kept too. None: every list is held.
  std::shared_ptr<const std::string> keepListsIn;
  size_t keepListsFrom = 0;
  // The input as a whole is a secret (the value of a flag that holds one): a decode error that would quote it shows
  // "[REDACTED]" instead.
  bool inputIsSecret = false;
};

struct EncodeOptions {
  // A union with neither a member nor raw input is written as null instead of failing: an answer shown to the user
  // may lack a union it holds by value, a request body may not.
  bool emptyUnionsAsNull = false;
};

}  // namespace vorn::sdk::utils
