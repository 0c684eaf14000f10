// Request bodies: choosing the body value, JSON, multipart (framing, file parts, names and
// media types), URL-encoded forms and raw bytes, and the optional and required rules.
#include "sdk/utils/body.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "support/fake_body.h"
#include "support/typeexpr.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

constexpr std::string_view kBodyPkg = "bodytest"sv;

constexpr FieldDesc kAgentBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Count"sv, kInt64, R"(json:"count")"sv},
    {"Alias"sv, Ptr(kText), R"(json:"alias,omitempty")"sv},
};
constinit const TypeDesc AgentBody = Record(kBodyPkg, "AgentBody"sv, kAgentBodyFields);

constexpr FieldDesc kCreateAgentFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, Ptr(AgentBody), R"(request:"mediaType=application/json")"sv},
};
constinit const TypeDesc CreateAgentRequest = Record(kBodyPkg, "CreateAgentRequest"sv, kCreateAgentFields);

constexpr FieldDesc kFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
constinit const TypeDesc UploadFileFile = Record(kBodyPkg, "UploadFileFile"sv, kFileFields);

constexpr FieldDesc kUploadFields[] = {
    {"File"sv, UploadFileFile, R"(multipartForm:"file,name=file")"sv},
    {"Purpose"sv, kText, R"(multipartForm:"name=purpose")"sv},
};
constinit const TypeDesc UploadFileRequest = Record(kBodyPkg, "UploadFileRequest"sv, kUploadFields);

constexpr FieldDesc kSkillFields[] = {
    {"Files"sv, ListOf(UploadFileFile), R"(multipartForm:"file,name=files")"sv},
    {"Default"sv, Ptr(kText), R"(multipartForm:"name=default")"sv},
    {"Note"sv, kText, R"(multipartForm:"name=note")"sv},
    {"Tags"sv, ListOf(kText), R"(multipartForm:"name=tags")"sv},
    {"Meta"sv, NullableOf(kText), R"(multipartForm:"name=meta")"sv},
};
constinit const TypeDesc CreateSkillRequest = Record(kBodyPkg, "CreateSkillRequest"sv, kSkillFields);

constexpr FieldDesc kRawFields[] = {
    {"Path"sv, kText, R"(queryParam:"name=path")"sv},
    {"Body"sv, kBytes, R"(request:"mediaType=application/octet-stream")"sv},
};
constinit const TypeDesc UploadRawRequest = Record(kBodyPkg, "UploadRawRequest"sv, kRawFields);

constexpr FieldDesc kFormFields[] = {
    {"Zeta"sv, kText, R"(form:"name=zeta")"sv},
    {"Alpha"sv, Ptr(kText), R"(form:"name=alpha key")"sv},
    {"List"sv, ListOf(kText), R"(form:"name=list")"sv},
    {"Joined"sv, ListOf(kText), R"(form:"name=joined,explode=false")"sv},
    {"Doc"sv, Ptr(AgentBody), R"(form:"name=doc,json")"sv},
};
constinit const TypeDesc FormRecord = Record(kBodyPkg, "FormRecord"sv, kFormFields);

constexpr const TypeDesc* kBodyTypes[] = {&AgentBody,          &CreateAgentRequest, &UploadFileFile, &UploadFileRequest,
                                          &CreateSkillRequest, &UploadRawRequest,   &FormRecord};

const TypeDesc& BodyTypeOf(std::string_view expr) { return **ResolveTypeExpr(expr, kBodyPkg); }

Value File(std::string name, std::optional<std::string> content) {
  Value f = Value::MakeRecord(UploadFileFile);
  f.field("FileName") = Value::Text(std::move(name));
  if (content) f.field("Content") = Value::Text(std::move(*content));
  return f;
}

BoundaryFunc Fixed() {
  return [] { return std::string("B0"); };
}

class BodyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTypesForTest(kBodyTypes); }
  const http::Context ctx_ = http::Context::Background();
};

TEST_F(BodyTest, SerializeRequestBody) {
  struct Case {
    std::string_view name;
    const TypeDesc* type;
    std::function<Value()> make;
    bool optional;
    std::string_view field;
    std::string_view method;
    bool wantBody;
    std::string wantBytes;
    std::string wantContentType;
  };
  auto agent = [] {
    Value r = Value::MakeRecord(CreateAgentRequest);
    Value b = Value::MakeRecord(AgentBody);
    b.field("Name") = Value::Text("a b");
    b.field("Count") = Value::Int(3);
    r.field("Body") = b;
    return r;
  };
  const Case kCases[] = {
      {"json record, members sorted", &CreateAgentRequest, agent, false, "Body", "json", true,
       R"({"count":3,"name":"a b"})", "application/json"},
      {"required json body absent is null", &CreateAgentRequest, [] { return Value::MakeRecord(CreateAgentRequest); },
       false, "Body", "json", true, "null", "application/json"},
      {"optional body field absent: no body", &CreateAgentRequest, [] { return Value::MakeRecord(CreateAgentRequest); },
       true, "Body", "json", false, "", ""},
      {"optional request object absent: no body", &BodyTypeOf("*AgentBody"), [] { return Value(); }, true, "Request",
       "json", false, "", ""},
      {"whole request object", &AgentBody,
       [] {
         Value b = Value::MakeRecord(AgentBody);
         b.field("Alias") = Value::Text("x");
         return b;
       },
       false, "Request", "json", true, R"({"alias":"x","count":0,"name":""})", "application/json"},
      {"optional raw body present but empty", &UploadRawRequest,
       [] {
         Value r = Value::MakeRecord(UploadRawRequest);
         r.field("Body") = Value::Text("");
         return r;
       },
       true, "Body", "raw", true, "", "application/octet-stream"},
      {"optional raw body absent", &UploadRawRequest, [] { return Value::MakeRecord(UploadRawRequest); }, true, "Body",
       "raw", false, "", ""},
      {"raw bytes", &UploadRawRequest,
       [] {
         Value r = Value::MakeRecord(UploadRawRequest);
         r.field("Body") = Value::Text(std::string("\x00\x01zip", 5));
         return r;
       },
       true, "Body", "raw", true, std::string("\x00\x01zip", 5), "application/octet-stream"},
      {"text body", &kText, [] { return Value::Text("hello"); }, false, "Request", "string", true, "hello",
       "text/plain"},
      {"form list under the field name", &BodyTypeOf("[]string"),
       [] {
         return Value::MakeList({Value::Text("x"), Value::Text("y z"), Value::Text("w")});
       },
       false, "Body", "form", true, "Body=x&Body=y+z&Body=w", "application/x-www-form-urlencoded"},
  };
  for (const auto& c : kCases) {
    Value v = c.make();
    auto got = SerializeRequestBody(ctx_, v, *c.type, false, c.optional, c.field, c.method, {}, Fixed());
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().Text();
    EXPECT_EQ(got->reader != nullptr, c.wantBody) << c.name;
    EXPECT_EQ(got->contentType, c.wantContentType) << c.name;
    if (c.wantBody) {
      ASSERT_TRUE(got->bytes.has_value()) << c.name;
      EXPECT_EQ(*got->bytes, c.wantBytes) << c.name;
      // The reader sends the body's own bytes: they are held once, by the body and its reader together.
      EXPECT_EQ(got->bytes.shared().use_count(), 2) << c.name;
      auto read = http::ReadAll(*got->reader);
      ASSERT_TRUE(read.has_value()) << c.name;
      EXPECT_EQ(*read, c.wantBytes) << c.name;
      EXPECT_EQ(*got->bytes, c.wantBytes) << c.name;
    }
  }
}

TEST_F(BodyTest, Errors) {
  struct Case {
    std::string_view name;
    const TypeDesc* type;
    Value value;
    std::string_view method;
    std::string want;
  };
  Value noName = Value::MakeRecord(UploadFileRequest);
  noName.field("File") = File("", "data");
  const Case kCases[] = {
      {"raw body of a wrong kind", &kInt64, Value::Int(1), "raw",
       "error serializing request body: invalid request body type int64 for mediaType application/octet-stream"},
      {"file without a name", &UploadFileRequest, noName, "multipart",
       "error serializing request body: invalid multipart/form-data file"},
  };
  for (const auto& c : kCases) {
    auto got = SerializeRequestBody(ctx_, c.value, *c.type, false, false, "Request", c.method, {}, Fixed());
    ASSERT_FALSE(got.has_value()) << c.name;
    EXPECT_EQ(got.error().Text(), c.want) << c.name;
  }
}

TEST_F(BodyTest, MultipartUpload) {
  Value r = Value::MakeRecord(UploadFileRequest);
  r.field("File") = File("report.PDF", "%PDF");
  r.field("Purpose") = Value::Text("assistants");
  auto got = SerializeRequestBody(ctx_, r, UploadFileRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->contentType, "multipart/form-data; boundary=B0");
  EXPECT_EQ(*got->bytes,
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"file\"; filename=\"report.PDF\"\r\n"
            "Content-Type: application/pdf\r\n"
            "\r\n"
            "%PDF\r\n"
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"purpose\"\r\n"
            "\r\n"
            "assistants\r\n"
            "--B0--\r\n");
}

TEST_F(BodyTest, MultipartParts) {
  Value r = Value::MakeRecord(CreateSkillRequest);
  r.field("Files") = Value::MakeList({File("a\"b\\c.png", "P"), File("dir.d/README", std::nullopt)});
  r.field("Tags") = Value::MakeList({Value::Text("t1"), Value::Text("t2")});
  r.field("Meta") = Value::Null();
  auto got = SerializeRequestBody(ctx_, r, CreateSkillRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  ASSERT_TRUE(got->bytes.has_value());
  EXPECT_EQ(*got->bytes,
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"files\"; filename=\"a\\\"b\\\\c.png\"\r\n"
            "Content-Type: image/png\r\n"
            "\r\n"
            "P\r\n"
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"files\"; filename=\"dir.d/README\"\r\n"
            "Content-Type: application/octet-stream\r\n"
            "\r\n"
            "\r\n"
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"note\"\r\n"
            "\r\n"
            "\r\n"
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"tags\"\r\n"
            "\r\n"
            "t1\r\n"
            "--B0\r\n"
            "Content-Disposition: form-data; name=\"tags\"\r\n"
            "\r\n"
            "t2\r\n"
            "--B0--\r\n");
}

TEST_F(BodyTest, MediaTypeByFileName) {
  struct Case {
    std::string_view name;
    std::string_view want;
  };
  const Case kCases[] = {
      {"a.png", "image/png"},
      {"A.PNG", "image/png"},
      {"x.json", "application/json"},
      {"dir.v2/file", "application/octet-stream"},
      {"noext", "application/octet-stream"},
      {"a.zzqqunknown", "application/octet-stream"},
  };
  for (const auto& c : kCases) EXPECT_EQ(MediaTypeByFileName(c.name), c.want) << c.name;
}

TEST_F(BodyTest, FreshBoundaries) {
  Value r = Value::MakeRecord(UploadFileRequest);
  r.field("File") = File("a.txt", "x");
  auto first = SerializeRequestBody(ctx_, r, UploadFileRequest, false, false, "Request", "multipart", {});
  auto second = SerializeRequestBody(ctx_, r, UploadFileRequest, false, false, "Request", "multipart", {});
  ASSERT_TRUE(first.has_value() && second.has_value());
  auto boundaryOf = [](const std::string& ct) { return ct.substr(ct.find('=') + 1); };
  std::string b1 = boundaryOf(first->contentType);
  std::string b2 = boundaryOf(second->contentType);
  EXPECT_EQ(b1.size(), 60u);
  EXPECT_EQ(b1.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(b1, b2);
  std::string a = *first->bytes;
  for (size_t p; (p = a.find(b1)) != std::string::npos;) a.replace(p, b1.size(), b2);
  EXPECT_EQ(a, *second->bytes);
}

// A file part over a file on disk: the same bytes as the one built in memory, its length known up front, and no
// byte of the file read until the body is.
TEST_F(BodyTest, MultipartFileFromDisk) {
  const std::string path = ::testing::TempDir() + "vorn-body-test-upload";
  const std::string data(100000, 'z');
  {
    std::ofstream out(path, std::ios::binary);
    out << data;
  }
  auto onDisk = [&] {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::shared_ptr<ByteStream> file = std::make_shared<FileContent>(fd, static_cast<int64_t>(data.size()), path);
    Value f = Value::MakeRecord(UploadFileFile);
    f.field("FileName") = Value::Text("u.bin");
    f.field("Content") = Value::Stream(StreamHandle{file});
    Value r = Value::MakeRecord(CreateSkillRequest);
    r.field("Files") = Value::MakeList({f, f});
    r.field("Note") = Value::Text("n");
    return r;
  };
  Value inMemory = Value::MakeRecord(CreateSkillRequest);
  inMemory.field("Files") = Value::MakeList({File("u.bin", data), File("u.bin", data)});
  inMemory.field("Note") = Value::Text("n");
  auto want =
      SerializeRequestBody(ctx_, inMemory, CreateSkillRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(want.has_value()) << want.error().Text();

  auto got =
      SerializeRequestBody(ctx_, onDisk(), CreateSkillRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->contentType, want->contentType);
  EXPECT_FALSE(got->bytes.has_value());
  EXPECT_EQ(got->length, static_cast<int64_t>(want->bytes->size()));
  const auto* body = dynamic_cast<const MultipartBody*>(got->reader.get());
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->Parts().size(), 3u);
  EXPECT_EQ(body->Parts()[0].disposition, "form-data; name=\"files\"; filename=\"u.bin\"");
  EXPECT_EQ(body->Parts()[0].size, 100000);
  EXPECT_EQ(body->Parts()[2].content, "n");
  EXPECT_EQ(http::ReadAll(*got->reader).value(), *want->bytes);
  // Sent once more, it goes again from its start, the files read by offset as before.
  ASSERT_TRUE(got->reader->Rewind());
  EXPECT_EQ(http::ReadAll(*got->reader).value(), *want->bytes);

  // A file that shrinks between the look at its size and the sending fails the read, never sends short.
  auto shrunk =
      SerializeRequestBody(ctx_, onDisk(), CreateSkillRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(shrunk.has_value());
  ASSERT_EQ(::truncate(path.c_str(), 10), 0);
  auto read = http::ReadAll(*shrunk->reader);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Text(), "read " + path + ": file changed while being read");
  std::remove(path.c_str());
}

// A file part read from a pipe: its size is known only at its end, so the body has no length and goes out as the
// pipe is read, with the same bytes as one built in memory; a failed read fails the body's read, never ends it early.
TEST_F(BodyTest, MultipartFileFromPipe) {
  const std::string data(50000, 'p');
  auto piped = [&](std::shared_ptr<ByteStream> stream) {
    Value f = Value::MakeRecord(UploadFileFile);
    f.field("FileName") = Value::Text("u.bin");
    f.field("Content") = Value::Stream(StreamHandle{std::move(stream)});
    Value r = Value::MakeRecord(UploadFileRequest);
    r.field("File") = std::move(f);
    r.field("Purpose") = Value::Text("batch");
    return r;
  };
  auto pipeOf = [&](std::string_view bytes) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    return std::make_shared<PipeContent>(fds[0], "/dev/stdin");
  };
  Value inMemory = Value::MakeRecord(UploadFileRequest);
  inMemory.field("File") = File("u.bin", data);
  inMemory.field("Purpose") = Value::Text("batch");
  auto want =
      SerializeRequestBody(ctx_, inMemory, UploadFileRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(want.has_value()) << want.error().Text();

  auto got = SerializeRequestBody(ctx_, piped(pipeOf(data)), UploadFileRequest, false, false, "Request", "multipart",
                                  {}, Fixed());
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->contentType, want->contentType);
  EXPECT_FALSE(got->bytes.has_value());
  EXPECT_EQ(got->length, -1);
  const auto* body = dynamic_cast<const MultipartBody*>(got->reader.get());
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->Parts().size(), 2u);
  EXPECT_EQ(body->Parts()[0].size, -1);
  EXPECT_EQ(body->Parts()[1].content, "batch");
  EXPECT_EQ(http::ReadAll(*got->reader).value(), *want->bytes);
  // What was read from the pipe is gone: the body cannot go again, and says why.
  Result<void> back = got->reader->Rewind();
  ASSERT_FALSE(back);
  EXPECT_EQ(back.error().Text(), "a part of it was read from a pipe as it was sent");

  // A reader with a time limit learns which pipe the next read waits on: none while a frame is read from memory,
  // the pipe once its part is reached, none again after the pipe's end.
  auto pipe = pipeOf(data);
  const int fd = pipe->WaitFd();
  auto waiting =
      SerializeRequestBody(ctx_, piped(pipe), UploadFileRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(waiting.has_value()) << waiting.error().Text();
  std::vector<int> waits;
  std::string sent;
  char buf[4096];
  for (;;) {
    waits.push_back(waiting->reader->WaitFd());
    auto n = waiting->reader->Read(buf, sizeof buf);
    ASSERT_TRUE(n) << n.error().Text();
    if (*n == 0) break;
    sent.append(buf, *n);
  }
  EXPECT_EQ(sent, *want->bytes);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(waits.front(), -1);
  EXPECT_EQ(waits.back(), -1);
  EXPECT_NE(std::find(waits.begin(), waits.end(), fd), waits.end());

  auto failing = SerializeRequestBody(ctx_, piped(std::make_shared<testing::FakeBody>("abc", 2, true)),
                                      UploadFileRequest, false, false, "Request", "multipart", {}, Fixed());
  ASSERT_TRUE(failing.has_value()) << failing.error().Text();
  auto read = http::ReadAll(*failing->reader);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Text(), "connection reset");

  // A raw body from a pipe goes out as it is read, its length unknown.
  Value raw = Value::MakeRecord(UploadRawRequest);
  raw.field("Path") = Value::Text("p");
  raw.field("Body") = Value::Stream(StreamHandle{std::static_pointer_cast<ByteStream>(pipeOf(data))});
  auto rawBody = SerializeRequestBody(ctx_, raw, UploadRawRequest, false, false, "Body", "raw", {});
  ASSERT_TRUE(rawBody.has_value()) << rawBody.error().Text();
  EXPECT_EQ(rawBody->length, -1);
  EXPECT_FALSE(rawBody->bytes.has_value());
  EXPECT_EQ(http::ReadAll(*rawBody->reader).value(), data);
}

TEST_F(BodyTest, RawStreamIsPassedThrough) {
  std::shared_ptr<http::Body> stream = http::MemoryBody("streamed");
  Value v = Value::Stream(StreamHandle{stream});
  auto got = SerializeRequestBody(ctx_, v, kByteStream, false, false, "Request", "raw", {});
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->reader, stream);
  EXPECT_EQ(got->contentType, "application/octet-stream");
  EXPECT_FALSE(got->bytes.has_value());
}

TEST_F(BodyTest, FormRecord) {
  Value r = Value::MakeRecord(FormRecord);
  r.field("Zeta") = Value::Text("z z");
  r.field("Alpha") = Value::Text("a&b");
  r.field("List") = Value::MakeList({Value::Text("1"), Value::Text("2")});
  r.field("Joined") = Value::MakeList({Value::Text("1"), Value::Text("2")});
  Value doc = Value::MakeRecord(AgentBody);
  doc.field("Name") = Value::Text("n");
  r.field("Doc") = doc;
  std::string out;
  ASSERT_TRUE(encodeFormData("Body", out, r, FormRecord).has_value());
  EXPECT_EQ(out,
            "alpha+key=a%26b&doc=%7B%22count%22%3A0%2C%22name%22%3A%22n%22%7D&joined=1%2C2&list=1&list=2&zeta=z+z");
}

}  // namespace
}  // namespace vorn::sdk::utils
