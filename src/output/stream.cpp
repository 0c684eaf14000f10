// Stream output: each server-sent event printed the moment it is decoded, error events and stream failures
// rendered as classified errors, and the optional projection of one string member per event.
#include "output/stream.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/gofmt.h"
#include "base/utf8.h"
#include "flagutil/flags.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/encode.h"
#include "output/files.h"
#include "output/jq.h"
#include "output/mode.h"
#include "output/pretty.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"
// Last: these declare the functions output::Error and output::Result, which hide the types of those names.
#include "output/errors.h"
#include "output/result.h"

namespace vorn::output {

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;
using State = sdk::utils::Value::State;

vorn::Error writeText(std::ostream& w, std::string_view text) {
  w.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!w) return writeError(w);
  return {};
}

// The type a decoded event carries itself (records and unions know theirs).
const TypeDesc& typeOf(const Value& v) {
  if (v.state() == State::Record && v.asRecord().type != nullptr) return *v.asRecord().type;
  if (v.state() == State::Union && v.asUnion().type != nullptr) return *v.asUnion().type;
  return sdk::utils::kAny;
}

// The union an error event is made of: the event itself, or its Data member.
const Value* errorUnionValue(const Value& event) {
  if (event.state() == State::Union) {
    return isErrorDiscriminator(event.asUnion().label) ? &event : nullptr;
  }
  if (event.state() != State::Record || event.asRecord().type == nullptr) return nullptr;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*event.asRecord().type);
  int data = rt.FieldIndex("Data");
  if (data < 0) return nullptr;
  const Value& d = event.slot(static_cast<size_t>(data));
  if (d.state() == State::Union && isErrorDiscriminator(d.asUnion().label)) return &d;
  return nullptr;
}

std::string jsonKind(const json::Node& n) {
  switch (n.type) {
    case json::Type::Null:
      return "null";
    case json::Type::Bool:
      return "a boolean";
    case json::Type::Number:
      return "a number";
    case json::Type::Object:
      return "an object";
    case json::Type::Array:
      return "an array";
    case json::Type::String:
      return "a string";
  }
  return "unknown";
}

const json::Node* walkJSONPointer(const json::Node& root, const std::vector<std::string>& tokens) {
  const json::Node* n = &root;
  for (const std::string& tok : tokens) {
    if (n->type == json::Type::Object) {
      n = n->Find(tok);
    } else if (n->type == json::Type::Array) {
      size_t i = 0;
      auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), i);
      if (tok.empty() || ec != std::errc() || end != tok.data() + tok.size() || i >= n->items().size()) return nullptr;
      n = n->items()[i];
    } else {
      return nullptr;
    }
    if (n == nullptr) return nullptr;
  }
  return n;
}

// An event's compact JSON line, as outputOneItem prints it under -o json without color, appended to out. The
// codec's text is compact already, so it is not compacted again; only the fallback text is.
vorn::Error appendJSONLine(std::string& out, const Value& event, const TypeDesc& type) {
  const size_t mark = out.size();
  {
    const sdk::utils::EmptyUnionsAsNull shown;
    if (sdk::utils::AppendMarshalJSON(out, event, type, {}, true)) {
      out += '\n';
      return {};
    }
  }
  out.resize(mark);
  auto text = marshalJSON(event, type);
  if (!text) return text.error();
  if (!json::AppendCompact(out, *text)) {
    out.resize(mark);
    out += *text;
  }
  out += '\n';
  return {};
}

// A few helper threads that run the items of one batch beside the calling thread, taking each item as soon as the
// caller publishes it, so that cutting a batch and working on it overlap. The threads live as long as the pool, so
// a batch costs a wake-up at most rather than thread starts. The caller waits only for items under way: a helper
// that wakes late (the machine is busy) finds the batch done and is not waited for.
class BatchPool {
 public:
  // At least one helper: a batch no helper shares is run by the caller without a pool.
  explicit BatchPool(unsigned helpers) {
    for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { serve(); });
  }
  BatchPool(const BatchPool&) = delete;
  BatchPool& operator=(const BatchPool&) = delete;
  ~BatchPool() {
    {
      std::lock_guard lock(mu_);
      stop_.store(true);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Opens a batch whose items fn(i) will run once each; items are handed out as Publish makes them available.
  void Begin(const std::function<void(size_t)>& fn) {
    published_.store(0);
    final_.store(kOpen);
    completed_.store(0);
    bool sleeping;
    {
      std::lock_guard lock(mu_);
      generation_.store(generation_.load() + 1);
      claim_.store(uint64_t{generation_.load()} << 32);
      current_ = &fn;
      sleeping = sleepers_ > 0;
    }
    if (sleeping) wake_.notify_all();
  }
  // Items [0, k) may run.
  void Publish(size_t k) { published_.store(k); }
  // The batch has n items: runs what is left beside the helpers and returns when all have run.
  void Finish(size_t n) {
    published_.store(n);
    final_.store(n);
    work(generation_.load(), *current_);  // the caller wrote it, so it reads it without the lock
    if (!spinUntil([&] { return completed_.load() == n; })) {
      std::unique_lock lock(mu_);
      callerWaits_.store(true);
      done_.wait(lock, [&] { return completed_.load() == n; });
      callerWaits_.store(false);
    }
  }

 private:
  static constexpr size_t kOpen = ~size_t{0};

  // Claims items of the batch of that generation until none is left; a claim is one word (generation, next index),
  // so a helper still holding an earlier batch can claim nothing of a later one.
  void work(uint32_t generation, const std::function<void(size_t)>& fn) {
    for (;;) {
      uint64_t c = claim_.load();
      if ((c >> 32) != generation) return;
      const size_t i = static_cast<size_t>(c & 0xFFFFFFFFu);
      if (i >= final_.load()) return;
      if (i >= published_.load()) {
        pause();  // the caller is cutting the next item, which takes far less than working on one
        continue;
      }
      if (!claim_.compare_exchange_weak(c, c + 1)) continue;
      fn(i);
      completed_.fetch_add(1);
      if (callerWaits_.load()) {
        std::lock_guard lock(mu_);
        done_.notify_one();
      }
    }
  }
  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Waits a moment for done() without sleeping: a wake-up through the kernel costs more than a batch's share of work.
  template <typename Done>
  static bool spinUntil(Done done) {
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned i = 0;; ++i) {
      if (done()) return true;
      if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
      pause();
    }
  }
  void serve() {
    uint32_t seen = 0;
    for (;;) {
      spinUntil([&] { return stop_.load() || generation_.load() != seen; });
      std::unique_lock lock(mu_);
      if (!stop_.load() && generation_.load() == seen) {
        ++sleepers_;
        wake_.wait(lock, [&] { return stop_.load() || generation_.load() != seen; });
        --sleepers_;
      }
      if (stop_.load()) return;
      seen = generation_.load();
      const std::function<void(size_t)>* fn = current_;
      lock.unlock();
      work(seen, *fn);
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(size_t)>* current_ = nullptr;  // written by the caller under mu_
  unsigned sleepers_ = 0;
  std::atomic<bool> callerWaits_{false};
  std::atomic<uint32_t> generation_{0};
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> claim_{0};
  std::atomic<size_t> published_{0};
  std::atomic<size_t> final_{kOpen};
  std::atomic<size_t> completed_{0};
};

// What one event of a batch came to: its line, or what ends the command there.
struct BatchItem {
  enum class End { None, Failure, ErrorEvent, Output };
  std::string line;
  std::string object;  // the decoder's scratch space
  End end = End::None;
  vorn::Error err;
  std::string errorBody;
};

// Compact JSON lines, one per event, with the events that one read of the body brings decoded and encoded side by
// side. The lines of a batch are written in stream order before the next read; the first event in stream order
// that fails or is an error event ends the command there, as it does one event at a time.
vorn::Error streamJSONLines(cmdline::Command& cmd, sdk::types::stream::EventStream& stream, std::ostream& w) {
  const unsigned threads =
      stream.ConcurrentDecode() ? std::min(4u, std::max(1u, std::thread::hardware_concurrency())) : 1;
  // The helpers start with the first batch worth sharing: a stream that brings an event or two per read (a model
  // writing as it thinks) is decoded on the calling thread alone and starts no thread.
  std::optional<BatchPool> pool;
  constexpr size_t kShareFrom = 8;
  // A batch is what one read brings, up to this many events; the rest stay buffered for the next batch.
  constexpr size_t kBatch = 1024;
  std::vector<sdk::types::stream::ServerEvent> events(kBatch);
  std::vector<BatchItem> items(kBatch);
  std::string out;
  for (;;) {
    // Work after the first item that ends the command is wasted, so it is skipped.
    std::atomic<size_t> firstEnd{~size_t{0}};
    const std::function<void(size_t)> run = [&](size_t i) {
      BatchItem& item = items[i];
      item.line.clear();
      item.end = BatchItem::End::None;
      if (i > firstEnd.load(std::memory_order_relaxed)) return;
      auto lower = [&] {
        size_t seen = firstEnd.load(std::memory_order_relaxed);
        while (i < seen && !firstEnd.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
        }
      };
      vorn::Result<Value> event = stream.DecodeEvent(events[i], item.object);
      if (!event) {
        item.end = BatchItem::End::Failure;
        item.err = event.error();
        lower();
        return;
      }
      if (event->absent()) return;
      const TypeDesc& type = typeOf(*event);
      if (std::optional<std::string> body = streamErrorEvent(*event, type)) {
        item.end = BatchItem::End::ErrorEvent;
        item.errorBody = std::move(*body);
        lower();
        return;
      }
      if (vorn::Error err = appendJSONLine(item.line, *event, type)) {
        item.end = BatchItem::End::Output;
        item.err = std::move(err);
        lower();
      }
    };
    // The helpers start while the rest of the batch is cut; a wait for the network comes before the first event.
    bool shared = false;
    const size_t n = stream.NextBatch(events, [&](size_t k) {
      if (k == kShareFrom && threads > 1) {
        if (!pool) pool.emplace(threads - 1);
        pool->Begin(run);
        shared = true;
      }
      if (shared) pool->Publish(k);
    });
    if (n == 0) {
      if (vorn::Error err = stream.Err()) return output::Error(cmd, err);
      return {};
    }
    if (shared) {
      pool->Finish(n);
    } else {
      for (size_t i = 0; i < n; ++i) run(i);
    }
    out.clear();
    const size_t end = std::min(firstEnd.load(), n);
    for (size_t i = 0; i < n && i < end; ++i) out += items[i].line;
    if (!out.empty()) w.write(out.data(), static_cast<std::streamsize>(out.size()));
    w.flush();
    if (!w) return writeError(w);
    if (end < n) {
      BatchItem& item = items[end];
      switch (item.end) {
        case BatchItem::End::Failure:
          return output::Error(cmd, std::move(item.err));
        case BatchItem::End::ErrorEvent:
          return output::Error(cmd, MakeError<StreamEventError>(std::move(item.errorBody)));
        default:
          return std::move(item.err);
      }
    }
  }
}

// Joins a step's error with the projector's final one.
vorn::Error joinErrors(vorn::Error a, vorn::Error b) {
  if (!a) return b;
  if (!b) return a;
  return WrapWithText(a.Text() + "\n" + b.Text(), {a, b});
}

}  // namespace

vorn::Error StreamResult(cmdline::Command& cmd, const sdk::utils::OperationResponse& response,
                         std::string_view fieldName) {
  if (flagutil::DidDryRunRequest(cmd)) return {};
  std::ostream& w = cmd.OutOrStdout();
  const std::string format = resolveOutputFormat(cmd);
  const bool color = colorEnabled(cmd);
  const std::string jq = jqExpression(cmd);
  const bool rawOutput = jqRawOutput(cmd);

  const Value& record = response.Record;
  if (record.absent()) return {};
  if (record.state() != State::Record || record.asRecord().type == nullptr) return Result(cmd, response);
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*record.asRecord().type);
  int index = rt.FieldIndex(fieldName);
  if (index < 0) return Result(cmd, response);
  const Value& field = record.slot(static_cast<size_t>(index));
  if (field.absent() || field.isNull() || sdk::utils::Deref(rt.fields[index].type)->kind != Kind::EventStream) {
    return Result(cmd, response);
  }
  std::shared_ptr<sdk::types::stream::EventStream> stream = sdk::utils::EventStreamOf(field);
  if (!stream) return Result(cmd, response);
  struct Closer {
    sdk::types::stream::EventStream& s;
    ~Closer() { (void)s.Close(); }
  } closer{*stream};

  std::optional<streamProjector> projector = newStreamProjector(cmd);

  // Compact JSON lines are gathered and written before the stream reads more, so each event still reaches the
  // reader before the next is awaited, in one write per read instead of one per event.
  if (!projector && jq.empty() && format == "json" && !color) return streamJSONLines(cmd, *stream, w);

  auto done = [&](vorn::Error err) -> vorn::Error {
    if (!projector) return err;
    return joinErrors(std::move(err), projector->finish(w));
  };

  bool first = true;
  for (;;) {
    if (!stream->Next()) {
      if (vorn::Error err = stream->Err()) return done(output::Error(cmd, err));
      return done({});
    }
    const Value& event = stream->Value();
    if (event.absent()) continue;
    const TypeDesc& type = typeOf(event);
    if (std::optional<std::string> body = streamErrorEvent(event, type)) {
      return done(output::Error(cmd, MakeError<StreamEventError>(std::move(*body))));
    }
    vorn::Error err = projector ? projector->emit(w, event, type)
                                : outputOneItem(w, event, type, format, jq, color, rawOutput, first);
    if (err) return done(std::move(err));
    // Each event reaches the reader before the next is awaited.
    w.flush();
    first = false;
  }
}

vorn::Error outputOneItem(std::ostream& w, const Value& event, const TypeDesc& type, std::string_view format,
                          std::string_view jqExpr, bool color, bool rawOutput, bool first) {
  if (!jqExpr.empty()) {
    auto results = ApplyJqFilter(event, type, jqExpr);
    if (!results) return results.error();
    for (const JqResult& r : *results) {
      if (rawOutput && r.str) {
        if (vorn::Error err = writeText(w, *r.str + "\n")) return err;
        continue;
      }
      if (vorn::Error err = printJSON(w, r.json, color)) return err;
    }
    return {};
  }
  if (format == "json") {
    auto text = marshalJSON(event, type);
    if (!text) return text.error();
    std::string compact;
    if (!json::AppendCompact(compact, *text)) compact = *text;
    return printJSON(w, compact, color);
  }
  if (format == "toon") {
    // The event is encoded before its separator is written, so a failure leaves no dangling separator.
    auto bytes = marshalJSON(event, type);
    if (!bytes) return bytes.error();
    auto doc = json::Document::ParseView(*bytes);
    if (!doc) return Errorf("failed to decode marshalled response: %w", doc.error());
    if (!first) {
      if (vorn::Error err = writeText(w, "\n")) return err;
    }
    return writeTOON(w, doc->root());
  }
  if (format == "yaml") {
    if (!first) {
      if (vorn::Error err = writeText(w, "---\n")) return err;
    }
    return writeYAML(w, event, type);
  }
  if (!first) {
    if (vorn::Error err = writeText(w, "\n")) return err;
  }
  return prettyPrint(w, event, type, color);
}

std::optional<std::string> streamErrorEvent(const Value& event, const TypeDesc& /*type*/) {
  const Value* u = errorUnionValue(event);
  if (u == nullptr) return std::nullopt;
  auto text = marshalJSON(*u, typeOf(*u));
  if (!text) return std::nullopt;
  return std::move(*text);
}

bool isErrorDiscriminator(std::string_view name) {
  return name == "error" || name.ends_with(".error") || name.ends_with("_error") || name.ends_with("-error");
}

// ---- projection ----

std::optional<streamProjector> newStreamProjector(const cmdline::Command& cmd) {
  const std::string* select = cmd.Annotation(kStreamSelectAnnotation);
  if (select == nullptr || select->empty()) return std::nullopt;
  if (!jqExpression(cmd).empty() || outputFormatExplicit(cmd)) return std::nullopt;
  if (flagutil::GetBoolFlag(cmd, "raw-response").first) return std::nullopt;
  return streamProjector(splitJSONPointer(*select), *select);
}

std::vector<std::string> splitJSONPointer(std::string_view pointer) {
  std::vector<std::string> tokens;
  if (pointer.empty()) return tokens;
  if (pointer.front() == '/') pointer.remove_prefix(1);
  for (;;) {
    size_t slash = pointer.find('/');
    std::string tok(pointer.substr(0, slash));
    for (size_t i = 0; (i = tok.find("~1", i)) != std::string::npos; ++i) tok.replace(i, 2, "/");
    for (size_t i = 0; (i = tok.find("~0", i)) != std::string::npos; ++i) tok.replace(i, 2, "~");
    tokens.push_back(std::move(tok));
    if (slash == std::string_view::npos) break;
    pointer.remove_prefix(slash + 1);
  }
  return tokens;
}

vorn::Error streamProjector::emit(std::ostream& w, const Value& event, const TypeDesc& type) {
  auto text = marshalJSON(event, type);
  if (!text) return text.error();
  auto doc = json::Document::Parse(*text);
  if (!doc) return Errorf("stream projection: decode event: %w", doc.error());
  const json::Node* n = walkJSONPointer(doc->root(), pointer_);
  if (n == nullptr || n->IsNull()) return {};
  if (n->type != json::Type::String) {
    return Errorf(
        "stream projection %s selected %s, not a string; the selected field must be a string in every event kind "
        "that carries it",
        select_, jsonKind(*n));
  }
  return write(w, n->str());
}

vorn::Error streamProjector::write(std::ostream& w, std::string_view bytes) {
  if (bytes.empty()) return {};
  // Each piece is a whole decoded JSON string, so escaping piece by piece splits no character.
  if (isInteractiveTTY(w)) {
    if (vorn::Error err = writeText(w, utf8::EscapeControls(bytes))) return err;
  } else if (vorn::Error err = writeText(w, bytes)) {
    return err;
  }
  wrote_ = true;
  lastByte_ = bytes.back();
  w.flush();
  if (!w) return writeError(w);
  return {};
}

vorn::Error streamProjector::finish(std::ostream& w) {
  if (wrote_ && lastByte_ != '\n') return writeText(w, "\n");
  return {};
}

}  // namespace vorn::output
