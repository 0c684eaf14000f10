// The settings of the run in progress: one record per process, replaced at each step of the resolution.
#include "settings/settings.h"

#include <utility>

namespace vorn::settings {
namespace {

RunSettings& Stored() {
  static RunSettings settings;
  return settings;
}

}  // namespace

OutputForm ParseOutputForm(std::string_view text) {
  if (text == "pretty") return OutputForm::kPretty;
  if (text == "json") return OutputForm::kJSON;
  if (text == "yaml") return OutputForm::kYAML;
  if (text == "table") return OutputForm::kTable;
  if (text == "toon") return OutputForm::kTOON;
  return OutputForm::kOther;
}

const RunSettings& Current() { return Stored(); }

void Install(RunSettings settings) { Stored() = std::move(settings); }

ScopedSettings::ScopedSettings(RunSettings settings) : saved_(Current()) { Install(std::move(settings)); }

ScopedSettings::~ScopedSettings() { Install(std::move(saved_)); }

}  // namespace vorn::settings
