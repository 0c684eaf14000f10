// Compressed answers through the transport against a server on loopback: gzip asked for unless the caller chose an
// encoding or a range, the body decoded as it is read, the fields of the compressed bytes gone, faults of the data
// failing the read.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "http/transport.h"

namespace vorn::http {
namespace {

using namespace std::chrono_literals;

// The gzip checksum of data following bytes whose checksum was crc.
uint32_t Crc32Of(std::string_view data, uint32_t crc = 0) {
  uint32_t c = ~crc;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string LittleEndian(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

const std::string kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);

// Stored deflate blocks of data, the last one marked final when last is set.
std::string StoredBlocks(std::string_view data, bool last) {
  std::string out;
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, data.size() - at);
    out += static_cast<char>(last && at + n == data.size() ? 1 : 0);
    out += LittleEndian(static_cast<uint32_t>(n), 2) + LittleEndian(static_cast<uint32_t>(~n & 0xffff), 2);
    out.append(data.substr(at, n));
    at += n;
  } while (at < data.size());
  return out;
}

// One gzip member holding data uncompressed, which the tests can cut and spoil byte by byte.
std::string GzipStored(std::string_view data) {
  return kGzipHeader + StoredBlocks(data, true) + LittleEndian(Crc32Of(data), 4) +
         LittleEndian(static_cast<uint32_t>(data.size()), 4);
}

class GzipServer {
 public:
  GzipServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
  ~GzipServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  httplib::Server& server() { return server_; }
  void Start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST(TransportGzipTest, Answers) {
  struct Answer {
    int status = 200;
    std::string encoding = "gzip";
    std::string body;
  };
  const std::string whole = GzipStored("hello, gzip");
  std::string badChecksum = whole;
  badChecksum[badChecksum.size() - 8] ^= 0x01;
  const std::map<std::string, Answer> answers = {
      {"/plain", {200, "gzip", whole}},
      {"/upper", {200, "GZIP", whole}},
      {"/members", {200, "gzip", GzipStored("one,") + GzipStored("") + GzipStored("two")}},
      {"/empty", {200, "gzip", ""}},
      {"/no-content", {204, "gzip", ""}},
      {"/not-gzip", {200, "gzip", "not gzip at all"}},
      {"/checksum", {200, "gzip", badChecksum}},
      {"/cut", {200, "gzip", whole.substr(0, whole.size() - 6)}},
      {"/bad-block", {200, "gzip", kGzipHeader + "\x07\x00\x00\x00"}},
      {"/trailing", {200, "gzip", whole + "zz"}},
      {"/brotli", {200, "br", "\x0b\x02\x80raw\x03"}},
  };
  GzipServer gs;
  std::mutex mu;
  std::string seenEncoding;
  gs.server().Get(".*", [&](const httplib::Request& r, httplib::Response& w) {
    {
      std::lock_guard<std::mutex> lock(mu);
      seenEncoding = r.has_header("Accept-Encoding") ? r.get_header_value("Accept-Encoding") : "(none)";
    }
    const Answer& a = answers.at(r.path);
    w.status = a.status;
    w.set_header("Content-Encoding", a.encoding);
    w.set_header("X-Kept", "yes");
    // A type the test server sends as it is: the bytes are the case's own.
    if (a.status != 204) w.set_content(a.body, "application/octet-stream");
  });
  gs.Start();

  struct Case {
    const char* name;
    std::string method, path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string wantAsked;  // the Accept-Encoding the server saw
    bool decoded;           // the body was decoded and the compressed bytes' fields are gone
    std::string wantBody;   // the body read, when no error
    std::string wantErr;    // the read's error (the start of it)
  };
  const Case kCases[] = {
      {"decoded", "GET", "/plain", {}, "gzip", true, "hello, gzip", ""},
      {"the encoding's name in any case", "GET", "/upper", {}, "gzip", true, "hello, gzip", ""},
      {"members one after another", "GET", "/members", {}, "gzip", true, "one,two", ""},
      {"an empty compressed body", "GET", "/empty", {}, "gzip", false, "", ""},
      {"no content keeps its fields", "GET", "/no-content", {}, "gzip", false, "", ""},
      {"not gzip", "GET", "/not-gzip", {}, "gzip", true, "", "gzip: invalid header"},
      {"a wrong checksum", "GET", "/checksum", {}, "gzip", true, "", "gzip: invalid checksum"},
      {"cut short", "GET", "/cut", {}, "gzip", true, "", "unexpected EOF"},
      {"a corrupt block", "GET", "/bad-block", {}, "gzip", true, "", "flate: corrupt input before offset "},
      {"bytes after the last member", "GET", "/trailing", {}, "gzip", true, "", "gzip: invalid header"},
      {"another encoding passed on", "GET", "/brotli", {}, "gzip", false, std::string("\x0b\x02\x80raw\x03"), ""},
      {"the caller's own gzip passed on", "GET", "/plain", {{"Accept-Encoding", "gzip"}}, "gzip", false, whole, ""},
      {"identity asked", "GET", "/plain", {{"Accept-Encoding", "identity"}}, "identity", false, whole, ""},
      {"brotli asked", "GET", "/plain", {{"Accept-Encoding", "br"}}, "br", false, whole, ""},
      {"a range", "GET", "/plain", {{"Range", "bytes=0-3"}}, "(none)", false, whole.substr(0, 4), ""},
      {"a HEAD", "HEAD", "/plain", {}, "(none)", false, "", ""},
      {"a POST", "POST", "/plain", {}, "gzip", true, "hello, gzip", ""},
  };
  gs.server().Post(".*", [&](const httplib::Request& r, httplib::Response& w) {
    {
      std::lock_guard<std::mutex> lock(mu);
      seenEncoding = r.has_header("Accept-Encoding") ? r.get_header_value("Accept-Encoding") : "(none)";
    }
    w.set_header("Content-Encoding", "gzip");
    w.set_header("X-Kept", "yes");
    w.set_content(answers.at(r.path).body, "application/octet-stream");
  });
  // Read whole (the compressed bytes first, the result reserved from the gzip trailer) and read in small pieces.
  auto readInPieces = [](Body& body) -> Result<std::string> {
    std::string out;
    char buf[3];
    for (;;) {
      auto n = body.Read(buf, sizeof buf);
      if (!n) return Fail(n.error());
      if (*n == 0) return out;
      out.append(buf, *n);
    }
  };
  for (const bool whole : {true, false}) {
    for (const auto& c : kCases) {
      const std::string name = std::string(c.name) + (whole ? " (whole)" : " (in pieces)");
      auto req = std::make_shared<Request>();
      req->method = c.method;
      req->url = gs.Url(c.path);
      for (const auto& [field, value] : c.headers) req->header.Set(field, value);
      auto resp = DefaultTransport({})->Do(req);
      ASSERT_TRUE(resp) << name << ": " << resp.error().Text();
      {
        std::lock_guard<std::mutex> lock(mu);
        EXPECT_EQ(seenEncoding, c.wantAsked) << name;
      }
      const Header& h = (*resp)->header;
      EXPECT_EQ(h.Get("X-Kept"), "yes") << name;
      if (c.decoded) {
        EXPECT_FALSE(h.Has("Content-Encoding")) << name;
        EXPECT_FALSE(h.Has("Content-Length")) << name;
        EXPECT_EQ((*resp)->contentLength, -1) << name;
      } else {
        EXPECT_FALSE(h.Get("Content-Encoding").empty()) << name;
      }
      auto body = whole ? ReadAll(*(*resp)->body) : readInPieces(*(*resp)->body);
      if (c.wantErr.empty()) {
        ASSERT_TRUE(body) << name << ": " << body.error().Text();
        EXPECT_EQ(*body, c.wantBody) << name;
        if (!c.decoded && c.method != "HEAD" && c.path != "/no-content") {
          EXPECT_EQ(h.Get("Content-Length"), std::to_string(body->size())) << name;
          EXPECT_EQ((*resp)->contentLength, static_cast<int64_t>(body->size())) << name;
        }
      } else {
        ASSERT_FALSE(body) << name;
        EXPECT_EQ(body.error().Text().rfind(c.wantErr, 0), 0u) << name << ": " << body.error().Text();
        // The fault stays.
        char buf[16];
        EXPECT_FALSE((*resp)->body->Read(buf, sizeof buf)) << name;
      }
      EXPECT_TRUE((*resp)->body->Close()) << name;
    }
  }
}

// Read whole, a decoded answer takes exactly its size when one member holds it, whether its compressed length is
// known or not and wherever the trailer falls among the pieces the compressed bytes are held in, and stays right
// when the trailer's size is not the whole's (several members).
TEST(TransportGzipTest, WholeAnswerIsReservedFromTheTrailer) {
  const std::string big(3u << 20, 'x');
  // 2 MiB and 2 bytes compressed: the trailer lies across two of the 1 MiB pieces.
  const std::string across(2096976, 'y');
  const std::map<std::string, std::string> answers = {{"/one", GzipStored(big)},
                                                      {"/across", GzipStored(across)},
                                                      {"/two", GzipStored(big) + GzipStored("tail")},
                                                      {"/chunked", GzipStored(big)}};
  ASSERT_EQ(answers.at("/across").size(), (2u << 20) + 2);
  GzipServer gs;
  gs.server().Get(".*", [&](const httplib::Request& r, httplib::Response& w) {
    w.set_header("Content-Encoding", "gzip");
    const std::string& bytes = answers.at(r.path);
    if (r.path != "/chunked") {
      w.set_content(bytes, "application/octet-stream");
      return;
    }
    w.set_chunked_content_provider("application/octet-stream", [&bytes](size_t offset, httplib::DataSink& sink) {
      const size_t n = std::min<size_t>(100000, bytes.size() - offset);
      sink.write(bytes.data() + offset, n);
      if (offset + n == bytes.size()) sink.done();
      return true;
    });
  });
  gs.Start();
  struct Case {
    const char* path;
    std::string want;
    bool exact;
  };
  const Case kCases[] = {
      {"/one", big, true}, {"/across", across, true}, {"/chunked", big, true}, {"/two", big + "tail", false}};
  for (const auto& c : kCases) {
    auto req = std::make_shared<Request>();
    req->url = gs.Url(c.path);
    auto resp = DefaultTransport({})->Do(req);
    ASSERT_TRUE(resp) << c.path << ": " << resp.error().Text();
    auto body = ReadAll(*(*resp)->body, (*resp)->contentLength);
    ASSERT_TRUE(body) << c.path << ": " << body.error().Text();
    EXPECT_EQ(*body, c.want) << c.path;
    if (c.exact) {
      EXPECT_EQ(body->capacity(), body->size()) << c.path;
    }
  }
}

// A large compressed answer is decoded as it is pulled: the server gets ahead only by what the socket buffers and
// the transport's window hold, and the bytes come out whole and in order, whatever size the reads are.
TEST(TransportGzipTest, LargeAnswerIsDecodedAsItIsPulled) {
  constexpr size_t kTotal = 48u << 20;
  constexpr size_t kPiece = 64u << 10;
  auto pattern = [](size_t at, size_t n) {
    std::string piece(n, '\0');
    for (size_t i = 0; i < n; ++i) piece[i] = static_cast<char>((at + i) % 251);
    return piece;
  };
  uint32_t crc = 0;
  for (size_t at = 0; at < kTotal; at += kPiece) crc = Crc32Of(pattern(at, kPiece), crc);
  GzipServer gs;
  std::atomic<size_t> written{0};
  gs.server().Get("/big", [&](const httplib::Request&, httplib::Response& w) {
    w.set_header("Content-Encoding", "gzip");
    w.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      size_t at = written;
      std::string out = at == 0 ? kGzipHeader : "";
      std::string piece = pattern(at, kPiece);
      out += StoredBlocks(piece, at + kPiece >= kTotal);
      if (at + kPiece >= kTotal) out += LittleEndian(crc, 4) + LittleEndian(static_cast<uint32_t>(kTotal), 4);
      if (!sink.write(out.data(), out.size())) return false;
      written += kPiece;
      if (written >= kTotal) sink.done();
      return true;
    });
  });
  gs.Start();
  auto req = std::make_shared<Request>();
  req->url = gs.Url("/big");
  auto resp = DefaultTransport({})->Do(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  auto& body = *(*resp)->body;
  char buf[4096];
  auto first = body.Read(buf, 1000);
  ASSERT_TRUE(first) << first.error().Text();
  ASSERT_GT(*first, 0u);
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(written.load(), kTotal / 2);
  size_t total = *first;
  bool ordered = true;
  for (size_t i = 0; i < *first; ++i) ordered &= buf[i] == static_cast<char>(i % 251);
  const size_t kSteps[] = {1, 977, sizeof buf};
  for (size_t i = 0;; ++i) {
    auto n = body.Read(buf, kSteps[i % 3]);
    ASSERT_TRUE(n) << n.error().Text();
    if (*n == 0) break;
    for (size_t k = 0; k < *n; ++k) ordered &= buf[k] == static_cast<char>((total + k) % 251);
    total += *n;
  }
  EXPECT_EQ(total, kTotal);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(body.Close());
}

}  // namespace
}  // namespace vorn::http
