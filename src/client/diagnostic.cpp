// The debug and dry-run clients. Both show only redacted copies; the debug client hands on the bytes it read so
// that the exchange goes on unchanged, and the dry-run client never touches the network (nor loads the transport).
#include "client/diagnostic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/filecontent.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/streams.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "client/redact.h"
#include "json/keys.h"
#include "sdk/utils/body.h"
#include "sdk/utils/call.h"
#include "sdk/utils/tags.h"

namespace vorn::client {

namespace {

constexpr size_t kDebugPreviewLimit = 4096;
constexpr std::string_view kDryRunTokenBody = R"({"access_token":"[DRY-RUN]","token_type":"Bearer","expires_in":3600})";

// The log shows answers of the gateway: on a terminal their control characters are escaped, not run; JSON text as
// JSON escapes, so that the screen still shows JSON.
void Write(std::ostream* out, std::string_view text, bool json = false) {
  if (out == nullptr) return;
  if (IsInteractiveTTY(*out)) {
    const std::string shown = json ? utf8::EscapeControlsInJSON(text) : utf8::EscapeControls(text);
    out->write(shown.data(), static_cast<std::streamsize>(shown.size()));
    return;
  }
  out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every line of text after label, the line's own in a run of many (a bulk run's "[line 17] "); text as it is for
// none.
std::string Labelled(std::string_view label, std::string_view text) {
  if (label.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + label.size());
  bool lineStart = true;
  for (char c : text) {
    if (lineStart) out += label;
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

bool HasBody(const http::Request& req) { return req.body != nullptr || req.bodyBytes.has_value(); }

// The model types of the bodies of an exchange, so that previews mask what the model marks secret.
const sdk::utils::TypeDesc* RequestModel(const http::Request& req) {
  return req.operation != nullptr ? sdk::utils::RequestBodyType(*req.operation) : nullptr;
}
const sdk::utils::TypeDesc* AnswerModel(const http::Response& res, const http::Request& req) {
  if (req.operation == nullptr) return nullptr;
  return sdk::utils::AnswerBodyType(*req.operation, res.statusCode, res.header.Get("Content-Type"));
}

// The preview of a body sent as it is read: a file by its size, a pipe as of a size not known yet, a multipart body
// from its list of parts. Reading it to show it would hold every file in memory, never end on an endless pipe, and
// use up the body the request still has to send.
std::optional<BodyPreview> StreamedPreview(const http::Request& req) {
  if (req.bodyBytes) return std::nullopt;
  if (const auto* file = dynamic_cast<const FileContent*>(req.body.get())) {
    return BodyPreview::Text(Format("<bytes:%d>", file->Size()));
  }
  if (dynamic_cast<const PipeContent*>(req.body.get()) != nullptr)
    return BodyPreview::Text(std::string(kUnknownSizePreview));
  const auto* multipart = dynamic_cast<const sdk::utils::MultipartBody*>(req.body.get());
  if (multipart == nullptr || req.bodyBytes) return std::nullopt;
  std::vector<PartPreview> parts;
  parts.reserve(multipart->Parts().size());
  for (const sdk::utils::MultipartBody::Part& p : multipart->Parts()) {
    parts.push_back({p.disposition, p.contentType, p.content, p.size});
  }
  return BodyPreview::Text(PreviewParts(parts));
}

// The bytes of a request body for display. An in-memory body is taken as it is; a streamed one is read and
// replaced by a copy, so the request can still be sent.
RestoredBody TakeRequestBody(http::Request& req) {
  if (req.bodyBytes) return RestoredBody{*req.bodyBytes, req.body, {}};
  RestoredBody r = readAndRestoreBody(req.body);
  req.body = r.replacement;
  return r;
}

// The bytes a failed read got, then the read's own error: the reader after the log fails as it would have without
// it, instead of taking a cut answer for a whole one.
class FailingAfter final : public http::Body {
 public:
  FailingAfter(std::shared_ptr<const std::string> bytes, Error err) : bytes_(std::move(bytes)), err_(std::move(err)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ == bytes_->size()) return Fail(err_);
    size_t k = std::min(n, bytes_->size() - pos_);
    std::memcpy(buf, bytes_->data() + pos_, k);
    pos_ += k;
    return k;
  }
  Result<void> Close() override { return {}; }

 private:
  std::shared_ptr<const std::string> bytes_;
  Error err_;
  size_t pos_ = 0;
};

void AppendPreviewJSON(std::string& out, const BodyPreview& p, const json::Drain& drain) {
  switch (p.kind) {
    case BodyPreview::Kind::None:
      out += "null";
      return;
    case BodyPreview::Kind::Text:
      json::AppendString(out, p.text, json::WriteOptions{.escapeHTML = false});
      return;
    case BodyPreview::Kind::JSON:
      AppendJSONPreview(out, p, "", std::string::npos, drain);
      return;
  }
}

// The preview line of a dry run; a long body goes to drain as it is written, and the rest of the line is returned.
std::string DryRunPreviewJSON(const http::Request& req, const std::string& url, const http::Header& headers,
                              const BodyPreview& body, const json::Drain& drain) {
  const json::WriteOptions raw{.escapeHTML = false};
  std::string out = R"({"dry_run":true,"request":{"method":)";
  json::AppendString(out, req.method, raw);
  out += R"(,"url":)";
  json::AppendString(out, url, raw);
  out += R"(,"headers":{)";
  std::vector<std::pair<std::string, std::vector<std::string>>> fields(headers.Fields().begin(),
                                                                       headers.Fields().end());
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    json::AppendString(out, fields[i].first, raw);
    out += ":[";
    for (size_t j = 0; j < fields[i].second.size(); ++j) {
      if (j > 0) out += ',';
      json::AppendString(out, fields[i].second[j], raw);
    }
    out += ']';
  }
  out += R"(},"body":)";
  AppendPreviewJSON(out, body, drain);
  out += "}}\n";
  return out;
}

}  // namespace

RestoredBody readAndRestoreBody(const std::shared_ptr<http::Body>& body, int64_t sizeHint) {
  RestoredBody r;
  if (!body) return r;
  // One buffer serves the log and the reader after it: a long answer is never held twice.
  auto bytes = std::make_shared<std::string>();
  if (sizeHint > 0) {
    try {
      bytes->reserve(static_cast<size_t>(std::min(sizeHint, http::kMaxReadAllReserve)));
    } catch (const std::bad_alloc&) {
      // Only a hint: the body still reads, growing as it comes.
    }
  }
  char buf[32 * 1024];
  while (true) {
    Result<size_t> n = body->Read(buf, sizeof buf);
    if (!n) {
      r.err = n.error();
      break;
    }
    if (*n == 0) break;
    bytes->append(buf, *n);
  }
  (void)body->Close();
  r.bytes = *bytes;
  r.replacement = http::MemoryBody(bytes);
  r.held = std::move(bytes);
  return r;
}

std::string formatHeaders(const http::Header& headers) {
  if (headers.empty()) return "    (none)\n";
  std::vector<std::pair<std::string, std::vector<std::string>>> fields(headers.Fields().begin(),
                                                                       headers.Fields().end());
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, values] : fields) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) joined += ", ";
      joined += values[i];
    }
    out += Format("    %s: %s\n", name, joined);
  }
  return out;
}

bool isStreamingResponse(const http::Response& res) {
  std::string ct = res.header.Get("Content-Type");
  std::string t = ToLowerASCII(TrimSpace(std::string_view(ct).substr(0, ct.find(';'))));
  if (t.starts_with("text/event-stream")) return true;
  for (std::string_view suffix : {"jsonl", "x-ndjson", "json-seq"}) {
    for (char sep : {'/', '+'}) {
      if (t.size() > suffix.size() && t.ends_with(suffix) && t[t.size() - suffix.size() - 1] == sep) return true;
    }
  }
  return false;
}

std::pair<std::string, std::string> dryRunResponseShape(std::string_view accept) {
  std::string remembered;
  size_t pos = 0;
  while (pos <= accept.size()) {
    size_t comma = accept.find(',', pos);
    std::string_view part = accept.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    pos = comma == std::string_view::npos ? accept.size() + 1 : comma + 1;

    std::vector<std::string_view> pieces;
    size_t p = 0;
    while (true) {
      size_t semi = part.find(';', p);
      pieces.push_back(part.substr(p, semi == std::string_view::npos ? std::string_view::npos : semi - p));
      if (semi == std::string_view::npos) break;
      p = semi + 1;
    }
    std::string_view mediaType = TrimSpace(pieces[0]);
    if (mediaType.empty()) continue;
    std::string full(mediaType);
    std::string kept;
    for (size_t i = 1; i < pieces.size(); ++i) {
      std::string_view param = TrimSpace(pieces[i]);
      if (param.empty()) continue;
      if (EqualFoldASCII(TrimSpace(param.substr(0, param.find('='))), "q")) continue;
      if (!kept.empty()) kept += "; ";
      kept.append(param);
    }
    if (!kept.empty()) full += "; " + kept;
    if (mediaType == "*/*") return {"application/json", "{}"};
    if (sdk::utils::IsJSONMediaType(mediaType)) return {full, "{}"};
    if (remembered.empty()) remembered = full;
  }
  if (!remembered.empty()) return {remembered, ""};
  return {"application/json", "{}"};
}

namespace {

// NormalizeSecretName(name) == key, compared as it goes: a dry run asks it of every member of its body.
bool NormalizesTo(std::string_view name, std::string_view key) {
  size_t k = 0;
  for (char c : name) {
    if (c == '_' || c == '-') continue;
    if (k == key.size() || ToLowerASCII(c) != key[k]) return false;
    ++k;
  }
  return k == key.size();
}

}  // namespace

bool containsJSONKey(std::string_view value, std::string_view key) {
  // Leaving out "_" and "-" only shortens a name: a shorter one is never the key.
  return json::FirstValueHoldsKey(
      value, [key](std::string_view name) { return name.size() >= key.size() && NormalizesTo(name, key); });
}

bool isGrantTypeKey(std::string_view name) {
  constexpr std::string_view kKey = "granttype";
  return name.size() >= kKey.size() && NormalizesTo(name, kKey);
}

bool isTokenExchange(const http::Request* req, std::string_view body, std::optional<bool> bodyHoldsGrantType) {
  if (req == nullptr || req->url.empty()) return false;
  if (req->method == "POST") {
    std::string_view path = req->url;
    if (size_t cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
    if (size_t scheme = path.find("://"); scheme != std::string_view::npos) {
      std::string_view afterScheme = path.substr(scheme + 3);
      size_t slash = afterScheme.find('/');
      path = slash == std::string_view::npos ? std::string_view() : afterScheme.substr(slash);
    }
    std::string lower = ToLowerASCII(path);
    if (lower.ends_with('/')) lower.pop_back();
    if (lower.ends_with("/token")) return true;
  }
  std::optional<sdk::utils::MediaType> mt = sdk::utils::ParseMediaType(req->header.Get("Content-Type"));
  std::string mediaType = mt ? mt->type : std::string();
  if (mediaType == "application/x-www-form-urlencoded") {
    auto form = ParseForm(body);
    if (!form) return false;
    return std::any_of(form->begin(), form->end(), [](const auto& kv) { return kv.first == "grant_type"; });
  }
  // One pass over the body's first value, which builds nothing.
  if (sdk::utils::IsJSONMediaType(mediaType)) {
    return bodyHoldsGrantType ? *bodyHoldsGrantType : containsJSONKey(body, "granttype");
  }
  return false;
}

// ---- the clients ----

Error DebugClient::Sending(http::Request& r) {
  http::Request* req = &r;
  const std::string label(req->context.Label());
  Write(Stderr, Labelled(label, Format("[DEBUG] Request: %s %s\n", req->method, redactURL(req->url))));
  Write(Stderr, Labelled(label, "[DEBUG] Request Headers:\n" + formatHeaders(redactHeaders(req->header))));
  if (std::optional<BodyPreview> streamed = StreamedPreview(*req)) {
    Write(Stderr,
          Labelled(label, Format("[DEBUG] Request Body:\n  %s\n", formatBodyPreview(*streamed, kDebugPreviewLimit))));
  } else if (HasBody(*req)) {
    RestoredBody body = TakeRequestBody(*req);
    if (body.err) {
      Write(Stderr, Labelled(label, Format("[DEBUG] Request Body Read Error: %v\n", body.err)));
    } else {
      BodyPreview preview =
          previewBody(body.bytes, req->header.Get("Content-Type"), RequestModel(*req), kDebugPreviewLimit);
      Write(Stderr,
            Labelled(label, Format("[DEBUG] Request Body:\n  %s\n", formatBodyPreview(preview, kDebugPreviewLimit))));
    }
  }
  if (!Inner) return NewError("debug client has no inner client");
  // The transport's own resends belong to this request's block.
  req->transportNote = [this, label](const std::string& line) {
    Write(Stderr, Labelled(label, "[DEBUG] " + line + "\n"));
  };
  return Error();
}

Result<std::shared_ptr<http::Response>> DebugClient::Sent(http::Request& r,
                                                          Result<std::shared_ptr<http::Response>> sent) {
  http::Request* req = &r;
  const std::string label(req->context.Label());
  req->transportNote = nullptr;
  if (!sent) {
    Write(Stderr, Labelled(label, Format("[DEBUG] Transport Error: %v\n", sent.error())));
    return sent;
  }
  std::shared_ptr<http::Response> res = *sent;
  if (!res) return sent;
  Write(Stderr, Labelled(label, Format("[DEBUG] Response: %d %s\n", res->statusCode, res->status)));
  Write(Stderr, Labelled(label, "[DEBUG] Response Headers:\n" + formatHeaders(redactHeaders(res->header))));
  if (res->body) {
    if (isStreamingResponse(*res)) {
      Write(Stderr, Labelled(label, Format("[DEBUG] Response Body: <streaming %s; not captured>\n",
                                           redactHeaderValue("Content-Type", res->header.Get("Content-Type")))));
    } else {
      RestoredBody body = readAndRestoreBody(res->body, res->contentLength);
      res->body = body.replacement;
      if (body.err) {
        res->body =
            std::make_shared<FailingAfter>(std::make_shared<const std::string>(std::move(body.bytes)), body.err);
        Write(Stderr, Labelled(label, Format("[DEBUG] Response Body Read Error: %v\n", body.err)));
      } else if (!body.bytes.empty()) {
        BodyPreview preview =
            previewBody(body.bytes, res->header.Get("Content-Type"), AnswerModel(*res, *req), kDebugPreviewLimit);
        Write(Stderr, Labelled(label, Format("[DEBUG] Response Body:\n  %s\n",
                                             formatBodyPreview(preview, kDebugPreviewLimit))));
      }
    }
  }
  return res;
}

// An exchange logged when it starts and when it ended.
class DebugExchange final : public http::Exchange {
 public:
  DebugExchange(DebugClient& client, std::shared_ptr<http::Request> req, bool whole)
      : client_(client), req_(std::move(req)), inner_(client_.Inner->Start(req_, whole)) {}
  bool Advance() override { return inner_->Advance(); }
  Result<std::shared_ptr<http::Response>> Finish() override { return client_.Sent(*req_, inner_->Finish()); }
  std::optional<http::Clock::time_point> WakeAt() const override { return inner_->WakeAt(); }
  std::optional<http::BodyArrival> TakeArrived() override { return inner_->TakeArrived(); }

 private:
  DebugClient& client_;
  std::shared_ptr<http::Request> req_;
  std::unique_ptr<http::Exchange> inner_;
};

std::unique_ptr<http::Exchange> DebugClient::Start(std::shared_ptr<http::Request> req, bool whole) {
  if (Error refused = Sending(*req)) return http::Answered(Fail(std::move(refused)));
  return std::make_unique<DebugExchange>(*this, std::move(req), whole);
}

bool DebugClient::Poll(http::Clock::time_point until, std::span<const int> wakeFds) {
  return Inner != nullptr && Inner->Poll(until, wakeFds);
}

Result<std::shared_ptr<http::Response>> DryRunClient::Respond(std::shared_ptr<http::Request> req) {
  const std::string label(req->context.Label());
  RestoredBody body;  // before the preview, which reads a JSON body where it lies: the request's own bytes
  BodyPreview preview;
  bool hasBody = HasBody(*req);
  if (const auto* sized = dynamic_cast<const dryRunBody*>(req->body.get()); sized != nullptr && !req->bodyBytes) {
    preview = BodyPreview::Text(Format("<bytes:%d>", sized->length));
  } else if (std::optional<BodyPreview> streamed = StreamedPreview(*req)) {
    preview = std::move(*streamed);
  } else if (hasBody) {
    body = TakeRequestBody(*req);
    if (body.err) return Fail(Errorf("read request body for dry-run preview: %w", body.err));
    // The check of the body's order also answers whether it names a grant type, for the answer made up below.
    preview = previewBody(body.bytes, req->header.Get("Content-Type"), RequestModel(*req), 0, isGrantTypeKey);
  }
  std::string url = redactURL(req->url);
  http::Header headers = redactHeaders(req->header);

  // A long preview goes out as it is written, never held whole.
  if (JSON) {
    if (Stdout != nullptr) {
      // The preview quotes the user's own text: on a terminal its control characters are shown escaped, as the
      // lines of the other preview show them. Pieces end at a whole character, so that escaping never sees half of
      // one.
      const bool escape = IsInteractiveTTY(*Stdout);
      const json::Drain drain = [this, escape](std::string& out) {
        const size_t cut = escape ? utf8::WholeCharacters(out) : out.size();
        Write(Stdout, std::string_view(out).substr(0, cut), true);
        out.erase(0, cut);
      };
      std::string line = DryRunPreviewJSON(*req, url, headers, preview, drain);
      // A failed write is the output's failure, told once standard output is flushed, as for every other output;
      // the preview was made all the same.
      Write(Stdout, line, true);
      Stdout->flush();
      Stdout->clear();
    }
  } else {
    Write(Stderr, Labelled(label, Format("[DRY-RUN] Would send: %s %s\n", req->method, url)));
    Write(Stderr, Labelled(label, "[DRY-RUN] Headers:\n" + formatHeaders(headers)));
    if (hasBody) {
      // Pieces end at a line break, so that a terminal's escaping never sees half a character.
      const json::Drain drain = [this, &label](std::string& out) {
        const size_t cut = out.rfind('\n');
        if (cut == std::string::npos) return;
        Write(Stderr, Labelled(label, std::string_view(out).substr(0, cut + 1)));
        out.erase(0, cut + 1);
      };
      std::string text = "[DRY-RUN] Body:\n  ";
      AppendBodyPreview(text, preview, drain);
      text += '\n';
      Write(Stderr, Labelled(label, text));
    }
    Write(Stderr, Labelled(label, "[DRY-RUN] Network call skipped.\n"));
  }

  std::string mediaType;
  std::string answer;
  if (isTokenExchange(req.get(), body.bytes, preview.keyFound)) {
    mediaType = "application/json";
    answer = std::string(kDryRunTokenBody);
  } else {
    std::tie(mediaType, answer) = dryRunResponseShape(req->header.Get("Accept"));
  }
  auto res = std::make_shared<http::Response>();
  res->statusCode = 200;
  res->status = "200 OK";
  res->header.Set("Content-Type", mediaType);
  res->contentLength = static_cast<int64_t>(answer.size());
  res->body = http::MemoryBody(std::move(answer));
  res->request = req;
  res->previewed = true;
  return res;
}

}  // namespace vorn::client
