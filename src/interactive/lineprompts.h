// Line prompts that never take the end of the input as a yes to an answer they refused: the local commands
// that store a credential ask through them, so a refused credential is never reported as saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "tui/lineio.h"

namespace vorn::interactive {

// The error the prompts end with when the input ends right after a refused answer.
const Error& ErrEndedAfterRefusal();

// The lines and prompts of another line source, passed through. A field's check reports each of its verdicts
// through Checked; when the input ends while the last answer stands refused, the read fails with
// ErrEndedAfterRefusal() instead of letting the field fall back to its preset (which the line prompts would
// otherwise check and accept, and the command save).
class RefusalAwareLineIO final : public tui::LineIO {
 public:
  explicit RefusalAwareLineIO(tui::LineIO& inner) : inner_(inner) {}

  Result<std::optional<std::string>> ReadLine(bool hidden) override;
  Error Write(std::string_view text) override { return inner_.Write(text); }

  // The verdict of the check of the answer just read: an error refuses it.
  void Checked(const Error& verdict) { refused_ = static_cast<bool>(verdict); }

 private:
  tui::LineIO& inner_;
  bool refused_ = false;
};

}  // namespace vorn::interactive
