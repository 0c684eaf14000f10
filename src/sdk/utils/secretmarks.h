// Where a JSON document holds secrets: what the model marks (a secret field, a map of secrets, a map of HTTP
// headers) and what the name rules take, at every place of a body of a given type. The diagnostic previews mask
// what it finds, and so does every decode error that quotes the input it was given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::utils {

// What the model says about one place of a JSON document: the model types the value may have there (several
// under a union; none where the model marks nothing below), whether the value is an object whose member names
// are HTTP header names, and whether it is an object whose every member value is a credential (a map the model
// marks secret: its keys stay shown). Only types from which a marked field can be reached are kept, so a body
// of any other type costs the name rules alone.
struct SecretModel {
  std::vector<const TypeDesc*> types;
  bool headerNames = false;
  bool secretValues = false;

  // The model of a whole document of type t (none: the name rules only).
  static SecretModel Of(const TypeDesc* t);
  // The model of the value of member key of an object at this place, whose JSON type is valueType; secret is set
  // when that value is shown as "[REDACTED]" (a marked field, a secret name, a credential header name in a map
  // of headers, a value of a map of secrets), which a null never is.
  SecretModel Member(std::string_view key, json::Type valueType, bool& secret) const;
  // The model of the elements of a list at this place.
  SecretModel Element() const;
};

// text, the JSON input of a value of type t (nullptr: nothing known), with the value of every member the model
// or the name rules take for a secret replaced by "[REDACTED]"; everything else, white space and members named
// twice included, as it came. Text that is not well-formed JSON is read as far as its brackets and quotes go.
std::string MaskSecretMembers(std::string_view text, const TypeDesc* t);

}  // namespace vorn::sdk::utils
