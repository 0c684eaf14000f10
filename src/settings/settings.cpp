// The texts the settings' enumerations are given as.
#include "settings/settings.h"

namespace vorn::settings {

OutputForm ParseOutputForm(std::string_view text) {
  for (const OutputFormName& f : kOutputFormNames) {
    if (f.name == text) return f.form;
  }
  return OutputForm::kOther;
}

ColorMode ParseColorMode(std::string_view text) {
  if (text == "always") return ColorMode::kAlways;
  if (text == "never") return ColorMode::kNever;
  return ColorMode::kAuto;
}

}  // namespace vorn::settings
