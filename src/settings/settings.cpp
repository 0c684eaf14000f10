// The texts the settings' enumerations are given as.
#include "settings/settings.h"

namespace vorn::settings {

OutputForm ParseOutputForm(std::string_view text) {
  if (text == "pretty") return OutputForm::kPretty;
  if (text == "json") return OutputForm::kJSON;
  if (text == "yaml") return OutputForm::kYAML;
  if (text == "table") return OutputForm::kTable;
  if (text == "toon") return OutputForm::kTOON;
  return OutputForm::kOther;
}

ColorMode ParseColorMode(std::string_view text) {
  if (text == "always") return ColorMode::kAlways;
  if (text == "never") return ColorMode::kNever;
  return ColorMode::kAuto;
}

}  // namespace vorn::settings
