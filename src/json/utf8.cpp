// The JSON reader's and writer's view of UTF-8, over the one decoder in base.
#include "json/utf8.h"

#include <string_view>

#include "base/utf8.h"

namespace vorn::json::utf8 {

Rune Decode(const unsigned char* p, size_t n) {
  const vorn::utf8::DecodedRune r = vorn::utf8::Decode(std::string_view(reinterpret_cast<const char*>(p), n));
  return {r.rune, static_cast<int>(r.size)};
}

void Append(std::string& out, char32_t r) { vorn::utf8::AppendRune(out, r); }

}  // namespace vorn::json::utf8
