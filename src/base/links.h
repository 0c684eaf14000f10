// Where a write through a path of symbolic links lands, for the files this program replaces in place.
#pragma once

#include <optional>
#include <string>

namespace vorn {

// The most links one path may pass through, as the system's own lookups allow.
inline constexpr int kMaxLinkHops = 40;

// The file a write to path lands on: symbolic links followed (a relative target read from the link's own
// directory), so that replacing the file keeps the link and changes what it points to. A dangling link gives the
// path the new file is created at. nullopt when more than kMaxLinkHops links follow one another (a loop).
std::optional<std::string> FollowLinks(const std::string& path);

// The directory part of a path ("." for a bare name, "/" for a file at the root).
std::string DirOf(const std::string& path);

}  // namespace vorn
