// Turning a call's inputs (a parsed command line's flags, a bulk line's keys) into an operation's request value: a
// whole JSON body first, then one builder per flag row, then the required-union check, in one pass that also checks
// the values given before any prompt; and the dotted field-path walker the builders write through.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/inputs.h"
#include "json/json.h"
#include "sdk/utils/codecoptions.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"

namespace vorn::flagutil {

// A writable reference to one field of a value tree: the slot and its declared type (wrappers included).
struct FieldRef {
  sdk::utils::Value* value = nullptr;
  const sdk::utils::TypeDesc* type = nullptr;
  std::string_view tag;   // the field's tag text
  std::string_view name;  // the field's declared name

  // The field is an optional reference (*T); HeldType() then gives T, else the type itself.
  bool Optional() const;
  const sdk::utils::TypeDesc* HeldType() const;
};

// A table copy that may hold private copies of union metadata.
class FlagTable {
 public:
  FlagTable() = default;
  explicit FlagTable(std::span<const FlagMeta> rows) : rows_(rows.begin(), rows.end()) {}
  std::span<const FlagMeta> rows() const { return rows_; }
  operator std::span<const FlagMeta>() const { return rows_; }

 private:
  friend FlagTable relaxRequiredForBodyFields(std::span<const FlagMeta>, std::string_view, bool);
  std::vector<FlagMeta> rows_;
  std::vector<std::unique_ptr<UnionMeta>> unions_;
};

// What a pass over the command line is for.
enum class BuildMode {
  // The request to send: every row is built, the body and the files the flags name are read, a missing input is
  // refused, and a problem that is only a warning is written to the command's error stream.
  kSend,
  // The refusals of the values given so far, made before any prompt: only a literal --body and the given flags
  // that read no file are built, nothing is read from a file, a FIFO or standard input, a missing input is no
  // refusal, and no warning is written (the pass that sends writes them).
  kCheck,
};

struct BuildOptions {
  // Whether the prompting layer will ask for the missing inputs of this run (a terminal, interaction on,
  // agent mode off). Only then does a run with no flag of the table, no body and nothing piped skip the
  // required checks; otherwise a missing required flag fails as usual.
  bool promptingWillRun = false;
  BuildMode mode = BuildMode::kSend;
  // Whether a body that no flag gives is read from standard input when it is piped or redirected. A run of many
  // requests built from lines (a bulk run) reads nothing from it: each line gives its own body or none.
  bool stdinBody = true;
  // kCheck: a required input that is not given is refused as the pass that sends refuses it, for a run whose
  // inputs no prompt will complete (the lines of a bulk run). A body the flag names in a file or on standard input
  // counts as given, and nothing is read still.
  bool refuseMissing = false;
};

// The inputs a pass reads, the run it reads them in and what the pass is for: every row builder reads its flag
// through it.
struct BuildPass {
  BuildPass(const CallInputs& inputs, const BuildEnv& env, BuildMode mode = BuildMode::kSend)
      : inputs(inputs), env(env), mode(mode) {}
  // The pass over a parsed command line: the flags it gave, in its run.
  BuildPass(const cmdline::Command& cmd, BuildMode mode = BuildMode::kSend);

 private:
  // What a pass over a command line reads, kept for as long as the pass and its copies.
  struct Owned {
    CallInputs inputs;
    BuildEnv env;
  };
  std::shared_ptr<const Owned> owned_;

 public:
  const CallInputs& inputs;
  const BuildEnv& env;
  BuildMode mode = BuildMode::kSend;
  // What is being built belongs to a flag that holds a secret (a union flag, whose variants' field flags are built
  // under it): a decode error quotes none of its input.
  bool inputIsSecret = false;

  // A problem strict mode refuses: the refusal, or else a warning that only the pass that sends writes.
  Error StrictOrWarn(Error err) const;
  // How a value of the pass is decoded; secret: the flag being read holds a secret itself.
  sdk::utils::DecodeOptions Decoding(bool secret = false) const;
};

// Builds the request value of requestType (a record, or a union for a request that is itself a one-of body) from a
// call's inputs and the command's rows: table, bodyField naming the request's body field (empty: none, or the request
// is the body) and bodyFlag the whole-body flag (empty: none). A flag the inputs do not give reads its row's default.
// Nothing is shared between two builds but what they are given, so that many requests of one command may be built
// at once. The caller wraps every error as a CLI validation error. A check (options.mode) is the same pass, making
// the refusals of what was given in the same order and words.
Result<sdk::utils::Value> BuildRequest(const CallInputs& inputs, const BuildEnv& env,
                                       const sdk::utils::TypeDesc& requestType, std::span<const FlagMeta> table,
                                       std::string_view bodyField, std::string_view bodyFlag,
                                       const BuildOptions& options = {});
// The request of a single call: the flags its command line gave, in its run.
Result<sdk::utils::Value> BuildRequest(const cmdline::Command& cmd, const sdk::utils::TypeDesc& requestType,
                                       std::span<const FlagMeta> table, std::string_view bodyField,
                                       std::string_view bodyFlag, const BuildOptions& options = {});

// The refusal the row's builder would make of text given as the row's flag: the check over that row alone; none
// for a row that names a file.
Error CheckFlagText(const sdk::utils::TypeDesc& requestType, const FlagMeta& row, const std::string& text);

// A copy of the table with the rows under the body (bodyField empty: every row) no longer required, their
// defaults dropped too when clearDefaults, and their union metadata copied with Optional set.
FlagTable relaxRequiredForBodyFields(std::span<const FlagMeta> table, std::string_view bodyField, bool clearDefaults);

// Writes one non-union row into root (a record value) by the row's kind. rootJSONPath is the JSON path of root
// in the request body (empty for the request itself), which names the keys a JSON value would drop.
Error buildFieldOnValue(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row,
                        std::string_view rootJSONPath = {});

Error buildStringField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildBoolField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildInt64Field(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildFloat64Field(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildStringArrayField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildDateTimeField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildDateField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildEnumField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildIntEnumField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildJSONField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row,
                     std::string_view rootJSONPath = {});
Error buildFileField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildFileArrayField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);
Error buildBytesField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);

// Builds the union field named by row.FieldPath inside root (a request record) from the flags that were
// given: the union flag's JSON wins, else the first given variant (as JSON or from its field flags).
// Leaves the field alone when nothing was given and the union is optional or discriminated.
Error buildUnionField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);

// Stores a union value into its field (plain, optional or optional-nullable: the value tree holds each the
// same way, a present value in the slot).
void setUnionFieldValue(sdk::utils::Value& field, sdk::utils::Value value, bool optional);
// Sets the variant record's discriminator field to value, when the key names a writable text or text
// enumeration field; otherwise does nothing.
void injectDiscriminator(sdk::utils::Value& record, std::string_view key, std::string_view value);
// A new union of unionType with the member slot memberName holding variant; an unknown member leaves the
// union empty.
sdk::utils::Value assembleUnionValue(const sdk::utils::TypeDesc& unionType, std::string_view memberName,
                                     sdk::utils::Value variant);

// The checks of a flag's value; a secret flag's value is left out of their messages.
Error validateStringLength(const FlagMeta& row, std::string_view value, bool given, bool secret = false);
Error validateFiniteNumber(const FlagMeta& row, double value, bool given);
Error validateNumericBounds(const FlagMeta& row, double value, bool given);
// The same for an integer flag: compared with the bounds exactly and named in its own decimal form.
Error validateNumericBounds(const FlagMeta& row, int64_t value, bool given);
Error validateEnumValue(const FlagMeta& row, std::string_view value, bool given, bool secret = false);

// Whether a row's flag holds a secret, so that no message shows its value: a row marked secret, --bearer-auth,
// a name that marks a secret (--webhook-secret, --session-token), or a field that the model of rootType marks
// secret.
bool IsSecretFlag(const sdk::utils::TypeDesc* rootType, const FlagMeta& row);
// Whether a row's flag fills a field that the model of rootType marks secret: a credential the tables declare,
// whatever the flag is called.
bool FillsSecretField(const sdk::utils::TypeDesc* rootType, const FlagMeta& row);
// The type of a request value being built (a record or a union; nullptr otherwise).
const sdk::utils::TypeDesc* RootType(const sdk::utils::Value& root);

// Writes value, whose type is valueType (kText, kBool, kInt64, kDouble, kBytes, a list of texts ...), at the
// dotted path below root, creating absent optional records on the way and converting to the field's type.
Error setFieldByPath(sdk::utils::Value& root, std::string_view path, const sdk::utils::TypeDesc& valueType,
                     sdk::utils::Value value);

// The field named by the path's last name, not stepped into (an absent optional field stays absent).
Result<FieldRef> navigateToField(sdk::utils::Value& root, std::string_view path);

// Decodes parsed JSON into a fresh value of the field's type (the held type of an optional field) and stores it;
// on failure the decoder's error comes back and the field is unchanged.
Error unmarshalIntoField(const FieldRef& field, const json::Node& input, const sdk::utils::DecodeOptions& options = {});

}  // namespace vorn::flagutil
