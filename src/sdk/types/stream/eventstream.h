// A pull reader of server-sent events over a response body: cuts the bytes into event blocks as
// they arrive, parses each block's fields and hands a small JSON object per event to a decoder.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/transcode.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::types::stream {

// One parsed event.
struct ServerEvent {
  std::optional<std::string> ID;
  std::optional<std::string> Event;
  std::string Data;  // raw JSON text; empty leaves "data" out of the object
  std::optional<int64_t> Retry;
};

// Appends the JSON object of an event: "id", "event", "data" (unquoted JSON), "retry", absent members
// left out. Fails when Data is not valid JSON; out is unspecified after an error.
Result<void> AppendServerEvent(std::string& out, const ServerEvent& ev);

// What an event type may say about its data: "application/json", "string" or "auto", by event
// name (empty when the block had no event line), as text that lives as long as the program. A type
// without it is decided by parsing.
struct EventType {
  std::string_view (*GetEventEncoding)(std::string_view eventName) = nullptr;
};

// Decodes the bytes of one event object into an event value.
using Unmarshaller = std::function<Result<utils::Value>(std::string_view eventObject)>;

// The unmarshaller of an event type described by a table: a fresh value of type, decoded from the
// object as a response body is.
Unmarshaller DescriptorUnmarshaller(const utils::TypeDesc& type);

// The largest event block the reader buffers.
inline constexpr size_t kMaxBlockSize = size_t{1} << 30;

// Finds event blocks in a growing buffer. Remembers how far it has searched, so each byte is
// examined a bounded number of times however the input is chunked.
// The first CR or LF at or after pos; npos when none. A text known to hold no CR (noCR) is searched for LF alone.
size_t LineEnd(std::string_view text, size_t pos, bool noCR = false);

// Calls field(name, value) for each field line of an event block's text, in order, as a stream's reader takes them:
// empty lines and comments passed over, a line without a colon a field of that name with no value, one leading space
// of a value dropped.
// noCR: the text is known to hold no CR.
// The field of one line of an event block, as EachField takes it.
template <typename F>
void FieldOfLine(std::string_view line, F&& field) {
  if (line.empty() || line.front() == ':') return;
  std::string_view name = line;
  std::string_view value;
  if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    name = line.substr(0, colon);
    value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
  }
  field(name, value);
}

template <typename F>
void EachField(std::string_view text, F&& field, bool noCR = false) {
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t eol = LineEnd(text, pos, noCR);
    const std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    if (eol == std::string_view::npos) {
      pos = text.size() + 1;
    } else {
      pos = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);
    }
    FieldOfLine(line, field);
  }
}

class BoundarySplitter {
 public:
  struct Cut {
    size_t consume;    // bytes of data to drop from the front
    size_t blockSize;  // the block is data[0, blockSize)
    // Where the block's last line begins, when the search found it (the line then holds no line break); npos when
    // it is not known.
    size_t lastLine = std::string_view::npos;
  };
  // data: the unread bytes; atEOF: no more will come. nullopt asks for more input (or, at end of
  // input with no data, means there is no block).
  std::optional<Cut> Split(std::string_view data, bool atEOF);
  // The data given to Split holds no CR (the reader has seen none): line breaks are LFs alone.
  void SetNoCR(bool noCR) { noCR_ = noCR; }

 private:
  size_t searched_ = 0;
  bool noCR_ = false;
  // Just past the last LF the search has found before a boundary, while it has searched from the block's start at
  // LFs alone; npos once it has not.
  size_t lastLine_ = 0;
};

class EventStream {
 public:
  using Option = std::function<void(EventStream&)>;

  EventStream(http::Context ctx, std::shared_ptr<http::Body> body, Unmarshaller unmarshaller, std::string sentinel,
              EventType eventType);
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  ~EventStream() = default;

  // True when a new event is available through Value; false once the stream has ended, failed or
  // been closed.
  bool Next();
  // The last event decoded; absent before the first.
  const utils::Value& Value() const { return val_; }

  // Next in two steps, for a printer that may write an event from its text without decoding it: NextUndecoded
  // cuts the next event and answers as Next would, except that the event is not decoded (Value keeps the one
  // before); DecodeCurrent then decodes it as Next would have, false (Err set) when that fails. EventMembers are
  // the members of the current event's object as the descriptor decoder reads it, in its order, its data as it
  // came; DecodedType the type of that decoder, nullptr when the events are decoded otherwise (EventMembers then
  // stand for nothing).
  bool NextUndecoded();
  bool DecodeCurrent();
  std::span<const utils::TextMember> EventMembers();
  const utils::TypeDesc* DecodedType() const;
  // The error that ended the stream; empty after a clean end.
  Error Err() const { return err_; }
  // Closes the body and releases the call's time limit.
  Result<void> Close();

  // Option targets.
  void setCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  void setBlockLimit(size_t limit) { limit_ = limit; }
  // Called before each read of the body, which may wait for the network: a printer writes out what it holds
  // there, so every event handed out so far reaches its reader before the stream waits for the next. A false
  // answer (the printer can write no more) ends the stream there without reading, as a close does.
  void setBeforeRead(std::function<bool()> beforeRead) { beforeRead_ = std::move(beforeRead); }

 private:
  // Finds the next block; it stays in buf_ until the following call. False at end of input, on a read error
  // (err_ set then), or when the before-read hook answers false.
  // lastLine: where the block's last line begins, npos when not known (BoundarySplitter::Cut).
  bool nextBlock(std::string_view& block, size_t& lastLine);
  // Cuts and parses the next event into event_; false once the stream has ended, failed or met its sentinel.
  bool nextEvent();
  // Decodes event_ through object_.
  Result<utils::Value> decodeEvent();
  // The decoding of event_ when its data goes into object_ as it came, already compact and plainly one value;
  // nothing when it is not so, or the decoding fails (decodeEvent then makes it as before, failure included).
  std::optional<utils::Value> decodeCompactEvent();
  // Give back what a large event made the buffers grow to, as soon as they are no longer in use: the read buffer
  // once the block is parsed, the event's text and object once it is decoded.
  void trimReadBuffer();
  bool readBufferTrims() const;
  void trimEventBuffers();
  void release();
  void fail(Error err);

  http::Context ctx_;
  std::shared_ptr<http::Body> body_;
  Unmarshaller unmarshaller_;
  std::string sentinel_;
  EventType eventType_;
  bool decoderParses_ = false;  // the unmarshaller parses the whole object, so it checks the data too
  bool compactData_ = true;     // the data has come in the compact form (decodeCompactEvent) so far
  std::function<void()> cancel_;
  std::function<bool()> beforeRead_;
  std::once_flag releaseOnce_;
  bool dataRequired_ = true;
  std::atomic<bool> finished_{false};
  bool first_ = true;
  Error err_;
  utils::Value val_;
  std::optional<std::string> eventID_;
  ServerEvent event_;   // the current event; its buffers serve the next one unless they grew large
  // The current event's data: event_.Data when dataInEvent_, else a single data line where it lies in buf_ (copied
  // into event_.Data when the event is decoded).
  std::string_view data_;
  bool dataInEvent_ = true;
  std::string object_;  // the current event's object, likewise
  // EventMembers: the members, and the texts of the id, the event name and the retry.
  utils::TextMember members_[4];
  std::string idText_;
  std::string eventText_;
  std::string eventName_;  // the name eventText_ quotes, once eventTextMade_
  bool eventTextMade_ = false;
  std::string retryText_;

  BoundarySplitter splitter_;
  std::string buf_;  // buf_[start_, end_) is unread; bytes from end_ on are room for the next read
  size_t start_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool sawCR_ = false;  // a CR has been read: until then line breaks are looked for as LFs alone
  size_t limit_ = kMaxBlockSize;
};

// Stores the cancel function of the call's time limit in the stream (none leaves it unset).
EventStream::Option WithCancel(std::function<void()> cancel);
// Lowers the block size cap (the default is kMaxBlockSize): a test instrument, so that the cap can be met without
// buffering a block of that size.
EventStream::Option WithBlockLimitForTest(size_t limit);

std::shared_ptr<EventStream> NewEventStream(const http::Context* ctx, std::shared_ptr<http::Body> body,
                                            Unmarshaller unmarshaller, std::string sentinel, EventType eventType,
                                            std::initializer_list<EventStream::Option> options = {});

}  // namespace vorn::sdk::types::stream
