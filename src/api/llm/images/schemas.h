// The JSON Schema (draft 2020-12) of the image generation request body, as --schema prints it: one compact
// line, members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kCreateImageBodySchema =
    R"json({"$defs":{"ImageGenerationRequest":{"additionalProperties":false,"examples":[{"model":"auto","n":1,")json"
    R"json(prompt":"A serene mountain landscape at sunset with a lake reflection","quality":"high","size":"1024)json"
    R"json(x1024"}],"properties":{"model":{"default":"auto","description":"The model to use for image generatio)json"
    R"json(n. Defaults to 'auto'.","type":"string"},"n":{"default":1,"description":"The number of images to gen)json"
    R"json(erate. Must be between 1 and 10. Defaults to 1.","maximum":10,"minimum":1,"type":"integer"},"output_)json"
    R"json(format":{"description":"Output file format. Conditionally supported.","enum":["png","webp","jpeg"],")json"
    R"json(type":"string"},"prompt":{"description":"A text description of the desired image(s). The maximum len)json"
    R"json(gth is 1000 characters.","maxLength":1000,"minLength":1,"type":"string"},"quality":{"default":"auto")json"
    R"json(,"description":"The quality tier of the generated image. Higher tiers may incur higher latency or co)json"
    R"json(st. 'auto' lets the gateway pick a sensible value per model. 'standard' and 'hd' are accepted as leg)json"
    R"json(acy aliases.","enum":["low","medium","high","auto","standard","hd"],"type":"string"},"response_forma)json"
    R"json(t":{"default":"url","description":"The format in which the generated images are returned. 'url' retu)json"
    R"json(rns a URL to the image, 'b64_json' returns the image as a base64-encoded JSON string. Defaults to 'u)json"
    R"json(rl'.","enum":["url","b64_json"],"type":"string"},"size":{"default":"1024x1024","description":"The si)json"
    R"json(ze of the generated image. 'auto' defers to the model's default.","enum":["256x256","512x512","1024x)json"
    R"json(1024","1024x1536","1536x1024","1792x1024","1024x1792","auto"],"type":"string"},"style":{"default":"v)json"
    R"json(ivid","description":"The style of the generated image. 'vivid' leans toward hyper-real and dramatic.)json"
    R"json( 'natural' produces more naturalistic results. Conditionally supported.","enum":["vivid","natural"],)json"
    R"json("type":"string"},"user":{"description":"A unique identifier representing your end-user, which can he)json"
    R"json(lp monitor and detect abuse.","type":"string"}},"required":["prompt"],"type":"object"}},"$ref":"#/$d)json"
    R"json(efs/ImageGenerationRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
