// Where a write through a path of symbolic links lands, for the files this program replaces in place.
#pragma once

#include <string>

namespace vorn {

// The most links one path may pass through, as the system's own lookups allow.
inline constexpr int kMaxLinkHops = 40;

// How much of a path FollowLinks follows itself.
enum class LinkWalk {
  // The links the path ends in, each target joined as written to its link's directory; the directories on the
  // way are left to the system's lookup, so the result reads in the caller's own terms.
  kFinal,
  // Every link on the way, ".." taken after the links before it: the result holds no link.
  kEveryPart,
};

struct FollowedPath {
  std::string path;  // empty on an error
  int error = 0;     // ELOOP past kMaxLinkHops links, EACCES for a link the rule below refuses, or readlink's error
};

// The file a write to path lands on: symbolic links followed (a relative target read from the link's own
// directory), so that replacing the file keeps the link and changes what it points to. A dangling link gives the
// path the new file is created at; a part that cannot be looked up is kept as written, for the open to report.
// In a sticky directory that anyone may write to, only the user's own links and the directory owner's are
// followed, as the kernel's protected-symlinks rule has it: the rule holds whatever the kernel is set to, since
// these links are read out of the kernel's sight. A final "/" stays.
FollowedPath FollowLinks(const std::string& path, LinkWalk walk);

// The directory part of a path ("." for a bare name, "/" for a file at the root).
std::string DirOf(const std::string& path);

}  // namespace vorn
