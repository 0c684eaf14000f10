#include "base/random.h"

#include <sys/random.h>

namespace vorn {

std::string RandomBytes(size_t n) {
  std::string bytes(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t read = ::getrandom(bytes.data() + got, n - got, 0);
    if (read > 0) got += static_cast<size_t>(read);
  }
  return bytes;
}

std::string RandomHex(size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (unsigned char b : RandomBytes(n)) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace vorn
