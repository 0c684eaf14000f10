// libFuzzer target for the configuration file's reader: any text either fails cleanly or gives settings that the
// writer stores in a file the reader reads back the same, and reading the text from the file in a home directory
// of the target's own agrees with reading it from memory.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/timeval.h"
#include "config/config.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

bool Same(const config::Config& a, const config::Config& b) {
  return a.Version == b.Version && a.Security.BearerAuth == b.Security.BearerAuth && a.OutputFormat == b.OutputFormat &&
         a.Timeout == b.Timeout;
}

// A home directory of the process's own under the temporary directory, with no keychain to reach: the file
// reader and writer work there and nowhere else.
const std::filesystem::path& Home() {
  static const std::filesystem::path home = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "vorn-config-fuzz-XXXXXX").string();
    Require(mkdtemp(dir.data()) != nullptr, "a temporary home is made");
    // The keychain library finds its bus in the process's own environment.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::create_directories(std::filesystem::path(dir) / ".config" / "vorn");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Home(), ignored);
    });
    return std::filesystem::path(dir);
  }();
  return home;
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  Require(out.good(), "the file is written");
}

int Run(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = Home() / ".config" / "vorn" / "config.yaml";
  const Variables vars{{"HOME", Home().string()}};

  Result<config::Config> parsed = config::ParseConfig(text);
  if (parsed) {
    const std::string encoded = config::EncodeConfig(*parsed);
    Result<config::Config> back = config::ParseConfig(encoded);
    Require(bool(back), "the written file reads back");
    Require(Same(*parsed, *back), "the written file holds the same settings");
    Require(config::EncodeConfig(*back) == encoded, "writing is a fixed point");
    (void)ParseDuration(parsed->Timeout);
  } else {
    Require(!parsed.error().Text().empty(), "a failure says why");
  }

  // The same text as the configuration file of a fresh process.
  WriteFile(file, text);
  config::Sources env("vorn", "VORN_FUZZ", vars);
  Error err = env.Load();
  Require(bool(err) != bool(parsed), "the file reads as the text does");
  if (err) {
    Require(err.Text().find("failed to parse config file ") == 0, "a failure names the file");
    Require(err.Text().find(parsed.error().Text()) != std::string::npos, "a failure gives the reader's reason");
  } else {
    Require(env.GetConfig() != nullptr && Same(*env.GetConfig(), *parsed), "the file's settings");
    // Saved, and read again as a new process would.
    config::Config saved = *parsed;
    Require(!env.SaveConfig(saved), "the settings are saved");
    config::Sources again("vorn", "VORN_FUZZ", vars);
    Require(!again.Load(), "the saved file reads");
    saved.Version = 1;
    Require(Same(*again.GetConfig(), saved), "the saved file holds the settings");
  }
  std::filesystem::remove(file);
  return 0;
}

}  // namespace

int ConfigOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::ConfigOneInput)
