// Random tokens from the operating system's generator, for what must not be guessed: the tool server's task ids and
// the key and nonces of its confirmation states.
#pragma once

#include <cstddef>
#include <string>

namespace vorn {

// n bytes from the kernel's generator (getrandom); waits until the generator is ready.
std::string RandomBytes(size_t n);

// n such bytes as 2n lowercase hex digits.
std::string RandomHex(size_t n);

}  // namespace vorn
