// Server-sent event reader: incremental block splitting, field parsing and per-event decoding.
#include "sdk/types/stream/eventstream.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "base/gofmt.h"
#include "json/json.h"
#include "json/words.h"
#include "sdk/utils/codec.h"

namespace vorn::sdk::types::stream {

namespace {

// The length of the line ending at p (CR LF, CR or LF), or 0. A CR that ends the bytes so far counts as a whole
// ending, so that CR LF CR is a boundary even before its LF arrives.
size_t LineEndLength(const char* p, const char* end) {
  if (p == end) return 0;
  if (*p == '\n') return 1;
  if (*p != '\r') return 0;
  return p + 1 < end && p[1] == '\n' ? 2 : 1;
}

// The most one read asks for. The transport hands over what has arrived without waiting for more, so a large room
// costs no latency, and a burst of events comes in one read: its lines then go out in one write.
constexpr size_t kReadChunk = 256 * 1024;
// What the reader's buffers may keep between events: one large event makes them grow, and they give the room back
// before the next, so a long stream holds no more than its largest event at a time.
constexpr size_t kKeptCapacity = 1024 * 1024;

// The first CR or LF in [p, end), or end: the C library's memchr, which takes many bytes a step, finds the LF, and
// then the CR before it, which streams seldom send.
const char* FindLineBreak(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
  const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
  const void* cr = std::memchr(p, '\r', static_cast<size_t>(stop - p));
  return cr != nullptr ? static_cast<const char*>(cr) : stop;
}

// The first line break in [p, end) of a text that holds no CR, or end.
const char* FindLineFeed(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return lf != nullptr ? static_cast<const char*>(lf) : end;
}

// One optional sign, then digits only.
bool ParseRetry(std::string_view s, int64_t& out) {
  const bool signed_ = !s.empty() && (s.front() == '+' || s.front() == '-');
  const std::string_view digits = signed_ ? s.substr(1) : s;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  // from_chars takes a minus but no plus.
  const std::string_view number = s.front() == '+' ? digits : s;
  const char* end = number.data() + number.size();
  auto [ptr, ec] = std::from_chars(number.data(), end, out, 10);
  return ec == std::errc() && ptr == end;
}

// The event object with the data appended by appendData, which validates and compacts it or fails.
template <typename AppendData>
Result<void> AppendServerEventWith(std::string& out, const ServerEvent& ev, AppendData appendData) {
  const size_t open = out.size();
  out += '{';
  auto sep = [&] {
    if (out.size() > open + 1) out += ',';
  };
  if (ev.ID) {
    sep();
    out += "\"id\":";
    json::AppendString(out, *ev.ID);
  }
  if (ev.Event) {
    sep();
    out += "\"event\":";
    json::AppendString(out, *ev.Event);
  }
  if (!ev.Data.empty()) {
    sep();
    out += "\"data\":";
    if (Result<void> r = appendData(out, ev.Data); !r) return Fail(r.error());
  }
  if (ev.Retry) {
    sep();
    out += "\"retry\":";
    json::AppendInt(out, *ev.Retry);
  }
  out += '}';
  return {};
}

// The object as AppendServerEvent writes it, with the data compacted but not checked: false when the data is not
// plainly one value. Decoding the object then checks the data, once instead of twice.
bool AppendServerEventUnchecked(std::string& out, const ServerEvent& ev) {
  return static_cast<bool>(AppendServerEventWith(out, ev, [](std::string& o, std::string_view data) -> Result<void> {
    if (!json::AppendCompactUnchecked(o, data)) return Fail(NewError("not plainly one value"));
    return {};
  }));
}

// Whether compacting the data may leave it as it is: no <, > or & and no line or paragraph separator, which the
// compact form spells as escapes, and no control character (the line breaks of data joined from several lines
// among them), which is never in a compact text. Spaces between tokens, the other change compacting makes, are
// found in the parsed object (TightNode).
bool EscapesNothing(std::string_view data) {
  namespace w = json::words;
  const char* p = data.data();
  const char* const end = p + data.size();
  auto stops = [](unsigned char c) { return c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0xE2; };
  for (;;) {
    p = w::SkipBlocks(p, end, [](w::Block b) {
      return w::BlockOr(w::BlockOr(w::BlockControlOrHigh(b), w::BlockEq(b, '<')),
                        w::BlockOr(w::BlockEq(b, '>'), w::BlockEq(b, '&')));
    });
    while (p < end && !stops(static_cast<unsigned char>(*p))) ++p;
    if (p == end) return true;
    if (static_cast<unsigned char>(*p) != 0xE2) return false;
    if (end - p >= 3 && static_cast<unsigned char>(p[1]) == 0x80 && (static_cast<unsigned char>(p[2]) & ~1u) == 0xA8) {
      return false;
    }
    ++p;
  }
}

// Whether a node's text is its parts and nothing more: no white space between its tokens, each key as the text
// spells it (none unescaped, none repeated), every array built. text is the input the keys must point into.
bool TightNode(const json::Node& n, std::string_view text) {
  size_t parts = 2;  // the brackets
  size_t count = 0;
  switch (n.type) {
    case json::Type::Object:
      for (const json::Member& m : n.members()) {
        if (m.key.data() < text.data() || m.key.data() + m.key.size() > text.data() + text.size()) return false;
        if (!TightNode(*m.value, text)) return false;
        parts += m.key.size() + 3 + m.value->raw().size();  // the quotes and the colon
        ++count;
      }
      break;
    case json::Type::Array:
      if (n.IsDeferred() || n.IsGenerated()) return false;
      for (const json::Node* item : n.items()) {
        if (!TightNode(*item, text)) return false;
        parts += item->raw().size();
        ++count;
      }
      break;
    default:
      return true;
  }
  return n.raw().size() == parts + (count > 0 ? count - 1 : 0);
}

}  // namespace

size_t LineEnd(std::string_view text, size_t pos, bool noCR) {
  if (pos >= text.size()) return std::string_view::npos;
  const char* end = text.data() + text.size();
  const char* p = noCR ? FindLineFeed(text.data() + pos, end) : FindLineBreak(text.data() + pos, end);
  return p == end ? std::string_view::npos : static_cast<size_t>(p - text.data());
}

Result<void> AppendServerEvent(std::string& out, const ServerEvent& ev) {
  return AppendServerEventWith(out, ev,
                               [](std::string& o, std::string_view data) { return json::AppendCompact(o, data); });
}

namespace {

// A named type, so that a stream can tell that its decoder parses the whole event object and so checks its data.
struct DescriptorDecoder {
  const utils::TypeDesc* type;
  Result<utils::Value> operator()(std::string_view object) const {
    utils::Value v;
    if (Result<void> r = utils::UnmarshalJsonFromBytes(object, v, *type); !r) return Fail(r.error());
    return v;
  }
};

}  // namespace

Unmarshaller DescriptorUnmarshaller(const utils::TypeDesc& type) { return DescriptorDecoder{&type}; }

std::optional<BoundarySplitter::Cut> BoundarySplitter::Split(std::string_view data, bool atEOF) {
  if (atEOF && data.empty()) return std::nullopt;
  // A boundary of up to four bytes may straddle the end of what was searched before.
  size_t from = searched_ > 3 ? searched_ - 3 : 0;
  if (!noCR_) lastLine_ = std::string_view::npos;
  const char* end = data.data() + data.size();
  for (size_t i = from; i < data.size(); ++i) {
    i = static_cast<size_t>((noCR_ ? FindLineFeed(data.data() + i, end) : FindLineBreak(data.data() + i, end)) -
                            data.data());
    if (i == data.size()) break;
    // A boundary is two line endings in a row, each as long as it can be: CR LF CR LF is one boundary rather
    // than CR LF CR and a stray LF.
    const char* p = data.data() + i;
    const size_t first = LineEndLength(p, end);
    if (const size_t second = LineEndLength(p + first, end); second > 0) {
      const size_t lastLine = lastLine_;
      searched_ = 0;
      lastLine_ = 0;
      return Cut{i + first + second, i, lastLine};
    }
    if (lastLine_ != std::string_view::npos) lastLine_ = i + 1;
  }
  if (atEOF) {
    searched_ = 0;
    lastLine_ = 0;
    size_t n = data.size();
    while (n > 0 && (data[n - 1] == '\r' || data[n - 1] == '\n')) --n;
    return Cut{data.size(), n};
  }
  searched_ = data.size();
  return std::nullopt;
}

EventStream::EventStream(http::Context ctx, std::shared_ptr<http::Body> body, Unmarshaller unmarshaller,
                         std::string sentinel, EventType eventType)
    : ctx_(std::move(ctx)),
      body_(std::move(body)),
      unmarshaller_(std::move(unmarshaller)),
      sentinel_(std::move(sentinel)),
      eventType_(std::move(eventType)),
      decoderParses_(unmarshaller_.target<DescriptorDecoder>() != nullptr) {}

void EventStream::release() {
  std::call_once(releaseOnce_, [this] {
    if (cancel_) cancel_();
  });
}

void EventStream::fail(Error err) {
  err_ = std::move(err);
  release();
}

bool EventStream::nextBlock(std::string_view& block, size_t& lastLine) {
  for (;;) {
    std::string_view unread(buf_.data() + start_, end_ - start_);
    splitter_.SetNoCR(!sawCR_);
    if (std::optional<BoundarySplitter::Cut> cut = splitter_.Split(unread, eof_)) {
      block = unread.substr(0, cut->blockSize);
      lastLine = cut->lastLine;
      start_ += cut->consume;
      return true;
    }
    if (eof_) return false;
    if (unread.size() >= limit_) {
      err_ = Errorf("event stream block larger than %d bytes", static_cast<int64_t>(limit_));
      return false;
    }
    // Each unread byte is moved at most once: after this, start_ stays 0 until its block is cut.
    if (start_ > 0) {
      std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
      end_ -= start_;
      start_ = 0;
    }
    if (beforeRead_ && !beforeRead_()) return false;
    // Read straight into the buffer's tail; its bytes are not cleared again for each read.
    size_t want = std::min(kReadChunk, limit_ - end_);
    if (buf_.size() < end_ + want) buf_.resize(end_ + want);
    Result<size_t> n = body_->Read(buf_.data() + end_, want);
    // Each byte read is looked at once more here, so that the blocks are cut at LFs alone while there is no CR.
    if (n && !sawCR_ && std::memchr(buf_.data() + end_, '\r', *n) != nullptr) sawCR_ = true;
    if (n) end_ += *n;
    if (!n) {
      err_ = n.error();
      return false;
    }
    if (*n == 0) eof_ = true;
  }
}

void EventStream::trimEventBuffers() {
  auto trim = [](std::string& s) {
    if (s.capacity() > kKeptCapacity) std::string().swap(s);
  };
  trim(event_.Data);
  trim(object_);
  if (dataInEvent_) data_ = event_.Data;
}

bool EventStream::readBufferTrims() const {
  // The read buffer keeps room for one read beside what is unread; beyond that it held a large block.
  return buf_.size() > kKeptCapacity && end_ - start_ <= kReadChunk;
}

void EventStream::trimReadBuffer() {
  if (readBufferTrims()) {
    std::string smaller(buf_.data() + start_, end_ - start_);
    smaller.resize(kReadChunk + (end_ - start_));
    buf_.swap(smaller);
    end_ -= start_;
    start_ = 0;
  }
}

bool EventStream::nextEvent() {
  if (err_ || finished_.load()) return false;
  ServerEvent& ev = event_;
  for (;;) {
    if (ctx_.Done()) {
      fail(ctx_.Err());
      return false;
    }
    std::string_view block;
    size_t lastLine = std::string_view::npos;
    if (!nextBlock(block, lastLine)) {
      finished_.store(true);
      release();
      return false;
    }
    std::string_view text = block;
    if (first_) {
      first_ = false;
      if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
        lastLine = lastLine == std::string_view::npos || lastLine < 3 ? std::string_view::npos : lastLine - 3;
      }
    }

    // A single data line is read where it lies in the read buffer (the block stays there until the next one is cut);
    // several are joined into the event, whose buffer serves event after event.
    std::string& data = ev.Data;
    data.clear();
    ev.Event.reset();
    ev.Retry.reset();
    bool hasField = false;
    size_t dataLines = 0;
    std::string_view firstData;
    auto field = [&](std::string_view name, std::string_view value) {
      if (name == "id") {
        if (value.find('\0') == std::string_view::npos) eventID_ = std::string(value);
        hasField = true;
      } else if (name == "data") {
        if (dataLines == 0) {
          firstData = value;
        } else {
          if (dataLines == 1) data.assign(firstData);
          data += '\n';
          data.append(value);
        }
        ++dataLines;
        hasField = true;
      } else if (name == "event") {
        ev.Event = std::string(value);
        hasField = true;
      } else if (name == "retry") {
        int64_t retry = 0;
        if (ParseRetry(value, retry)) {
          ev.Retry = retry;
          hasField = true;
        }
      }
    };
    // The block's last line, where the splitter found it, is taken without being searched again.
    if (!sawCR_ && lastLine <= text.size()) {
      EachField(text.substr(0, lastLine), field, true);
      FieldOfLine(text.substr(lastLine), field);
    } else {
      EachField(text, field, !sawCR_);
    }
    // A large block's room in the read buffer goes before the event is decoded: its data is copied out first.
    if (dataLines == 1 && readBufferTrims()) {
      data.assign(firstData);
      dataLines = 2;
    }
    trimReadBuffer();
    if (!hasField || (dataLines == 0 && dataRequired_)) continue;
    ev.ID = eventID_;
    data_ = dataLines == 1 ? firstData : std::string_view(data);
    dataInEvent_ = dataLines != 1;
    if (!sentinel_.empty() && data_ == sentinel_) {
      finished_.store(true);
      release();
      return false;
    }

    const std::string_view name = ev.Event ? std::string_view(*ev.Event) : std::string_view();
    std::string_view encoding = eventType_.GetEventEncoding != nullptr ? eventType_.GetEventEncoding(name) : "auto";
    if (encoding == "auto") encoding = json::Valid(data_) ? "application/json" : "string";
    // Empty data is left out of the object whatever the encoding.
    if (!data_.empty() && encoding == "string") {
      data = json::QuoteString(data_);
      data_ = data;
      dataInEvent_ = true;
    }
    return true;
  }
}

std::optional<utils::Value> EventStream::decodeCompactEvent() {
  const std::string& data = event_.Data;
  if (!compactData_ || data.empty() || !EscapesNothing(data)) return std::nullopt;
  object_.clear();
  size_t at = 0;
  (void)AppendServerEventWith(object_, event_, [&at](std::string& o, std::string_view d) -> Result<void> {
    at = o.size();
    o.append(d);
    return {};
  });
  // As the descriptor decoder reads an object.
  auto doc = json::Document::ParseView(object_, {.deferArraysFrom = utils::kDeferArraysFrom});
  if (!doc) return std::nullopt;
  const json::Node& root = doc->root();
  // The data is one value, all of its text, and already in the compact form.
  const json::Node* value = root.Find("data");
  if (value == nullptr || value->raw().data() != object_.data() + at || value->raw().size() != data.size() ||
      !TightNode(root, object_)) {
    // A server that spaces its JSON out does so in every event: the rest of the stream is not parsed twice.
    compactData_ = false;
    return std::nullopt;
  }
  utils::Value v;
  if (!utils::UnmarshalJSONNode(root, v, *unmarshaller_.target<DescriptorDecoder>()->type, {}, true)) {
    return std::nullopt;
  }
  return v;
}

Result<utils::Value> EventStream::decodeEvent() {
  // The decoders read the event's data from the event.
  if (!dataInEvent_) {
    event_.Data.assign(data_);
    dataInEvent_ = true;
  }
  // Data that compacting would leave as it is goes into the object as it came, once.
  if (decoderParses_) {
    if (std::optional<utils::Value> v = decodeCompactEvent()) return std::move(*v);
  }
  // The data is checked by decoding the object that holds it, where the decoder parses all of it. Where that cannot
  // stand for the check (the data is not plainly one value, or decoding fails), the object is written again with the
  // data checked first, so a failure is the same as with the check made up front.
  object_.clear();
  const bool unchecked = decoderParses_ && AppendServerEventUnchecked(object_, event_);
  std::optional<Result<utils::Value>> decoded;
  if (unchecked) {
    decoded = unmarshaller_(object_);
    if (*decoded) return std::move(*decoded);
  }
  object_.clear();
  if (Result<void> checked = AppendServerEvent(object_, event_); !checked) return Fail(checked.error());
  // A valid data compacts to the same object, so its decoding failure stands.
  if (decoded) return std::move(*decoded);
  return unmarshaller_(object_);
}

bool EventStream::Next() { return NextUndecoded() && DecodeCurrent(); }

bool EventStream::NextUndecoded() {
  // What the event before left in the buffers goes first (Next has given it back already).
  trimEventBuffers();
  return nextEvent();
}

const utils::TypeDesc* EventStream::DecodedType() const {
  const DescriptorDecoder* decoder = unmarshaller_.target<DescriptorDecoder>();
  return decoder != nullptr ? decoder->type : nullptr;
}

std::span<const utils::TextMember> EventStream::EventMembers() {
  // The members AppendServerEvent writes, in its order.
  const ServerEvent& ev = event_;
  size_t n = 0;
  if (ev.ID) {
    idText_.clear();
    json::AppendString(idText_, *ev.ID);
    members_[n++] = {"id", idText_};
  }
  if (ev.Event) {
    // A stream mostly names its events alike: the name's text is kept from the event before.
    if (!eventTextMade_ || *ev.Event != eventName_) {
      eventName_ = *ev.Event;
      eventText_.clear();
      json::AppendString(eventText_, eventName_);
      eventTextMade_ = true;
    }
    members_[n++] = {"event", eventText_};
  }
  if (!data_.empty()) members_[n++] = {"data", data_};
  if (ev.Retry) {
    retryText_.clear();
    json::AppendInt(retryText_, *ev.Retry);
    members_[n++] = {"retry", retryText_};
  }
  return {members_, n};
}

bool EventStream::DecodeCurrent() {
  Result<utils::Value> decoded = decodeEvent();
  // The text of a large event goes before the caller prints the decoded one.
  trimEventBuffers();
  if (!decoded) {
    fail(decoded.error());
    return false;
  }
  val_ = std::move(*decoded);
  return true;
}

Result<void> EventStream::Close() {
  finished_.store(true);
  Result<void> r = body_->Close();
  release();
  return r;
}

EventStream::Option WithCancel(std::function<void()> cancel) {
  return [cancel = std::move(cancel)](EventStream& s) {
    if (cancel) s.setCancel(cancel);
  };
}

EventStream::Option WithBlockLimitForTest(size_t limit) {
  return [limit](EventStream& s) { s.setBlockLimit(limit); };
}

std::shared_ptr<EventStream> NewEventStream(const http::Context* ctx, std::shared_ptr<http::Body> body,
                                            Unmarshaller unmarshaller, std::string sentinel, EventType eventType,
                                            std::initializer_list<EventStream::Option> options) {
  if (!body) body = http::MemoryBody("");
  auto s = std::make_shared<EventStream>(ctx ? *ctx : http::Context::Background(), std::move(body),
                                         std::move(unmarshaller), std::move(sentinel), std::move(eventType));
  for (const EventStream::Option& opt : options) opt(*s);
  return s;
}

}  // namespace vorn::sdk::types::stream
