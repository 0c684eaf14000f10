// The JSON Schemas (draft 2020-12) of the two extraction schema template bodies, as --schema prints them:
// one compact line each, members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kCreateExtractSchemaBodySchema =
    R"json({"$defs":{"ExtractionSchema":{"description":"Schema definition for creating a reusable extraction te)json"
    R"json(mplate. Extraction schemas define the structure and validation rules for data extraction from files.)json"
    R"json(","examples":[{"description":"Schema for extracting invoice data from PDF documents","name":"Invoice)json"
    R"json( Extraction","schema":{"properties":{"date":{"format":"date","type":"string"},"invoice_number":{"typ)json"
    R"json(e":"string"},"total_amount":{"type":"number"},"vendor_name":{"type":"string"}},"required":["invoice_)json"
    R"json(number","total_amount"],"type":"object"}}],"properties":{"description":{"description":"Optional desc)json"
    R"json(ription of the schema. Maximum 500 characters. Helps document the purpose and usage of the schema.",)json"
    R"json("maxLength":500,"type":"string"},"metadata":{"additionalProperties":{},"description":"Optional metad)json"
    R"json(ata for the schema. Can store additional information like version, author, or custom properties.","p)json"
    R"json(ropertyNames":{"type":"string"},"type":"object"},"name":{"description":"Name of the extraction schem)json"
    R"json(a. Must be between 1 and 100 characters. Used to identify and reference the schema.","maxLength":100)json"
    R"json(,"minLength":1,"type":"string"},"schema":{"additionalProperties":{},"description":"JSON Schema objec)json"
    R"json(t defining the structure of data to extract. Specifies the fields, types, and validation rules for t)json"
    R"json(he extracted data.","propertyNames":{"type":"string"},"type":"object"}},"required":["name","schema"])json"
    R"json(,"type":"object"}},"$ref":"#/$defs/ExtractionSchema","$schema":"https://json-schema.org/draft/2020-1)json"
    R"json(2/schema"})json";

// Unlike the create schema, this one has no required list, so an empty object validates. A member
// that is given keeps the create limits: name has 1 to 100 characters, description at most 500,
// and schema and metadata are objects. Null is not admitted for any of them. The property names
// have to agree with the json tags of UpdateExtractSchemaRequestBody. The pieces are cut in the
// middle of words, as in "ext" and "raction", so a space or comma added at a seam ends up in the
// text. Being inline, the constant is one object however many files include it.
inline constexpr std::string_view kUpdateExtractSchemaBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","description":"Fields to update in the ext)json"
    R"json(raction schema. All fields are optional; only provided fields will be updated.","properties":{"descr)json"
    R"json(iption":{"description":"Optional new description for the schema","maxLength":500,"type":"string"},"m)json"
    R"json(etadata":{"additionalProperties":{},"description":"Optional updated metadata","propertyNames":{"type)json"
    R"json(":"string"},"type":"object"},"name":{"description":"Optional new name for the extraction schema","ma)json"
    R"json(xLength":100,"minLength":1,"type":"string"},"schema":{"additionalProperties":{},"description":"Optio)json"
    R"json(nal updated JSON Schema definition","propertyNames":{"type":"string"},"type":"object"}},"type":"obje)json"
    R"json(ct"})json";

}  // namespace vorn::sdk::components
