// The names that mark secrets, and the masking of credentials in the URLs and header entries that messages quote,
// parsable or not.
#include "base/secrets.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

using namespace std::string_view_literals;

TEST(SecretNamesTest, QueryFormAndHeaderNames) {
  struct Case {
    std::string_view name;
    bool name_secret;
    bool header_secret;
  };
  const Case kCases[] = {
      {"api_key", true, true},
      {"sig", true, true},
      {"signature", true, true},
      {"Client-Secret", true, true},
      {"passwd", true, true},
      {"credentials", true, true},
      {"Authorization", true, true},
      {"Proxy-Authorization", true, true},
      {"Www-Authenticate", true, true},
      {"Cookie", true, true},
      {"Cookie2", true, true},
      {"Set-Cookie", true, true},
      {"X-Upstream-Token", true, true},
      {"X-Analytics-Key", true, true},
      {"signal", false, false},
      {"model", false, false},
      {"id", false, false},
      {"Content-Type", false, false},
      {"Accept", false, false},
      {"Host", false, false},
      {"X-On-Behalf-Of", false, false},
      // A secret part masks identifiers and counts too: only the JSON member rule spares them.
      {"keyId", true, true},
      {"sessionId", true, true},
      {"X-Auth-Id", true, true},
      {"key_ids", true, true},
      {"token_count", true, true},
      {"max_tokens", true, true},
      {"Idempotency-Key", true, true},
      // Names longer than the rules' stack buffer take the same rules.
      {"X-Very-Long-Header-Name-Of-A-Vendor-Whose-Names-Run-On-And-On-Session", true, true},
      {"X-Very-Long-Header-Name-Of-A-Vendor-Whose-Names-Run-On-And-On-Forever", false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsSecretName(c.name), c.name_secret) << c.name;
    EXPECT_EQ(IsSecretHeaderName(c.name), c.header_secret) << c.name;
  }
  EXPECT_EQ(NormalizeSecretName("Client_Secret"), "clientsecret");
  EXPECT_EQ(NormalizeSecretName("client-secret"), "clientsecret");
}

TEST(SecretNamesTest, JSONMembers) {
  struct Case {
    std::string_view name;
    bool secret;
  };
  const Case kCases[] = {
      {"password", true},      {"api_key", true},       {"refresh_token", true}, {"Access-Token", true},
      {"private_key", true},   {"client_secret", true}, {"authorization", true}, {"credentials", true},
      {"cookie", true},        {"key", true},           {"github_token", true},  {"db_password", true},
      {"x_api_key", true},     {"session_id", false},   {"max_tokens", false},   {"keyId", false},
      {"input_tokens", false}, {"model", false},        {"signature", false},    {"secret_name", false},
      // Names longer than the rules' stack buffer take the same rules.
      {"the_upstream_service_of_the_records_that_this_agent_reads_access_token", true},
      {"the_upstream_service_of_the_records_that_this_agent_reads_access_token_count", false},
      {"the_upstream_service_of_the_records_that_this_agent_reads_access_description", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsSecretMemberName(c.name), c.secret) << c.name;
}

// The member rule as written out in words: a secret member's name, or a credential name (one of the names, or ending
// in one of the ends) that does not count or identify. Every name made of the words and ends, with letters before and
// after, is judged alike by the rule and by the function.
TEST(SecretNamesTest, MemberRuleAsWritten) {
  constexpr std::string_view kMembers[] = {"password",     "secret", "token",      "accesstoken",
                                           "refreshtoken", "apikey", "privatekey", "clientsecret"};
  constexpr std::string_view kNames[] = {"key",      "apikey",        "token",       "secret",
                                         "password", "authorization", "credentials", "cookie"};
  constexpr std::string_view kEnds[] = {"token", "secret", "password", "apikey", "credentials"};
  constexpr std::string_view kCounting[] = {"id", "ids", "count", "tokens"};
  auto rule = [&](const std::string& n) {
    for (std::string_view m : kMembers) {
      if (n == m) return true;
    }
    for (std::string_view c : kCounting) {
      if (n.ends_with(c)) return false;
    }
    for (std::string_view c : kNames) {
      if (n == c) return true;
    }
    for (std::string_view e : kEnds) {
      if (n.ends_with(e)) return true;
    }
    return false;
  };
  std::vector<std::string> words;
  for (auto list : {std::span<const std::string_view>(kMembers), std::span<const std::string_view>(kNames),
                    std::span<const std::string_view>(kEnds), std::span<const std::string_view>(kCounting)}) {
    for (std::string_view w : list) words.emplace_back(w);
  }
  for (std::string_view w : {"name", "type", "description", "d", "t", "n", "y", "s", "e", "ey", "ookie", ""}) {
    words.emplace_back(w);
  }
  const std::string_view kAround[] = {"", "x", "my", "secret", "token", "key", "id", "count", "s"};
  for (const std::string& w : words) {
    for (std::string_view before : kAround) {
      for (std::string_view after : kAround) {
        const std::string n = std::string(before) + w + std::string(after);
        EXPECT_EQ(IsSecretMemberName(n), rule(n)) << n;
        EXPECT_EQ(IsSecretMemberName("My_" + n), rule("my" + n)) << n;
      }
    }
  }
}

// The member rule read from the raw name, never normalised whole, judges every name as the rule on the normalised
// name does: separators anywhere (leading, trailing, doubled), letters in either case, bytes beyond ASCII.
TEST(SecretNamesTest, MemberRuleOnTheRawName) {
  constexpr std::string_view kPieces[] = {"pass", "word", "Pass", "WORD", "_",   "-",   "__", "key",  "KEY", "api",
                                          "Api",  "to",   "ken",  "Token", "s",  "S",   "private", "cookie", "Cookie",
                                          "author", "ization", "credential", "secret", "SECRET", "id", "x", "\xc3\xa9",
                                          "\xff", "y", "e", "d", "t", "n", "ey", "0"};
  uint32_t state = 135;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string name;
    const uint32_t count = next(6);
    for (uint32_t k = 0; k < count; ++k) name += kPieces[next(static_cast<uint32_t>(std::size(kPieces)))];
    if (i % 1000 == 0) name = std::string(70, '_') + name + std::string(next(3), '-');
    const std::string n = NormalizeSecretName(name);
    EXPECT_EQ(IsSecretMemberName(name), n == "privatekey" || IsCredentialName(n)) << name;
  }
}

TEST(MaskURLSecretsTest, UserInformationAndSecretQueryValues) {
  struct Case {
    std::string_view in, want;
  };
  const Case kCases[] = {
      // URLs that parse: what the transport errors show. The user information goes whole, a bare user name too.
      {"https://bob:hunter2@gw.example.com/v1?api_key=k&limit=5#top",
       "https://gw.example.com/v1?api_key=[REDACTED]&limit=5#top"},
      {"https://bob@gw.example.com:8443/v1", "https://gw.example.com:8443/v1"},
      {"http://tok@127.0.0.1:1/v1", "http://127.0.0.1:1/v1"},
      {"https://:pw@h/", "https://h/"},
      {"https://@h/", "https://h/"},
      {"https://u:p@ss@h/x", "https://h/x"},
      {"https://h/users/@me?x=1", "https://h/users/@me?x=1"},
      {"https://h:8080/a@b", "https://h:8080/a@b"},
      {"https://h/p#token=t?x", "https://h/p#token=t?x"},
      {"https://[::1]:9000/x?token=t", "https://[::1]:9000/x?token=[REDACTED]"},
      // ";" separates query pieces as "&" does, each separator kept as written.
      {"http://127.0.0.1:1/?a=1;token=S", "http://127.0.0.1:1/?a=1;token=[REDACTED]"},
      {"http://h/?token=S;a=1&key=k;b", "http://h/?token=[REDACTED];a=1&key=[REDACTED];b"},
      {"http://h/?a=1;;secret=s", "http://h/?a=1;;secret=[REDACTED]"},
      // No host.
      {"http://u:pw-1@", "http://"},
      {"https://user:pw@:8443/v1", "https://:8443/v1"},
      {"//u:pw@h/", "//h/"},
      // No scheme: the slip of leaving it out is read as user information and host, not as a scheme and a path.
      {"u:pw@gw.example.com", "gw.example.com"},
      {"bob:pw@gw.example.com/v1?token=t", "gw.example.com/v1?token=[REDACTED]"},
      // Bad escapes in user information, host, path or query, a bad port, an open bracket.
      {"http://u%zz:pw@h/", "http://h/"},
      {"http://u:pw-1@h/%zz", "http://h/%zz"},
      {"http://u:pw-1@h%zz/", "http://h%zz/"},
      {"http://u:pw-1@h:abc/", "http://h:abc/"},
      {"http://u:pw@h:abc/x?token=t", "http://h:abc/x?token=[REDACTED]"},
      {"http://h%zz/?api_key=sk-1", "http://h%zz/?api_key=[REDACTED]"},
      {"http://h/?token%zz=sk-1&a=%zz", "http://h/?token%zz=[REDACTED]&a=%zz"},
      {"http://[::1/?token=tk-1", "http://[::1/?token=[REDACTED]"},
      {"http://u:pw@[::1/x?token=tk&a=1", "http://[::1/x?token=[REDACTED]&a=1"},
      // A password holding a raw "#", "?" or "/" runs on to its "@".
      {"https://bob:p#ss@gw.example.com", "https://gw.example.com"},
      {"https://bob:p?ss@gw.example.com/v1?token=t", "https://gw.example.com/v1?token=[REDACTED]"},
      {"https://bob:p/s@s@gw.example.com/x@y", "https://gw.example.com/x@y"},
      // User information behind user information: what is left is read again.
      {"user:secret@ps5://u:p@p:1080", "ps5://p:1080"},
      {"http://a@h:x#y@z/w", "http://z/w"},
      {"u:pw@//v:pw@h/x", "//h/x"},
      // Nothing to hide.
      {"https://gw.example.com:port", "https://gw.example.com:port"},
      {"gw.example.com", "gw.example.com"},
      {"/v1/agents?limit=2", "/v1/agents?limit=2"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(MaskURLSecrets(c.in), c.want) << c.in;
}

// A URL in running text ends at white space, or at the first of the given end characters.
TEST(MaskURLsInTextTest, EachURLUpToItsEnd) {
  struct Case {
    std::string_view in, ends, want;
  };
  const Case kCases[] = {
      {"Get \"http://u:p@h/?token=t\": refused", " \t\r\n", "Get \"http://h/?token=[REDACTED] refused"},
      {"Get \"http://u:p@h/?token=t\": refused", " \t\r\n\"", "Get \"http://h/?token=[REDACTED]\": refused"},
      {"<https://u:p@a/?key=1>,<https://b/?key=2>", " <>", "<https://a/?key=[REDACTED]>,<https://b/?key=[REDACTED]>"},
      {"no URL: a://", " ", "no URL: a://"},
      {"plain text", " \"", "plain text"},
  };
  for (const auto& c : kCases) EXPECT_EQ(MaskURLsInText(c.in, c.ends), c.want) << c.in;
}

TEST(MaskHeaderTest, FirstWordOnly) {
  struct Case {
    std::string_view in, entry, name;
  };
  const Case kCases[] = {
      {"Authorization Bearer sk-live-1", "Authorization [REDACTED]", "Authorization [REDACTED]"},
      {"Bearer sk-live-1", "Bearer [REDACTED]", "Bearer [REDACTED]"},
      {"  X-Api-Key\tsk-1  ", "X-Api-Key [REDACTED]", "X-Api-Key [REDACTED]"},
      {"Bearer sk-1\r\nX-Injected", "Bearer [REDACTED]", "Bearer [REDACTED]"},
      // One word: an entry may be the bare key, a name is only a name.
      {"sk-live-xyz", "[REDACTED]", "sk-live-xyz"},
      {"X-Trace\0"sv, "[REDACTED]", "X-Trace\0"sv},
      {"", "", ""},
      {"  ", "  ", "  "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MaskHeaderEntry(c.in), c.entry) << c.in;
    EXPECT_EQ(MaskHeaderName(c.in), c.name) << c.in;
  }
}

}  // namespace
}  // namespace vorn
