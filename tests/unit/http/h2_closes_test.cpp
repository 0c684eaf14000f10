#include "http/h2_closes.h"

#include <gtest/gtest.h>

namespace vorn::http {
namespace {

// Every executable built on the transport exports the setter libcurl's HTTP/2 library is bound through, so that a
// stream refused beside a GOAWAY is told from one reset with another code.
TEST(StreamCloses, TheExecutableStandsInForTheSetter) { EXPECT_TRUE(StreamClosesTold()); }

TEST(StreamCloses, AHandleWithNoStreamClosedHasNoCode) {
  int handle = 0;
  EXPECT_EQ(StreamClosedAs(&handle), std::nullopt);
  ForgetStreamClose(&handle);
  EXPECT_EQ(StreamClosedAs(&handle), std::nullopt);
}

}  // namespace
}  // namespace vorn::http
