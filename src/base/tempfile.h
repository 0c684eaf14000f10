// A file that exists only while a save is under way: written beside its target, renamed over it at the end, and
// removed on every other way out, a signal that ends the process included.
#pragma once

#include <string>

namespace vorn {

// While a TempFile exists on disk, each signal whose default action ends the process (HUP, INT, QUIT, TERM, PIPE,
// ALRM, USR1, USR2) removes it first and then ends the process by that same signal, as it would have without us.
// A signal the process already handles or ignores is left to that. One thread creates and ends them.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();  // removes the file unless it was renamed
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file from pattern, whose last six characters are "XXXXXX" (close-on-exec, mode 0600). 0, or the
  // system's reason (errno) for the failure.
  int Create(std::string pattern);
  int fd() const { return fd_; }
  // The name made from the pattern (the pattern itself when nothing was created).
  const std::string& path() const { return path_; }
  // Closes the descriptor (once): 0 or errno.
  int Close();
  // Renames the file over target, after which it is ours no longer: 0, or errno with the file still in place.
  int RenameTo(const std::string& target);
  // Closes and removes the file now.
  void Remove();

 private:
  int fd_ = -1;
  int slot_ = -1;
  std::string path_;
};

// Removes the file of every save under way, as the signals above do: for a handler of another's that ends the
// process by a signal it took in their place (a loop's second signal). Safe to call in a signal handler.
void RemoveTempFilesForSignal();

}  // namespace vorn
