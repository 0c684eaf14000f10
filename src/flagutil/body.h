// Whole-body input of operation commands: the --body flag's text ("@path", "@-", "@@"), a body piped or
// redirected into standard input, and the body's JSON read once, with the default JSON merged into one-of objects
// that name no variant.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/inputs.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"

namespace vorn::flagutil {

// The body text of the whole-body flag: "@@x" gives "@x", "@-" the command's whole input stream, "@path"
// the named file, anything else (empty text and "@" alone included) itself.
Result<std::string> ResolveBodyFlagValue(const cmdline::Command& cmd, std::string_view flagName, std::string_view text);
// The same, "@-" reading the build's standard input.
Result<std::string> ResolveBodyFlagValue(const BuildEnv& env, std::string_view flagName, std::string_view text);

// A body piped or redirected into the run's standard input (the process kept with cmd's root); empty for a
// terminal or device, or when the status cannot be read. In agent mode (the run's settings kept with cmd's root), a
// pipe that does not end within the process's stdinDeadline fails with StdinTimeoutError.
Result<std::string> ReadStdinBody(const cmdline::Command& cmd, std::string_view flagName);
// The same of the build's standard input, in its agent mode.
Result<std::string> ReadStdinBody(const BuildEnv& env, std::string_view flagName);

// The most a file read whole into memory (a body named "@path") may hold.
inline constexpr size_t kWholeFileLimit = size_t{64} << 20;

// The whole file at path, with the system's error texts ("open PATH: no such file or directory"), or the refusal of
// one over kWholeFileLimit ("PATH is over 64 MiB, …"), which is read no further. With opened, path is the name of
// one of its files, read from its descriptor.
Result<std::string> ReadWholeFile(const std::string& path, const OpenedFiles* opened = nullptr);
// The same of a regular file only, for a file read more than once: anything else is refused without being opened
// ("PATH is not a regular file, …"), and a file over the limit by its size, before it is read.
Result<std::string> ReadRegularFile(const std::string& path);

// The content of the file at path for an upload, as a stream value read as the request is sent, so that no upload
// holds its file in memory: a regular file over a FileContent (its size taken now), anything else but a directory
// (a pipe, a FIFO, a device) over a PipeContent, its size unknown until its end. So is a regular file whose size is
// not its length (one of /proc or /sys, or one reporting 0 that has bytes), so that it sends what a read returns.
// A directory fails now, as its read would. A FIFO is opened without waiting for its writer; the reads wait for
// it, within the request's time limit. With opened, path is the name of one of its files, read from its descriptor.
Result<sdk::utils::Value> ReadFileContent(const std::string& path, const OpenedFiles* opened = nullptr);

// One item of a file-array flag's text ("path" or "path;fileName=name"); name is empty when none is given.
struct FileArrayItem {
  std::string_view path;
  std::string_view name;
};
// The items of a file-array flag's text: comma-separated, trimmed, empty items left out.
std::vector<FileArrayItem> SplitFileArray(std::string_view text);

// The refusal the row's builder would make of text as a file, file-array or "file:" bytes flag when a file it
// names cannot be opened for reading (missing, a directory, not readable), in the builder's words; none for other
// rows and other texts. Nothing is read, and a FIFO is only looked at, never opened: opening it would start a writer
// that waits for a reader, whose stream would then end when it is closed again.
Error CheckFileFlagText(const FlagMeta& row, std::string_view text);

// Refuses a stream that can be read only once (a pipe, a FIFO, a socket) named by two of the call's inputs: the
// second would read what the first left, nothing, and its part would go out empty. Inputs are told apart by the file
// (device and inode), not by the name, so "/dev/stdin" and "/proc/self/fd/0" are one; a regular file may be named
// any number of times. The inputs are the given file, file-array and "file:" bytes flags of table, and, when
// bodyFlag names the whole-body flag and no row gives the whole body (bodyRowGiven), the body it reads ("@-",
// "@path", or standard input without it unless stdinBody is false). Nothing is opened or read. A build whose files
// were opened before it (env.opened) reads regular files only, and nothing is refused.
Error RefuseRepeatedStreams(const CallInputs& inputs, const BuildEnv& env, std::span<const FlagMeta> table,
                            std::string_view bodyFlag, bool bodyRowGiven, bool stdinBody = true);

// A JSON body read once: the parse of its text as given, which the key check walks beside the decoded value, and the
// document the decode reads, the same but for the one-of defaults merged into its objects (made from the parsed
// members: nothing is written out and parsed again).
class BodyJSON {
 public:
  // given is the parse of the body's text, which must outlive the body.
  explicit BodyJSON(json::Document given);

  const json::Node& given() const { return given_.root(); }
  const json::Node& merged() const { return *merged_; }

  // Adds the union's DefaultJSON members to the object at keys (member keys from the merged root down; none: the
  // root itself) when it names none of the union's VariantKeys. An absent member is not created, and an input that
  // is no object stays as it is.
  void MergeUnionDefaults(std::span<const std::string> keys, const UnionMeta& u);

 private:
  const json::Node* MergedAt(const json::Node& node, std::span<const std::string> keys, const UnionMeta& u);

  json::Document given_;
  std::vector<json::Document> defaults_;  // the parsed DefaultJSON texts whose members the merged objects hold
  json::ObjectMaker made_;
  const json::Node* merged_;
};

// Merges the union's defaults into the body's root (u nullptr: nothing).
void applyUnionDefaults(BodyJSON& body, const UnionMeta* u);

// The same for every union row of the table that lies below the body field (bodyField empty: the request
// itself is the body), merged at the JSON path of its field inside the body. bodyType is the body's type.
void applyNestedUnionDefaults(BodyJSON& body, std::span<const FlagMeta> table, std::string_view bodyField,
                              const sdk::utils::TypeDesc* bodyType);

// The JSON keys of a path of field names below type; false (and no keys) when a step is not a record field
// with a JSON name.
std::pair<std::vector<std::string>, bool> jsonKeyPathForFields(const sdk::utils::TypeDesc* type,
                                                               std::span<const std::string_view> names);

}  // namespace vorn::flagutil
