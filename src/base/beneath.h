// Opening a file that must lie beneath a directory, whatever is renamed or linked there while it is opened: the name
// is resolved from the directory's own descriptor, one step at a time, and no step may be a symbolic link or "..".
// What is then read is the descriptor, never the name again.
#pragma once

#include <string_view>

namespace vorn {

// The file at path below the directory open as dirFd, opened for reading (close-on-exec, without waiting for a
// FIFO's writer, never as the controlling terminal), or -1 with errno set: ELOOP when a step is a symbolic link,
// EXDEV when the path is absolute or a step is "..", ENOENT for an empty path, else the system's reason. "." steps
// and repeated slashes are nothing. The kernel resolves it in one call where it can (openat2, resolving beneath
// the directory and through no symbolic link); where it cannot, by OpenBeneathByWalk.
int OpenBeneath(int dirFd, std::string_view path);

// The same by a walk of the path's steps, each opened from the one before without following a link: what
// OpenBeneath falls back on where the kernel has no openat2.
int OpenBeneathByWalk(int dirFd, std::string_view path);

}  // namespace vorn
