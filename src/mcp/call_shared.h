// What the files of a tool call share: the hold of a waited-for job's read, and writing to the files it fills.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::mcp {

// The most of one read of a waited-for job that is held: the transport's cap of a body read whole.
inline constexpr uint64_t kPollHeld = uint64_t{64} << 20;

// Writes all of text to fd.
bool WriteAll(int fd, std::string_view text);

}  // namespace vorn::mcp
