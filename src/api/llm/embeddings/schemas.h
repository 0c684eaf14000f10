// The JSON Schema (draft 2020-12) of the embeddings request body, as --schema prints it: one compact line,
// members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kEmbedBodySchema =
    R"json({"$defs":{"EmbeddingsRequest":{"additionalProperties":false,"examples":[{"encoding_format":"float",")json"
    R"json(input":"The quick brown fox jumps over the lazy dog.","model":"auto"}],"properties":{"dimensions":{")json"
    R"json(description":"The number of dimensions the resulting output embeddings should have. Only supported i)json"
    R"json(n certain models.","maximum":9007199254740991,"minimum":1,"type":"integer"},"encoding_format":{"defa)json"
    R"json(ult":"float","description":"The format to return the embeddings in. Can be either 'float' (array of )json"
    R"json(numbers) or 'base64' (base64-encoded binary).","enum":["float","base64"],"type":"string"},"input":{")json"
    R"json(anyOf":[{"maxLength":100000,"minLength":1,"type":"string"},{"items":{"maxLength":100000,"minLength":)json"
    R"json(1,"type":"string"},"maxItems":10000,"minItems":1,"type":"array"}],"description":"Input text to embed)json"
    R"json(, encoded as a string or array of strings. To embed multiple inputs in a single request, pass an arr)json"
    R"json(ay of strings. Each input must not exceed the max input length of the model, and an array must not e)json"
    R"json(xceed its max batch size (see GET /embeddings/models)."},"model":{"description":"ID of the model to )json"
    R"json(use for generating embeddings. Use provider:model format. See GET /embeddings/models for available m)json"
    R"json(odels and their limits.","minLength":1,"type":"string"},"user":{"description":"A unique identifier r)json"
    R"json(epresenting your end-user.","type":"string"}},"required":["input","model"],"type":"object"}},"$ref":)json"
    R"json("#/$defs/EmbeddingsRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
