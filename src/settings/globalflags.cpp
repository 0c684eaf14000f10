// The table of global flags.
#include "settings/globalflags.h"

namespace vorn::settings {
namespace {

// The --output-format help, listing the names of kOutputFormNames.
constexpr std::string_view kFormatHelpLead = "Specify the output format. Options: ";
constexpr std::string_view kFormatHelpSeparator = ", ";
constexpr size_t FormatHelpSize() {
  size_t n = kFormatHelpLead.size() + 1;
  for (size_t i = 0; i < std::size(kOutputFormats); ++i) {
    n += kOutputFormats[i].size() + (i > 0 ? kFormatHelpSeparator.size() : 0);
  }
  return n;
}
constexpr auto kFormatHelpText = [] {
  std::array<char, FormatHelpSize()> text{};
  size_t at = 0;
  auto put = [&](std::string_view s) {
    for (char c : s) text[at++] = c;
  };
  put(kFormatHelpLead);
  for (size_t i = 0; i < std::size(kOutputFormats); ++i) {
    if (i > 0) put(kFormatHelpSeparator);
    put(kOutputFormats[i]);
  }
  put(".");
  return text;
}();
constexpr std::string_view kFormatHelp{kFormatHelpText.data(), kFormatHelpText.size()};

constexpr GlobalFlag kGlobalFlags[] = {
    {flag::kOutputFormat, "o", GlobalKind::kString, kDefaultOutputFormat, false, "Output", true, "format",
     "output_format", "", true, kFormatHelp, kOutputFormats},
    {flag::kColor, "", GlobalKind::kString, "auto", false, "Output", false, "color", "", "", true,
     "Control colored output: auto (color when output is a TTY), always, or never. Respects NO_COLOR and "
     "FORCE_COLOR env vars.",
     kColorModes},
    {flag::kJq, "q", GlobalKind::kString, "", false, "Output", true, "jq", "", "", false,
     "Filter and transform output using a jq expression (e.g., '.name', '.items[] | .id')"},
    {flag::kRawOutput, "", GlobalKind::kBool, "", false, "Output", false, "", "", "", true,
     "Write --jq string results as raw text instead of JSON strings (like jq -r); non-string results stay JSON"},
    {flag::kServerURL, "", GlobalKind::kString, "", false, "Server", false, "url", "server_url", "", false,
     "Override the default server URL"},
    {flag::kServer, "", GlobalKind::kString, "", false, "Server", false, "server", "", "", false,
     "Select a server by index (for indexed servers) or name (for named servers)"},
    {flag::kHeader, "H", GlobalKind::kStringArray, "", false, "Network", false, "header", "", "", false,
     "Set a custom HTTP request header (format: \"Key: Value\"). Can be specified multiple times."},
    {flag::kIncludeHeaders, "", GlobalKind::kBool, "", false, "Output", false, "", "", "", true,
     "Include HTTP response headers in the output"},
    {flag::kTimeout, "", GlobalKind::kString, "", false, "Network", false, "duration", "timeout", "", false,
     "HTTP request timeout (e.g., 30s, 5m, 100ms)"},
    {flag::kInteractive, "", GlobalKind::kBool, "", true, "Output", false, "", "", "", true,
     "Prompt for missing inputs and open guided configure/auth forms (forms fall back to line prompts on stdin "
     "off-TTY)"},
    {flag::kNoInteractive, "", GlobalKind::kBool, "", false, "Output", false, "", "", "", true,
     "Disable all interactive features (auto-prompting, explorer auto-launch, TUI forms)"},
    {flag::kUsage, "", GlobalKind::kBool, "", false, "Diagnostics", false, "", "", "", false,
     "Print the CLI Usage schema in KDL format"},
    {flag::kDryRun, "", GlobalKind::kBool, "", false, "Diagnostics", false, "", "", "", true,
     "Preview API requests without sending them (no network, no OS keychain). Human preview on stderr; with -o json "
     "or --jq, one JSON object per request on stdout. Local mutation commands (auth login, auth logout and "
     "configure) make no request: they skip prompts and writes and report a no-op (stderr, or one JSON object on "
     "stdout in the machine form)"},
    {flag::kDebug, "d", GlobalKind::kBool, "", false, "Diagnostics", false, "", "", "", true,
     "Log request and response diagnostics to stderr"},
    {flag::kAgentMode, "", GlobalKind::kBool, "", false, "Diagnostics", true, "", "", "", true,
     "Enable structured errors and default TOON output for AI coding agents. Automatically enabled when a known "
     "agent environment is detected (CLAUDECODE, CURSOR_AGENT, etc.). Use --agent-mode=false to disable."},
    {flag::kBearerAuth, "", GlobalKind::kString, "", false, "Authentication", false, "bearer_auth",
     "security.bearer_auth", "VORN_BEARER_AUTH", false,
     "Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations, you can "
     "also send `X-On-Behalf-Of: <external-user-id>`."},
    {flag::kProfile, "", GlobalKind::kString, "", false, "Authentication", false, "name", "", "VORN_PROFILE", false,
     "Use the named profile: its own config file (~/.config/vorn/profiles/NAME/config.yaml) and OS keychain entry; "
     "configure --profile NAME creates it"},
};

}  // namespace

std::span<const GlobalFlag> GlobalFlags() { return kGlobalFlags; }

}  // namespace vorn::settings
