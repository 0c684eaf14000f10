// JSON previews written from a body's own text, for a text already in the preview's order: the client's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "json/sorted.h"
#include "sdk/utils/typedesc.h"

namespace vorn::client {

// The nesting a text written from its own bytes may have: a container one level deeper would have members at the
// depth marker, which the sorted writer marks.
inline constexpr size_t kOwnTextNesting = 63;

// "<bytes:N>" for a long, strictly valid base64 payload (a data URL with ";base64" included); nullopt when s is shown
// as it stands (redact.cpp).
std::optional<std::string> Base64SizeMarker(std::string_view s);

// Writes text, which json::CheckSortedForm took with kOwnTextNesting, as AppendJSONPreview writes the document of it
// for the model: compact (indent "") or indented. A long text goes to drain a piece at a time. index (may be none):
// the check's index of the text, its marks asked of the member-name rule (IsSecretMemberName) and of strings of at
// least kBase64MinLength, which lets the compact layout copy what it need not read.
void WriteOwnText(std::string& out, std::string_view text, const sdk::utils::TypeDesc* model, std::string_view indent,
                  const json::Drain& drain, const json::SortedIndex* index = nullptr);

}  // namespace vorn::client
