// The speech records and operations over an in-memory client: defaults of the synthesis and token
// bodies, the best fit of the tool union, the nullable keys of stored history records, and which audio field
// an answer fills.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/speech/model.h"
#include "http/http.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"
#include "support/codec_cases.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using testing::CodecCase;
using testing::Encode;
using testing::LabelOf;
using utils::OperationResponse;
using utils::TypeDesc;
using utils::Value;
namespace c = components;
namespace ops = operations;

// ---- Records --------------------------------------------------------------------------------------------

constexpr CodecCase kRecordCases[] = {
    {"a synthesis body gets its three defaults", &c::TextToSpeechRequest, R"({"text":"hi"})", "",
     R"({"language":"auto","model":"auto","store":false,"text":"hi"})"},
    {"a given language is kept", &c::TextToSpeechRequest, R"({"text":"hi","language":"de","store":true})", "",
     R"({"language":"de","model":"auto","store":true,"text":"hi"})"},
    {"a streamed synthesis body also gets its format", &c::TextToSpeechStreamingRequest, R"({"text":"hi"})", "",
     R"({"format":"mp3","language":"auto","model":"auto","store":false,"text":"hi"})"},
    {"llm settings with a model get the four defaults", &c::Llm, R"({"model":"auto"})", "",
     R"({"max_tool_calls":64,"model":"auto","parallel_tool_calls":true,"service_tier":"auto","truncation":"auto"})"},
    {"an explicit null conversation is kept", &c::Llm, R"({"model":"m","conversation":null})", "",
     R"({"conversation":null,"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto",)"
     R"("truncation":"auto"})"},
    {"a token body without stt leaves it out", &c::LivekitTokenRequest, R"({"llm":{"model":"m"},"stt":null})", "",
     R"({"llm":{"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto","truncation":"auto"}})"},
    {"a token body with stt", &c::LivekitTokenRequest,
     R"({"llm":{"model":"m","max_tool_calls":3},"stt":{"silence_timeout_ms":50}})", "",
     R"({"llm":{"max_tool_calls":3,"model":"m","parallel_tool_calls":true,"service_tier":"auto","truncation":"auto"},)"
     R"("stt":{"silence_timeout_ms":50}})"},
    {"a transcription with text only", &c::TranscriptionResponse, R"({"text":"hi"})", "", R"({"text":"hi"})"},
    {"a transcription with speakers", &c::TranscriptionResponse,
     R"({"text":"hi","language":"en","confidence":0.5,"speakers":[{"speaker":"A","text":"hi","offset_ms":0}]})", "",
     R"({"confidence":0.5,"language":"en","speakers":[{"offset_ms":0,"speaker":"A","text":"hi"}],"text":"hi"})"},
    {"a stored transcription writes its nullable keys as null", &c::SpeechToTextHistoryObject,
     R"({"id":"stt_1","text":"t","language":null,"confidence":null,"model":"m","audio_bytes":3,"streaming":false,)"
     R"("metadata":null,"created_at":7})",
     "",
     R"({"audio_bytes":3,"audio_mime_type":null,"confidence":null,"created_at":7,"filename":null,"id":"stt_1",)"
     R"("language":null,"metadata":null,"model":"m","object":"speech.transcription","provider_id":null,)"
     R"("speakers":null,"streaming":false,"text":"t"})"},
    {"a stored generation keeps a language outside the synthesis list", &c::TextToSpeechHistoryObject,
     R"({"id":"tts_1","object":"speech.tts","language":"sw","format":"wav","metadata":{"k":[1]}})", "",
     R"({"audio_bytes":0,"characters":0,"created_at":0,"detected_language":null,"format":"wav","id":"tts_1",)"
     R"("language":"sw","metadata":{"k":[1]},"model":"","object":"speech.tts","provider_id":null,"streaming":false,)"
     R"("text":""})"},
    {"a page without ids and data", &c::TextToSpeechHistoryList, R"({"has_more":true})", "",
     R"({"data":null,"has_more":true,"object":"list"})"},
    {"a deletion keeps the object it was given", &c::SpeechHistoryDeletionStatus,
     R"({"id":"tts_1","object":"speech.tts.deleted","deleted":true})", "",
     R"({"deleted":true,"id":"tts_1","object":"speech.tts.deleted"})"},
    {"a deletion without deleted reads", &c::SpeechHistoryDeletionStatus, R"({"id":"x","object":"o"})", "",
     R"({"deleted":true,"id":"x","object":"o"})"},
};

// Each input goes through UnmarshalJSON into a fresh Value and back through Encode with the same
// type, so the expected text covers what decoding fills in as well as what encoding writes. Keys
// come out in alphabetical order whatever order the input had: the text `{"text":"hi"}` comes back
// with language, model and store ahead of text. The fourth string of a row, the label, is not read
// by this test.
TEST(SpeechRecords, DefaultsAndNullableKeys) {
  for (const CodecCase& k : kRecordCases) {
    Value v;
    auto d = utils::UnmarshalJSON(k.input, v, *k.type, "", true);
    // A row that does not decode ends the test, because there is no value to encode. The error is
    // only read in the failure branch of the macro, so a successful result is never asked for one.
    ASSERT_TRUE(d) << k.name << ": " << d.error().Text();
    // This check does not stop the loop, so one run reports every row whose encoding differs.
    EXPECT_EQ(Encode(v, *k.type), k.output) << k.name;
  }
}

// The label is the union member the decoder must choose. The two web_search_preview rows mark the
// boundary of the best fit: with the type alone the hosted tool wins, and the added key
// search_context_size tips the same type over to WebSearchPreviewToolDefinition. A new tool whose
// keys overlap with another member's can move this boundary, so add a row for both sides of it.
constexpr CodecCase kUnionCases[] = {
    {"a conversation id", &c::LivekitTokenRequestConversation, R"("conv_1")", "str", R"("conv_1")"},
    {"a conversation record", &c::LivekitTokenRequestConversation, R"({"id":"conv_1"})", "Conversation",
     R"({"id":"conv_1"})"},
    {"a function tool", &c::LivekitTokenRequestTool, R"({"type":"function","name":"f","parameters":{},"strict":true})",
     "FunctionToolDefinition", R"({"name":"f","parameters":{},"strict":true,"type":"function"})"},
    {"an unknown type is a hosted tool", &c::LivekitTokenRequestTool, R"({"type":"nothing"})", "HostedToolDefinition",
     R"({"type":"nothing"})"},
    {"a bare preview search is a hosted tool", &c::LivekitTokenRequestTool, R"({"type":"web_search_preview"})",
     "HostedToolDefinition", R"({"type":"web_search_preview"})"},
    {"a preview search with its size", &c::LivekitTokenRequestTool,
     R"({"type":"web_search_preview","search_context_size":"low"})", "WebSearchPreviewToolDefinition", ""},
    {"a sleep tool", &c::LivekitTokenRequestTool, R"({"type":"sleep"})", "SleepToolDefinition", ""},
    {"a history tool", &c::LivekitTokenRequestTool, R"({"type":"history"})", "HistoryToolDefinition", ""},
};

// Choosing a member must not depend on a table of known type names alone: the row with type
// "nothing" still decodes, as a HostedToolDefinition, and encodes back unchanged.
TEST(SpeechRecords, UnionsChooseTheBestFit) {
  for (const CodecCase& k : kUnionCases) {
    Value v;
    auto d = utils::UnmarshalJSON(k.input, v, *k.type, "", true);
    ASSERT_TRUE(d) << k.name << ": " << d.error().Text();
    // The label is compared before the encoding because two members can write the same JSON, so
    // equal output alone would not prove that the right one was chosen.
    EXPECT_EQ(LabelOf(v), k.label) << k.name;
    // An empty output in the row means that only the choice of member is compared. The sleep,
    // history and sized search rows use this, so what they encode to is not pinned here.
    if (!k.output.empty()) {
      EXPECT_EQ(Encode(v, *k.type), k.output) << k.name;
    }
  }
}

// One input that must not decode. The type is held by pointer to its descriptor, which is why the
// rows can be constexpr and why they take the address of the component types.
struct Failure {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view message;  // a part of the error text
};

// Three kinds of refusal are covered: a word outside a closed list, a value that fits no union
// member, and a constant field holding something else. Words are compared exactly, so "EN", "DESC"
// and "Asc" are refused for their letter case alone. For a field inside Llm the message names the
// field's own value type, such as LivekitTokenRequestServiceTier, and not the record around it.
constexpr Failure kFailures[] = {
    {"a language in capitals", &c::TextToSpeechRequest, R"({"text":"t","language":"EN"})",
     "invalid value for TextToSpeechRequestLanguage: EN"},
    {"a regional language tag", &c::TextToSpeechStreamingRequest, R"({"text":"t","language":"en-US"})",
     "invalid value for TextToSpeechStreamingRequestLanguage: en-US"},
    {"a wav format", &c::TextToSpeechStreamingRequest, R"({"text":"t","format":"wav"})",
     "invalid value for TextToSpeechStreamingRequestFormat: wav"},
    {"a standard service tier", &c::Llm, R"({"model":"m","service_tier":"standard"})",
     "invalid value for LivekitTokenRequestServiceTier: standard"},
    {"a truncation outside the list", &c::Llm, R"({"model":"m","truncation":"none"})",
     "invalid value for LivekitTokenRequestTruncation: none"},
    {"a numeric conversation", &c::Llm, R"({"model":"m","conversation":5})",
     "could not unmarshal `5` into any supported union types for LivekitTokenRequestConversation"},
    {"a numeric tool", &c::Llm, R"({"model":"m","tools":[7]})",
     "could not unmarshal `7` into any supported union types for LivekitTokenRequestTool"},
    {"a stored transcription of another object", &c::SpeechToTextHistoryObject, R"({"object":"speech.tts"})",
     "const field `object` does not match expected value `speech.transcription` got `speech.tts`"},
    {"a stored generation of another object", &c::TextToSpeechHistoryObject, R"({"object":"list"})",
     "const field `object` does not match expected value `speech.tts` got `list`"},
    {"a page of another object", &c::SpeechToTextHistoryList, R"({"object":"speech.transcription"})",
     "const field `object` does not match expected value `list`"},
    {"a deletion that did not delete", &c::SpeechHistoryDeletionStatus, R"({"id":"x","deleted":false})",
     "const field `deleted` does not match expected value `true`"},
    {"an order in capitals", &ops::ListTextToSpeechHistoryOrder, R"("DESC")",
     "invalid value for ListTextToSpeechHistoryOrder: DESC"},
    {"a transcription order in capitals", &ops::ListSpeechToTextHistoryOrder, R"("Asc")",
     "invalid value for ListSpeechToTextHistoryOrder: Asc"},
};

// These are the counterpart of the rows that succeed in DefaultsAndNullableKeys: a missing
// `deleted` is filled with true there, while an explicit false is an error here, so a constant may
// be left out but never contradicted.
TEST(SpeechRecords, ClosedValuesAndConstantsRefuseOthers) {
  for (const Failure& f : kFailures) {
    Value v;
    auto d = utils::UnmarshalJSON(f.input, v, *f.type, "", true);
    // Must stop the test when decoding succeeds, since the next line reads the error of the
    // result.
    ASSERT_FALSE(d) << f.name;
    // Searches for a part of the text, so whatever context the decoder puts around the message
    // does not matter to the row.
    EXPECT_NE(d.error().Text().find(f.message), std::string::npos) << f.name << ": " << d.error().Text();
  }
}

// ---- The calls ------------------------------------------------------------------------------------------

class FakeClient final : public http::AnsweringClient {
 public:
  // Stands in for the network. It first records what was sent, then builds the answer from the
  // public fields below, so a test sets those fields before a call and reads `last` and `sentBody`
  // after it.
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    // The request body is read to its end here and kept as text, because a stream could not be
    // compared later. A request without a body stores an empty string, which also clears the text
    // left by an earlier call.
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    // With an empty contentType the header is missing altogether, which is not the same as a
    // header with an empty value. The audio rows with "" rely on this.
    if (!contentType.empty()) res->header.Set("Content-Type", contentType);
    // Sent with every answer. Only the synthesis operations are checked for keeping it, in
    // AudioAnswersFillTheFieldOfTheirMediaType.
    res->header.Set("X-Language-Code", "en");
    // Each call gets its own stream over the text. A shared one would be used up by the first
    // reader, and the second pass of a test that calls twice would see an empty answer.
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }

  // These three describe the next answer and stay in force until a test changes them, so a test
  // that loops over answers has to set every one its rows vary.
  int status = 200;
  std::string contentType;
  std::string body;
  // Null until a request arrives. Tests set it back to null before a call that must be refused,
  // and a pointer that is still null afterwards proves that nothing was sent.
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

// Builds a request the way a caller in C++ would, without decoding JSON. Fields are addressed by
// their declared names, such as "Text" or "TtsID", and not by their JSON keys. Fields that are not
// listed stay as MakeRecord leaves them.
Value Record(const TypeDesc& t, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Value v = Value::MakeRecord(t);
  for (const auto& [name, value] : fields) v.field(name) = value;
  return v;
}

// Makes an option that replaces the Accept header of one call. The operation passes in the options
// it supports, and the option itself decides whether it applies.
Option WithAccept(std::string accept) {
  return [accept = std::move(accept)](Options& o, std::span<const std::string_view> supported) -> Result<void> {
    // The check comes before the assignment, so a refused option leaves the Options record
    // untouched.
    if (!utils::Contains(supported, SupportedOptionAcceptHeaderOverride)) return Fail(ErrUnsupportedOption());
    o.AcceptHeaderOverride = accept;
    return {};
  };
}

// The test framework builds a new fixture for each test, so the fake's status, type and body never
// leak from one test into another. Within one test they do carry over from call to call.
class SpeechCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<FakeClient>();
    sdk = std::make_unique<Vorn>(New({WithServerURL("https://api.test/base/"), WithClient(client)}));
  }
  Result<OperationResponse> Call(const utils::OperationDesc& op, const Value& request,
                                 std::initializer_list<Option> options = {}) {
    // The span only points into the initializer list. That array lives until the end of the
    // caller's full expression, which covers this call, but the span must not be kept any longer.
    return utils::Call(*sdk, op, http::Context::Background(), request,
                       std::span<const Option>(options.begin(), options.size()));
  }
  // The text of the one stream field an answer filled; fails when another field is set too.
  std::string OnlyStream(const OperationResponse& r, std::string_view field) {
    // Walks the fields the answer's type declares instead of a fixed list of names, so a stream
    // field added to a record later is checked for being absent without a change here.
    const utils::ResolvedType& rt = utils::Resolve(*r.Record.asRecord().type);
    std::string text;
    for (const utils::ResolvedField& f : rt.fields) {
      // These two describe the answer instead of carrying its audio, so they may be filled beside
      // the stream and are left out of the comparison.
      if (f.name == "HTTPMeta" || f.name == "Headers") continue;
      const Value& v = r.Record.field(f.name);
      // Any other field that is set is reported, and the walk goes on, so the wanted stream is
      // still read and compared.
      if (f.name != field) {
        EXPECT_TRUE(v.absent()) << field << ": also set " << f.name;
        continue;
      }
      std::shared_ptr<http::Body> stream = utils::ByteStreamOf(v);
      if (stream == nullptr) {
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // string, hence the recorded failure and the explicit return.
        ADD_FAILURE() << field << " is not set";
        return {};
      }
      // Reading uses the stream up, so this helper can be called once for an answer.
      text = *http::ReadAll(*stream);
    }
    // Stays empty when the type has no field of the given name. The caller's comparison with the
    // audio text then fails, so a misspelt name in a row cannot pass unnoticed.
    return text;
  }
  std::shared_ptr<FakeClient> client;
  std::unique_ptr<Vorn> sdk;
};

// One answer type tried against one operation. The pointer to the operation does double duty: it
// is what gets called, and the test compares it by address to pick the matching request.
struct AudioCase {
  const utils::OperationDesc* op;
  std::string_view contentType;
  std::string_view field;  // empty: the answer is refused
};
// Parameters after the semicolon do not count, so `audio/wav; codecs=1` is taken as audio/wav, but
// a similar name such as audio/x-wav is refused. A missing header is treated differently by
// operation: kSpeakStreaming, with two possible fields, refuses it, while
// kGetTranscriptionHistoryContent, which takes application/octet-stream, fills its ResponseStream.
constexpr AudioCase kAudioCases[] = {
    {&ops::kSpeak, "audio/wav", "ResponseStream"},
    {&ops::kSpeak, "audio/wav; codecs=1", "ResponseStream"},
    {&ops::kSpeak, "audio/mpeg", ""},
    {&ops::kSpeak, "audio/x-wav", ""},
    {&ops::kSpeakStreaming, "audio/mpeg", "TwoHundredAudioMpegResponseStream"},
    {&ops::kSpeakStreaming, "audio/wav", "TwoHundredAudioWavResponseStream"},
    {&ops::kSpeakStreaming, "audio/ogg", ""},
    {&ops::kSpeakStreaming, "", ""},
    {&ops::kGetTtsHistoryContent, "audio/wav", "TwoHundredAudioWavResponseStream"},
    {&ops::kGetTtsHistoryContent, "audio/mpeg", "TwoHundredAudioMpegResponseStream"},
    {&ops::kGetTtsHistoryContent, "application/json", ""},
    {&ops::kGetTranscriptionHistoryContent, "application/octet-stream", "ResponseStream"},
    {&ops::kGetTranscriptionHistoryContent, "", "ResponseStream"},
    {&ops::kGetTranscriptionHistoryContent, "audio/wav", ""},
};

// Runs every row twice, without and with skipped decoding, and expects the same outcome both
// times: 14 rows make 28 calls. The status stays at 200 throughout, so the refusals come from the
// media type alone.
TEST_F(SpeechCalls, AudioAnswersFillTheFieldOfTheirMediaType) {
  for (const AudioCase& k : kAudioCases) {
    client->contentType = std::string(k.contentType);
    client->body = "RIFF audio";
    Value request;
    // Exactly one of these four conditions holds for a row, and each operation needs its own
    // request type. A row for a fifth operation needs a branch here too, or it would be called
    // with an empty Value.
    if (k.op == &ops::kSpeak) request = Record(c::TextToSpeechRequest, {{"Text", Value::Text("hi")}});
    if (k.op == &ops::kSpeakStreaming) request = Record(c::TextToSpeechStreamingRequest, {{"Text", Value::Text("hi")}});
    if (k.op == &ops::kGetTtsHistoryContent) {
      request = Record(ops::GetTextToSpeechHistoryContentRequest, {{"TtsID", Value::Text("tts_1")}});
    }
    if (k.op == &ops::kGetTranscriptionHistoryContent) {
      request = Record(ops::GetSpeechToTextHistoryContentRequest, {{"SttID", Value::Text("stt_1")}});
    }
    // Skip-decoding (a dry run or JSON output asks for it) changes nothing for audio.
    for (bool skip : {false, true}) {
      // Both passes go through the whole call again, and the fake hands out a fresh body each
      // time.
      auto r = skip ? Call(*k.op, request, {WithSkipDeserialization()}) : Call(*k.op, request);
      const std::string label = std::string(k.op->OperationID) + " " + std::string(k.contentType);
      // The refusal quotes the received type, the status and the body. For the row without a
      // header the type is blank, which gives "unknown content-type received: : Status 200"
      // followed by the body on the next line.
      if (k.field.empty()) {
        ASSERT_FALSE(r) << label;
        EXPECT_EQ(r.error().Text(),
                  "unknown content-type received: " + std::string(k.contentType) + ": Status 200\nRIFF audio")
            << label;
        // A refused call has no record, so the stream and header checks below must be skipped.
        continue;
      }
      ASSERT_TRUE(r) << label << ": " << r.error().Text();
      EXPECT_EQ(OnlyStream(*r, k.field), "RIFF audio") << label;
      // The synthesis answers keep their headers (the detected language travels there).
      if (k.op == &ops::kSpeak || k.op == &ops::kSpeakStreaming) {
        const Value& headers = r->Record.field("Headers");
        // Has to stop the test if the headers are not a map, because asMap is called on them next.
        ASSERT_EQ(headers.state(), Value::State::Map) << label;
        bool found = false;
        for (const auto& [name, values] : headers.asMap()) {
          // The size is tested before the first element is read, so a header with an empty list
          // gives false instead of reading past its end. The name is compared exactly, in the
          // letter case in which the fake set it.
          if (name == "X-Language-Code") found = values.asList().size() == 1 && values.asList()[0].asText() == "en";
        }
        EXPECT_TRUE(found) << label;
      }
    }
  }
}

// Covers an operation that accepts the override and one that refuses it, and checks after each
// that the header really sent is the expected one.
TEST_F(SpeechCalls, AcceptHeadersAndTheirOverride) {
  client->contentType = "audio/wav";
  Value tts = Record(ops::GetTextToSpeechHistoryContentRequest, {{"TtsID", Value::Text("tts_1")}});
  Value stt = Record(ops::GetSpeechToTextHistoryContentRequest, {{"SttID", Value::Text("stt_1")}});
  ASSERT_TRUE(Call(ops::kGetTtsHistoryContent, tts));
  // The default names both media types with their weights. An override takes the place of the
  // whole string, so the next call sends just "audio/wav".
  EXPECT_EQ(client->last->header.Get("Accept"), "audio/mpeg;q=1, audio/wav;q=0");
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/speech/tts/history/tts_1/content");
  ASSERT_TRUE(Call(ops::kGetTtsHistoryContent, tts, {WithAccept("audio/wav")}));
  EXPECT_EQ(client->last->header.Get("Accept"), "audio/wav");

  // Cleared because `last` still holds the previous successful request, which would hide whether
  // the refused call sent one.
  client->last = nullptr;
  auto refused = Call(ops::kGetTranscriptionHistoryContent, stt, {WithAccept("audio/wav")});
  // The option fails while it is being applied, before a request is made. The call adds the "error
  // applying option" part in front of the option's own message.
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "error applying option: unsupported option");
  EXPECT_EQ(client->last, nullptr);

  // This operation does not accept audio/wav, the type the fake has answered with so far, so the
  // answer type has to change before the call can succeed.
  client->contentType = "application/octet-stream";
  ASSERT_TRUE(Call(ops::kGetTranscriptionHistoryContent, stt));
  // The value is the operation's default, which shows that the override refused just before left
  // nothing behind for later calls.
  EXPECT_EQ(client->last->header.Get("Accept"), "application/octet-stream");
  EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/speech/transcriptions/history/stt_1/content");
}

// Settings travel in the URL and the recording travels in the body. The answer is the same for all
// rows, so the differences lie wholly in what was sent.
TEST_F(SpeechCalls, TranscribeSendsTheQueryAndOneFilePart) {
  struct Case {
    std::string_view name;
    Value request;
    std::string query;
    std::string fileName, partType;
  };
  // The content is always "RIFF", and the check of the body's end relies on that. Only the file
  // name varies, since the part's type follows from it.
  auto body = [](std::string name) {
    return Record(ops::TranscribeRequestBody,
                  {{"File", Record(ops::TranscribeFile,
                                   {{"FileName", Value::Text(std::move(name))}, {"Content", Value::Text("RIFF")}})}});
  };
  // The expected query is sorted by key and holds the three defaults even when nothing is set,
  // while unset fields such as Language are left out. The last row shows the escaping: `a b&c`
  // becomes `a+b%26c`, and the temperature 1.0 is written as `1`. partType is only the start of
  // the type: names ending in .wav or .mp3 need some audio type, and a name without an extension
  // gets application/octet-stream.
  const Case kCases[] = {
      {"defaults only", Record(ops::TranscribeRequest, {{"Body", body("a.wav")}}),
       "include_speaker_data=false&model=auto&store=false", "a.wav", "audio/"},
      {"language and temperature",
       Record(ops::TranscribeRequest,
              {{"Language", Value::Text("en")}, {"Temperature", Value::Double(0.5)}, {"Body", body("a.mp3")}}),
       "include_speaker_data=false&language=en&model=auto&store=false&temperature=0.5", "a.mp3", "audio/"},
      {"a whole temperature and every flag",
       Record(ops::TranscribeRequest, {{"Model", Value::Text("whisper")},
                                       {"IncludeSpeakerData", Value::Bool(true)},
                                       {"Prompt", Value::Text("a b&c")},
                                       {"Temperature", Value::Double(1)},
                                       {"Store", Value::Bool(true)},
                                       {"Body", body("recording")}}),
       "include_speaker_data=true&model=whisper&prompt=a+b%26c&store=true&temperature=1", "recording",
       "application/octet-stream"},
  };
  client->contentType = "application/json";
  client->body = R"({"text":"hello","language":"en"})";
  for (const Case& k : kCases) {
    auto r = Call(ops::kTranscribe, k.request);
    ASSERT_TRUE(r) << k.name << ": " << r.error().Text();
    EXPECT_EQ(client->last->url, "https://api.test/base/api/v1/llm/speech/transcriptions?" + k.query) << k.name;
    const std::string type = client->last->header.Get("Content-Type");
    // Fixes everything up to the equals sign, which the next line depends on to cut the boundary
    // out.
    ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
    // The boundary is not known in advance, so it is taken from the header. The first equals sign
    // in the asserted prefix is the one after `boundary`, so the rest of the string is the
    // boundary itself.
    const std::string boundary = type.substr(type.find('=') + 1);
    // The start of the body up to the beginning of the part's type. Nothing may precede the file
    // part, so the query settings cannot also appear as form fields in front of it.
    const std::string head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                             k.fileName + "\"\r\nContent-Type: " + k.partType;
    EXPECT_TRUE(client->sentBody.starts_with(head)) << k.name << ": " << client->sentBody;
    // The blank line ends the part's headers, the content follows unchanged, and the boundary with
    // two trailing dashes closes the whole form.
    EXPECT_TRUE(client->sentBody.ends_with("\r\n\r\nRIFF\r\n--" + boundary + "--\r\n")) << k.name;
    EXPECT_EQ(r->Record.field("TranscriptionResponse").field("Text").asText(), "hello");
  }

  client->last = nullptr;
  // A file with an empty name is refused while the body is being written, so the request never
  // reaches the client.
  auto refused = Call(ops::kTranscribe, Record(ops::TranscribeRequest, {{"Body", body("")}}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "error serializing request body: invalid multipart/form-data file");
  EXPECT_EQ(client->last, nullptr);
}

// The request is built field by field and never decoded, so the defaults have to appear without
// the decoding step that DefaultsAndNullableKeys goes through. The unset stt must be missing from
// the body instead of being written as null.
TEST_F(SpeechCalls, TokenBodyWritesTheDefaultsOfTheLlmSettings) {
  client->contentType = "application/json";
  client->body = R"({"token":"jwt","url":"wss://rtc.example","room_name":"r1"})";
  Value request = Record(c::LivekitTokenRequest, {{"Llm", Record(c::Llm, {{"Model", Value::Text("auto")}})}});
  auto r = Call(ops::kLivekitToken, request);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(client->sentBody,
            R"({"llm":{"max_tool_calls":64,"model":"auto","parallel_tool_calls":true,"service_tier":"auto",)"
            R"("truncation":"auto"}})");
  EXPECT_EQ(client->last->header.Get("Content-Type"), "application/json");
  // The answer is read by declared names: the JSON key room_name is reached as RoomName.
  EXPECT_EQ(r->Record.field("LivekitTokenResponse").field("RoomName").asText(), "r1");
}

// An absent request and an empty one are different things here. The plain Value gives a URL with
// no query at all, whereas a record without any field set still writes its limit and order.
TEST_F(SpeechCalls, HistoryListQuery) {
  struct Case {
    std::string_view name;
    const utils::OperationDesc* op;
    Value request;
    std::string url;
  };
  // The full row lists Order before Model but expects model before order in the URL, so the query
  // follows the sorted keys and not the order in which fields were set.
  const Case kCases[] = {
      {"no request record", &ops::kListTranscriptionHistory, Value(),
       "https://api.test/base/api/v1/llm/speech/transcriptions/history"},
      {"an empty request", &ops::kListTtsHistory, Record(ops::ListTextToSpeechHistoryRequest, {}),
       "https://api.test/base/api/v1/llm/speech/tts/history?limit=20&order=desc"},
      {"every field", &ops::kListTtsHistory,
       Record(ops::ListTextToSpeechHistoryRequest, {{"After", Value::Text("tts_1")},
                                                    {"Limit", Value::Int(5)},
                                                    {"Order", Value::Text("asc")},
                                                    {"Model", Value::Text("m")}}),
       "https://api.test/base/api/v1/llm/speech/tts/history?after=tts_1&limit=5&model=m&order=asc"},
  };
  client->contentType = "application/json";
  // An empty page fits both operations, since the two list types share the object name "list".
  client->body = R"({"object":"list","data":[],"has_more":false})";
  for (const Case& k : kCases) {
    auto r = Call(*k.op, k.request);
    ASSERT_TRUE(r) << k.name << ": " << r.error().Text();
    EXPECT_EQ(client->last->url, k.url) << k.name;
  }
}

// Any status the operation does not describe must become an SDKDefaultError whose text carries the
// status and the raw body, whatever the body's type is.
TEST_F(SpeechCalls, ErrorAnswersAreDefaultErrors) {
  struct Case {
    int status;
    std::string_view contentType, body, text;
  };
  // The first part of the text depends on the status: 404, 422 and 500 give "API error occurred",
  // while 201, a success status that this operation does not know, gives "unknown status code
  // returned".
  constexpr Case kCases[] = {
      {404, "application/json", R"({"error":"no such record"})",
       "API error occurred: Status 404\n{\"error\":\"no such record\"}"},
      {422, "application/json", "{}", "API error occurred: Status 422\n{}"},
      {500, "text/plain", "down", "API error occurred: Status 500\ndown"},
      {201, "application/json", "{}", "unknown status code returned: Status 201\n{}"},
  };
  for (const Case& k : kCases) {
    client->status = k.status;
    client->contentType = std::string(k.contentType);
    client->body = std::string(k.body);
    auto r = Call(ops::kDeleteTtsHistory, Record(ops::DeleteTextToSpeechHistoryRequest, {{"TtsID", Value::Text("t")}}));
    ASSERT_FALSE(r) << k.status;
    EXPECT_EQ(r.error().Text(), k.text) << k.status;
    // Looks for the error by type as well as by text, because callers that need the status or body
    // go by the type.
    EXPECT_NE(FindAs<sdkerrors::SDKDefaultError>(r.error()), nullptr) << k.status;
  }
  // The loop left 201 behind, so the status must go back to 200 to reach the decoding of the body.
  client->status = 200;
  client->contentType = "application/json";
  client->body = R"({"id":"t","object":"speech.tts.deleted","deleted":false})";
  auto r = Call(ops::kDeleteTtsHistory, Record(ops::DeleteTextToSpeechHistoryRequest, {{"TtsID", Value::Text("t")}}));
  // A proper status does not make the call succeed: the answer says that nothing was deleted,
  // which contradicts the constant, so the decoding error becomes the error of the call.
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().Text().find("const field `deleted` does not match expected value `true`"), std::string::npos)
      << r.error().Text();
}

}  // namespace
}  // namespace vorn::sdk
