// The colour sequences of the text output forms.
#include "output/color.h"

namespace vorn::output {

std::string colorStr(std::string_view text, std::string_view color, bool on) {
  if (!on) return std::string(text);
  std::string out;
  out.reserve(color.size() + text.size() + kColorReset.size());
  out.append(color).append(text).append(kColorReset);
  return out;
}

}  // namespace vorn::output
