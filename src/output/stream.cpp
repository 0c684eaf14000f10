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

#include <pthread.h>
#include <sched.h>
#include <signal.h>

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

// The processors this process may run on (a container or taskset may allow fewer than the machine has): helpers
// beyond them only take turns with the reading thread.
unsigned usableCPUs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    if (const int n = CPU_COUNT(&set); n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// One event on its way to standard output: cut by the reading thread, decoded and encoded by whichever thread claims
// it, and written in stream order by whichever thread holds the writer's turn.
struct LineSlot {
  enum class End { None, Failure, ErrorEvent, Output };
  sdk::types::stream::ServerEvent event;
  bool flush = false;  // the last event one read brought: the lines so far are written after it
  std::string line;
  End end = End::None;
  vorn::Error err;
  std::string errorBody;
  std::atomic<bool> done{false};
};

// Compact JSON lines, one per event. The calling thread reads the body and cuts it into events; a few helper threads
// decode and encode them meanwhile, and the lines are written in stream order. The lines of what one read brought
// are written as soon as they are all encoded, while the next read may already wait for the network. The first
// event in stream order that fails or is an error event ends the command there, as it does one event at a time.
//
// Events are numbered from 0 and live in a ring of slots. Three counters follow them: published (cut and ready to
// claim), claimed (handed to a thread) and taken (its line appended to the writer's text, so the slot is free).
class LinePipeline {
 public:
  LinePipeline(cmdline::Command& cmd, sdk::types::stream::EventStream& stream, std::ostream& w)
      : cmd_(cmd), stream_(stream), w_(w), ring_(kRing) {}
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;
  ~LinePipeline() { stopHelpers(); }

  vorn::Error Run() {
    const unsigned threads = stream_.ConcurrentDecode() ? std::min(6u, usableCPUs()) : 1;
    std::string scratch;
    size_t next = 0;       // the event being cut
    bool pending = false;  // events [published_, next) are cut but not yet published
    size_t inRead = 0;     // events cut since the last read
    size_t room = 0;       // the events up to which the ring is known to have room
    for (;;) {
      if (stopped_.load()) break;
      // Without helpers, what is cut is decoded before a read, which may wait for the network.
      if (!pending && helpers_.empty()) {
        while (runOne(scratch)) {
        }
      }
      if (next >= room) {
        waitFor(scratch, [&] { return next - taken_.load() < kRing; });
        room = taken_.load() + kRing;
        if (stopped_.load()) break;
      }
      LineSlot& slot = ring_[next % kRing];
      slot.flush = false;  // set again if it ends its read
      const Cut cut = stream_.NextCut(slot.event, !pending);
      if (!pending) inRead = 0;
      // Events are published a few at a time, and always at the end of what one read brought: the last one then
      // carries the writer's cue to write the lines so far.
      if (pending && (cut != Cut::Event || next - published_.load(std::memory_order_relaxed) >= kPublishEvery)) {
        publish(next - 1, cut != Cut::Event);
        pending = next > published_.load(std::memory_order_relaxed);
      }
      if (cut == Cut::End) break;
      if (cut == Cut::NeedsRead) continue;
      ++next;
      pending = true;
      // The helpers start with the first read worth sharing: a stream that brings an event or two per read (a model
      // writing as it thinks) is decoded on the calling thread alone and starts no thread.
      if (++inRead == kShareFrom && threads > 1 && helpers_.empty()) startHelpers(threads - 1);
    }
    waitFor(scratch, [&] { return taken_.load() == published_.load(); });
    stopHelpers();
    if (stopped_.load()) {
      if (writeFailed_) return std::move(writeErr_);
      LineSlot& slot = ring_[taken_.load() % kRing];
      switch (slot.end) {
        case LineSlot::End::Failure:
          return output::Error(cmd_, std::move(slot.err));
        case LineSlot::End::ErrorEvent:
          return output::Error(cmd_, MakeError<StreamEventError>(std::move(slot.errorBody)));
        default:
          return std::move(slot.err);
      }
    }
    if (vorn::Error err = stream_.Err()) return output::Error(cmd_, err);
    return {};
  }

 private:
  using Cut = sdk::types::stream::EventStream::Cut;
  static constexpr size_t kRing = 256;
  static constexpr size_t kPublishEvery = 4;
  static constexpr size_t kShareFrom = 8;
  // The writer writes at the end of each read's events, and sooner once it holds this much.
  static constexpr size_t kWriteAt = 64 * 1024;

  void publish(size_t index, bool flush) {
    ring_[index % kRing].flush = flush;
    published_.store(index + 1);
    if (sleepers_.load() > 0) {
      { std::lock_guard lock(mu_); }
      wake_.notify_one();
    }
  }

  // Claims the next published event and runs it; false when none is waiting.
  bool runOne(std::string& scratch) {
    size_t c = claimed_.load();
    for (;;) {
      if (c >= published_.load()) return false;
      if (claimed_.compare_exchange_weak(c, c + 1)) break;
    }
    encode(c, scratch);
    drain();
    return true;
  }

  void encode(size_t index, std::string& scratch) {
    LineSlot& slot = ring_[index % kRing];
    slot.line.clear();
    slot.end = LineSlot::End::None;
    // Work after the first event that ends the command is wasted, so it is skipped.
    if (index <= firstEnd_.load(std::memory_order_relaxed)) {
      auto end = [&](LineSlot::End why) {
        slot.end = why;
        size_t seen = firstEnd_.load(std::memory_order_relaxed);
        while (index < seen && !firstEnd_.compare_exchange_weak(seen, index, std::memory_order_relaxed)) {
        }
      };
      vorn::Result<Value> event = stream_.DecodeEvent(slot.event, scratch);
      if (!event) {
        slot.err = event.error();
        end(LineSlot::End::Failure);
      } else if (!event->absent()) {
        const TypeDesc& type = typeOf(*event);
        if (std::optional<std::string> body = streamErrorEvent(*event, type)) {
          slot.errorBody = std::move(*body);
          end(LineSlot::End::ErrorEvent);
        } else if (vorn::Error err = appendJSONLine(slot.line, *event, type)) {
          slot.err = std::move(err);
          end(LineSlot::End::Output);
        }
      }
    }
    slot.done.store(true, std::memory_order_release);
  }

  // Takes the writer's turn if no other thread holds it and appends the lines that are ready, in order. A thread
  // that finds the turn taken leaves its line to the holder, who looks again once it has given the turn back.
  void drain() {
    for (;;) {
      if (writing_.exchange(true)) return;
      size_t t = taken_.load();
      const size_t published = published_.load();
      while (!stopped_.load() && t < published) {
        LineSlot& slot = ring_[t % kRing];
        if (!slot.done.load(std::memory_order_acquire)) break;
        if (slot.end != LineSlot::End::None) {
          write();
          stopped_.store(true);
          break;
        }
        out_ += slot.line;
        slot.done.store(false, std::memory_order_relaxed);
        ++t;
        if ((slot.flush || out_.size() >= kWriteAt) && !write()) break;
      }
      taken_.store(t);
      writing_.store(false);
      if (callerWaits_.load()) {
        { std::lock_guard lock(mu_); }
        progress_.notify_one();
      }
      if (stopped_.load() || t >= published_.load() || !ring_[t % kRing].done.load()) return;
    }
  }

  // Writes the writer's text; on a failure the command ends there.
  bool write() {
    if (!out_.empty()) w_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
    w_.flush();
    if (w_) return true;
    writeErr_ = writeError(w_);
    writeFailed_ = true;
    stopped_.store(true);
    return false;
  }

  // Runs claimed events until done() holds or the command ends, sleeping when there is nothing to run.
  template <typename Done>
  void waitFor(std::string& scratch, Done done) {
    while (!done() && !stopped_.load()) {
      if (runOne(scratch)) continue;
      // A line finished while another thread held the writer's turn is taken here at the latest.
      drain();
      if (spinUntil([&] { return done() || stopped_.load() || claimed_.load() < published_.load(); })) continue;
      std::unique_lock lock(mu_);
      callerWaits_.store(true);
      progress_.wait_for(lock, std::chrono::milliseconds(1),
                         [&] { return done() || stopped_.load() || claimed_.load() < published_.load(); });
      callerWaits_.store(false);
    }
  }

  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Waits a moment for done() without sleeping: a wake-up through the kernel costs more than a few events' work.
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

  void startHelpers(unsigned n) {
    for (unsigned i = 0; i < n; ++i) helpers_.emplace_back([this] { serve(); });
  }
  void stopHelpers() {
    if (helpers_.empty()) return;
    {
      std::lock_guard lock(mu_);
      quit_.store(true);
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
    helpers_.clear();
  }
  void serve() {
    // Signals are the calling thread's to handle, as in a process of one thread; a broken pipe stays with the
    // thread that wrote.
    sigset_t mask;
    sigfillset(&mask);
    for (int sig : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&mask, sig);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    std::string scratch;
    auto ready = [&] { return quit_.load() || claimed_.load() < published_.load(); };
    for (;;) {
      if (runOne(scratch)) continue;
      if (spinUntil(ready) && !quit_.load()) continue;
      drain();
      std::unique_lock lock(mu_);
      sleepers_.fetch_add(1);
      wake_.wait(lock, ready);
      sleepers_.fetch_sub(1);
      if (quit_.load()) return;
    }
  }

  cmdline::Command& cmd_;
  sdk::types::stream::EventStream& stream_;
  std::ostream& w_;
  std::vector<LineSlot> ring_;
  // Each counter the threads share has a cache line of its own, so that writing one does not slow reading another.
  alignas(64) std::atomic<size_t> published_{0};
  alignas(64) std::atomic<size_t> claimed_{0};
  alignas(64) std::atomic<size_t> taken_{0};
  alignas(64) std::atomic<size_t> firstEnd_{~size_t{0}};
  alignas(64) std::atomic<bool> stopped_{false};  // the writer met the end of the command: nothing more is written
  alignas(64) std::atomic<bool> writing_{false};  // the writer's turn
  std::string out_;                   // the writer's text, which goes out at the end of each read's events
  bool writeFailed_ = false;
  vorn::Error writeErr_;
  std::vector<std::thread> helpers_;
  std::mutex mu_;
  std::condition_variable wake_;      // helpers wait here for events to claim
  std::condition_variable progress_;  // the calling thread waits here for room or the last lines
  alignas(64) std::atomic<unsigned> sleepers_{0};
  alignas(64) std::atomic<bool> callerWaits_{false};
  alignas(64) std::atomic<bool> quit_{false};
};

vorn::Error streamJSONLines(cmdline::Command& cmd, sdk::types::stream::EventStream& stream, std::ostream& w) {
  return LinePipeline(cmd, stream, w).Run();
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
