// The check of a chosen proxy's URL, the variable it is named by, and the masking of URLs in running text.
#include <gtest/gtest.h>

#include <map>

#include "base/secrets.h"
#include "http/transport.h"

namespace vorn::http {
namespace {

VariableLookup FromMap(const std::map<std::string, std::string>& env) {
  return [env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ChooseProxyTest, NamesTheVariable) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* scheme;
    ProxyChoice want;
  };
  const Case kCases[] = {
      {"https, upper case", {{"HTTPS_PROXY", "p:1"}, {"https_proxy", "q:1"}}, "https", {"http://p:1", "HTTPS_PROXY"}},
      {"https, lower case", {{"HTTPS_PROXY", ""}, {"https_proxy", "q:1"}}, "https", {"http://q:1", "https_proxy"}},
      {"http, upper case", {{"HTTP_PROXY", "https://p:1"}}, "http", {"https://p:1", "HTTP_PROXY"}},
      {"http, lower case", {{"http_proxy", "htp://p:1"}}, "http", {"htp://p:1", "http_proxy"}},
      {"none", {{"HTTP_PROXY", "p:1"}}, "https", {"", ""}},
  };
  for (const auto& c : kCases) {
    ProxyChoice got = ChooseProxy(c.scheme, "gw.test", 443, FromMap(c.env));
    EXPECT_EQ(got.url, c.want.url) << c.name;
    EXPECT_EQ(got.variable, c.want.variable) << c.name;
  }
}

TEST(CheckProxyTest, Table) {
  struct Case {
    const char* url;
    std::string want;  // "" when the proxy is usable
  };
  const std::string bad = "invalid proxy address in HTTPS_PROXY: ";
  const std::string delimiter =
      bad + "its user information holds an unencoded \"/\", \"?\" or \"#\" (percent-encode it)";
  const Case kCases[] = {
      {"http://proxy.corp:3128", ""},
      {"http://proxy.corp:3128/", ""},
      {"http://proxy.corp", ""},
      {"https://pu:Pxy-s3cr3t@proxy.corp:8443", ""},
      {"HTTP://proxy.corp:3128", ""},
      {"socks5h://127.0.0.1:1080", ""},
      {"http://[fd00::1]:3128", ""},
      {"http://pu:p%23ss@proxy.corp:1", ""},
      {"http://u:p@ss@proxy.corp:1", ""},
      {"ftp://pu:Pxy-s3cr3t@127.0.0.1:9",
       "invalid proxy address \"ftp://127.0.0.1:9\" in HTTPS_PROXY: unsupported proxy scheme \"ftp\""},
      {"htp://proxy.corp:3128?token=T0k",
       "invalid proxy address \"htp://proxy.corp:3128?token=[REDACTED]\" in HTTPS_PROXY: unsupported proxy scheme "
       "\"htp\""},
      {"FTP://p:1", "invalid proxy address \"FTP://p:1\" in HTTPS_PROXY: unsupported proxy scheme \"ftp\""},
      {"http://pu:p#ss@gw.test:3128", delimiter},
      {"http://pu:p/ss@gw.test:3128", delimiter},
      {"http://pu:p?ss@gw.test:3128", delimiter},
      {"http://pu:12#ss@gw.test:3128", delimiter},
      {"http://pu:p ss@gw.test:3128", bad + "it holds a space or a control character (percent-encode it)"},
      {"http://pu:p\tss@gw.test:3128", bad + "it holds a space or a control character (percent-encode it)"},
      {"http://proxy.corp:3128 ", bad + "it holds a space or a control character (percent-encode it)"},
      {"http://gw.test:99999", bad + "its port is out of range"},
      {"http://gw.test:0", bad + "its port is out of range"},
      {"http://gw.test:000000000003128", ""},
      {"http://pu:secret", bad + "its port is not a number"},
      {"http://gw.test:31a8", bad + "its port is not a number"},
      {"http://pu:Pxy-s3cr3t@", bad + "it names no host"},
      {"http://:3128", bad + "it names no host"},
      {"http://", bad + "it names no host"},
      {"http://[fd00::1:3128", bad + "its IPv6 address lacks the closing \"]\""},
      {"http://[fd00::1]x", bad + "its host is followed by text that is no port"},
      {"1http://p:1", bad + "it has no valid scheme"},
      {"://p:1", bad + "it has no valid scheme"},
  };
  for (const auto& c : kCases) {
    Error e = CheckProxy({c.url, "HTTPS_PROXY"});
    EXPECT_EQ(e.Text(), c.want) << c.url;
    EXPECT_EQ(e.Text().find("s3cr3t"), std::string::npos) << c.url;
    EXPECT_EQ(e.Text().find("ss@"), std::string::npos) << c.url;
  }
  EXPECT_FALSE(CheckProxy({"", ""})) << "a direct connection";
}

TEST(MaskURLsInTextTest, Table) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {"Unsupported proxy scheme for 'ftp://pu:Pxy-s3cr3t@127.0.0.1:9'",
       "Unsupported proxy scheme for 'ftp://127.0.0.1:9'"},
      {"see \"https://u:pw@h/x?token=abc&a=1\" and http://h/?api_key=k2 too",
       "see \"https://h/x?token=[REDACTED]&a=1\" and http://h/?api_key=[REDACTED] too"},
      {"two: http://a:b@h1 http://c:d@h2", "two: http://h1 http://h2"},
      {"Failed to connect to http://tok@127.0.0.1:1/v1", "Failed to connect to http://127.0.0.1:1/v1"},
      {"no url here: a://", "no url here: a://"},
      {"://u:p@h", "://u:p@h"},
      {"Failed to connect to 127.0.0.1 port 9", "Failed to connect to 127.0.0.1 port 9"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(MaskURLsInText(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace vorn::http
