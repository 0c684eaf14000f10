// The vector-store model types no command reaches: the attribute values and chunking strategies of files and
// file batches (the request side refuses what the answer side keeps raw), and the JSON form of the list requests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/vectorstores/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/codec_cases.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::TypeDesc;
using utils::Value;
using Case = testing::CodecCase;
using testing::Encode;
using testing::LabelOf;
namespace c = components;

// The label names the union member chosen, and it is empty for the plain records at the end.
// Values kept raw lose only their spacing, so `[1, 2]` is written as `[1,2]`. The number 1e400
// lies above the largest double, about 1.8e308, so it cannot become a number and its text is kept
// instead. Defaults fill only missing keys: the Limit of 0 in the last row stays 0 and is not
// turned into 20.
constexpr Case kDecodeCases[] = {
    // Attribute values: no conversion between kinds; null reads as empty text on both sides.
    {"a text that looks like a number stays text", &c::VectorStoreFileAttributes, R"("3")", "str", R"("3")"},
    {"a number written back in its shortest form", &c::VectorStoreFileAttributes, "3.0", "number", "3"},
    {"a text that looks like a boolean stays text", &c::CreateVectorStoreFileRequestAttributes, R"("true")", "str",
     R"("true")"},
    {"a boolean", &c::UpdateVectorStoreFileAttributesRequestAttributes, "false", "boolean", "false"},
    {"null is empty text in an answer", &c::VectorStoreFileContentAttributes, "null", "str", R"("")"},
    {"null is empty text in a request", &c::FileWithMetadataAttributes, "null", "str", R"("")"},
    {"an answer keeps an array as it came", &c::VectorStoreFileAttributes, "[1, 2]", "Unknown", "[1,2]"},
    {"an answer keeps a number beyond a double", &c::VectorStoreFileAttributes, "1e400", "Unknown", "1e400"},
    // Chunking strategies reported with a file: what the answer does not know is kept raw.
    {"an answer's other strategy", &c::ChunkingStrategy, R"({"type":"other"})", "other", R"({"type":"other"})"},
    {"an answer's static strategy writes static first", &c::ChunkingStrategy,
     R"({"type":"static","static":{"max_chunk_size_tokens":800,"chunk_overlap_tokens":400}})", "static",
     R"({"static":{"chunk_overlap_tokens":400,"max_chunk_size_tokens":800},"type":"static"})"},
    {"an answer keeps an unknown strategy", &c::ChunkingStrategy, R"({"type":"semantic","x":1})", "UNKNOWN",
     R"({"type":"semantic","x":1})"},
    {"an answer keeps a type in other letter case", &c::ChunkingStrategy, R"({"type":"Static"})", "UNKNOWN",
     R"({"type":"Static"})"},
    {"an answer keeps a bare word", &c::ChunkingStrategy, R"("auto")", "UNKNOWN", R"("auto")"},
    {"an answer keeps null", &c::ChunkingStrategy, "null", "UNKNOWN", "null"},
    {"a request drops what the auto strategy does not have", &c::FileWithMetadataChunkingStrategy,
     R"({"type":"auto","static":{"max_chunk_size_tokens":1}})", "auto", R"({"type":"auto"})"},
    // The list request's own JSON form, which names its fields as declared.
    {"a list request fills its defaults", &operations::ListVectorStoresRequest, "{}", "",
     R"({"After":null,"Before":null,"Limit":20,"Order":"desc"})"},
    {"a file listing fills its defaults", &operations::ListVectorStoreFilesRequest, "{}", "",
     R"({"After":null,"Before":null,"Filter":null,"Limit":20,"Order":"desc","VectorStoreID":""})"},
    {"a batch's file listing keeps what it was given", &operations::ListVectorStoreFilesInBatchRequest,
     R"({"BatchID":"b1","Filter":"failed","Limit":0,"Order":"asc"})", "",
     R"({"After":null,"BatchID":"b1","Before":null,"Filter":"failed","Limit":0,"Order":"asc","VectorStoreID":""})"},
};

// Decodes, names the member and encodes again. Every row here has an expected output, so unlike
// the union test of the speech records no row skips the last comparison.
TEST(VectorStoresRecords, DecodeChoosesTheMemberAndEncodesBack) {
  for (const Case& k : kDecodeCases) {
    Value v;
    auto d = utils::UnmarshalJSON(k.input, v, *k.type, "", true);
    // Stops at the first row that does not decode, since neither the label nor the encoding would
    // mean anything after that.
    ASSERT_TRUE(d) << k.name << ": " << d.error().Text();
    EXPECT_EQ(LabelOf(v), k.label) << k.name;
    EXPECT_EQ(Encode(v, *k.type), k.output) << k.name;
  }
}

// An input that must be refused. The error field holds a part of the message, so a row may leave
// out a tail that comes from a deeper decoder.
struct FailCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view error;
};

// Several of these inputs also occur in kDecodeCases, where the answer types keep them: 1e400, the
// "other" strategy, null and the bare word "auto". Keeping raw has a limit, though: an answer
// whose type is "static" is committed to that member, so the fractional size 800.5 is an error and
// does not fall back to UNKNOWN.
constexpr FailCase kFailCases[] = {
    {"a request refuses an object", &c::CreateVectorStoreFileRequestAttributes, R"({"a":1})",
     "could not unmarshal `{\"a\":1}` into any supported union types for CreateVectorStoreFileRequestAttributes"},
    {"a request refuses a number beyond a double", &c::UpdateVectorStoreFileAttributesRequestAttributes, "1e400",
     "could not unmarshal `1e400` into any supported union types for UpdateVectorStoreFileAttributesRequestAttributes"},
    {"a batch request refuses an array", &c::CreateVectorStoreFileBatchRequestAttributes, "[]",
     "could not unmarshal `[]` into any supported union types for CreateVectorStoreFileBatchRequestAttributes"},
    {"an answer's fractional size fails", &c::ChunkingStrategy,
     R"({"type":"static","static":{"max_chunk_size_tokens":800.5}})",
     "into expected (Type == static) type StaticChunkingStrategy within ChunkingStrategy: "},
    {"a file request refuses the other strategy", &c::CreateVectorStoreFileRequestChunkingStrategy,
     R"({"type":"other"})",
     "could not unmarshal `{\"type\":\"other\"}` into any supported union types for "
     "CreateVectorStoreFileRequestChunkingStrategy"},
    {"a batch request refuses null", &c::CreateVectorStoreFileBatchRequestChunkingStrategy, "null",
     "could not unmarshal `null` into any supported union types for CreateVectorStoreFileBatchRequestChunkingStrategy"},
    {"a batch request refuses a bare word", &c::FileWithMetadataChunkingStrategy, R"("auto")",
     "could not unmarshal discriminator: "},
    {"a list request's order is closed", &operations::ListVectorStoresRequest, R"({"Order":"ascending"})",
     "invalid value for ListVectorStoresOrder: ascending"},
    // A listing's filter knows only four statuses, although a file record keeps any.
    {"a file listing's filter is closed", &operations::ListVectorStoreFilesRequest, R"({"Filter":"expired"})",
     "invalid value for ListVectorStoreFilesFilter: expired"},
    {"a batch's file listing's order is compared exactly", &operations::ListVectorStoreFilesInBatchRequest,
     R"({"Order":"DESC"})", "invalid value for ListVectorStoreFilesInBatchOrder: DESC"},
};

// Guards the strict side. If a request type were given the lenient behaviour of an answer type,
// its row would decode and fail here.
TEST(VectorStoresRecords, DecodeRefuses) {
  for (const FailCase& k : kFailCases) {
    Value v;
    auto d = utils::UnmarshalJSON(k.input, v, *k.type, "", true);
    // The error is read on the next line, so a result that succeeded has to end the test first.
    ASSERT_FALSE(d) << k.name;
    EXPECT_NE(d.error().Text().find(k.error), std::string::npos) << k.name << ": " << d.error().Text();
  }
}

// A union made without choosing a member has nothing to write, and that must be an error instead
// of null or empty text. Encode hands the error back inside its string, which is why the message
// is searched for in its result.
TEST(VectorStoresRecords, AnEmptyUnionCannotBeWritten) {
  // Two unions from the answer side and two from the request side. Keeping unknown input raw does
  // not help the first two here, because no input was ever given.
  for (const TypeDesc* t : {&c::VectorStoreFileAttributes, &c::FileWithMetadataAttributes, &c::ChunkingStrategy,
                            &c::FileWithMetadataChunkingStrategy}) {
    // The expected message is put together from the descriptor's own name, so each type must
    // report itself.
    EXPECT_NE(Encode(Value::MakeUnion(*t), *t)
                  .find("could not marshal union type " + std::string(t->name) + ": all fields are null"),
              std::string::npos)
        << t->name;
  }
}

}  // namespace
}  // namespace vorn::sdk
