// The binary outputs: saving a body to a file, printing it as base64, and keeping raw bytes off a terminal.
#include "output/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <iostream>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/links.h"
#include "base/streams.h"
#include "base/tempfile.h"
#include "clierrors/clierrors.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/form.h"
#include "output/jq.h"
#include "output/result.h"
#include "sdk/utils/codec.h"
#include "settings/settings.h"

namespace vorn::output {

using settings::OutputForm;

namespace {

using sdk::utils::TypeDesc;
using sdk::utils::Value;

constexpr size_t kCopyBufferSize = 32 * 1024;

Error PathError(std::string_view op, std::string_view path, int err) {
  return NewError(Format("%s %s: %s", op, path, SystemReason(err)));
}

// Lexical clean of an absolute path: repeated slashes, "." and ".." segments removed.
std::string CleanAbsolute(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (std::string_view p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return CleanAbsolute(path);
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return path;
  return CleanAbsolute(std::string(buf) + "/" + path);
}

mode_t CreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the content to fd; the stream of a stream content is closed afterwards.
Error WriteContent(int fd, const std::string& path, const ResultContent& content) {
  int err = 0;
  switch (content.kind) {
    case ResultContent::Kind::Absent:
      return {};
    case ResultContent::Kind::Bytes: {
      const std::string& bytes = content.value->asText();
      if (!WriteFully(fd, bytes.data(), bytes.size(), err)) {
        return Errorf("failed to write to output file: %w", PathError("write", path, err));
      }
      return {};
    }
    case ResultContent::Kind::Stream: {
      std::vector<char> buf(kCopyBufferSize);
      Error failure;
      for (;;) {
        auto n = content.stream->Read(buf.data(), buf.size());
        if (!n) {
          // The answer was cut short (or timed out): the file could not be written whole, for the read's reason.
          failure = Errorf("failed to write to output file: %w", Errorf("reading response body: %w", n.error()));
          break;
        }
        if (*n == 0) break;
        if (!WriteFully(fd, buf.data(), *n, err)) {
          failure = Errorf("failed to write to output file: %w", PathError("write", path, err));
          break;
        }
      }
      (void)content.stream->Close();
      return failure;
    }
    case ResultContent::Kind::Value: {
      auto text = marshalJSON(*content.value, *content.type);
      if (!text) return text.error();
      if (!WriteFully(fd, text->data(), text->size(), err)) {
        return Errorf("failed to write to output file: %w", PathError("write", path, err));
      }
      return {};
    }
  }
  return {};
}

// The longest name a directory takes (255 where it cannot tell).
size_t NameMax(const std::string& dir) {
  long n = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<size_t>(n) : 255;
}

// Saves content at path. A regular target is replaced only once the new content is complete: the bytes go to
// a temporary file in the same directory, renamed over the target at the end; the new file keeps the
// permission bits of the file it replaces (a new file gets 0666 less the umask), so a private file stays
// private. A target the user may not write is refused as opening it would be. A target that exists and is not a
// regular file (a device, a pipe) is written in place, since it cannot be replaced.
Error SaveContent(const std::string& given, const ResultContent& content) {
  // Saving over a link replaces the file it points to, and the link stays.
  const FollowedPath target = FollowLinks(given, LinkWalk::kEveryPart);
  if (target.error != 0) return Errorf("failed to create output file: %w", PathError("open", given, target.error));
  const std::string& path = target.path;
  struct stat st {};
  bool special = false;
  mode_t mode = CreationMode();
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Errorf("failed to create output file: %w", PathError("open", given, EISDIR));
    special = !S_ISREG(st.st_mode);
    mode = st.st_mode & 0777;
    if (!special) {
      // Renaming over the file needs only the directory: whether the file itself takes a write is asked of it.
      int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (probe < 0) return Errorf("failed to create output file: %w", PathError("open", given, errno));
      ::close(probe);
    }
  }
  if (special) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Errorf("failed to create output file: %w", PathError("open", given, errno));
    Error err = WriteContent(fd, given, content);
    if (err) {
      ::close(fd);
      return err;
    }
    if (::close(fd) != 0) return Errorf("failed to close output file: %w", PathError("close", given, errno));
    return {};
  }

  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Any name the directory takes must do as a target: the target's name, cut short where needed (at a character's
  // start), leaves room for the marks around it.
  constexpr std::string_view kSuffix = ".tmp-XXXXXX";
  const size_t room = NameMax(dir);
  if (1 + base.size() + kSuffix.size() > room) {
    size_t keep = room > 1 + kSuffix.size() ? room - 1 - kSuffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    base.resize(keep);
  }
  // Removed on every way out short of the rename, an ending signal included.
  TempFile tmp;
  if (int e = tmp.Create(dir + "." + base + std::string(kSuffix)); e != 0) {
    return Errorf("failed to create output file: %w", PathError("open", given, e));
  }
  (void)::fchmod(tmp.fd(), mode);
  if (Error err = WriteContent(tmp.fd(), given, content)) return err;
  if (int e = tmp.Close(); e != 0) return Errorf("failed to close output file: %w", PathError("close", given, e));
  if (int e = tmp.RenameTo(path); e != 0) {
    return Errorf("failed to write to output file: %w", PathError("rename", given, e));
  }
  return {};
}

// The file envelope as a generic value.
Value EnvelopeValue(const FileEnvelope& env) {
  return Value::MakeMap({{"path", Value::Text(env.path)}, {"size_bytes", Value::Int(env.size_bytes)}});
}

// Encodes a byte stream to w as standard base64 without line breaks; the last group is padded.
Error StreamBase64(std::ostream& w, http::Body& stream) {
  std::vector<char> buf(kCopyBufferSize);
  std::string pending;  // bytes that do not yet fill a group of three
  std::string out;
  Error failure;
  for (;;) {
    auto n = stream.Read(buf.data(), buf.size());
    if (!n) {
      failure = Errorf("failed to stream binary response: %w", n.error());
      break;
    }
    if (*n == 0) break;
    pending.append(buf.data(), *n);
    size_t whole = pending.size() - pending.size() % 3;
    out.clear();
    base64::Append(out, std::string_view(pending).substr(0, whole));
    pending.erase(0, whole);
    // Passed on as it arrives, not held in the output's buffer.
    if (Error err = WriteNow(w, out)) {
      failure = Errorf("failed to stream binary response: %w", err);
      break;
    }
  }
  // Closing the encoder writes the padded last group, on the failure path too.
  out = base64::Encode(pending);
  Error finalize = WriteBuffered(w, out);
  (void)stream.Close();
  if (failure) return failure;
  if (finalize) return Errorf("failed to finalize base64 encoding: %w", finalize);
  return WriteBuffered(w, "\n");
}

}  // namespace

// ---- file output ----

Error WriteToFile(const Target& target, const sdk::utils::OperationResponse& response, std::string_view path) {
  ResultContent content = extractResultContent(response);
  const std::string file(path);
  if (Error err = SaveContent(file, content)) return err;

  std::string abs = AbsolutePath(file);
  struct stat st {};
  if (::stat(abs.c_str(), &st) != 0) {
    return Errorf("failed to verify output file: %w", PathError("stat", abs, errno));
  }
  FileEnvelope env{abs, static_cast<int64_t>(st.st_size)};
  if (!target.show.machine) {
    std::ostream& e = target.Err();
    e << Format("Wrote %s (%d bytes)", env.path, env.size_bytes) << '\n';
  }
  return renderPathEnvelope(target, abs, env);
}

Error renderPathEnvelope(const Target& target, const std::string& path, const FileEnvelope& envelope) {
  std::ostream& w = target.Out();
  const settings::OutputForm form = target.show.form;
  const std::string& jq = target.show.jq;
  const bool color = target.show.color;
  Value env = EnvelopeValue(envelope);
  auto text = sdk::utils::MarshalJSON(env, sdk::utils::kAny);
  if (!text) return text.error();

  if (!jq.empty()) return applyJqToTyped(w, *text, jq, color, target.show.rawOutput, target.Err());
  if (form == OutputForm::kJSON || form == OutputForm::kTOON || form == OutputForm::kYAML) {
    auto doc = json::Document::ParseView(*text);
    if (!doc) return doc.error();
    // The path is the user's own, written as it stands, and JSON keeps the envelope's text as it is indented.
    return WriteForm(w, form, &doc->root(), {.color = color, .json = JSONLayout::kIndentAsIs, .wholeText = true});
  }
  if (form == OutputForm::kTable) {
    return WriteForm(w, form, TypedValue{&env, sdk::utils::WrapperType(sdk::utils::Kind::Map, &sdk::utils::kAny)}, {});
  }
  return WriteBuffered(w, path + "\n");
}

// ---- base64 output ----

Error WriteBase64(const Target& target, const sdk::utils::OperationResponse& response) {
  std::ostream& w = target.Out();
  ResultContent content = extractResultContent(response);
  switch (content.kind) {
    case ResultContent::Kind::Absent:
      return {};
    case ResultContent::Kind::Bytes:
      return WriteBuffered(w, base64::Encode(content.value->asText()) + "\n");
    case ResultContent::Kind::Stream:
      return StreamBase64(w, *content.stream);
    case ResultContent::Kind::Value: {
      auto text = marshalJSON(*content.value, *content.type);
      if (!text) return text.error();
      return WriteBuffered(w, base64::Encode(*text) + "\n");
    }
  }
  return {};
}

// ---- terminals ----

bool IsBinaryTTYBlocked(const Target& target, const sdk::utils::OperationResponse& response) {
  ResultContent content = extractResultContent(response);
  if (content.kind != ResultContent::Kind::Bytes && content.kind != ResultContent::Kind::Stream) return false;
  return IsInteractiveTTY(target.Out());
}

Error CheckBinaryOutput(const Target& target) {
  // An empty name is most often a script's unset variable: writing the answer elsewhere would hide that.
  if (target.outputFileGiven && target.outputFile.empty()) {
    return clierrors::WithCLIValidation(NewError(std::string(kEmptyOutputFileMessage)));
  }
  if (!target.outputFile.empty()) return {};
  if (target.outputB64) return {};
  if (target.run.dryRun) return {};
  if (!IsInteractiveTTY(target.Out())) return {};
  return clierrors::WithCLIValidation(NewError(std::string(kBinaryTTYMessage)));
}

Error RenderBinaryResponse(const Target& target, const sdk::utils::OperationResponse& response) {
  if (!target.outputFile.empty()) return WriteToFile(target, response, target.outputFile);
  if (target.outputB64) return WriteBase64(target, response);
  if (IsBinaryTTYBlocked(target, response)) {
    return clierrors::WithCLIValidation(NewError(std::string(kBinaryTTYMessage)));
  }
  return RenderResult(target, response);
}

}  // namespace vorn::output
