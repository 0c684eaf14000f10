// Build helper: stores the request-body schemas of the API data in the binary. Each schema is a readable JSON
// file named by its operation id (src/api/<group>/schemas/<operationId>.json); the stored text is its canonical
// form, the one line `--schema` prints. Beside it goes an index of the body's properties (by JSON pointer from
// the body, through definitions and nullable alternatives) with their descriptions, where the help of the flags
// that fill them comes from.
//
//   embed_schemas OUT.cpp SRC_DIR FILE...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

struct Property {
  std::string pointer;      // "/text/format/type"
  std::string description;
};

struct Schema {
  std::string id;
  std::string path;  // relative to the source directory
  std::string text;  // canonical
  std::vector<Property> properties;
};

using vorn::json::Node;

// A definition a "$ref" names, or the node itself.
const Node* Deref(const Node& root, const Node* n) {
  for (int hops = 0; n != nullptr && hops < 32; ++hops) {
    const Node* ref = n->Find("$ref");
    if (ref == nullptr) return n;
    const std::string_view target = ref->str();
    const Node* defs = root.Find("$defs");
    const size_t slash = target.rfind('/');
    if (defs == nullptr || slash == std::string_view::npos) return nullptr;
    n = defs->Find(target.substr(slash + 1));
  }
  return n;
}

// A nullable property's one alternative that is not null, else the node itself.
const Node* NonNull(const Node& root, const Node* n) {
  const Node* any = n->Find("anyOf");
  if (any == nullptr) return n;
  const Node* only = nullptr;
  for (const Node* alt : any->items()) {
    const Node* type = alt->Find("type");
    if (type != nullptr && type->str() == "null") continue;
    if (only != nullptr) return n;
    only = alt;
  }
  return only != nullptr ? Deref(root, only) : n;
}

std::string_view DescriptionOf(const Node& root, const Node* prop) {
  if (const Node* d = prop->Find("description")) return d->str();
  const Node* alt = NonNull(root, prop);
  if (alt != prop && alt != nullptr) {
    if (const Node* d = alt->Find("description")) return d->str();
  }
  return {};
}

void CollectProperties(const Node& root, const Node* object, const std::string& prefix, int depth,
                       std::vector<Property>& out) {
  if (object == nullptr || depth > 16) return;
  const Node* props = object->Find("properties");
  if (props == nullptr) return;
  for (const vorn::json::Member& m : props->members()) {
    const std::string pointer = prefix + "/" + std::string(m.key);
    out.push_back({pointer, std::string(DescriptionOf(root, m.value))});
    CollectProperties(root, NonNull(root, Deref(root, m.value)), pointer, depth + 1, out);
  }
}

// A C++ string literal of text.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A raw string delimiter that the text does not contain.
std::string Delimiter(const std::string& text) {
  for (std::string d = "schema";; d += "_") {
    if (text.find(")" + d + "\"") == std::string::npos) return d;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: embed_schemas OUT.cpp SRC_DIR FILE...\n";
    return 2;
  }
  const std::filesystem::path src = argv[2];
  std::vector<Schema> schemas;
  for (int i = 3; i < argc; ++i) {
    const std::filesystem::path file = argv[i];
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::cerr << file.string() << ": cannot read\n";
      return 1;
    }
    auto canonical = vorn::json::Canonical(text.str());
    if (!canonical) {
      std::cerr << file.string() << ": " << canonical.error().Text() << "\n";
      return 1;
    }
    Schema schema{file.stem().string(), std::filesystem::relative(file, src).generic_string(), *canonical, {}};
    auto doc = vorn::json::Document::Parse(*canonical);
    if (!doc) {
      std::cerr << file.string() << ": " << doc.error().Text() << "\n";
      return 1;
    }
    CollectProperties(doc->root(), Deref(doc->root(), &doc->root()), "", 0, schema.properties);
    std::sort(schema.properties.begin(), schema.properties.end(),
              [](const Property& a, const Property& b) { return a.pointer < b.pointer; });
    schemas.push_back(std::move(schema));
  }
  std::sort(schemas.begin(), schemas.end(), [](const Schema& a, const Schema& b) { return a.id < b.id; });
  for (size_t i = 1; i < schemas.size(); ++i) {
    if (schemas[i].id == schemas[i - 1].id) {
      std::cerr << schemas[i].path << ": operation " << schemas[i].id << " also has " << schemas[i - 1].path << "\n";
      return 1;
    }
  }

  std::ostringstream out;
  out << "// Generated by scripts/embed_schemas.cpp from the schema files of src/api; do not edit.\n"
         "#include <algorithm>\n\n#include \"sdk/utils/operation.h\"\n\nnamespace vorn::sdk::utils {\nnamespace {\n\n"
         "constexpr BodySchemaFile kFiles[] = {\n";
  for (const Schema& s : schemas) {
    const std::string d = Delimiter(s.text);
    out << "    {\"" << s.id << "\", \"" << s.path << "\", R\"" << d << "(" << s.text << ")" << d << "\"},\n";
  }
  out << "};\n\nconstexpr BodyProperty kProperties[] = {\n";
  for (const Schema& s : schemas) {
    for (const Property& p : s.properties) {
      out << "    {\"" << s.id << "\", " << Quoted(p.pointer) << ", " << Quoted(p.description) << "},\n";
    }
  }
  out << "};\n\n}  // namespace\n\n"
         "std::span<const BodySchemaFile> BodySchemaFiles() { return kFiles; }\n\n"
         "const BodyProperty* FindBodyProperty(std::string_view operationID, std::string_view pointer) {\n"
         "  const auto* found = std::lower_bound(std::begin(kProperties), std::end(kProperties), 0,\n"
         "                                       [&](const BodyProperty& p, int) {\n"
         "                                         return p.OperationID != operationID ? p.OperationID < operationID\n"
         "                                                                             : p.Pointer < pointer;\n"
         "                                       });\n"
         "  return found != std::end(kProperties) && found->OperationID == operationID && found->Pointer == pointer\n"
         "             ? found\n"
         "             : nullptr;\n"
         "}\n\n"
         "std::string_view BodySchema(std::string_view operationID) {\n"
         "  const auto* found = std::lower_bound(std::begin(kFiles), std::end(kFiles), operationID,\n"
         "                                       [](const BodySchemaFile& f, std::string_view id) { return "
         "f.OperationID < id; });\n"
         "  return found != std::end(kFiles) && found->OperationID == operationID ? found->Text : std::string_view();\n"
         "}\n\n}  // namespace vorn::sdk::utils\n";

  // Rewrite only what changed, so that an unchanged schema set does not rebuild the library.
  const std::string text = out.str();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path());
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
