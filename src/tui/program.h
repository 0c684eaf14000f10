// The event loop: a model receives messages (keys, mouse, paste, window size), returns commands, and is
// drawn from its view after every batch of messages.
#pragma once

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "tui/key.h"
#include "tui/terminal.h"

namespace vorn::tui {

// The terminal's size: sent once at start (when it can be measured) and after every change.
struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};
// Ends the loop; the model never sees it.
struct QuitMsg {};

using Msg = std::variant<KeyMsg, MouseMsg, PasteMsg, WindowSizeMsg, QuitMsg>;

// What a model asks of the loop after a message. A default-constructed Cmd asks nothing.
class Cmd {
 public:
  Cmd() = default;
  // End the program after this message; the view is drawn once more first.
  static Cmd Quit();
  // Clear the screen and repaint the next view whole.
  static Cmd ClearScreen();

  bool IsQuit() const;

 private:
  friend class Loop;
  enum class Kind { kNone, kQuit, kClearScreen };
  Kind kind_ = Kind::kNone;
};

// A program's state. The loop calls Init once, then Update for every message and View after
// every batch, all on the calling thread.
class Model {
 public:
  virtual ~Model() = default;
  virtual Cmd Init() { return {}; }
  virtual Cmd Update(const Msg& msg) = 0;
  virtual std::string View() const = 0;
};

struct ProgramOptions {
  // Run full-screen on the alternate screen; otherwise the view is drawn inline below the
  // cursor and stays on the screen when the program ends.
  bool altScreen = false;
  MouseMode mouse = MouseMode::kNone;
  bool bracketedPaste = true;
  // How long a lone ESC waits for the rest of a sequence before it counts as the esc key.
  std::chrono::milliseconds escTimeout{50};
};

// The error RunProgram returns when the input ends before the model quits.
const Error& ErrInputClosed();

// Runs model on terminal until it quits. The terminal is given back on every way out.
Error RunProgram(Model& model, Terminal& terminal, const ProgramOptions& options);
// The same on the process's standard input and output.
Error RunProgram(Model& model, const ProgramOptions& options);

}  // namespace vorn::tui
