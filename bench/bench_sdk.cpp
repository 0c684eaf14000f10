// Benchmarks of the paths whose cost grows with the size of an answer: event-stream parsing under
// small and large reads, JSON parse and compact of a large document, and decoding a list of records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "../tests/support/typeexpr.h"

namespace vorn {

using ::vorn::sdk::utils::Ptr;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::MapOf;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::kBool;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kDouble;
using ::vorn::sdk::utils::kDateTimeType;
namespace {

using namespace std::literals;

// Hands out its bytes in reads of at most chunk bytes, as a slow network would.
class ChunkBody final : public http::Body {
 public:
  // The body keeps a reference to data, not a copy, so the string must outlive it. The benchmark
  // below declares its input before the stream that reads it.
  ChunkBody(const std::string& data, size_t chunk) : data_(data), chunk_(chunk) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // The smallest of three limits wins: the caller's buffer, the chunk and the bytes left. Once
    // pos_ reaches the end the last limit is 0, so Read returns 0 without touching buf, which is
    // how the end of the data shows.
    size_t k = std::min({n, chunk_, data_.size() - pos_});
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  Result<void> Close() override { return {}; }

 private:
  const std::string& data_;
  size_t chunk_;
  size_t pos_ = 0;
};

// Aborting ends the whole run, so a failed parse or decode can't pass for a fast one.
[[noreturn]] void Die(const char* what, const Error& err) {
  std::fprintf(stderr, "%s: %s\n", what, err.Text().c_str());
  std::abort();
}

// One event whose data is a 1 MB JSON string, then a small one.
void BM_EventStreamLargeEvent(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  // The input is 7 + 1,048,576 + 3 + 9 = 1,048,595 bytes, so with a chunk of 1 it takes over a
  // million reads to drain.
  const std::string input = "data: \"" + std::string(1 << 20, 'x') + "\"\n\ndata: 2\n\n";
  auto echo = [](std::string_view object) -> Result<sdk::utils::Value> {
    return sdk::utils::Value::Text(std::string(object));
  };
  for (auto _ : state) {
    // A ChunkBody can't be rewound, so each iteration needs a new one, and a new stream over it.
    auto s = sdk::types::stream::NewEventStream(nullptr, std::make_shared<ChunkBody>(input, chunk), echo, "", {});
    size_t events = 0;
    while (s->Next()) ++events;
    // Checking the count as well as the error catches events that were lost or merged silently.
    if (s->Err() || events != 2) Die("event stream", s->Err());
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_EventStreamLargeEvent)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);

// About 10 MB of indented objects with strings that need escaping, numbers and nesting.
const std::string& LargeDocument() {
  // Built once, on the first call, and shared by the benchmarks that use it. They fetch it before
  // their timed loops, so building it isn't measured.
  static const std::string doc = [] {
    std::string out = "[\n";
    for (int i = 0; out.size() < (10u << 20); ++i) {
      if (i) out += ",\n";
      // The doubled backslashes put JSON escapes, not the characters themselves, into the text.
      // std::to_string writes six decimals, so record 3 has the score 0.750000.
      out += "  {\n    \"id\": \"item-" + std::to_string(i) + "\",\n    \"score\": " + std::to_string(i * 0.25) +
             ",\n    \"text\": \"line one\\nline <two> & \\u00e9\",\n    \"tags\": [\"a\", \"b\", null, true],\n" +
             "    \"nested\": {\"depth\": {\"value\": " + std::to_string(i) + "}}\n  }";
    }
    return out + "\n]\n";
  }();
  return doc;
}

void BM_JSONParse(benchmark::State& state) {
  const std::string& doc = LargeDocument();
  for (auto _ : state) {
    auto parsed = json::Document::ParseView(doc);
    if (!parsed) Die("parse", parsed.error());
    benchmark::DoNotOptimize(parsed->root().items().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_JSONParse)->Unit(benchmark::kMillisecond);

void BM_JSONCompact(benchmark::State& state) {
  const std::string& doc = LargeDocument();
  std::string out;
  for (auto _ : state) {
    // AppendCompact adds to out, so without this the output would pile up from one iteration to
    // the next. Clearing normally keeps the capacity, so later iterations needn't grow the buffer
    // again.
    out.clear();
    if (auto r = json::AppendCompact(out, doc); !r) Die("compact", r.error());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_JSONCompact)->Unit(benchmark::kMillisecond);

// Record tables shaped like a typical listing answer.
constexpr std::string_view kPkg = "benchsdk"sv;
constexpr sdk::utils::FieldDesc kOwnerFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
};
// Defined ahead of kEntryFields, whose Owner field refers to it.
constinit const sdk::utils::TypeDesc Owner = sdk::utils::Record(kPkg, "Owner"sv, kOwnerFields);
constexpr sdk::utils::FieldDesc kEntryFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"Score"sv, kDouble, R"(json:"score,omitzero")"sv},
    {"Enabled"sv, kBool, R"(json:"enabled,omitzero")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitzero")"sv},
    {"Labels"sv, MapOf(kText), R"(json:"labels,omitzero")"sv},
    {"Owner"sv, Ptr(Owner), R"(json:"owner,omitzero")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
};
constinit const sdk::utils::TypeDesc Entry = sdk::utils::Record(kPkg, "Entry"sv, kEntryFields);
constexpr const sdk::utils::TypeDesc* kTypes[] = {&Owner, &Entry};

void BM_DecodeRecordList(benchmark::State& state) {
  // The library may call this function several times, for each argument and while it settles the
  // iteration count. The static makes registration happen once, and it must come before "[]Entry"
  // is resolved by name.
  static const bool registered = (sdk::utils::RegisterTypesForTest(kTypes), true);
  (void)registered;
  auto listType = sdk::utils::ResolveTypeExpr("[]Entry", kPkg);
  if (!listType) Die("type", listType.error());

  const int64_t n = state.range(0);
  std::string input = "[";
  for (int64_t i = 0; i < n; ++i) {
    if (i) input += ",";
    // The "unknown" member has no entry in kEntryFields, so the decoder also has to get past an
    // array it has no field for.
    input += R"({"id":"e-)" + std::to_string(i) + R"(","version":)" + std::to_string(i) +
             R"(,"score":0.5,"enabled":true,"tags":["x","y"],"labels":{"env":"prod","team":"core"},)" +
             R"("owner":{"id":"o-1","name":"Owner"},"created_at":"2026-01-02T03:04:05Z","unknown":[1,2,3]})";
  }
  input += "]";
  for (auto _ : state) {
    // A new target per iteration means no decode starts from the previous result.
    sdk::utils::Value target;
    if (auto r = sdk::utils::UnmarshalJSON(input, target, **listType, {}, true); !r) Die("decode", r.error());
    benchmark::DoNotOptimize(target.asList().size());
  }
  // Each iteration decodes n records, so the items rate can be compared between 100 and 10000
  // records; a drop at the larger size points to cost growing faster than the list.
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeRecordList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
