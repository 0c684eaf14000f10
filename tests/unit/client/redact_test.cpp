// What the diagnostic clients may show: secrets in headers, URLs, JSON, forms and multipart parts masked, base64
// payloads shrunk to their size, and the text forms of body previews.
#include "client/redact.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "sdk/utils/secretmarks.h"

namespace vorn::client {
namespace {

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The compact text of the JSON preview of in (the dry run's JSON form); nullopt when in is no JSON preview.
std::optional<std::string> CompactPreview(std::string_view in, const sdk::utils::TypeDesc* model = nullptr) {
  BodyPreview p = previewBody(in, "application/json", model);
  if (p.kind != BodyPreview::Kind::JSON) return std::nullopt;
  std::string out;
  AppendJSONPreview(out, p, "");
  return out;
}

TEST(RedactHeaders, SensitiveValuesCollapseToOne) {
  http::Header h;
  h.Add("Authorization", "Bearer sk-1");
  h.Add("Cookie", "a=1");
  h.Add("Cookie", "b=2");
  h.Add("Accept", "application/json");
  h.Add("Accept", "text/plain");
  h.Add("X-Request-Id", "r-1");
  http::Header r = redactHeaders(h);
  EXPECT_EQ(r.Values("Authorization"), std::vector<std::string>{"[REDACTED]"});
  EXPECT_EQ(r.Values("Cookie"), std::vector<std::string>{"[REDACTED]"});
  EXPECT_EQ(r.Values("Accept"), (std::vector<std::string>{"application/json", "text/plain"}));
  EXPECT_EQ(r.Get("X-Request-Id"), "r-1");
  EXPECT_EQ(h.Get("Authorization"), "Bearer sk-1");
  EXPECT_TRUE(redactHeaders(http::Header()).empty());
}

// A scheme-relative reference ("//user:pw@host") that starts a word of any value is masked as an absolute URL is;
// two slashes inside a word (a path, a scheme's "://") are not the start of one.
TEST(RedactHeaderValue, SchemeRelativeURLs) {
  struct Case {
    std::string_view name, in, want;
  };
  const Case kCases[] = {
      {"X-Upstream", "//user:pw@up.test/p", "//up.test/p"},
      {"X-Upstream", "//tok3n@up.test", "//up.test"},
      {"X-Refs", "see //u:pw@h/x?token=t and //v:pw2@h2", "see //h/x?token=[REDACTED] and //h2"},
      {"X-Refs", R"(a="//u:pw@h/x" 'x' url=//u:p@h3)", R"(a="//h/x" 'x' url=//h3)"},
      {"X-Mirror", "<//u:pw@h/x>", "<//h/x>"},
      {"X-Mixed", "https://u:pw@a.test //u:pw@b.test", "https://a.test //b.test"},
      {"X-Plain", "//cdn.test/lib.js", "//cdn.test/lib.js"},
      {"X-Path", "a//b@c/d", "a//b@c/d"},
      {"X-Path", "/v1//u:p@x", "/v1//u:p@x"},
      {"X-Comment", "// a comment, not@a url", "// a comment, not@a url"},
  };
  for (const auto& c : kCases) EXPECT_EQ(redactHeaderValue(c.name, c.in), c.want) << c.name << ": " << c.in;
}

// Every URL a header value carries is masked by the URL mask, whatever the header, and nothing else of the value
// changes: a value without a URL stays byte for byte as it came.
TEST(RedactHeaderValue, EveryURLItCarries) {
  struct Case {
    std::string_view name, in, want;
  };
  const Case kCases[] = {
      {"Location", "https://bob:pw@cdn.test/f?sig=s1&x=1", "https://cdn.test/f?sig=[REDACTED]&x=1"},
      {"Content-Location", "/v1/f?api_key=k1", "/v1/f?api_key=[REDACTED]"},
      {"Referer", "https://u:pw@app.test/page?token=t", "https://app.test/page?token=[REDACTED]"},
      {"Origin", "https://u:pw@app.test", "https://app.test"},
      {"Link", R"(<https://u:pw@gw/next?token=S>; rel="next")", R"(<https://gw/next?token=[REDACTED]>; rel="next")"},
      {"Link", R"(</v1/a?cursor=c2&api_key=K>; rel="next", <https://gw/v1/a?session=s1>; rel="first")",
       R"(</v1/a?cursor=c2&api_key=[REDACTED]>; rel="next", <https://gw/v1/a?session=[REDACTED]>; rel="first")"},
      {"Link", R"(<https://gw/a>;rel=x;anchor="https://u:p@gw/b?token=t")",
       R"(<https://gw/a>;rel=x;anchor="https://gw/b?token=[REDACTED]")"},
      {"Link", "<https://gw/a?token=t", "<https://gw/a?token=[REDACTED]"},
      {"Refresh", "0; url=https://gw/x?api_key=K", "0; url=https://gw/x?api_key=[REDACTED]"},
      {"Refresh", "5;URL='/x?token=t&a=1'", "5;URL='/x?token=[REDACTED]&a=1'"},
      {"Refresh", R"(1, url = "https://u:p@gw/x")", R"(1, url = "https://gw/x")"},
      {"Refresh", "0 /next?secret=s", "0 /next?secret=[REDACTED]"},
      // A "," may stand in a URL, so a secret value runs on to the white space.
      {"X-Next-Page", "see https://u:pw@gw/v1?token=t, then https://gw/v2",
       "see https://gw/v1?token=[REDACTED] then https://gw/v2"},
      {"X-Mirrors", R"("http://a.test/?key=1" <http://b.test/?key=2>)",
       R"("http://a.test/?key=[REDACTED]" <http://b.test/?key=[REDACTED]>)"},
      // Nothing to mask.
      {"Content-Type", "application/json; charset=utf-8", "application/json; charset=utf-8"},
      {"Link", R"(</v1/a?cursor=c2>; rel="next"; title="a <b> c")",
       R"(</v1/a?cursor=c2>; rel="next"; title="a <b> c")"},
      {"Refresh", "30", "30"},
      {"Reply-To", "<ops@gw.test>", "<ops@gw.test>"},
      {"Keep-Alive", "timeout=5, max=5", "timeout=5, max=5"},
      {"X-Note", "", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(redactHeaderValue(c.name, c.in), c.want) << c.name << ": " << c.in;

  http::Header h;
  h.Add("Link", "<https://u:pw@gw/next?token=S>; rel=\"next\"");
  h.Add("Link", "</prev?token=P>; rel=\"prev\"");
  h.Add("Refresh", "0; url=/x?api_key=K");
  h.Add("Authorization", "Basic dTpw");
  http::Header r = redactHeaders(h);
  EXPECT_EQ(r.Values("Link"), (std::vector<std::string>{"<https://gw/next?token=[REDACTED]>; rel=\"next\"",
                                                        "</prev?token=[REDACTED]>; rel=\"prev\""}));
  EXPECT_EQ(r.Get("Refresh"), "0; url=/x?api_key=[REDACTED]");
  EXPECT_EQ(r.Get("Authorization"), "[REDACTED]");
}

TEST(RedactURL, UserInformationAndQuery) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  const Case kCases[] = {
      {"https://bob:hunter2@api.example.com/v1/x?api_key=abc&limit=5&sig=x&signature=y#top",
       "https://api.example.com/v1/x?api_key=[REDACTED]&limit=5&sig=[REDACTED]&signature=[REDACTED]#top"},
      {"https://h/p?token", "https://h/p?token=[REDACTED]"},
      {"https://h/p?api%5Fkey=1&a+b=2", "https://h/p?api%5Fkey=[REDACTED]&a+b=2"},
      {"https://h/p?max_tokens=5&keyId=k&access_token=t&limit=2",
       "https://h/p?max_tokens=[REDACTED]&keyId=[REDACTED]&access_token=[REDACTED]&limit=2"},
      {"https://h/p?password=1&password=2", "https://h/p?password=[REDACTED]&password=[REDACTED]"},
      {"https://h/p", "https://h/p"},
      {"https://h/p?#", "https://h/p?"},
      {"https://h/p#a#", "https://h/p#a#"},
      {"", ""},
      // A user name alone can be the token.
      {"http://tok@127.0.0.1:1/v1", "http://127.0.0.1:1/v1"},
      // Not URLs, masked all the same; without a scheme the text is not read as one.
      {"http://[::1/x?token=1", "http://[::1/x?token=[REDACTED]"},
      {"http://u:pw@h:abc/x?token=t", "http://h:abc/x?token=[REDACTED]"},
      {"https://bob:p#ss@gw.example.com#", "https://gw.example.com"},
      {"bob:pw@gw.example.com/v1", "gw.example.com/v1"},
  };
  for (const auto& c : kCases) EXPECT_EQ(redactURL(c.in), c.want) << c.in;
}

TEST(RedactJSON, MembersDepthAndNumbers) {
  std::string deep = Repeat("[", 70) + "1" + Repeat("]", 70);
  struct Case {
    std::string in;
    std::string want;  // compact encoding of the redacted value
  };
  const Case kCases[] = {
      {R"({"password":"p","api_key":"k","nested":{"refresh_token":"r","n":2},"authorization":"Bearer x"})",
       R"({"api_key":"[REDACTED]","authorization":"[REDACTED]","nested":{"n":2,"refresh_token":"[REDACTED]"},)"
       R"("password":"[REDACTED]"})"},
      {R"({"max_tokens":100,"keyId":"k1","session_id":"s","t":1.50,"ok":true,"none":null})",
       R"({"keyId":"k1","max_tokens":100,"none":null,"ok":true,"session_id":"s","t":1.50})"},
      {R"([{"token":"a"},"<b>&"])", R"([{"token":"[REDACTED]"},"<b>&"])"},
      {R"({"data":")" + Repeat("QUJD", 50) + R"("})", R"({"data":"<bytes:150>"})"},
      {deep, Repeat("[", 65) + R"("<redacted:max-depth>")" + Repeat("]", 65)},
  };
  for (const auto& c : kCases) EXPECT_EQ(CompactPreview(c.in), c.want) << c.in;
  EXPECT_FALSE(CompactPreview(R"({"a":1} {"b":2})"));
  EXPECT_FALSE(CompactPreview("{"));
}

// A tool-like model: a secret member, a map of HTTP headers, both behind a union, a list and a recursive field.
namespace marks {
using namespace std::literals;
using sdk::utils::FieldDesc;
using sdk::utils::kText;
using sdk::utils::ListOf;
using sdk::utils::MapOf;
using sdk::utils::Ptr;
using sdk::utils::TypeDesc;
using sdk::utils::UnionMemberDesc;

extern const TypeDesc Node;
constexpr FieldDesc kCredentialFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Value"sv, kText, R"(json:"value")"sv, sdk::utils::kSecretField},
};
constinit const TypeDesc Credential = sdk::utils::Record("test"sv, "Credential"sv, kCredentialFields);
constexpr FieldDesc kRemoteFields[] = {
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, sdk::utils::kHeaderMapField},
    {"Labels"sv, MapOf(kText), R"(json:"labels,omitzero")"sv},
    {"Secrets"sv, MapOf(kText), R"(json:"secrets,omitzero")"sv, sdk::utils::kSecretField},
};
constinit const TypeDesc Remote = sdk::utils::Record("test"sv, "Remote"sv, kRemoteFields);
constexpr FieldDesc kLocalFields[] = {{"Entries"sv, ListOf(Credential), R"(json:"entries,omitzero")"sv}};
constinit const TypeDesc Local = sdk::utils::Record("test"sv, "Local"sv, kLocalFields);
constexpr UnionMemberDesc kToolMembers[] = {
    {"Remote"sv, "Remote"sv, Remote},
    {"Local"sv, "Local"sv, Local},
};
constinit const TypeDesc Tool = sdk::utils::Union("test"sv, "Tool"sv, kToolMembers, ""sv, false);
constexpr FieldDesc kNodeFields[] = {
    {"Tools"sv, ListOf(Tool), R"(json:"tools,omitzero")"sv},
    {"Child"sv, Ptr(Node), R"(json:"child,omitzero")"sv},
    {"Value"sv, kText, R"(json:"value,omitzero")"sv},
};
constinit const TypeDesc Node = sdk::utils::Record("test"sv, "Node"sv, kNodeFields);
constexpr FieldDesc kPlainFields[] = {{"Value"sv, kText, R"(json:"value")"sv}};
constinit const TypeDesc Plain = sdk::utils::Record("test"sv, "Plain"sv, kPlainFields);
}  // namespace marks

TEST(RedactJSON, MarksOfTheModel) {
  struct Case {
    const sdk::utils::TypeDesc* model;
    std::string in;
    std::string want;
  };
  const Case kCases[] = {
      // A marked member wherever its record appears; an unmarked "value" stays.
      {&marks::Node, R"({"value":"v","tools":[{"entries":[{"name":"N","value":"s3"}]}]})",
       R"({"tools":[{"entries":[{"name":"N","value":"[REDACTED]"}]}],"value":"v"})"},
      {&marks::Node, R"({"child":{"child":{"tools":[{"entries":[{"value":"deep"}]}]}}})",
       R"({"child":{"child":{"tools":[{"entries":[{"value":"[REDACTED]"}]}]}}})"},
      // Header maps by the header rule; other maps and unknown members by the member rule only.
      {&marks::Node,
       R"({"tools":[{"headers":{"X-Auth":"a","X-Session":"b","X-Access-Key":"c","Proxy-Authorization":"d",)"
       R"("X-Trace":"t"},"labels":{"X-Auth":"a"},"extra":{"X-Auth":"a"}}]})",
       R"({"tools":[{"extra":{"X-Auth":"a"},"headers":{"Proxy-Authorization":"[REDACTED]","X-Access-Key":)"
       R"("[REDACTED]","X-Auth":"[REDACTED]","X-Session":"[REDACTED]","X-Trace":"t"},"labels":{"X-Auth":"a"}}]})"},
      // A map of secrets keeps its names and masks every value; one of another shape is masked whole.
      {&marks::Node, R"({"tools":[{"secrets":{"X-Trace":"t","token":{"a":"b"}},"labels":{"k":"v"}}]})",
       R"({"tools":[{"labels":{"k":"v"},"secrets":{"X-Trace":"[REDACTED]","token":"[REDACTED]"}}]})"},
      {&marks::Node, R"({"tools":[{"secrets":"s3"},{"secrets":["s3"]},{"secrets":null}]})",
       R"({"tools":[{"secrets":"[REDACTED]"},{"secrets":"[REDACTED]"},{"secrets":null}]})"},
      // A null holds no secret, whichever rule marks its place: it is shown as it is.
      {&marks::Node, R"({"tools":[{"entries":[{"name":"N","value":null},{"value":"s3"}]}]})",
       R"({"tools":[{"entries":[{"name":"N","value":null},{"value":"[REDACTED]"}]}]})"},
      {&marks::Node, R"({"tools":[{"headers":{"X-Auth":null},"secrets":{"k":null}}]})",
       R"({"tools":[{"headers":{"X-Auth":null},"secrets":{"k":null}}]})"},
      {nullptr, R"({"password":null,"api_key":null,"token":"t"})",
       R"({"api_key":null,"password":null,"token":"[REDACTED]"})"},
      // Values of the wrong shape are walked as far as they go.
      {&marks::Node, R"({"tools":"x","child":[{"value":"v"}]})", R"({"child":[{"value":"v"}],"tools":"x"})"},
      {&marks::Plain, R"({"value":"v"})", R"({"value":"v"})"},
      {nullptr, R"({"value":"v","headers":{"X-Auth":"a"}})", R"({"headers":{"X-Auth":"a"},"value":"v"})"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CompactPreview(c.in, c.model), c.want) << c.in;
    // The walk that masks quoted input asks the same member rule: its text reads as the same value.
    EXPECT_EQ(json::Canonical(sdk::utils::MaskSecretMembers(c.in, c.model), {.escapeHTML = false}).value_or("?"),
              c.want)
        << c.in;
  }
  BodyPreview p = previewBody(R"({"tools":[{"entries":[{"value":"s3"}]}]})", "application/json", &marks::Node);
  EXPECT_EQ(formatBodyPreview(p, 0).find("s3"), std::string::npos);
}

TEST(RedactBase64, SizeMarkerOnlyForStrictLongPayloads) {
  struct Case {
    std::string in;
    std::string want;  // empty: unchanged
  };
  const Case kCases[] = {
      {Repeat("QUJD", 50), "<bytes:150>"},
      {Repeat("QU-_", 50), "<bytes:150>"},           // URL-safe alphabet
      {Repeat("QUJD", 49) + "QQ==", "<bytes:148>"},  // padded
      {Repeat("QUJD", 49) + "QQ", "<bytes:148>"},    // unpadded 4k+2
      {"data:image/png;base64," + Repeat("QUJD", 50), "<bytes:150>"},
      {"DATA:image/png;BASE64," + Repeat("QUJD", 50), "<bytes:150>"},
      {Repeat("ab12", 50), ""},                                // hexadecimal
      {Repeat("QUJD", 25), ""},                                // below 128 bytes
      {Repeat("QUJD", 50) + "Q", ""},                          // length 4k+1
      {Repeat("QUJD", 49) + "QR==", ""},                       // non-zero trailing bits
      {Repeat("QU+-", 50), ""},                                // mixed alphabets
      {Repeat("QUJD", 24) + "QQ==" + Repeat("QUJD", 25), ""},  // fill in the middle
      {Repeat("QUJD", 49) + "QUJ=D", ""},
      {Repeat("QUJD", 40) + " " + Repeat("QUJD", 10), ""},
      {"data:text/plain," + Repeat("QUJD", 50), ""},  // data URL without the marker
      {"<bytes:12>", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(redactBase64String(c.in), c.want.empty() ? c.in : c.want) << c.in;
}

// The size marker worked out the long way: the payload decoded whole and its bytes counted, after the same checks.
std::string DecodedMarker(std::string_view s) {
  if (s.starts_with("<bytes:") && s.ends_with(">")) return std::string(s);
  std::string_view payload = s;
  if (s.size() >= 5 && EqualFoldASCII(s.substr(0, 5), "data:")) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos || ToLowerASCII(s.substr(0, comma)).find(";base64") == std::string::npos) {
      return std::string(s);
    }
    payload = s.substr(comma + 1);
  }
  if (payload.size() < kBase64MinLength) return std::string(s);
  bool allHex = true;
  for (char c : payload) allHex = allHex && HexValue(c) >= 0;
  if (allHex) return std::string(s);
  const bool urlSafe = payload.find_first_of("-_") != std::string_view::npos;
  for (size_t i = 0; i < payload.size(); ++i) {
    const char c = payload[i];
    const bool ok = IsAlnum(c) || (urlSafe ? (c == '-' || c == '_') : (c == '+' || c == '/')) ||
                    (c == '=' && i + 2 >= payload.size());
    if (!ok) return std::string(s);
  }
  const bool padded = payload.ends_with('=');
  if (padded ? payload.size() % 4 != 0 : payload.size() % 4 == 1) return std::string(s);
  Result<std::string> bytes = base64::Decode(payload, base64::Encoding{urlSafe, padded});
  if (!bytes) return std::string(s);
  // The bits after the last whole byte must be zero: encoding the bytes again gives the payload back.
  if (base64::Encode(*bytes, base64::Encoding{urlSafe, padded}) != payload) return std::string(s);
  return Format("<bytes:%d>", static_cast<int64_t>(bytes->size()));
}

TEST(RedactBase64, SizeIsTheDecodedSizeAtEveryEdge) {
  struct Case {
    std::string in;
    std::string want;  // empty: unchanged
  };
  const Case kCases[] = {
      {Repeat("QUJD", 49) + "QUI=", "<bytes:149>"},                // one "="
      {Repeat("QUJD", 49) + "QUI", "<bytes:149>"},                 // unpadded 4k+3
      {Repeat("QU-_", 49) + "QQ==", "<bytes:148>"},                // URL-safe, padded
      {Repeat("QU-_", 49) + "QU8", "<bytes:149>"},                 // URL-safe, unpadded
      {Repeat("QUJD", 32), "<bytes:96>"},                          // exactly 128
      {Repeat("QUJD", 31) + "QUJ", ""},                            // 127
      {"data:image/png;base64," + Repeat("QUJD", 31), ""},         // the prefix does not count
      {"data:x;base64," + Repeat("QUJD", 32), "<bytes:96>"},       // the payload does
      {"data:x,;base64" + Repeat("QUJD", 32), ""},                 // the marker after the comma
      {Repeat("ab12", 49) + "aQ==", "<bytes:148>"},                // hexadecimal but for the fill
      {Repeat("ab12", 49) + "ab==", ""},                           // ... with bits left over
      {Repeat("QUJD", 49) + "QUJ==", ""},                          // 4k+1 with fill
      {Repeat("QUJD", 49) + "QU=D", ""},                           // "=" before the last symbol
      {Repeat("QUJD", 49) + "Q===", ""},                           // three of them
      {Repeat("QUJD", 49) + "QQ=", ""},                            // half a fill
      {Repeat("QUJD", 40) + "\n" + Repeat("QUJD", 10), ""},        // a line break, which the decoder skips
      {Repeat("QUJD", 50) + "\r\n", ""},                           // ... at the end
      {Repeat("QUJD", 40) + "\xc3\xa9" + Repeat("QUJD", 10), ""},  // a byte of neither alphabet
      {Repeat("QUJD", 40) + "-" + Repeat("QUJD", 10) + "+", ""},   // both alphabets
      {Repeat("QUJD", 40) + "=" + Repeat("QUJD", 10), ""},         // fill in the middle
      {Repeat("The quick brown fox ", 20), ""},                    // text
  };
  for (const auto& c : kCases) {
    const std::string want = c.want.empty() ? c.in : c.want;
    EXPECT_EQ(redactBase64String(c.in), want) << c.in;
    EXPECT_EQ(DecodedMarker(c.in), want) << c.in << " (decoded)";
  }
}

// Every byte in every telling place of payloads of every length around the threshold and past a few blocks, bare
// and in a data URL, in both alphabets and with every ending: the marker is the one decoding the payload gives.
TEST(RedactBase64, SizeAgreesWithDecodingForEveryByteAndPlace) {
  for (std::string_view alphabet : {"QUJDZGVm+/0189az", "QUJDZGVm-_0189az"}) {
    for (size_t length : {126, 127, 128, 129, 130, 131, 201, 202}) {
      std::string base;
      for (size_t i = 0; i < length; ++i) base += alphabet[(i * 5 + i / 16) % alphabet.size()];
      for (std::string_view ending : {"", "A", "Q", "=", "==", "A=", "Q==", "=A", "==="}) {
        std::string payload = base.substr(0, length - std::min(length, ending.size())) + std::string(ending);
        for (size_t at :
             {size_t{0}, size_t{17}, size_t{63}, size_t{64}, size_t{100}, length - 3, length - 2, length - 1}) {
          for (int b = 0; b < 256; ++b) {
            std::string in = payload;
            in[at] = static_cast<char>(b);
            EXPECT_EQ(redactBase64String(in), DecodedMarker(in)) << in;
            in.insert(0, "data:image/png;base64,");
            EXPECT_EQ(redactBase64String(in), DecodedMarker(in)) << in;
          }
        }
      }
    }
  }
}

TEST(MediaTypes, Text) {
  // Whatever the SDK would read as JSON, a preview shows (and masks) as JSON.
  EXPECT_TRUE(isTextMediaType("text/json"));
  EXPECT_TRUE(isTextMediaType("application/problem+json"));
  EXPECT_TRUE(isTextMediaType("text/csv"));
  EXPECT_TRUE(isTextMediaType("application/xml"));
  EXPECT_TRUE(isTextMediaType("image/svg+xml"));
  EXPECT_TRUE(isTextMediaType("application/x-www-form-urlencoded"));
  EXPECT_FALSE(isTextMediaType("application/octet-stream"));
}

TEST(PreviewBody, FormatsByMediaType) {
  const std::string boundary = "XyZ";
  const std::string multipart =
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\n"
      "hello\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"purpose\"\r\n\r\n"
      "assistants\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"api_key\"\r\n\r\n"
      "sk-123\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"meta\"\r\n"
      "Content-Type: application/json\r\n\r\n"
      "{\"password\":\"x\",\"a\":1}\r\n"
      "--XyZ\r\n"
      "Content-Type: text/plain\r\n\r\n"
      "loose\r\n"
      "--XyZ--\r\n";
  struct Case {
    std::string name;
    std::string body;
    std::string contentType;
    std::string want;
  };
  const Case kCases[] = {
      {"empty", "", "application/json", "(empty)"},
      {"json", R"({"b":1,"a":"<x>&","password":"p"})", "application/json; charset=utf-8",
       "{\n    \"a\": \"<x>&\",\n    \"b\": 1,\n    \"password\": \"[REDACTED]\"\n  }"},
      {"json suffix", R"([1,{}])", "application/vnd.api+json", "[\n    1,\n    {}\n  ]"},
      {"json untyped", R"({"token":"t"})", "", "{\n    \"token\": \"[REDACTED]\"\n  }"},
      {"json unparsable type", R"({"a":[]})", "application/json;;=", "{\n    \"a\": []\n  }"},
      {"two values untyped", R"({"a":1} {"b":2})", "", R"({"a":1} {"b":2})"},
      {"bad json as text", R"({"password":)", "application/json", R"({"password":)"},
      {"text", "plain words", "text/plain", "plain words"},
      {"text base64", Repeat("QUJD", 50), "text/plain", "<bytes:150>"},
      {"binary", "0123456789", "application/octet-stream", "<bytes:10>"},
      {"form", "grant_type=client_credentials&client_secret=xyz", "application/x-www-form-urlencoded",
       "grant_type=client_credentials&client_secret=[REDACTED]"},
      {"form bare name", "token&max_tokens=5&a=%41", "application/x-www-form-urlencoded",
       "token=[REDACTED]&max_tokens=[REDACTED]&a=%41"},
      {"form base64", "file=" + Repeat("QUJD", 50), "application/x-www-form-urlencoded", "file=<bytes:150>"},
      {"form semicolon", "a=1;b=2", "application/x-www-form-urlencoded", "<bytes:7>"},
      {"form bad escape", "a=%zz", "application/x-www-form-urlencoded", "<bytes:5>"},
      {"multipart", multipart, "multipart/form-data; boundary=" + boundary,
       "file: <bytes:5>\npurpose: assistants\napi_key: [REDACTED]\nmeta: {\n    \"a\": 1,\n    \"password\": "
       "\"[REDACTED]\"\n  }\n(unnamed): loose"},
      {"multipart quoted boundary", multipart, "multipart/form-data; boundary=\"XyZ\"",
       "file: <bytes:5>\npurpose: assistants\napi_key: [REDACTED]\nmeta: {\n    \"a\": 1,\n    \"password\": "
       "\"[REDACTED]\"\n  }\n(unnamed): loose"},
      {"multipart no boundary", multipart, "multipart/form-data", "<bytes:" + std::to_string(multipart.size()) + ">"},
      {"multipart unterminated", "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue",
       "multipart/form-data; boundary=XyZ", "<bytes:56>"},
      {"multipart wrong boundary", multipart, "multipart/form-data; boundary=Other",
       "<bytes:" + std::to_string(multipart.size()) + ">"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(formatBodyPreview(previewBody(c.body, c.contentType), 0), c.want) << c.name;
  }
}

TEST(PreviewBody, LimitTruncates) {
  std::string big = "{\"items\":[";
  for (int i = 0; i < 2000; ++i) big += (i ? "," : "") + std::to_string(i);
  big += "]}";
  std::string full = formatBodyPreview(previewBody(big, "application/json"), 0);
  std::string cut = formatBodyPreview(previewBody(big, "application/json"), 4096);
  ASSERT_GT(full.size(), 4096u);
  EXPECT_EQ(cut, full.substr(0, 4096) + "... (truncated)");
  EXPECT_EQ(formatBodyPreview(BodyPreview::Text("short"), 4096), "short");
}

// The debug log's preview of a body made only as far as its limit reads as the start of the whole preview, for
// every kind of value, mark and cut: a long body is never made whole to show its first 4 KiB.
TEST(PreviewBody, StartOfABodyIsTheStartOfItsWholePreview) {
  const std::string base64(200, 'Q');
  std::string longList = R"({"data":[)";
  for (int i = 0; i < 4000; ++i) {
    if (i > 0) longList += ',';
    longList += R"({"id":"a)" + std::to_string(i) + R"(","password":"p","blob":")" + base64 + R"(","n":1.50})";
  }
  longList += R"(],"has_more":false,"empty":[],"none":{}})";
  std::string deep;
  for (int i = 0; i < 80; ++i) deep += R"({"k":[)";
  deep += "1";
  for (int i = 0; i < 80; ++i) deep += "]}";
  struct Case {
    const char* name;
    std::string body;
    const sdk::utils::TypeDesc* model;
  };
  const Case kCases[] = {
      {"a long list of records with secrets and payloads", longList, nullptr},
      {"nesting past the redaction depth", deep, nullptr},
      {"marks of the model", R"({"tools":[{"headers":{"X-Auth":"a","X-Trace":"<t&>"},"entries":[{"value":"s3"}]}]})",
       &marks::Node},
      {"scalars and escapes", R"(["a\u0000b", -0.0e+10, true, null, "\u2028<>&"])", nullptr},
      {"a bare empty array", "[]", nullptr},
      {"not JSON", "{\"a\":", nullptr},
  };
  for (const Case& c : kCases) {
    const std::string whole = formatBodyPreview(previewBody(c.body, "application/json", c.model), 0);
    for (size_t limit : {size_t{1}, size_t{7}, size_t{100}, size_t{4096}, whole.size(), whole.size() + 1}) {
      EXPECT_EQ(formatBodyPreview(previewBody(c.body, "application/json", c.model, limit), limit),
                formatBodyPreview(previewBody(c.body, "application/json", c.model), limit))
          << c.name << ", limit " << limit;
    }
  }
}

}  // namespace
}  // namespace vorn::client

namespace vorn::client {
namespace {

// The preview as the sorted writer makes it from the parsed document (a limit past its end takes that path), and as
// it is made for the whole text, each in both layouts and handed out through a drain.
struct BothPreviews {
  std::string sorted, whole;
  bool wholeFromText = false;
};
BothPreviews PreviewBothWays(const std::string& body, const sdk::utils::TypeDesc* model, std::string_view indent) {
  BothPreviews r;
  auto write = [&](const BodyPreview& p, std::string& sink) {
    std::string out;
    AppendJSONPreview(out, p, indent, std::string::npos, [&](std::string& part) {
      sink += part;
      part.clear();
    });
    sink += out;
  };
  write(previewBody(body, "application/json", model, std::string::npos / 2), r.sorted);
  const BodyPreview whole = previewBody(body, "application/json", model);
  r.wholeFromText = !whole.ordered.empty();
  write(whole, r.whole);
  return r;
}

// A body already compact and in order is written from its own text, byte for byte as from its document; any other
// goes through the document.
TEST(PreviewBody, OrderedTextReadsAsItsDocument) {
  const std::string base64(200, 'Q');
  std::string longList = R"({"data":[)";
  for (int i = 0; i < 30000; ++i) {
    if (i > 0) longList += ',';
    longList += R"({"blob":")" + base64 + R"(","id":"a)" + std::to_string(i) + R"(","n":1.50,"password":"p","u":"<&>"})";
  }
  longList += R"(],"empty":[],"has_more":false,"none":{}})";
  auto nest = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"k":[)";
    s += R"({"token":"t","x":1})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
  };
  struct Case {
    const char* name;
    std::string body;
    bool fromText;
    const sdk::utils::TypeDesc* model = nullptr;
  };
  const Case kCases[] = {
      {"a long list of records with secrets, payloads and html characters", longList, true},
      {"secrets at depth", R"({"a":{"api_key":"k","b":[{"client_secret":"c","n":1}]},"token":null})", true},
      {"marks of the model", R"({"tools":[{"entries":[{"value":"s3"}],"headers":{"X-Auth":"a","X-Trace":"<t&>"}}]})",
       true, &marks::Node},
      {"escapes in keys and values", R"({"\u003c":"\\u003c","a":"\u2028\u0001\"\\","a!":"\u00e9t\u00e9","a\"":1})",
       true},
      {"keys in order once decoded", R"({"a\"":1,"a#":2,"pass\u0077ord":"p"})", true},
      {"invalid UTF-8 and an unpaired surrogate", "{\"k\":\"\xff bad\",\"s\":\"\\ud800\",\"token\":\"t\"}", true},
      {"base64 with escapes", R"({"b":")" + base64.substr(0, 100) + R"(\/)" + base64.substr(0, 100) + R"("})", true},
      {"huge and odd numbers", R"([123456789012345678901234567890,-0.0,1.5e-300,1E+2,true,false,null])", true},
      {"empty objects and arrays", R"([{},[],{"e":{},"f":[],"g":[{}],"h":[[]]}])", true},
      {"a top-level string", "\"" + base64 + "\"", true},
      {"a top-level number", "12", true},
      {"nesting inside the marker", nest(30), true},
      {"nesting at the marker", nest(32), false},
      {"nesting past the marker", nest(40), false},
      {"a key given twice", R"({"a":1,"b":{"k":1,"k":2},"token":"t"})", false},
      {"a secret given twice", R"({"token":"t","token":null})", false},
      {"keys out of order", R"({"b":1,"a":2})", false},
      {"keys out of order once decoded", R"({"a#":1,"a\"":2})", false},
      {"white space", R"({"a": 1})", false},
      {"white space around", " [1]\n", false},
  };
  for (const Case& c : kCases) {
    for (std::string_view indent : {"", "  "}) {
      const BothPreviews r = PreviewBothWays(c.body, c.model, indent);
      EXPECT_EQ(r.wholeFromText, c.fromText) << c.name;
      EXPECT_EQ(r.whole, r.sorted) << c.name << ", indent \"" << indent << "\"";
    }
  }
}

// Generated bodies in the encoder's form (sorted and compact, "<", ">" and "&" escaped or not), with secret names,
// nulls in their place, payloads, escapes and text beyond ASCII, under a model with marks and under none: written from
// their own text, in both layouts, exactly as from their documents.
TEST(PreviewBody, GeneratedBodiesReadAsTheirDocuments) {
  uint32_t state = 2026;
  auto below = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const std::string payload = Repeat("QUJD", 40);
  const std::string_view kKeys[] = {"id",     "token",   "api_key", "Password", "tools",   "entries", "value",
                                    "headers", "X-Auth", "secrets", "child",    "labels",  "n\\u00e9", "a\\\"b",
                                    "<k>",    "data",    "name",    "x"};
  const std::string kScalars[] = {"1",       "-0.5e3", "true",          "false",      "null",
                                  "\"s\"",  "\"<&>\"", "\"\\u2028\"", "\"\xc3\xa9\xff\"", "\"" + payload + "\"",
                                  "\"data:image/png;base64," + payload + "\""};
  std::function<std::string(int)> value = [&](int depth) -> std::string {
    const uint32_t pick = below(depth > 5 ? 4 : 7);
    if (pick < 4) return kScalars[below(static_cast<uint32_t>(std::size(kScalars)))];
    if (pick < 5) {
      std::string s = "[";
      for (uint32_t i = 0, n = below(4); i < n; ++i) s += (i > 0 ? "," : "") + value(depth + 1);
      return s + "]";
    }
    std::string s = "{";
    for (uint32_t i = 0, n = below(5); i < n; ++i) {
      s += (i > 0 ? ",\"" : "\"") + std::string(kKeys[below(static_cast<uint32_t>(std::size(kKeys)))]) + "\":";
      s += value(depth + 1);
    }
    return s + "}";
  };
  // Long ones too, in lists and objects, so that the check's index has spans to give.
  auto batch = [&](int n) {
    std::string s = below(2) == 0 ? "[" : "{\"tools\":[";
    for (int i = 0; i < n; ++i) s += (i > 0 ? "," : "") + value(0);
    return s + (s[0] == '[' ? "]" : "],\"value\":" + value(0) + "}");
  };
  int fromText = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string raw = i % 10 == 0 ? batch(200) : value(0);
    for (bool escapeHTML : {false, true}) {
      Result<std::string> body = json::Canonical(raw, {.escapeHTML = escapeHTML});
      ASSERT_TRUE(body) << raw;
      for (const sdk::utils::TypeDesc* model : {static_cast<const sdk::utils::TypeDesc*>(nullptr), &marks::Node}) {
        for (std::string_view indent : {"", "  "}) {
          const BothPreviews r = PreviewBothWays(*body, model, indent);
          fromText += r.wholeFromText ? 1 : 0;
          EXPECT_EQ(r.whole, r.sorted) << *body << ", indent \"" << indent << "\"";
        }
      }
    }
  }
  EXPECT_GT(fromText, 20000);
}

}  // namespace
}  // namespace vorn::client
