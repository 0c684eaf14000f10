// A bulk run's lines as requests: a line's keys set on the command's flags for as long as its request is built, and
// the check of every line before the first call.
#include "calls/line_builder.h"

#include <optional>
#include <utility>
#include <variant>

#include "base/gofmt.h"
#include "calls/loop_inputs.h"
#include "calls/operation_facts.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "http/http.h"
#include "json/json.h"
#include "sdk/utils/call.h"
#include "sdk/utils/params.h"
#include "sdk/utils/security.h"

namespace vorn::calls {

namespace {

using Takes = LineBuilder::Takes;

Error LineRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

std::string_view Expected(Takes takes) {
  switch (takes) {
    case Takes::kText:
    case Takes::kBytes:
      return "a string";
    case Takes::kIntEnum:
      return "a string or an integer";
    case Takes::kFile:
      return "a path (a string)";
    case Takes::kInteger:
      return "an integer";
    case Takes::kNumber:
      return "a number";
    case Takes::kBool:
      return "true or false";
    case Takes::kList:
      return "an array of strings";
    case Takes::kFileList:
      return "a path or an array of paths";
    case Takes::kJSON:
    case Takes::kBody:
      break;
  }
  return "a JSON value";
}

Error WrongType(std::string_view key, Takes takes, const json::Node& value) {
  return LineRefusal(Format("%q takes %s, not %s", key, Expected(takes), json::KindPhrase(value.type)));
}

// Every row that defines a flag, union variants and their field rows included; a name is the row's that registered
// it first, as the registration skips a name already defined.
void CollectRows(std::span<const flagutil::FlagMeta> rows,
                 std::unordered_map<std::string_view, const flagutil::FlagMeta*>& out,
                 std::vector<const flagutil::FlagMeta*>& files) {
  for (const flagutil::FlagMeta& row : rows) {
    if (out.emplace(row.FlagName, &row).second &&
        (row.Kind == flagutil::FlagKindFile || row.Kind == flagutil::FlagKindFileArray ||
         row.Kind == flagutil::FlagKindBytes)) {
      files.push_back(&row);
    }
    if (row.Union == nullptr) continue;
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
      // A variant's flag takes the variant's JSON, as the union's own does.
      out.emplace(v.FlagName, &row);
      if (v.CanExpand) CollectRows(v.Fields, out, files);
    }
  }
}

// Whether a body's text names a file to read: "@path", not "@-" (refused before) nor "@@".
bool NamesBodyFile(std::string_view text) {
  return text.size() > 1 && text[0] == '@' && text[1] != '@' && text != "@-";
}

// For the check, the text of a body that "@path" names becomes the file's content as the literal text the body flag
// takes ("@" doubled in front), so that the check parses what the send will read. The file is read as one read more
// than once must be: a regular file, within the limit of a file read whole.
Error ReadBodyForCheck(std::string& text) {
  if (!NamesBodyFile(text)) return {};
  auto data = flagutil::ReadRegularFile(text.substr(1));
  if (!data) {
    return clierrors::WithCLIValidation(
        Errorf("failed to read file for --%s: %w", flagutil::kBodyFlagName, data.error()));
  }
  if (data->starts_with('@')) data->insert(0, 1, '@');
  text = std::move(*data);
  return {};
}

// A header value the call would refuse is refused with the line's other faults, so that the check finds it before any
// line is sent; so is a path parameter that is empty, "." or "..".
Error RefuseWhatTheCallRefuses(const sdk::utils::OperationDesc& op, const sdk::utils::Value& request) {
  if (Error refused = sdk::utils::RefusedHeaderValue(
          op, request,
          sdk::utils::AsSecuritySource(client::Security, sdk::utils::Value::MakeRecord(client::Security)))) {
    return flagutil::WithCLIValidation(refused);
  }
  const Result<std::string> url =
      sdk::utils::GenerateURL(http::Context::Background(), "http://127.0.0.1", op.PathTemplate, request,
                              *op.RequestType, nullptr, op.MultiSegmentPathParams, op.PathQueryParam);
  if (!url && FindAs<sdk::utils::PathParamError>(url.error()) != nullptr) {
    return flagutil::WithCLIValidation(Errorf("error generating URL: %w", url.error()));
  }
  return {};
}

}  // namespace

LineBuilder::Takes LineBuilder::TakesOf(const flagutil::FlagMeta& row) {
  switch (row.Kind) {
    case flagutil::FlagKindBool:
      return Takes::kBool;
    case flagutil::FlagKindInt64:
      return Takes::kInteger;
    case flagutil::FlagKindFloat64:
      return Takes::kNumber;
    case flagutil::FlagKindStringArray:
      return Takes::kList;
    case flagutil::FlagKindIntEnum:
      return Takes::kIntEnum;
    case flagutil::FlagKindJSON:
    case flagutil::FlagKindUnion:
      return Takes::kJSON;
    case flagutil::FlagKindFile:
      return Takes::kFile;
    case flagutil::FlagKindFileArray:
      return Takes::kFileList;
    case flagutil::FlagKindBytes:
      return Takes::kBytes;
    case flagutil::FlagKindString:
    case flagutil::FlagKindDateTime:
    case flagutil::FlagKindDate:
    case flagutil::FlagKindEnum:
      break;
  }
  return Takes::kText;
}

LineBuilder::Takes LineBuilder::TakesOf(const cmdline::Flag& flag) {
  switch (flag.type) {
    case cmdline::FlagType::kBool:
      return Takes::kBool;
    case cmdline::FlagType::kInt64:
      return Takes::kInteger;
    case cmdline::FlagType::kFloat64:
      return Takes::kNumber;
    case cmdline::FlagType::kStringArray:
      return Takes::kList;
    case cmdline::FlagType::kString:
      break;
  }
  return Takes::kText;
}

LineBuilder::LineBuilder(cmdline::Command& cmd, const CommandDesc& desc,
                                 std::span<const flagutil::FlagMeta> flags, bool secretFields)
    : cmd_(cmd),
      desc_(desc),
      flags_(flags),
      keyFlag_(IdempotencyKeyFlag(desc, flags)),
      given_(flagutil::GivenInputs(cmd)),
      env_(flagutil::BuildEnvOf(cmd)),
      secretFields_(secretFields) {
  CollectRows(flags, rows_, fileRows_);
  for (const cmdline::Flag* f : cmd.LocalFlags().Flags()) {
    if (Resolve(f->name)) keys_.push_back(f->name);
  }
}

bool LineBuilder::TakesSecretField(std::string_view key) const {
  if (!secretFields_) return false;
  const auto row = rows_.find(key);
  return row != rows_.end() && row->second->Credential && !IsOwnCredentialFlag(*desc_.Operation, key);
}

Result<LineBuilder::KeyFlag> LineBuilder::Resolve(std::string_view key) const {
  const cmdline::Command::FlagLookup found = cmd_.FindFlag(key);
  if (found.flag == nullptr) {
    std::string text = Format("unknown flag %q", key);
    if (const std::string suggestion = flagutil::closestMatch(key, keys_); !suggestion.empty()) {
      text += Format(" (did you mean %q?)", suggestion);
    }
    return Fail(LineRefusal(std::move(text)));
  }
  if (found.inherited) {
    return Fail(LineRefusal(Format("%q is a global flag, given on the command line for every line", key)));
  }
  if (found.flag->credential && !TakesSecretField(key)) {
    return Fail(LineRefusal(
        Format("%q is a credential, given on the command line or by the configuration, never by a line", key)));
  }
  if (key == "help") return Fail(LineRefusal(Format("%q asks for the command's help: a line is a call", key)));
  if (key == flagutil::kSchemaFlagName) {
    return Fail(LineRefusal(Format("%q asks for the body's schema: a line is a call", key)));
  }
  // A flag that makes a loop of the command: the command line says for every line whether it waits or walks.
  if (IsLoopFlagName(key)) {
    return Fail(LineRefusal(Format("%q is a loop flag: the command line's loop flags hold for every line", key)));
  }
  KeyFlag out{found.flag, TakesOf(*found.flag), nullptr};
  if (key == flagutil::kBodyFlagName && HasBodyFlag(*desc_.Operation)) {
    out.takes = Takes::kBody;
  } else if (auto row = rows_.find(key); row != rows_.end()) {
    out.row = row->second;
    // A variant's flag is a JSON flag whatever its union row is.
    out.takes = row->second->FlagName == key ? TakesOf(*row->second) : Takes::kJSON;
  }
  return out;
}

Result<std::vector<std::string>> LineBuilder::Texts(std::string_view key, const KeyFlag& target,
                                                        const json::Node& value) const {
  std::vector<std::string> texts;
  switch (target.takes) {
    case Takes::kText:
    case Takes::kFile:
    case Takes::kBytes:
      if (value.type != json::Type::String) return Fail(WrongType(key, target.takes, value));
      texts.emplace_back(value.str());
      return texts;
    case Takes::kIntEnum:
      if (value.type == json::Type::String) {
        texts.emplace_back(value.str());
        return texts;
      }
      [[fallthrough]];
    case Takes::kInteger: {
      if (value.type != json::Type::Number) return Fail(WrongType(key, target.takes, value));
      const std::optional<json::NativeNumber> n =
          value.IsIntegerLiteral() ? json::AsNativeNumber(value.raw()) : std::nullopt;
      if (!n || !std::holds_alternative<int64_t>(*n)) {
        return Fail(
            LineRefusal(Format("%q takes an integer of at most 64 bits, without a fraction or an exponent", key)));
      }
      texts.push_back(std::to_string(std::get<int64_t>(*n)));
      return texts;
    }
    case Takes::kNumber:
      if (value.type != json::Type::Number) return Fail(WrongType(key, target.takes, value));
      texts.emplace_back(value.raw());
      return texts;
    case Takes::kBool:
      if (value.type != json::Type::Bool) return Fail(WrongType(key, target.takes, value));
      texts.emplace_back(value.boolean ? "true" : "false");
      return texts;
    case Takes::kFileList:
      if (value.type == json::Type::String) {
        texts.emplace_back(value.str());
        return texts;
      }
      [[fallthrough]];
    case Takes::kList:
      if (value.type != json::Type::Array) return Fail(WrongType(key, target.takes, value));
      for (size_t i = 0; i < value.items().size(); ++i) {
        const json::Node& item = *value.items()[i];
        if (item.type != json::Type::String) {
          return Fail(LineRefusal(Format("%q takes %s; element %d is %s", key, Expected(target.takes), i + 1,
                                         json::KindPhrase(item.type))));
        }
        // The list's text is split at its commas: an element that holds one would arrive as two.
        if (target.takes == Takes::kFileList && item.str().find(',') != std::string_view::npos) {
          return Fail(LineRefusal(
              Format("%q: element %d holds a comma, which the flag reads as the end of a path", key, i + 1)));
        }
        texts.emplace_back(item.str());
      }
      return texts;
    case Takes::kBody:
      if (value.type == json::Type::String) {
        if (value.str() == "@-") {
          return Fail(LineRefusal(
              Format("%q cannot read standard input (\"@-\"): nothing is read from it with --%s", key, kBulkFlag)));
        }
        texts.emplace_back(value.str());
        return texts;
      }
      [[fallthrough]];
    case Takes::kJSON: {
      std::string text;
      if (auto written = json::AppendCompactAsRead(text, value.raw(), json::WriteOptions{.escapeHTML = false});
          !written) {
        return Fail(written.error());
      }
      texts.push_back(std::move(text));
      return texts;
    }
  }
  return texts;
}

Error LineBuilder::CheckFiles(const KeyFlag& target, const std::vector<std::string>& texts) const {
  if (target.row == nullptr || target.row->FlagName != target.flag->name) return {};
  for (const std::string& text : texts) {
    if (Error err = flagutil::CheckFileFlagText(*target.row, text)) return clierrors::WithCLIValidation(err);
  }
  return {};
}

Result<flagutil::CallInputs> LineBuilder::LineInputs(std::span<const json::Member> line, flagutil::BuildMode mode,
                                                     bool& ownKey) const {
  flagutil::CallInputs inputs(&given_);
  for (const json::Member& m : line) {
    auto target = Resolve(m.key);
    if (!target) return Fail(target.error());
    auto texts = Texts(m.key, *target, *m.value);
    if (!texts) return Fail(texts.error());
    // A credential is never a line's value, in any spelling the command line refuses; a secret field's own value is
    // the data it holds, refused only where it names a credential flag itself.
    const bool secretField = TakesSecretField(m.key);
    for (const std::string& text : *texts) {
      if (secretField && !cmd_.Flags().JudgeCredentialWord(text)) continue;
      if (Error held = cmd_.Flags().RefuseCredentialInValue(*target->flag, text)) return Fail(LineRefusal(held.Text()));
    }
    if (mode == flagutil::BuildMode::kCheck) {
      Error err = target->takes == Takes::kBody ? ReadBodyForCheck(texts->front()) : CheckFiles(*target, *texts);
      if (err) return Fail(err);
    }
    const cmdline::Flag& flag = *target->flag;
    auto value = flagutil::FlagValueOfTexts(flag.type, flag.joinsRepeats, *texts);
    if (!value) return Fail(LineRefusal(Format("%q takes %s within its range", m.key, Expected(target->takes))));
    if (!keyFlag_.empty() && flag.name == keyFlag_) {
      const std::string* key = std::get_if<std::string>(&*value);
      ownKey = key != nullptr && !key->empty();
    }
    inputs.Set(flag.name, std::move(*value));
  }
  return inputs;
}

Result<sdk::utils::Value> LineBuilder::BuildInputs(const flagutil::CallInputs& inputs, flagutil::BuildMode mode,
                                                       bool refuseMissing, const flagutil::OpenedFiles* opened) const {
  const sdk::utils::OperationDesc& op = *desc_.Operation;
  const std::string_view bodyFlag = HasBodyFlag(op) ? flagutil::kBodyFlagName : std::string_view();
  flagutil::BuildEnv env = env_;
  env.opened = opened;
  auto built = flagutil::BuildRequest(
      inputs, env, *op.RequestType, flags_, BodyFieldOf(op), bodyFlag,
      {.promptingWillRun = false, .mode = mode, .stdinBody = false, .refuseMissing = refuseMissing});
  if (!built) return Fail(flagutil::WithCLIValidation(built.error()));
  return built;
}

Result<LineBuilder::Line> LineBuilder::BuildLine(std::string_view lineText, flagutil::BuildMode mode,
                                                         const flagutil::OpenedFiles* opened) const {
  auto doc = json::Document::ParseView(lineText);
  if (!doc) return Fail(LineRefusal(Format("not JSON: %s", doc.error().Text())));
  const json::Node& root = doc->root();
  if (root.type != json::Type::Object) {
    return Fail(
        LineRefusal(Format("a line is a JSON object of the command's flags, not %s", json::KindPhrase(root.type))));
  }
  return BuildMembers(root.members(), mode, opened);
}

Result<LineBuilder::Line> LineBuilder::BuildMembers(std::span<const json::Member> members, flagutil::BuildMode mode,
                                                    const flagutil::OpenedFiles* opened) const {
  Line line;
  auto inputs = LineInputs(members, mode, line.ownKey);
  if (!inputs) return Fail(inputs.error());
  if (desc_.Operation->RequestType != nullptr) {
    auto built = BuildInputs(*inputs, mode, true, opened);
    if (!built) return Fail(built.error());
    if (Error err = RefuseWhatTheCallRefuses(*desc_.Operation, *built)) return Fail(err);
    line.request = std::move(*built);
  }
  return line;
}

Result<sdk::utils::Value> LineBuilder::Build(std::string_view lineText, flagutil::BuildMode mode) {
  ownKey_ = false;
  auto line = BuildLine(lineText, mode);
  if (!line) return Fail(line.error());
  ownKey_ = line->ownKey;
  return std::move(line->request);
}

Error LineBuilder::CheckSharedFiles() const {
  const sdk::utils::OperationDesc& op = *desc_.Operation;
  if (const auto [body, given] = given_.Text(flagutil::kBodyFlagName);
      given && HasBodyFlag(op) && NamesBodyFile(body)) {
    // Every line reads it again when it is sent; it is read and parsed once here, without what the lines give.
    std::string text = body;
    if (Error err = ReadBodyForCheck(text)) return err;
    flagutil::CallInputs read(&given_);
    read.Set(std::string(flagutil::kBodyFlagName), std::move(text));
    if (auto built = BuildInputs(read, flagutil::BuildMode::kCheck, false); !built) return built.error();
  }
  for (const flagutil::FlagMeta* row : fileRows_) {
    const auto [text, given] = given_.Text(*row);
    if (!given) continue;
    if (Error err = flagutil::CheckFileFlagText(*row, text)) return clierrors::WithCLIValidation(err);
  }
  return {};
}

}  // namespace vorn::calls
