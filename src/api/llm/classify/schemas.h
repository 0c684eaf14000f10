// The JSON Schema (draft 2020-12) of the classification request body, as --schema prints it: one compact
// line, members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kClassifyTextBodySchema =
    R"json({"$defs":{"ClassificationRequest":{"additionalProperties":false,"examples":[{"labels":["positive","n)json"
    R"json(egative","neutral"],"model":"openai:gpt-4o-mini","text":"I love this product! It works great and exc)json"
    R"json(eeded my expectations."}],"properties":{"labels":{"description":"Array of possible classification la)json"
    R"json(bels. Must contain at least 2 labels. The model will choose one of these labels to assign to the tex)json"
    R"json(t.","items":{"minLength":1,"type":"string"},"minItems":2,"type":"array"},"model":{"description":"ID )json"
    R"json(of the model to use for classification. You can use provider:model format or just the model name wit)json"
    R"json(h a default provider.","minLength":1,"type":"string"},"prompt":{"description":"Optional custom syste)json"
    R"json(m prompt to guide the classification. Use this to provide additional context or instructions to the )json"
    R"json(model about how to perform the classification.","type":"string"},"text":{"description":"The text con)json"
    R"json(tent to classify. Must not be empty.","minLength":1,"type":"string"}},"required":["model","text","la)json"
    R"json(bels"],"type":"object"}},"$ref":"#/$defs/ClassificationRequest","$schema":"https://json-schema.org/d)json"
    R"json(raft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
