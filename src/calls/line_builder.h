// The lines of a bulk run as requests: each line, one JSON object of the command's flags, taken over what the command
// line gave and built by the request builder a single call uses, without setting a flag of the command, so that any
// number of lines may be built at once; and the check of every line of an input before the first call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/build.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "calls/rows.h"

namespace vorn::json {
struct Member;
struct Node;
}  // namespace vorn::json

namespace vorn::calls {

// Builds the request of one line. A line's keys are the command's long flag names without dashes; its values are
// JSON: a JSON or union flag (and each variant's) takes the value itself, written compactly; `body` the body's value
// (a string is the text --body takes, so "@path" reads a file); text, enum, date and binary flags a string; integer
// flags an integer; number flags a number; switches true or false; lists and file lists an array of strings, each
// element one value; file flags a path. Refused, naming the key and never its value: an unknown key, a global or
// credential flag, help and schema, the loop flags, a value of the wrong JSON type, a value that spells a credential
// flag (in the command line's words for it), and standard input ("@-") as a body. Nothing is ever read from standard
// input, and a body that no flag gives is none.
class LineBuilder {
 public:
  // flags: the command's table completed from its fields, as RunOperation is given it; cmd: the command, its
  // command line parsed, which the builder only reads. The command and the rows must outlive the builder.
  // secretFields: a line may give the flags of fields the model marks secret (a body's webhook secret), which are
  // data the caller sets; the operation's own credential flags stay refused either way.
  LineBuilder(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
                  bool secretFields = false);

  // One line built.
  struct Line {
    sdk::utils::Value request;
    bool ownKey = false;  // the line gave its own value to the flag of the request's Idempotency-Key header
  };
  // The request of the line: its keys as values of the command's flags, taken as if typed after the command line's
  // (a key replaces the command line's value of its flag, a list's included), built as RunOperation builds a single
  // call (kCheck: the refusals of what was given and of a required input left out; a body file the line names is
  // read and parsed, then dropped, and must be a regular file within the limit of a file read whole, every other file
  // it names must open for reading and is not read; kSend: the request to send, files read as the call reads them),
  // and in either mode a header value or a path parameter the call would refuse is refused. Nothing of the builder or
  // the command changes, so lines may be built at once. Errors are usage errors, in the single call's words for what
  // the builder or the call refuses. With opened, the files the line names are those already open there, read from
  // their descriptors: no name is opened.
  Result<Line> BuildLine(std::string_view lineText, flagutil::BuildMode mode,
                         const flagutil::OpenedFiles* opened = nullptr) const;
  // The same of a line already read: its members, each a key and its value, as a line's keys are (a tool call's
  // arguments, which come parsed).
  Result<Line> BuildMembers(std::span<const json::Member> members, flagutil::BuildMode mode,
                            const flagutil::OpenedFiles* opened = nullptr) const;
  // BuildLine's request, its ownKey kept for OwnIdempotencyKey.
  Result<sdk::utils::Value> Build(std::string_view lineText, flagutil::BuildMode mode);

  // The refusal of a file the command line names for every line, in the builder's words: a file flag's that does not
  // open for reading (nothing is read), a body's (--body @path) that a line's check would refuse, read and parsed once.
  Error CheckSharedFiles() const;

  // Whether the line Build built last gave its own value to the flag of the request's Idempotency-Key header.
  bool OwnIdempotencyKey() const { return ownKey_; }

  // What a key's value is, as the line gives it.
  enum class Takes : uint8_t {
    kText,     // a string
    kIntEnum,  // a string or an integer
    kFile,     // a path: a string
    kBytes,    // a string, "file:" naming a file
    kInteger,
    kNumber,
    kBool,
    kList,      // an array of strings, one value each
    kFileList,  // a path or an array of paths, which may not hold the list's comma
    kJSON,      // any JSON value, written compactly
    kBody,      // any JSON value; a string is the body's text
  };
  // What the key of a flag takes: a row's by its kind; a flag of the command's own that no row defines, by the type
  // the flag holds.
  static Takes TakesOf(const flagutil::FlagMeta& row);
  static Takes TakesOf(const cmdline::Flag& flag);

 private:
  struct KeyFlag {
    const cmdline::Flag* flag = nullptr;
    Takes takes = Takes::kText;
    const flagutil::FlagMeta* row = nullptr;  // the table's row; none for a flag of the command's own
  };
  // The flag a key names and what it takes, or its refusal.
  Result<KeyFlag> Resolve(std::string_view key) const;
  // The texts the value sets on the flag, one per SetValue, or the refusal of its JSON type.
  Result<std::vector<std::string>> Texts(std::string_view key, const KeyFlag& target, const json::Node& value) const;
  // Whether key is the flag of a field the model marks secret, which this builder takes as data.
  bool TakesSecretField(std::string_view key) const;
  // The refusal of a file the texts name that does not open for reading.
  Error CheckFiles(const KeyFlag& target, const std::vector<std::string>& texts) const;
  // The line's keys as inputs over the command line's, or the refusal of the first key that is refused.
  Result<flagutil::CallInputs> LineInputs(std::span<const json::Member> line, flagutil::BuildMode mode,
                                          bool& ownKey) const;
  // The request of the inputs, as a single call builds it; refuseMissing: a required input left out is refused.
  Result<sdk::utils::Value> BuildInputs(const flagutil::CallInputs& inputs, flagutil::BuildMode mode,
                                        bool refuseMissing, const flagutil::OpenedFiles* opened = nullptr) const;

  const cmdline::Command& cmd_;
  const CommandDesc& desc_;
  std::span<const flagutil::FlagMeta> flags_;
  std::unordered_map<std::string_view, const flagutil::FlagMeta*> rows_;  // every row by its flag's name
  std::vector<const flagutil::FlagMeta*> fileRows_;                       // the rows that name files, in order
  std::string_view keyFlag_;                                              // the Idempotency-Key header's flag
  std::vector<std::string_view> keys_;                                    // the keys a line may give
  flagutil::CallInputs given_;                                            // what the command line gave
  flagutil::BuildEnv env_;                                                // the run the lines are built in
  bool secretFields_ = false;
  bool ownKey_ = false;
};

}  // namespace vorn::calls
