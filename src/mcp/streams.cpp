// The tool server's answers that are not one document: CSV text, a stream's events, and the stream switch.
#include "mcp/streams.h"

#include "sdk/utils/tags.h"

namespace vorn::mcp {

bool IsCSV(std::string_view mediaType) { return sdk::utils::MatchContentType(mediaType, "text/csv"); }

}  // namespace vorn::mcp
