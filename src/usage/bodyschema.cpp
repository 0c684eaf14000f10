// Printing the JSON Schema of an operation's request body.
#include <string>

#include "usage/internal.h"
#include "usage/usage.h"

namespace vorn::usage {

Error EmitBodySchema(std::ostream& out, std::string_view schema) {
  std::string text(schema);
  text += '\n';
  return internal::WriteAll(out, text);
}

}  // namespace vorn::usage
