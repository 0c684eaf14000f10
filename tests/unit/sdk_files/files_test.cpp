// The file-store records and operations over an in-memory client: the constant and open members of the
// records, the multipart upload, the query of the list, and which stream field or typed error a download's
// answer becomes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/files/model.h"
#include "http/http.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::OperationResponse;
using utils::TypeDesc;
using utils::Value;

// ---- Records --------------------------------------------------------------------------------------------

struct RecordCase {
  // Printed with a mismatch, so a failing row can be told from its neighbours in the loop.
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // encoded again; "error: ..." when decoding fails
};

// Encoded members come out sorted by key, whatever order the input had: the first row starts with
// `id` and gives `bytes` first. A constant member left out of the input is still written, a plain
// member left out becomes its zero value (`"bytes":0`, `"filename":""`), and an optional one stays
// out. A null `expires_at` is neither of these: it was present, so it is written back as null.
// Text outside the known values passes in open members such as `status`, while the closed types
// refuse even a change of case, such as `ASC`.
constexpr RecordCase kRecordCases[] = {
    {"a file without object still encodes it", &components::File,
     R"({"id":"f1","bytes":3,"created_at":7,"filename":"a.txt","purpose":"batch"})",
     R"({"bytes":3,"created_at":7,"filename":"a.txt","id":"f1","object":"file","purpose":"batch"})"},
    {"explicit null expiry is kept, open values too", &components::File,
     R"({"id":"f1","object":"file","bytes":0,"created_at":0,"expires_at":null,"filename":"x","purpose":"other",)"
     R"("status":"deleted","status_details":"gone"})",
     R"({"bytes":0,"created_at":0,"expires_at":null,"filename":"x","id":"f1","object":"file","purpose":"other",)"
     R"("status":"deleted","status_details":"gone"})"},
    {"a numeric expiry", &components::File, R"({"expires_at":99})",
     R"({"bytes":0,"created_at":0,"expires_at":99,"filename":"","id":"","object":"file","purpose":""})"},
    {"another object is refused", &components::File, R"({"object":"list"})",
     "error: const field `object` does not match expected value `file` got `list`"},
    {"a list page", &components::FileList, R"({"data":[{"id":"f1"}],"has_more":true,"last_id":"f1"})",
     R"({"data":[{"bytes":0,"created_at":0,"filename":"","id":"f1","object":"file","purpose":""}],"has_more":true,)"
     R"("last_id":"f1","object":"list"})"},
    {"a list page without data", &components::FileList, R"({})", R"({"data":null,"has_more":false,"object":"list"})"},
    {"a list page of another object", &components::FileList, R"({"object":"file"})",
     "error: const field `object` does not match expected value `list` got `file`"},
    {"a deletion", &components::FileDeletionStatus, R"({"id":"f1","deleted":true})",
     R"({"deleted":true,"id":"f1","object":"file"})"},
    {"the list order is closed", &operations::ListFilesOrder, R"("ASC")",
     "error: invalid value for ListFilesOrder: ASC"},
    {"the list purpose is closed", &operations::ListFilesPurpose, R"("Batch")",
     "error: invalid value for ListFilesPurpose: Batch"},
    {"the upload purpose is closed", &operations::UploadFilePurpose, R"("x")",
     "error: invalid value for UploadFilePurpose: x"},
};

// Runs every row through decoding and, if that succeeds, encoding with the same descriptor, so one
// `output` column covers both good and refused input.
TEST(FilesRecords, DecodeAndEncode) {
  for (const RecordCase& c : kRecordCases) {
    Value v;
    std::string got;
    // A refused input is turned into text with the prefix the table uses, which makes an expected
    // failure an ordinary string comparison. A row that should fail but decodes shows its JSON in
    // the mismatch.
    if (auto r = utils::UnmarshalJSON(c.input, v, *c.type, {}, true); !r) {
      got = "error: " + r.error().Text();
    } else {
      auto out = utils::MarshalJSON(v, *c.type);
      // The prefix differs from the one for decoding, so a failure to encode cannot pass for an
      // expected decoding error.
      got = out ? *out : "encode error: " + out.error().Text();
    }
    EXPECT_EQ(got, c.output) << c.name;
  }
}

// ---- The calls ------------------------------------------------------------------------------------------

class FakeClient final : public http::AnsweringClient {
 public:
  // Stands in for the network: it keeps the request for the test to look at and builds a new
  // answer from the members below. Nothing is consumed from those members, so one setting can
  // answer several calls.
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    // The request body is read out here into plain text, because a test compares it after the call
    // has returned. A request without a body leaves an empty string, which also clears what an
    // earlier call sent.
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    // An empty `contentType` means that the header is missing, not that it is present and empty.
    // The last row of the stream table relies on this.
    if (!contentType.empty()) res->header.Set("Content-Type", contentType);
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }

  // These settings keep their values from one call to the next within a test. The fixture makes a
  // new client for every test, so nothing carries over between tests.
  int status = 200;
  std::string contentType;
  std::string body;
  // Tests that expect a call to stop early set this to null beforehand; if it is still null
  // afterwards, no request reached the client.
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

// Builds a record from a descriptor and sets just the named members; the rest stay as MakeRecord
// left them. Names are those of the descriptor, such as `FileID`, not JSON keys or query names.
Value Record(const TypeDesc& t, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Value v = Value::MakeRecord(t);
  for (const auto& [name, value] : fields) v.field(name) = value;
  return v;
}

// Serves the content, get and delete requests alike, since each of them names its member `FileID`.
Value FileIDRequest(const TypeDesc& t, std::string id) { return Record(t, {{"FileID", Value::Text(std::move(id))}}); }

class FilesCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<FakeClient>();
    sdk = std::make_unique<Vorn>(New({WithServerURL("https://api.test/base/"), WithClient(client)}));
  }
  // The span points into the caller's initializer list, whose array lives until the end of the
  // calling expression. That is long enough for this call, but the span must not be kept beyond
  // it.
  Result<OperationResponse> Call(const utils::OperationDesc& op, const Value& request,
                                 std::initializer_list<Option> options = {}) {
    return utils::Call(*sdk, op, http::Context::Background(), request,
                       std::span<const Option>(options.begin(), options.size()));
  }
  std::shared_ptr<FakeClient> client;
  std::unique_ptr<Vorn> sdk;
};

// The stream fields a download answer can fill, in the order the answer's media type is tested.
struct StreamCase {
  // Sent as the answer's Content-Type, parameters and letter case included; empty sends no such
  // header.
  std::string_view contentType;
  std::string_view field;
};
// Three rows repeat a field that another row also names: `text/plain` with a charset, `IMAGE/PNG`
// in capitals, and the missing type, which falls to the octet-stream field. The count at the end
// of the test below subtracts these three, so another row for an already listed field must raise
// that number.
constexpr StreamCase kStreamCases[] = {
    {"text/plain", "TwoHundredTextPlainResponseStream"},
    {"text/plain; charset=utf-8", "TwoHundredTextPlainResponseStream"},
    {"text/csv", "TwoHundredTextCsvResponseStream"},
    {"text/html", "TwoHundredTextHTMLResponseStream"},
    {"text/css", "TwoHundredTextCSSResponseStream"},
    {"text/javascript", "TwoHundredTextJavascriptResponseStream"},
    {"text/markdown", "TwoHundredTextMarkdownResponseStream"},
    {"text/xml", "TwoHundredTextXMLResponseStream"},
    {"text/x-python", "TwoHundredTextXPythonResponseStream"},
    {"application/json", "TwoHundredApplicationJSONResponseStream"},
    {"application/x-ndjson", "TwoHundredApplicationXNdjsonResponseStream"},
    {"application/jsonl", "TwoHundredApplicationJsonlResponseStream"},
    {"application/xml", "TwoHundredApplicationXMLResponseStream"},
    {"application/javascript", "TwoHundredApplicationJavascriptResponseStream"},
    {"application/pdf", "TwoHundredApplicationPdfResponseStream"},
    {"image/png", "TwoHundredImagePngResponseStream"},
    {"IMAGE/PNG", "TwoHundredImagePngResponseStream"},
    {"image/jpeg", "TwoHundredImageJpegResponseStream"},
    {"image/jpg", "TwoHundredImageJpgResponseStream"},
    {"image/gif", "TwoHundredImageGifResponseStream"},
    {"image/webp", "TwoHundredImageWebpResponseStream"},
    {"image/tiff", "TwoHundredImageTiffResponseStream"},
    {"application/msword", "TwoHundredApplicationMswordResponseStream"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentWordprocessingmlDocumentResponseStream"},
    {"application/vnd.ms-excel", "TwoHundredApplicationVndMsExcelResponseStream"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentSpreadsheetmlSheetResponseStream"},
    {"application/vnd.ms-powerpoint", "TwoHundredApplicationVndMsPowerpointResponseStream"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentPresentationmlPresentationResponseStream"},
    {"application/rtf", "TwoHundredApplicationRtfResponseStream"},
    {"image/svg+xml", "TwoHundredImageSvgPlusXMLResponseStream"},
    {"application/octet-stream", "TwoHundredApplicationOctetStreamResponseStream"},
    {"", "TwoHundredApplicationOctetStreamResponseStream"},
};

// For every media type, the matching member must hold the body as a stream and the other stream
// members must be absent. This covers `application/json` too: a JSON file is handed over as bytes,
// not decoded.
TEST_F(FilesCalls, ContentFillsTheStreamOfTheAnswersMediaType) {
  const utils::ResolvedType& rt = utils::Resolve(operations::GetFileContentResponse);
  for (const StreamCase& c : kStreamCases) {
    client->contentType = std::string(c.contentType);
    // The text differs from row to row, so bytes left from another answer would not match.
    client->body = "bytes of " + std::string(c.contentType);
    // Skip-decoding (as a dry run or JSON output asks) changes nothing for a download.
    for (bool skip : {false, true}) {
      auto r = skip ? Call(operations::kGetFileContent, FileIDRequest(operations::GetFileContentRequest, "f1"),
                           {WithSkipDeserialization()})
                    : Call(operations::kGetFileContent, FileIDRequest(operations::GetFileContentRequest, "f1"));
      ASSERT_TRUE(r) << c.contentType << ": " << r.error().Text();
      // Walks the members the descriptor resolves to instead of a list kept here, so a stream
      // member added to the response is checked for absence without a change to this loop.
      for (const utils::ResolvedField& f : rt.fields) {
        // This is the one member that is not a stream, so neither check below applies to it.
        if (f.name == "HTTPMeta") continue;
        const Value& v = r->Record.field(f.name);
        if (f.name != c.field) {
          EXPECT_TRUE(v.absent()) << c.contentType << " also set " << f.name;
          continue;
        }
        std::shared_ptr<http::Body> stream = utils::ByteStreamOf(v);
        ASSERT_NE(stream, nullptr) << c.contentType;
        EXPECT_EQ(*http::ReadAll(*stream), client->body) << c.contentType;
      }
    }
  }
  // With 32 rows, 3 of them repeats, this expects 1 + 32 - 3 = 30 members. A new stream member
  // without a row in the table fails here.
  EXPECT_EQ(rt.fields.size(), 1 + std::size(kStreamCases) - 3);  // HTTPMeta and one field per media type
}

TEST_F(FilesCalls, ContentSendsItsAcceptListUnlessReplaced) {
  client->contentType = "text/plain";
  // The id holds three characters that would otherwise end a path segment or the path itself. They
  // must arrive as `%2F`, `%3F` and `%23`, so that the id stays one segment before `/content`.
  ASSERT_TRUE(Call(operations::kGetFileContent, FileIDRequest(operations::GetFileContentRequest, "a/b?c#d")));
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/files/a%2Fb%3Fc%23d/content");
  const std::string accept = client->last->header.Get("Accept");
  // The exact length together with the first and last entries pins the list without repeating it;
  // adding or dropping a media type changes all the weights' text and has to be followed here.
  EXPECT_EQ(accept.size(), 798u);
  EXPECT_TRUE(accept.starts_with("application/json;q=1, text/csv;q=0.96, text/plain;q=0.93, ")) << accept;
  EXPECT_TRUE(accept.ends_with(", text/x-python;q=0.07, text/xml;q=0")) << accept;
  // A download has no request body, so no Content-Type may be sent for one.
  EXPECT_EQ(client->last->header.Get("Content-Type"), "");

  // A header given by the caller takes the place of the built-in list; the value must be exactly
  // `image/png`, not that added to the list.
  ASSERT_TRUE(Call(operations::kGetFileContent, FileIDRequest(operations::GetFileContentRequest, "f1"),
                   {WithSetHeaders({{"Accept", "image/png"}})}));
  EXPECT_EQ(client->last->header.Get("Accept"), "image/png");
}

struct ErrorCase {
  int status;
  std::string_view contentType;
  std::string_view body;
  const TypeDesc* typed;  // the typed error expected; none for a default error
  std::string_view text;
};
// A typed error needs both a status declared for the operation and a JSON answer: 404 with JSON
// gives the type, 404 with HTML gives the default error. 403 stays a default error although its
// body is JSON. The first row's text has the order message, type, code, which is not that of the
// answer, so it is encoded from the record and not echoed. An empty body adds no newline after the
// status, as the 502 row shows.
constexpr ErrorCase kErrorCases[] = {
    {404, "application/json", R"({"error":{"code":404,"type":"not_found","message":"no such file"}})",
     &sdkerrors::GetFileContentNotFoundError, R"({"error":{"message":"no such file","type":"not_found","code":404}})"},
    {400, "application/json", R"({"error":{"type":"bad"}})", &sdkerrors::GetFileContentBadRequestError,
     R"({"error":{"type":"bad"}})"},
    {401, "application/json; charset=utf-8", R"({"error":{"message":"who"}})",
     &sdkerrors::GetFileContentUnauthorizedError, R"({"error":{"message":"who"}})"},
    {500, "application/json", R"({})", &sdkerrors::GetFileContentInternalServerError, R"({})"},
    {404, "text/html", "<h1>404</h1>", nullptr, "unknown content-type received: text/html: Status 404\n<h1>404</h1>"},
    {200, "application/zip", "PK", nullptr, "unknown content-type received: application/zip: Status 200\nPK"},
    {403, "application/json", R"({"error":{}})", nullptr, "API error occurred: Status 403\n{\"error\":{}}"},
    {502, "text/plain", "", nullptr, "API error occurred: Status 502"},
    {204, "", "", nullptr, "unknown status code returned: Status 204"},
    {304, "", "", nullptr, "unknown status code returned: Status 304"},
};

TEST_F(FilesCalls, ContentErrors) {
  for (const ErrorCase& c : kErrorCases) {
    client->status = c.status;
    client->contentType = std::string(c.contentType);
    client->body = std::string(c.body);
    auto r = Call(operations::kGetFileContent, FileIDRequest(operations::GetFileContentRequest, "f1"));
    ASSERT_FALSE(r) << c.status;
    EXPECT_EQ(r.error().Text(), c.text) << c.status;
    // The error is searched for both kinds, so a default error that also carried a typed one would
    // fail, as would an error of neither kind.
    const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
    if (c.typed == nullptr) {
      EXPECT_EQ(typed, nullptr) << c.status;
      EXPECT_NE(FindAs<sdkerrors::SDKDefaultError>(r.error()), nullptr) << c.status;
    } else {
      ASSERT_NE(typed, nullptr) << c.status;
      // Types are compared by descriptor address, so another error type with the same members does
      // not pass.
      EXPECT_EQ(typed->Type, c.typed) << c.status;
      EXPECT_EQ(typed->Status(), c.status);
    }
  }
}

TEST_F(FilesCalls, UploadSendsTheFilePartThenThePurpose) {
  struct Case {
    std::string fileName, content, partType;
  };
  // The part's type follows the file name, not the content: `README` holds readable text but has
  // no extension, so it goes out as `application/octet-stream`, and the `.txt` file gets its type
  // although it is empty.
  const Case kCases[] = {
      {"report.pdf", "%PDF", "application/pdf"},
      {"README", "read me", "application/octet-stream"},
      {"a\"b.txt", "", "text/plain; charset=utf-8"},
  };
  client->contentType = "application/json";
  client->body = R"({"id":"f1","object":"file","purpose":"batch"})";
  for (const Case& c : kCases) {
    Value file = Record(operations::UploadFileFile,
                        {{"FileName", Value::Text(c.fileName)}, {"Content", Value::Text(c.content)}});
    auto r = Call(operations::kUploadFile,
                  Record(operations::UploadFileRequest, {{"File", file}, {"Purpose", Value::Text("batch")}}));
    ASSERT_TRUE(r) << c.fileName << ": " << r.error().Text();
    const std::string type = client->last->header.Get("Content-Type");
    ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
    // The boundary is not known beforehand, so it is taken from the header that was sent and used
    // to build the expected body. The first `=` is the right one, as the prefix checked above has
    // no earlier one.
    const std::string boundary = type.substr(type.find('=') + 1);
    std::string quoted = c.fileName;
    // Repeats the escaping for the expected text: `a"b.txt` becomes `a\"b.txt`. It handles one
    // quote and no backslash, which is enough for the names above.
    if (size_t q = quoted.find('"'); q != std::string::npos) quoted.insert(q, "\\");
    // Compares the whole body, byte for byte, so the order of the parts, the blank lines and the
    // closing `--` are all fixed. The purpose part carries no Content-Type.
    EXPECT_EQ(client->sentBody,
              "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + quoted +
                  "\"\r\nContent-Type: " + c.partType + "\r\n\r\n" + c.content + "\r\n--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"purpose\"\r\n\r\nbatch\r\n--" + boundary + "--\r\n")
        << c.fileName;
    EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/files");
    EXPECT_EQ(r->Record.field("File").field("ID").asText(), "f1");
  }
}

TEST_F(FilesCalls, UploadRefusesAFileNameItCannotFrame) {
  struct Case {
    std::string fileName;
    std::string error;
  };
  // A line break in the name would end the part's header line early, so the call has to fail
  // instead of sending it. The NUL case passes its length, 3, because a string built from the bare
  // literal would stop at the NUL and hold just `a`.
  const Case kCases[] = {
      {"", "error serializing request body: invalid multipart/form-data file"},
      {"a\r\nContent-Type: text/html", "invalid value for header Content-Disposition: CR, LF and NUL are not allowed"},
      {"a\nb", "invalid value for header Content-Disposition: CR, LF and NUL are not allowed"},
      {std::string("a\0b", 3), "invalid value for header Content-Disposition: CR, LF and NUL are not allowed"},
  };
  for (const Case& c : kCases) {
    // Cleared for each name, so the null check at the end speaks for this call and not for an
    // earlier one.
    client->last = nullptr;
    Value file =
        Record(operations::UploadFileFile, {{"FileName", Value::Text(c.fileName)}, {"Content", Value::Text("x")}});
    auto r = Call(operations::kUploadFile,
                  Record(operations::UploadFileRequest, {{"File", file}, {"Purpose", Value::Text("batch")}}));
    ASSERT_FALSE(r);
    // Searches for the message inside the error text, so text put around it does not matter.
    EXPECT_NE(r.error().Text().find(c.error), std::string::npos) << r.error().Text();
    EXPECT_EQ(client->last, nullptr);
  }
}

TEST_F(FilesCalls, ListQuery) {
  struct Case {
    std::string_view name;
    Value request;
    std::string url;
  };
  // No record at all gives no query, whereas a record with nothing set gets the defaults
  // `limit=10000` and `order=desc`. A member set to empty text is still sent, as `after=`; leaving
  // it unset drops it. Parameters appear in order of name.
  const Case kCases[] = {
      {"no request record", Value(), "https://api.test/base/api/v1/llm/files"},
      {"an empty request", Record(operations::ListFilesRequest, {}),
       "https://api.test/base/api/v1/llm/files?limit=10000&order=desc"},
      {"every field",
       Record(operations::ListFilesRequest, {{"After", Value::Text("file-abc123")},
                                             {"Limit", Value::Int(5)},
                                             {"Order", Value::Text("asc")},
                                             {"Purpose", Value::Text("batch")}}),
       "https://api.test/base/api/v1/llm/files?after=file-abc123&limit=5&order=asc&purpose=batch"},
      {"an empty after", Record(operations::ListFilesRequest, {{"After", Value::Text("")}}),
       "https://api.test/base/api/v1/llm/files?after=&limit=10000&order=desc"},
  };
  client->contentType = "application/json";
  client->body = R"({"object":"list","data":[],"has_more":false})";
  for (const Case& c : kCases) {
    auto r = Call(operations::kListFiles, c.request);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    EXPECT_EQ(client->last->url, c.url) << c.name;
  }
}

TEST_F(FilesCalls, GetAndDeleteReachOneFile) {
  client->contentType = "application/json";
  // One answer serves both calls. It leaves out `object`, which is a constant of both records and
  // may be missing.
  client->body = R"({"id":"f 1","deleted":true})";
  auto got = Call(operations::kGetFile, FileIDRequest(operations::GetFileRequest, "file-abc123"));
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(client->last->method, "GET");
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/files/file-abc123");
  auto deleted = Call(operations::kDeleteFile, FileIDRequest(operations::DeleteFileRequest, "f 1"));
  ASSERT_TRUE(deleted) << deleted.error().Text();
  EXPECT_EQ(client->last->method, "DELETE");
  // A space in the path becomes `%20`, not the `+` that a query may use.
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/files/f%201");
  EXPECT_TRUE(deleted->Record.field("FileDeletionStatus").field("Deleted").asBool());
  // An empty id would turn the address into that of the whole collection, and `.` or `..` are path
  // segments that URL handling may resolve away, so that a delete would reach some other address.
  // Such calls must fail before a request is made.
  for (std::string id : {"", ".", ".."}) {
    client->last = nullptr;
    auto r = Call(operations::kDeleteFile, FileIDRequest(operations::DeleteFileRequest, id));
    ASSERT_FALSE(r) << id;
    EXPECT_EQ(client->last, nullptr) << id;
  }
  // The status is still 200 here: a successful status with a media type the operation does not
  // declare is an error as well.
  client->contentType = "text/html";
  auto html = Call(operations::kGetFile, FileIDRequest(operations::GetFileRequest, "f1"));
  ASSERT_FALSE(html);
  EXPECT_TRUE(html.error().Text().starts_with("unknown content-type received: text/html: Status 200"));
}

}  // namespace
}  // namespace vorn::sdk
