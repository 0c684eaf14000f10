// The signals that end a loop of calls (a page walk, a wait for a job): the first stops the loop after the call
// under way, so that what arrived is written; a second ends the process at once. A server's own (drain, read again).
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <string_view>

namespace vorn::calls {

// Usage, around a loop of calls:
//   LoopSignals signals(!dryRun);
//   const http::Context ctx = http::Context::Background().WithInterrupt(signals.interrupt());
//   while (signals.caught() == 0) { …one call with ctx… }   // the call under way ends as cancelled
//   …write what arrived; a machine-form error says signals.ExitCode(), a message signals.Name()…
//   signals.Reraise(target.Out(), target.Err());             // ends the process by the signal, if one came
//
// While the scope lives, SIGINT, SIGTERM and SIGHUP set caught() and *interrupt(); a signal the process was started
// to ignore stays ignored. A second signal puts back the dispositions the scope found and is sent again, so it ends
// the process as it would have without the loop, even while the loop is blocked (a write to a pipe nobody reads);
// before that it ends the row of a progress line shown (LineShownOn) and says the loop was stopped at once, so that
// no prompt lands on that row, or says so on standard error sent to a file (SayOn). Only while the loop waits in its
// one wait (Deferring), which the signal ends, is a second signal the loop's to take: it sets *cut() and wakes the
// wait, and the loop cuts its calls under way, writes what they end with and ends by the signal; a signal after it
// ends the process at once. A handler found (a temporary file's, which removes it and ends the process) is what
// the second signal and Reraise reach; one made after the scope leaves these signals to it, and a second signal
// removes its file itself. The handler sets two flags, writes those words, unlinks those files, calls sigaction and
// raise, nothing else. One scope at a time: a scope made while another lives catches nothing, so a loop refuses to start
// while Held() (the loop driver's).
class LoopSignals {
 public:
  explicit LoopSignals(bool on = true);
  ~LoopSignals();
  LoopSignals(const LoopSignals&) = delete;
  LoopSignals& operator=(const LoopSignals&) = delete;

  // The signal caught, 0 while none has come.
  int caught() const;
  // Set by the first signal; what the HTTP context's interrupt points at.
  const std::atomic<bool>* interrupt() const;
  // Set by a second signal that came while the loop waited (Deferring): what ends the calls the first one let go on.
  const std::atomic<bool>* cut() const;
  // Whether a second signal is the loop's to take now: true only around the loop's wait, which it ends.
  static void Deferring(bool on);
  // A regular file standard error is sent to, which a second signal that ends the process says so on when no
  // progress line is shown; -1: none.
  static void SayOn(int fd);
  // The words a second signal ends the process with, its newline included: "stopped at once by a second signal
  // (SIGINT)\n".
  static std::string SecondSignalWords(int sig);
  // Reads away what the wake descriptor holds, so that a wait that watches it after the first signal ends only for a
  // second one.
  void Drain() const;
  // "SIGINT", "SIGTERM", "SIGHUP" (the caught signal's when none is given); empty for another or none.
  std::string_view Name() const { return Name(caught()); }
  static std::string_view Name(int sig);
  // The exit status of a process ended by the caught signal, 128 + its number, as a shell reports it; 0 for none.
  int ExitCode() const { return ExitCode(caught()); }
  static int ExitCode(int sig) { return sig > 0 ? 128 + sig : 0; }

  // Whether a scope of this process holds the signals now.
  static bool Held();
  // A descriptor that can be read once the scope caught its first signal, for a wait on descriptors to end at once
  // whichever thread the signal came to; -1 when the scope holds no signal.
  int WakeFd() const;
  // The descriptor of the terminal whose last row holds a progress line now; -1 when none does.
  static void LineShownOn(int fd);

  // Gives the signals back the dispositions the scope found; caught() keeps its answer.
  void Restore();
  // Flushes out and err, gives the signals back and ends the process by the caught signal. Returns when no signal
  // was caught, or when the disposition found (a caller's handler) does not end the process.
  void Reraise(std::ostream& out, std::ostream& err);

 private:
  bool on_;
  bool live_;  // the handler is this scope's and not yet given back
};

// The signals of a server that runs until it is told to go (`vorn mcp --listen`), in place of a loop's: SIGTERM and
// SIGINT ask it to drain (stops() counts them; the server lets its calls under way end, then exits), SIGHUP to read
// its files again (hangUps() counts them). Each one makes WakeFd() readable, so that the server's one wait ends at
// once; the server reads the counts at its next turn. A third SIGTERM or SIGINT ends the process by the signal at once,
// as it would without the server, whatever the server is doing. SIGHUP is taken even when the process was started to
// ignore it (under nohup): here it reads files again and ends nothing. A signal the process was started to ignore
// otherwise stays ignored. One scope at a time, and while it lives no loop's scope takes the signals (Held()).
class ServerSignals {
 public:
  ServerSignals();
  ~ServerSignals();
  ServerSignals(const ServerSignals&) = delete;
  ServerSignals& operator=(const ServerSignals&) = delete;

  // SIGTERM and SIGINT received so far, and the last of them (0 while none came).
  int stops() const;
  int lastStop() const;
  // SIGHUP received so far.
  unsigned hangUps() const;
  // Readable once a signal came since the last Drain; -1 when the scope holds no signal.
  int WakeFd() const;
  // Reads away what the wake descriptor holds; the counts are read after it, so that none is missed.
  void Drain() const;

 private:
  bool live_;
};

}  // namespace vorn::calls
