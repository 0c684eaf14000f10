// Running the explorer as a full-screen program and handing back the chosen command's words.
#include "explorer/explorer.h"

#include <sstream>

#include "explorer/model.h"
#include "tui/program.h"

namespace vorn::explorer {

namespace {

Result<std::vector<std::string>> RunOn(cmdline::Command& root, std::string_view version, tui::Terminal* terminal) {
  model m;
  m.root = buildNode(root);
  m.current = m.root;
  m.version = std::string(version);
  tui::ProgramOptions options;
  options.altScreen = true;
  options.mouse = tui::MouseMode::kCellMotion;
  Error err = terminal != nullptr ? tui::RunProgram(m, *terminal, options) : tui::RunProgram(m, options);
  if (err) return Fail(err);
  std::vector<std::string> words;
  std::istringstream in(m.selected);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

Result<std::vector<std::string>> Run(cmdline::Command& root, std::string_view version) {
  return RunOn(root, version, nullptr);
}

Result<std::vector<std::string>> Run(cmdline::Command& root, std::string_view version, tui::Terminal& terminal) {
  return RunOn(root, version, &terminal);
}

}  // namespace vorn::explorer
