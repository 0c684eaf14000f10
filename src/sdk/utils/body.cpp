// Request body serialisation: JSON through the model codec, multipart form data with file,
// value and JSON parts, URL-encoded forms, and raw bytes or streams.
#include "sdk/utils/body.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "http/http.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/tags.h"

namespace vorn::sdk::utils {

using internal::ForEachMember;
using internal::See;
using internal::Seen;
using internal::Shape;

// Draws 30 random bytes and writes each as two hex digits, high half first, so a byte 0xA7 becomes
// "a7" and the boundary is 60 characters long. Hex digits need no quoting, and
// serializeContentType puts the boundary into the Content-Type header bare.
std::string RandomBoundary() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  out.reserve(60);
  for (int i = 0; i < 30; ++i) {
    auto b = static_cast<unsigned>(rd() & 0xFF);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// Puts a backslash before each backslash and double quote, so that a"b becomes a\"b and cannot end
// the quoted header parameter early. Line breaks pass through unchanged; FilePart checks the file
// name for those itself.
std::string EscapeQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// ---- Media types by extension -------------------------------------------------------------

namespace {

// Built on the first call and shared from then on; initialisation of a function's static is
// thread-safe, and later calls read it without a lock. Keys are lower case and start with the dot,
// the form MediaTypeByFileName looks up.
const std::unordered_map<std::string, std::string>& ExtensionTable() {
  static const std::unordered_map<std::string, std::string> table = [] {
    std::unordered_map<std::string, std::string> t;
    // The system's list first; the built-in entries below take precedence over it.
    for (const char* path : {"/etc/mime.types", "/etc/apache2/mime.types", "/etc/httpd/conf/mime.types"}) {
      // A list that does not exist leaves the stream failed, so the loop below runs zero times and
      // the next path is tried.
      std::ifstream in(path);
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string type;
        // A line holds a type and then its extensions: "image/png png" gives ".png" the type
        // image/png. A type with no extensions after it adds nothing.
        words >> type;
        std::string ext;
        while (words >> ext) {
          // A word that starts with # turns the rest of the line into a comment.
          if (!ext.empty() && ext[0] == '#') break;
          // emplace keeps an entry that is already there, so for an extension listed twice the
          // first line read wins, across the files as well as within one.
          t.emplace("." + ToLowerASCII(ext), type);
        }
      }
    }
    const std::pair<const char*, const char*> builtin[] = {
        {".avif", "image/avif"},
        {".css", "text/css; charset=utf-8"},
        {".gif", "image/gif"},
        {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".pdf", "application/pdf"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".xls", "application/vnd.ms-excel"},
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".ppt", "application/vnd.ms-powerpoint"},
        {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {".odt", "application/vnd.oasis.opendocument.text"},
        {".rtf", "application/rtf"},
        {".tif", "image/tiff"},
        {".tiff", "image/tiff"},
        {".bmp", "image/bmp"},
        {".heic", "image/heic"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".wasm", "application/wasm"},
        {".webp", "image/webp"},
        {".xml", "text/xml; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".csv", "text/csv; charset=utf-8"},
        {".md", "text/markdown; charset=utf-8"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".zip", "application/zip"},
    };
    // Assignment, unlike the emplace above, replaces what a system list said, so these extensions
    // get the same type on every machine.
    for (const auto& [ext, type] : builtin) t[ext] = type;
    return t;
  }();
  return table;
}

}  // namespace

// Looks up the last extension without regard to ASCII case: "report.PDF" is found as ".pdf", and
// "a.tar.gz" is looked up as ".gz". An unknown extension or none gives application/octet-stream.
std::string MediaTypeByFileName(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.rfind('/');
  // A dot before the last slash belongs to a directory: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const auto& table = ExtensionTable();
  auto it = table.find(ToLowerASCII(fileName.substr(dot)));
  return it == table.end() ? "application/octet-stream" : it->second;
}

// ---- Multipart ----------------------------------------------------------------------------

namespace {

// A multipart body under construction: parts framed by the boundary, closed exactly once. Its bytes are text
// runs and, when files are streamed, whole files or pipes between them; without streaming, a file is read into the
// text.
class MultipartWriter {
 public:
  // The list of segments starts with one empty text run, because text() takes the last segment and
  // needs one to be there.
  explicit MultipartWriter(std::string boundary) : boundary_(std::move(boundary)) { segments_.emplace_back(); }

  // Adds a plain field with no Content-Type line. The content goes into the body text and, as a
  // copy, into the part's record.
  void ValuePart(std::string_view name, std::string_view content) {
    Begin();
    std::string disposition = "form-data; name=\"" + EscapeQuotes(name) + "\"";
    text() += "Content-Disposition: " + disposition + "\r\n\r\n";
    text() += content;
    parts_.push_back({std::move(disposition), {}, std::string(content), static_cast<int64_t>(content.size())});
  }
  // The content is bytes, or (content null) the file on disk, or (both null) the stream.
  Result<void> FilePart(std::string_view name, std::string_view fileName, std::string_view mediaType,
                        const std::string* content, const std::shared_ptr<const FileContent>& file,
                        const std::shared_ptr<ByteStream>& stream) {
    // Begin must come first: it ends the part before and writes the boundary line that this part's
    // headers follow.
    Begin();
    std::string disposition =
        "form-data; name=\"" + EscapeQuotes(name) + "\"; filename=\"" + EscapeQuotes(fileName) + "\"";
    text() += "Content-Disposition: " + disposition + "\r\n";
    text() += "Content-Type: " + std::string(mediaType) + "\r\n\r\n";
    // The size stays -1 for a stream that is not a file, whose length is not known before it has
    // been read.
    int64_t size = -1;
    if (content != nullptr) {
      size = static_cast<int64_t>(content->size());
    } else if (file) {
      size = file->Size();
    }
    parts_.push_back({std::move(disposition), std::string(mediaType), {}, size});
    if (content != nullptr) {
      text() += *content;
    } else if (!file) {
      // The stream becomes a segment of its own, and an empty text run follows it to take the next
      // part's frame. The last segment is thus a text run at all times, as text() requires.
      segments_.push_back({{}, nullptr, stream});
      segments_.emplace_back();
    } else {
      // Same layout as for a stream. The file is kept as a file, so that MultipartBody can count
      // its size and read it by position.
      segments_.push_back({{}, file});
      segments_.emplace_back();
    }
    return {};
  }
  // Writes the closing boundary line, with its two trailing dashes. A second call does nothing,
  // since a repeated closing line would become stray bytes after the end of the body.
  void Close() {
    if (closed_) return;
    closed_ = true;
    text() += "\r\n--" + boundary_ + "--\r\n";
  }
  const std::string& boundary() const { return boundary_; }
  // The whole body as text when no file is streamed.
  bool InMemory() const { return segments_.size() == 1; }
  // The reference points into the segment vector and may dangle once a segment is added, so it is
  // fetched anew for each append.
  std::string& text() { return segments_.back().text; }
  // Moves the segments and parts out, so it is the last step: nothing may be added to the writer
  // afterwards, and Close must have run before it.
  std::shared_ptr<MultipartBody> Body() {
    return std::make_shared<MultipartBody>(std::move(segments_), std::move(parts_));
  }

 private:
  void Begin() {
    // The line break before a boundary belongs to the boundary and not to the content above it, so
    // the first part has none. With boundary "b", two parts read: --b, part, line break, --b,
    // part, line break, --b--.
    text() += first_ ? "--" : "\r\n--";
    first_ = false;
    text() += boundary_ + "\r\n";
  }
  std::string boundary_;
  std::vector<MultipartBody::Segment> segments_;
  std::vector<MultipartBody::Part> parts_;
  bool first_ = true;
  bool closed_ = false;
};

// The cast is unchecked, so the value must be in the Stream state and hold a ByteStream; the
// callers here test the state first.
std::shared_ptr<ByteStream> StreamOf(const Value& v) { return std::static_pointer_cast<ByteStream>(v.asStream().ptr); }

// The file behind a stream value, when it is one.
std::shared_ptr<const FileContent> FileOf(const Value& v) {
  // Null for any other stream, such as a pipe. The answer decides whether the length is known
  // ahead and whether the body can be sent again.
  return std::dynamic_pointer_cast<const FileContent>(StreamOf(v));
}

// Turns a record into one file part: the member tagged as content gives the bytes or the stream,
// and a member with a tag name gives the file name. Anything but a record is refused.
Result<void> FilePart(MultipartWriter& w, std::string_view partName, const TypeDesc& type, const Value& value) {
  Value scratch;
  Seen file = See(type, value, scratch);
  if (file.shape != Shape::Record || file.type->kind != Kind::Record) {
    return Fail(Errorf("invalid type %s for multipart/form-data file", GoTypeName(type)));
  }
  // The content is bytes held here, or a stream (a file on disk, a pipe) read as the body is.
  std::optional<std::string> content;
  // content doubles as the mark that a content member was found: it is unset when there was none
  // and an empty string when the bytes come from stream. onDisk is set only along with stream,
  // when that stream is a file.
  std::shared_ptr<const FileContent> onDisk;
  std::shared_ptr<ByteStream> stream;
  std::string fileName;
  ForEachMember(*file.type, *file.value, [&](const ResolvedField& field, const Value& v) {
    multipartFormTag tag = parseMultipartFormTag(field);
    if (tag.Content) {
      const TypeDesc* t = Deref(field.type);
      // A content member replaces what an earlier one set, so a stream from before must not stay
      // beside new bytes.
      onDisk.reset();
      stream.reset();
      if (t->kind != Kind::Bytes && t->kind != Kind::ByteStream) return;
      if (v.state() == Value::State::Stream && (stream = StreamOf(v))) {
        onDisk = FileOf(v);
        // Only marks the content as present, so that the check after the loop passes; the bytes
        // themselves are read from the stream later.
        content = std::string();
      } else if (t->kind == Kind::Bytes) {
        // A byte member that holds no text counts as an empty file, not as a missing one.
        content = v.state() == Value::State::Text ? v.asText() : std::string();
      } else if (v.state() != Value::State::Stream) {
        // A stream member that holds no stream value at all has no content, and the part is
        // refused below.
        content.reset();
      } else {
        content = std::string();  // a stream value without a stream: no bytes
      }
    } else if (!tag.Name.empty()) {
      fileName = v.state() == Value::State::Text ? v.asText() : std::string();
    }
  });
  // Empty content is accepted, but a missing content member or an empty file name is an error.
  if (fileName.empty() || !content) return Fail(NewError("invalid multipart/form-data file"));
  // The name goes into the part's header: a line break in it would add headers or parts of its own.
  if (!http::ValidHeaderValue(fileName)) return Fail(MakeError<HeaderValueError>("Content-Disposition"));
  if (!stream) return w.FilePart(partName, fileName, MediaTypeByFileName(fileName), &*content, nullptr, nullptr);
  // onDisk is null for a pipe. The writer then keeps the stream itself; for a file it keeps onDisk
  // and leaves the stream aside.
  return w.FilePart(partName, fileName, MediaTypeByFileName(fileName), nullptr, onDisk, stream);
}

// The value a multipart or form field carries after the optional-nullable rule; none to skip it.
// A null that goes out as JSON keeps the optional-nullable itself.
std::optional<std::pair<const TypeDesc*, const Value*>> FieldValue(const ResolvedField& field, const Value& v,
                                                                   bool json) {
  // A nil value is skipped at once, except in an optional-nullable field, where absent and null
  // still have to be told apart below. The pair returned points at v itself, so it is good only as
  // long as v is.
  if (isNil(*field.type, v) && field.type->kind != Kind::OptionalNullable) return std::nullopt;
  const TypeDesc* type = Deref(field.type);
  if (type->kind == Kind::OptionalNullable) {
    if (v.absent()) return std::nullopt;
    if (v.isNull()) {
      if (!json) return std::nullopt;
      // The type is left as the optional-nullable here, so that the JSON encoder is given the null
      // together with the type that allows it.
      return std::make_pair(type, &v);
    }
    // Past the null check the field is treated as its element type, or as any value when no
    // element type is declared.
    const TypeDesc* elem = Deref(type->elem != nullptr ? type->elem : &kAny);
    if (isNil(*elem, v)) return std::nullopt;
    return std::make_pair(elem, &v);
  }
  return std::make_pair(type, &v);
}

}  // namespace

namespace {

Result<void> EncodeMultipart(MultipartWriter& w, const Value& value, const TypeDesc& type) {
  Value scratch;
  Seen record = See(type, value, scratch);
  Result<void> result;
  if (record.shape == Shape::Record) {
    ForEachMember(*record.type, *record.value, [&](const ResolvedField& field, const Value& v) {
      // The callback cannot stop the walk, so after a failure the members that remain are passed
      // over and the first error is the one returned.
      if (!result) return;
      multipartFormTag tag = parseMultipartFormTag(field);
      auto fv = FieldValue(field, v, tag.JSON);
      if (!fv) return;
      auto [ftype, fval] = *fv;
      Value fieldScratch;
      Seen s = See(*ftype, *fval, fieldScratch);
      if (tag.File) {
        if (s.shape == Shape::List) {
          const TypeDesc& elem = internal::ElemType(*s.type);
          // A list of files becomes one part for each item, all under the same name; an empty list
          // adds no part.
          for (const Value& item : s.value->asList()) {
            result = FilePart(w, tag.Name, elem, item);
            if (!result) return;
          }
        } else {
          result = FilePart(w, tag.Name, *ftype, *fval);
        }
      } else if (tag.JSON) {
        auto json = MarshalJSON(*fval, *ftype, field.tag, true);
        if (!json) {
          result = Fail(json.error());
          return;
        }
        w.ValuePart(tag.Name, *json);
      } else if (s.shape == Shape::List) {
        // Each text made from the list becomes a part of its own under the field's name, rather
        // than one part for the whole list.
        for (const std::string& text : parseDelimitedArray(true, *s.type, *s.value, ",")) w.ValuePart(tag.Name, text);
      } else {
        w.ValuePart(tag.Name, s.shape == Shape::Absent ? std::string() : internal::TextOf(s));
      }
    });
  }
  // Runs after a failure too; the caller then drops the writer along with its unfinished text.
  w.Close();
  return result;
}

}  // namespace

MultipartBody::MultipartBody(std::vector<Segment> segments, std::vector<Part> parts)
    : segments_(std::move(segments)), parts_(std::move(parts)) {
  // The length is the sum over the segments: text of 120 bytes, a file of 1000 and text of 30 make
  // 1150. One stream makes the total unknown, and the loop stops at -1 so that later segments are
  // not added to it.
  for (const Segment& s : segments_) {
    if (s.file) {
      length_ += s.file->Size();
    } else if (s.stream) {
      length_ = -1;
      break;
    } else {
      length_ += static_cast<int64_t>(s.text.size());
    }
  }
}

// Serves one segment per call at most, so a result shorter than n does not mean the end. Used-up
// and empty segments are stepped over inside the loop, since a result of 0 would be taken for the
// end of the body.
Result<size_t> MultipartBody::Read(char* buf, size_t n) {
  while (segment_ < segments_.size() && n > 0) {
    const Segment& s = segments_[segment_];
    if (s.stream) {
      auto got = s.stream->Read(buf, n);
      if (!got) return got;
      // No bytes from a stream means that it has ended, and reading goes on with the segment after
      // it. offset_ is not used for streams and is still 0 here.
      if (*got > 0) return got;
      ++segment_;
      continue;
    }
    const int64_t size = s.file ? s.file->Size() : static_cast<int64_t>(s.text.size());
    if (offset_ >= size) {
      ++segment_;
      offset_ = 0;
      continue;
    }
    size_t k = 0;
    if (s.file) {
      auto got = s.file->ReadAt(buf, n, offset_);
      if (!got) return got;
      k = *got;
    } else {
      // The smaller of the room and the rest of the run: with n 4096, a run of 120 bytes and
      // offset 100, 20 bytes are copied.
      k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size - offset_));
      std::memcpy(buf, s.text.data() + offset_, k);
    }
    offset_ += static_cast<int64_t>(k);
    return k;
  }
  return size_t{0};
}

// Answers for the segment the next Read would take from, without moving the position: the stream's
// own answer when a stream is next, -1 when text or file bytes are waiting or nothing is left.
// Only the segment being read starts at offset_; those after it start at 0.
int MultipartBody::WaitFd() const {
  int64_t offset = offset_;
  for (size_t i = segment_; i < segments_.size(); ++i, offset = 0) {
    const Segment& s = segments_[i];
    if (s.stream) return s.stream->WaitFd();
    // A run that is used up is passed over, as Read passes over it.
    const int64_t size = s.file ? s.file->Size() : static_cast<int64_t>(s.text.size());
    if (offset < size) return -1;
  }
  return -1;
}

Result<void> MultipartBody::Rewind() {
  // One stream anywhere refuses the rewind, even if it has not been reached yet, and the position
  // is then left as it was. Text and files are read by offset, so for them setting the position
  // back is enough.
  for (const Segment& s : segments_) {
    if (s.stream) return Fail(NewError("a part of it was read from a pipe as it was sent"));
  }
  segment_ = 0;
  offset_ = 0;
  return {};
}

Result<void> MultipartBody::Close() {
  Result<void> result;
  for (const Segment& s : segments_) {
    if (!s.stream) continue;
    // A failure does not keep the other streams from being closed; the first error is the one
    // reported.
    if (Result<void> r = s.stream->Close(); !r && result) result = r;
  }
  return result;
}

// ---- Forms --------------------------------------------------------------------------------

namespace {

// Handed to populateForm as the rule for naming members, so that nested fields are named by their
// form tag.
std::string FormMemberName(const ResolvedField& field) { return parseFormTag(field).Name; }

// Adds a value to the form according to its shape. fieldName is used for lists and for
// optional-nullable values; records and maps name their entries by tag or key.
Result<void> FormFieldInto(FormValues& form, std::string_view fieldName, const Value& value, const TypeDesc& type) {
  Value scratch;
  const TypeDesc* declared = Deref(&type);
  if (declared->kind == Kind::OptionalNullable) {
    Seen held = See(*declared, value, scratch);
    // Null is left out just like absent; the form gets no entry for either.
    if (held.shape == Shape::Absent || held.shape == Shape::Null) return {};
    // A record or map inside the optional-nullable is run through this function again under its
    // inner type and so is spread into entries of its own.
    if (held.shape == Shape::Record || held.shape == Shape::Map)
      return FormFieldInto(form, fieldName, *held.value, *held.type);
    form.Merge(populateForm(fieldName, false, *held.type, *held.value, ",", nullptr, nullptr, FormMemberName));
    return {};
  }
  Seen s = See(type, value, scratch);
  switch (s.shape) {
    case Shape::Record: {
      Result<void> result;
      ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
        if (!result) return;
        formTag tag = parseFormTag(field);
        auto fv = FieldValue(field, v, tag.JSON);
        if (!fv) return;
        auto [ftype, fval] = *fv;
        if (tag.JSON) {
          auto json = MarshalJSON(*fval, *ftype, field.tag, true);
          if (!json) {
            result = Fail(json.error());
            return;
          }
          form.Set(tag.Name, std::move(*json));
        } else if (tag.Style == "form") {
          form.Merge(populateForm(tag.Name, tag.Explode, *ftype, *fval, ",", nullptr, nullptr, FormMemberName));
        }
      });
      return result;
    }
    case Shape::Map:
      for (const auto& [key, item] : s.value->asMap()) form.Set(key, valToString(internal::ElemType(*s.type), item));
      return {};
    case Shape::List:
      for (const Value& item : s.value->asList()) form.Add(fieldName, valToString(internal::ElemType(*s.type), item));
      return {};
    // A single value with no record, map or list around it adds no entry and is not an error.
    default:
      return {};
  }
}

}  // namespace

Result<void> encodeFormData(std::string_view fieldName, std::string& out, const Value& value, const TypeDesc& type) {
  FormValues form;
  auto result = FormFieldInto(form, fieldName, value, type);
  if (!result) return result;
  // Appends to what out already holds, and only after the whole value went through, so a failure
  // leaves out untouched.
  out += form.Encode();
  return {};
}

// ---- Bodies -------------------------------------------------------------------------------

namespace {

// The reader sends the bytes from where the body keeps them: a large body is never held twice.
RequestBody InMemory(std::string bytes, std::string contentType) {
  RequestBody body;
  // The bytes must be in place before the reader is made, as the reader is built on the storage
  // they share.
  body.bytes = http::BodyBytes(std::move(bytes));
  body.reader = http::MemoryBody(body.bytes.shared());
  body.contentType = std::move(contentType);
  return body;
}

// A byte list that was never set is absent like a list; an empty one that exists is not.
bool Absent(const TypeDesc& type, const Value& value) {
  return isNil(type, value) || (Deref(&type)->kind == Kind::Bytes && value.absent());
}

}  // namespace

// Picks the encoding by media type in a fixed order: absent value, JSON, multipart, form, then
// raw. A stream is sent raw only when the media type is none of the first three kinds.
Result<RequestBody> serializeContentType(std::string_view fieldName, std::string_view mediaType, const Value& value,
                                         const TypeDesc& type, std::string_view tag, const BoundaryFunc& boundary) {
  std::string mt(mediaType);
  // Settled before any encoder runs: an absent value is the text null for JSON and an empty body
  // otherwise, with the media type as given. An absent multipart body therefore has no boundary.
  if (Absent(type, value)) return InMemory(IsJSONMediaType(mt) ? "null" : "", mt);
  if (IsJSONMediaType(mt)) {
    auto json = MarshalJSON(value, type, tag, true);
    if (!json) return Fail(json.error());
    return InMemory(std::move(*json), mt);
  }
  if (IsMultipartMediaType(mt)) {
    // Files go out from disk: the body in memory holds only the parts' frames and values.
    MultipartWriter w(boundary ? boundary() : RandomBoundary());
    if (Result<void> r = EncodeMultipart(w, value, type); !r) return Fail(r.error());
    std::string contentType = "multipart/form-data; boundary=" + w.boundary();
    // Without streamed files the whole body is one text run, and it is moved out rather than
    // copied.
    if (w.InMemory()) return InMemory(std::move(w.text()), std::move(contentType));
    RequestBody body;
    auto reader = w.Body();
    // The length has to be taken before the reader is moved into the body on the next line.
    body.length = reader->Length();
    body.reader = std::move(reader);
    body.contentType = std::move(contentType);
    return body;
  }
  if (IsFormMediaType(mt)) {
    std::string bytes;
    auto result = encodeFormData(fieldName, bytes, value, type);
    if (!result) return Fail(result.error());
    return InMemory(std::move(bytes), mt);
  }
  const TypeDesc* held = Deref(&type);
  if (value.state() == Value::State::Stream) {
    RequestBody body;
    body.reader = std::static_pointer_cast<http::Body>(value.asStream().ptr);
    body.contentType = mt;
    // A file read as it is sent: its length is known before the first byte goes out.
    if (std::shared_ptr<const FileContent> file = FileOf(value)) body.length = file->Size();
    return body;
  }
  if ((held->kind == Kind::Text || held->kind == Kind::Bytes || held->kind == Kind::TextEnum) &&
      (value.state() == Value::State::Text || value.absent())) {
    // Text goes out exactly as held, with no quoting or conversion.
    return InMemory(value.absent() ? std::string() : value.asText(), mt);
  }
  return Fail(Errorf("invalid request body type %s for mediaType %s", GoTypeName(type), mt));
}

namespace {

// Finds which value is the body and encodes it. An empty optional inside a successful result means
// that there is no body to send, which is not the same as a body of zero bytes.
Result<std::optional<RequestBody>> SerializeBody(const Value& value, const TypeDesc& type, bool nullable, bool optional,
                                                 std::string_view fieldName, std::string_view method,
                                                 std::string_view tag, const BoundaryFunc& boundary) {
  std::string mediaType(SerializationMethodMediaType(method).value_or(""));
  auto encode = [&](std::string_view mt, const Value& v, const TypeDesc& t,
                    std::string_view tg) -> Result<std::optional<RequestBody>> {
    auto body = serializeContentType(fieldName, mt, v, t, tg, boundary);
    if (!body) return Fail(body.error());
    return std::optional<RequestBody>(std::move(*body));
  };
  if (Absent(type, value)) {
    // Only an optional body that is not nullable may be dropped. In the other cases the absent
    // value is still encoded, for JSON as null.
    if (optional && !nullable) return std::optional<RequestBody>();
    return encode(mediaType, value, type, tag);
  }
  const TypeDesc* held = Deref(&type);
  if (held->kind != Kind::Record) return encode(mediaType, value, *held, tag);
  const ResolvedType& rt = Resolve(*held);
  int index = rt.FieldIndex(fieldName);
  if (index >= 0) {
    // One index serves both the resolved fields and the value's slots, so the two must be in the
    // same order.
    const ResolvedField& field = rt.fields[static_cast<size_t>(index)];
    // When the named field has a request tag, that field alone is the body, under the tag's media
    // type and not the method's. Without the tag the whole record is encoded.
    if (auto requestTag = getRequestTag(field)) {
      const Value& body = value.slot(static_cast<size_t>(index));
      // The same rule as for the whole value, now applied to the field: an absent optional body
      // that is not nullable is left out.
      if (Absent(*field.type, body) && optional && !nullable) return std::optional<RequestBody>();
      return encode(requestTag->MediaType, body, *field.type, field.tag);
    }
  }
  return encode(mediaType, value, type, tag);
}

}  // namespace

Result<RequestBody> SerializeRequestBody(const http::Context& /*ctx*/, const Value& value, const TypeDesc& type,
                                         bool nullable, bool optional, std::string_view fieldName,
                                         std::string_view method, std::string_view tag, const BoundaryFunc& boundary) {
  auto body = SerializeBody(value, type, nullable, optional, fieldName, method, tag, boundary);
  if (!body) return Fail(Errorf("error serializing request body: %w", body.error()));
  // A body without a reader counts as none, as can come from a stream value that holds no stream.
  if (*body && (*body)->reader) return std::move(**body);
  // The caller sees success with a default RequestBody when an optional body is missing; for a
  // required one it is an error.
  if (optional) return RequestBody{};
  return Fail(NewError("request body is required"));
}

}  // namespace vorn::sdk::utils
