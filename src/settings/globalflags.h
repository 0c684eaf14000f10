// The global flags, each stated once: the root registers them from this table, the grouped help and the usage
// document read their columns, and the early pass of a run reads the ones marked for it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "settings/settings.h"

namespace vorn::settings {

enum class GlobalKind { kString, kBool, kStringArray };

struct GlobalFlag {
  std::string_view name;
  std::string_view shorthand;
  GlobalKind kind;
  std::string_view defString;  // kString
  bool defBool;                // kBool
  std::string_view helpGroup;  // the grouped help's section; empty: none
  bool earlyPass;              // read from the raw arguments before the parse, for errors the parse itself makes
  std::string_view valueName;  // the usage document's value placeholder; empty for a switch
  std::string_view configKey;  // the usage document's config="…"; empty: none
  std::string_view envVar;     // the usage document's env="…"; empty: none
  bool documentsDefault;       // whether the usage document states the default
  std::string_view usage;      // the help text
  // The values a kString flag takes when it takes one of a fixed set, as its help lists them; empty: any text.
  std::span<const std::string_view> values;

  // Whether the flag holds a credential, as its place among the configuration's security settings says: its value
  // is never shown, nor taken by another flag.
  constexpr bool Credential() const { return configKey.starts_with(kSecurityConfigPrefix); }

  static constexpr std::string_view kSecurityConfigPrefix = "security.";
};

// In registration order.
std::span<const GlobalFlag> GlobalFlags();

// The values --output-format and --color accept, and the defaults of both.
inline constexpr auto kOutputFormats = [] {
  std::array<std::string_view, std::size(kOutputFormNames)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kOutputFormNames[i].name;
  return names;
}();
inline constexpr std::string_view kColorModes[] = {"auto", "always", "never"};
inline constexpr std::string_view kDefaultOutputFormat = "pretty";
inline constexpr std::string_view kAgentOutputFormat = "toon";

// The global flags' names, for the code that reads their parsed values.
namespace flag {
inline constexpr std::string_view kOutputFormat = "output-format";
inline constexpr std::string_view kColor = "color";
inline constexpr std::string_view kJq = "jq";
inline constexpr std::string_view kRawOutput = "raw-output";
inline constexpr std::string_view kServerURL = "server-url";
inline constexpr std::string_view kServer = "server";
inline constexpr std::string_view kHeader = "header";
inline constexpr std::string_view kIncludeHeaders = "include-headers";
inline constexpr std::string_view kTimeout = "timeout";
inline constexpr std::string_view kInteractive = "interactive";
inline constexpr std::string_view kNoInteractive = "no-interactive";
inline constexpr std::string_view kUsage = "usage";
inline constexpr std::string_view kDryRun = "dry-run";
inline constexpr std::string_view kDebug = "debug";
inline constexpr std::string_view kAgentMode = "agent-mode";
inline constexpr std::string_view kBearerAuth = "bearer-auth";
inline constexpr std::string_view kProfile = "profile";
}  // namespace flag

}  // namespace vorn::settings
