// The vector-store model types no store or search command reaches: the attribute values and chunking strategies
// of files and file batches (the request side refuses what the answer side keeps raw), and the JSON form of the
// list request.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/vectorstores/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::TypeDesc;
using utils::Value;

struct RecordCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // encoded again; "error: ..." when decoding fails
};

constexpr RecordCase kRecordCases[] = {
    // Attribute values: no conversion between kinds; null reads as empty text on both sides.
    {"a text that looks like a number stays text", &components::VectorStoreFileAttributes, R"("3")", R"("3")"},
    {"a number written back in its shortest form", &components::VectorStoreFileAttributes, "3.0", "3"},
    {"a text that looks like a boolean stays text", &components::CreateVectorStoreFileRequestAttributes, R"("true")",
     R"("true")"},
    {"null is empty text in an answer", &components::VectorStoreFileContentAttributes, "null", R"("")"},
    {"null is empty text in a request", &components::FileWithMetadataAttributes, "null", R"("")"},
    {"an answer keeps an array as it came", &components::VectorStoreFileAttributes, "[1, 2]", "[1,2]"},
    {"an answer keeps a number beyond a double", &components::VectorStoreFileAttributes, "1e400", "1e400"},
    {"a request refuses an object", &components::CreateVectorStoreFileRequestAttributes, R"({"a":1})",
     "error: could not unmarshal `{\"a\":1}` into any supported union types for "
     "CreateVectorStoreFileRequestAttributes"},
    {"a request refuses a number beyond a double", &components::UpdateVectorStoreFileAttributesRequestAttributes,
     "1e400",
     "error: could not unmarshal `1e400` into any supported union types for "
     "UpdateVectorStoreFileAttributesRequestAttributes"},
    {"a batch request refuses an array", &components::CreateVectorStoreFileBatchRequestAttributes, "[]",
     "error: could not unmarshal `[]` into any supported union types for CreateVectorStoreFileBatchRequestAttributes"},
    // Chunking strategies reported with a file: what the answer does not know is kept raw.
    {"an answer's other strategy", &components::ChunkingStrategy, R"({"type":"other"})", R"({"type":"other"})"},
    {"an answer's static strategy writes static first", &components::ChunkingStrategy,
     R"({"type":"static","static":{"max_chunk_size_tokens":800,"chunk_overlap_tokens":400}})",
     R"({"static":{"chunk_overlap_tokens":400,"max_chunk_size_tokens":800},"type":"static"})"},
    {"an answer keeps an unknown strategy", &components::ChunkingStrategy, R"({"type":"semantic","x":1})",
     R"({"type":"semantic","x":1})"},
    {"an answer keeps a type in other letter case", &components::ChunkingStrategy, R"({"type":"Static"})",
     R"({"type":"Static"})"},
    {"an answer keeps a bare word", &components::ChunkingStrategy, R"("auto")", R"("auto")"},
    {"an answer keeps null", &components::ChunkingStrategy, "null", "null"},
    {"an answer's fractional size fails", &components::ChunkingStrategy,
     R"({"type":"static","static":{"max_chunk_size_tokens":800.5}})",
     "error: could not unmarshal `{\"type\":\"static\",\"static\":{\"max_chunk_size_tokens\":800.5}}` into expected "
     "(Type == static) type StaticChunkingStrategy within ChunkingStrategy: json: cannot unmarshal number 800.5 into "
     "Go value of type int64"},
    {"a file request refuses the other strategy", &components::CreateVectorStoreFileRequestChunkingStrategy,
     R"({"type":"other"})",
     "error: could not unmarshal `{\"type\":\"other\"}` into any supported union types for "
     "CreateVectorStoreFileRequestChunkingStrategy"},
    {"a batch request drops what the auto strategy does not have", &components::FileWithMetadataChunkingStrategy,
     R"({"type":"auto","static":{"max_chunk_size_tokens":1}})", R"({"type":"auto"})"},
    {"a batch request refuses null", &components::CreateVectorStoreFileBatchRequestChunkingStrategy, "null",
     "error: could not unmarshal `null` into any supported union types for "
     "CreateVectorStoreFileBatchRequestChunkingStrategy"},
    // The list request's own JSON form, which names its fields as declared.
    {"a list request fills its defaults", &operations::ListVectorStoresRequest, "{}",
     R"({"After":null,"Before":null,"Limit":20,"Order":"desc"})"},
    {"a list request's order is closed", &operations::ListVectorStoresRequest, R"({"Order":"ascending"})",
     "error: invalid value for ListVectorStoresOrder: ascending"},
};

TEST(VectorStoresRecords, DecodeAndEncode) {
  for (const RecordCase& c : kRecordCases) {
    Value v;
    std::string got;
    if (auto r = utils::UnmarshalJSON(c.input, v, *c.type, {}, true); !r) {
      got = "error: " + r.error().Text();
    } else {
      auto out = utils::MarshalJSON(v, *c.type);
      got = out ? *out : "encode error: " + out.error().Text();
    }
    EXPECT_EQ(got, c.output) << c.name;
  }
}

TEST(VectorStoresRecords, AnEmptyUnionCannotBeWritten) {
  for (const TypeDesc* t : {&components::VectorStoreFileAttributes, &components::FileWithMetadataAttributes,
                            &components::ChunkingStrategy, &components::FileWithMetadataChunkingStrategy}) {
    auto out = utils::MarshalJSON(Value::MakeUnion(*t), *t);
    ASSERT_FALSE(out) << t->name;
    EXPECT_TRUE(
        out.error().Text().ends_with("could not marshal union type " + std::string(t->name) + ": all fields are null"))
        << out.error().Text();
  }
}

}  // namespace
}  // namespace vorn::sdk
