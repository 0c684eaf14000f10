// The event loop: waits for input and resizes, feeds the model, and writes each frame in one write.
#include "tui/program.h"

#include <algorithm>
#include <deque>

#include "tui/renderer.h"

namespace vorn::tui {

using Clock = std::chrono::steady_clock;

Cmd Cmd::Quit() {
  Cmd c;
  c.kind_ = Kind::kQuit;
  return c;
}

Cmd Cmd::ClearScreen() {
  Cmd c;
  c.kind_ = Kind::kClearScreen;
  return c;
}

bool Cmd::IsQuit() const { return kind_ == Kind::kQuit; }

const Error& ErrInputClosed() {
  static const Error err = NewError("input closed");
  return err;
}

// Input turns into messages in pending_, Deliver hands those to the model, and Paint writes what
// has gathered in frame_. A command only sets quit_ or adds bytes to frame_, so it takes effect on
// the way through Run.
class Loop {
 public:
  Loop(Model& model, Terminal& terminal, const ProgramOptions& options)
      : model_(model), terminal_(terminal), options_(options), renderer_(options.altScreen) {}

  Error Run() {
    TerminalModes modes;
    modes.altScreen = options_.altScreen;
    modes.mouse = options_.mouse;
    modes.bracketedPaste = options_.bracketedPaste;
    // A failed Start returns before restore exists, so Stop is not called for it.
    if (Error err = terminal_.Start(modes)) return err;
    // Stop runs on every way out of here, an exception from the model included.
    struct Restore {
      Terminal& t;
      ~Restore() { t.Stop(); }
    } restore{terminal_};

    // Runs before Init so that the renderer knows the size by the first Paint; the size message
    // itself waits in pending_ until Init has returned.
    Resize();
    Execute(model_.Init());
    auto lastInput = Clock::now();
    while (true) {
      Deliver();
      if (Error err = Paint()) return err;
      if (quit_) break;

      // -1 means no deadline; until replaces it, or keeps the earlier of two.
      auto timeout = std::chrono::milliseconds(-1);
      auto now = Clock::now();
      auto until = [&](Clock::time_point t) {
        // Rounded up: 0.4 ms left becomes 1 ms, where 0 would make the loop spin until the
        // deadline.
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now);
        ms = std::max(ms, std::chrono::milliseconds(0));
        timeout = timeout.count() < 0 ? ms : std::min(timeout, ms);
      };
      if (decoder_.Pending()) until(lastInput + options_.escTimeout);

      Result<Terminal::Input> in = terminal_.Wait(timeout);
      if (!in) return in.error();
      now = Clock::now();
      if (in->resized) {
        // SetSize ignores an unchanged size, so the repaint is forced here.
        renderer_.Invalidate();
        Resize();
      }
      std::vector<InputEvent> events;
      if (!in->bytes.empty()) {
        decoder_.Feed(in->bytes, events);
        lastInput = now;
      } else if (decoder_.Pending() && (in->closed || now - lastInput >= options_.escTimeout)) {
        decoder_.Flush(events);
      }
      for (auto& e : events) {
        std::visit([&](auto& v) { pending_.emplace_back(std::move(v)); }, e);
      }
      if (in->closed) {
        // The last messages may still make the model quit, which then counts as a normal end
        // instead of ErrInputClosed.
        Deliver();
        if (Error err = Paint()) return err;
        if (!quit_) return ErrInputClosed();
        break;
      }
    }
    std::string tail = renderer_.Finish();
    // The write finishes before restore is destroyed, so the tail goes out ahead of Stop.
    return tail.empty() ? Error() : terminal_.Write(tail);
  }

 private:
  void Resize() {
    auto size = terminal_.Size();
    if (!size) return;
    renderer_.SetSize(size->width, size->height);
    pending_.emplace_back(WindowSizeMsg{size->width, size->height});
  }

  void Execute(const Cmd& cmd) {
    switch (cmd.kind_) {
      case Cmd::Kind::kNone:
        break;
      case Cmd::Kind::kQuit:
        quit_ = true;
        break;
      case Cmd::Kind::kClearScreen:
        // Held in frame_ so that the clearing and the next view go out in one write.
        frame_ += renderer_.Clear();
        break;
    }
  }

  void Deliver() {
    while (!pending_.empty() && !quit_) {
      Msg msg = std::move(pending_.front());
      pending_.pop_front();
      if (std::holds_alternative<QuitMsg>(msg)) {
        quit_ = true;
        break;
      }
      Execute(model_.Update(msg));
    }
  }

  Error Paint() {
    frame_ += renderer_.Render(model_.View());
    if (frame_.empty()) return {};
    Error err = terminal_.Write(frame_);
    frame_.clear();
    return err;
  }

  Model& model_;
  Terminal& terminal_;
  ProgramOptions options_;
  Renderer renderer_;
  InputDecoder decoder_;
  std::deque<Msg> pending_;
  std::string frame_;
  bool quit_ = false;
};

Error RunProgram(Model& model, Terminal& terminal, const ProgramOptions& options) {
  return Loop(model, terminal, options).Run();
}

Error RunProgram(Model& model, const ProgramOptions& options) {
  FdTerminal terminal(0, 1);
  return RunProgram(model, terminal, options);
}

}  // namespace vorn::tui
