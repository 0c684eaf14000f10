// The streaming forms of YAML and TOON against their string forms, and a failed write of each.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "output/encode.h"
#include "output/toon.h"

namespace vorn::output {
namespace {

// A stream that accepts nothing.
class failingBuf : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Streaming, YAMLAndTOONMatchTheirTexts) {
  std::string json = R"({"data":[)";
  for (int i = 0; i < 5000; ++i) {
    if (i) json += ',';
    json +=
        R"({"id":"agt_)" + std::to_string(i) + R"(","n":)" + std::to_string(i) + R"(,"tags":["a","b"],"m":{"k":"v"}})";
  }
  json += "]}";
  auto doc = json::Document::Parse(json);
  ASSERT_TRUE(doc);
  std::ostringstream yaml, toon;
  EXPECT_FALSE(WriteYAML(yaml, doc->root()));
  EXPECT_FALSE(WriteTOON(toon, doc->root()));
  EXPECT_EQ(yaml.str(), *marshalYAML(doc->root()));
  EXPECT_EQ(toon.str(), *encodeTOON(doc->root()));

  failingBuf bad;
  std::ostream broken(&bad);
  Error err = WriteYAML(broken, doc->root());
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "write error: output stream failed");
  std::ostream broken2(&bad);
  EXPECT_TRUE(WriteTOON(broken2, doc->root()));
}

}  // namespace
}  // namespace vorn::output
