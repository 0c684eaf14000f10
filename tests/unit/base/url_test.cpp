// URL references: their parts, resolution against a request's URL, origins, the credential of the user
// information, and query unescaping.
#include "base/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/urlescape.h"

namespace vorn {
namespace {

TEST(ResolveReference, AgainstTheRequestURL) {
  const std::string base = "http://gw.test:8080/api/v1/agents/a1?limit=5";
  const std::pair<std::string, std::string> kCases[] = {
      {"a2", "http://gw.test:8080/api/v1/agents/a2"},
      {"./a2/", "http://gw.test:8080/api/v1/agents/a2/"},
      {"../runs", "http://gw.test:8080/api/v1/runs"},
      {"../../../../x", "http://gw.test:8080/x"},
      {"/v2/agents/a1", "http://gw.test:8080/v2/agents/a1"},
      {"/v2/./x/../agents", "http://gw.test:8080/v2/agents"},
      {"?limit=6", "http://gw.test:8080/api/v1/agents/a1?limit=6"},
      {"#top", "http://gw.test:8080/api/v1/agents/a1?limit=5"},
      {"/a b/é?q=a b", "http://gw.test:8080/a%20b/%C3%A9?q=a%20b"},
      {"/keep%2Fescape", "http://gw.test:8080/keep%2Fescape"},
      {"//other.test/x", "http://other.test/x"},
      {"HTTPS://Other.test:8443/x?y#z", "https://Other.test:8443/x?y"},
      {"https://other.test", "https://other.test"},
  };
  for (const auto& [ref, want] : kCases) {
    Result<std::string> got = ResolveURLReference(base, ref);
    ASSERT_TRUE(got) << ref << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << ref;
  }
  EXPECT_EQ(ResolveURLReference("http://gw.test", "x").value_or("?"), "http://gw.test/x");
  for (std::string bad : {"1a:b", ":x", "/%4", "http://h:x/"}) EXPECT_FALSE(ResolveURLReference(base, bad)) << bad;
  // Against a base without an authority, a path that comes to start with "//" stays a path, never a host.
  EXPECT_EQ(ResolveURLReference("http:foo", "..////evil.test/x").value_or("?"), "http:/.///evil.test/x");
  EXPECT_EQ(ResolveURLReference("http:a/b", "/..//evil.test/x").value_or("?"), "http:/.//evil.test/x");
  // An opaque part's text is never checked for escapes; once its dot segments make it a path from the root, a "%"
  // that starts no escape is written "%25", so the result is a URL of the same path.
  const std::pair<std::string, std::string> kOpaque[] = {
      {"x", "x.ctp:/f%25./x"},
      {"2/", "x.ctp:/f%25./2/"},
      {"", "x.ctp:.//f%./"},
      {"/a/%41", "x.ctp:/a/%41"},
  };
  for (const auto& [ref, want] : kOpaque) {
    Result<std::string> got = ResolveURLReference("x.Ctp:.//f%./", ref);
    ASSERT_TRUE(got) << ref << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << ref;
    EXPECT_TRUE(ParseURL(*got)) << *got;
  }
  EXPECT_EQ(ResolveURLReference("x", "x.Ctp:.//f%./").value_or("?"), "x.ctp:/f%25./");
}

TEST(SameOrigin, SchemeHostAndPort) {
  EXPECT_TRUE(SameOrigin("http://gw.test/a", "http://GW.test:80/b?c"));
  EXPECT_TRUE(SameOrigin("https://gw.test:443/a", "https://gw.test/b"));
  EXPECT_TRUE(SameOrigin("http://[::1]:80/a", "http://[::1]/b"));
  EXPECT_FALSE(SameOrigin("http://gw.test/a", "https://gw.test/a"));
  EXPECT_FALSE(SameOrigin("http://gw.test/a", "http://gw.test:81/a"));
  EXPECT_FALSE(SameOrigin("http://127.0.0.1/a", "http://localhost/a"));
  EXPECT_FALSE(SameOrigin("http://gw.test/a", "/a"));
}

TEST(ParseURL, Parts) {
  struct Case {
    std::string_view in;
    URLParts want;
  };
  const Case kCases[] = {
      {"HTTP://u:p@h:1/a?b#c", {"http", true, "u:p@h:1", "/a", true, "b"}},
      {"//h/x", {"", true, "h", "/x", false, ""}},
      {"///x", {"", false, "", "///x", false, ""}},  // no authority without a scheme
      {"mailto:x", {"mailto", false, "", "x", false, ""}},
      {"?q", {"", false, "", "", true, "q"}},
  };
  for (const auto& c : kCases) {
    Result<URLParts> got = ParseURL(c.in);
    ASSERT_TRUE(got) << c.in << ": " << got.error().Text();
    EXPECT_EQ(got->scheme, c.want.scheme) << c.in;
    EXPECT_EQ(got->hasAuthority, c.want.hasAuthority) << c.in;
    EXPECT_EQ(got->authority, c.want.authority) << c.in;
    EXPECT_EQ(got->path, c.want.path) << c.in;
    EXPECT_EQ(got->hasQuery, c.want.hasQuery) << c.in;
    EXPECT_EQ(got->query, c.want.query) << c.in;
  }
  // The reason is the check's, and nothing of the user information is quoted.
  EXPECT_EQ(ParseURL("http://u:pw@h:x/").error().Text(), "parse \"http://h:x/\": invalid port \":x\" after host");
  EXPECT_EQ(ParseURL("http://t%zzk@h/").error().Text(), "parse \"http://h/\": invalid URL escape \"***\"");
}

// A malformed escape gives no text, so that the query masks and the form readers can keep the piece as written.
TEST(QueryUnescape, EscapesAndPlus) {
  struct Case {
    std::string_view in;
    std::optional<std::string> want;
  };
  const Case kCases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a+b", "a b"},
      {"a%20b", "a b"},
      {"%2B", "+"},
      {"%2b%2F", "+/"},
      {"caf%C3%A9", "caf\xc3\xa9"},
      {"%00", std::string(1, '\0')},
      {"100%", std::nullopt},
      {"%4", std::nullopt},
      {"%zz", std::nullopt},
      {"a%g1", std::nullopt},
      {"%%41", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(QueryUnescape(c.in), c.want) << c.in;
}

// What a Basic credential is made from: the escapes of the user information decoded as a path's are ("+" is no
// space), the last "@" of the authority ending it; nothing for a URL without it, or one that does not parse.
TEST(SplitUserInfo, CredentialAndTheURLWithout) {
  struct Case {
    std::string_view in;
    std::optional<UserInfoSplit> want;
  };
  const Case kCases[] = {
      {"http://bob:pw@gw.test:8080/a?b=1#c", UserInfoSplit{"bob", "pw", "http://gw.test:8080/a?b=1#c"}},
      {"https://tok@gw.test", UserInfoSplit{"tok", "", "https://gw.test"}},
      {"http://:@gw.test/", UserInfoSplit{"", "", "http://gw.test/"}},
      {"http://a%40b:p%3Aw%2B+x:y@gw.test/", UserInfoSplit{"a@b", "p:w++x:y", "http://gw.test/"}},
      {"http://a@b@gw.test/", UserInfoSplit{"a@b", "", "http://gw.test/"}},
      {"http://gw.test/a@b", std::nullopt},
      {"http://gw.test/?u=a@b", std::nullopt},
      {"http://gw.test", std::nullopt},
      {"/relative@path", std::nullopt},
      {"http://b%zz:pw@gw.test/", std::nullopt},
      {"http://bob:p#ss@gw.test/", std::nullopt},
  };
  for (const Case& c : kCases) {
    std::optional<UserInfoSplit> got = SplitUserInfo(c.in);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.in;
    if (!got) continue;
    EXPECT_EQ(got->user, c.want->user) << c.in;
    EXPECT_EQ(got->password, c.want->password) << c.in;
    EXPECT_EQ(got->url, c.want->url) << c.in;
  }
}

}  // namespace
}  // namespace vorn
