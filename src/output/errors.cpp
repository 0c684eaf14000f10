// Writing failures on the command's error stream (agent envelope, JSON objects, text) and the command hooks that
// turn flag, argument and required-flag failures into validation errors.
#include "output/errors.h"

#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/utf8.h"
#include "flagutil/flags.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/files.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "usage/usage.h"

namespace vorn::output {

namespace {

std::string jsonText(std::string_view s) { return json::QuoteString(s); }

std::string jsonInt(int64_t v) {
  std::string out;
  json::AppendInt(out, v);
  return out;
}

std::string jsonTexts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    json::AppendString(out, texts[i]);
  }
  return out + "]";
}

std::string_view trimSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// A group the usage interceptor made runnable so that --usage works on it.
bool groupMadeRunnable(const cmdline::Command& cmd) {
  const std::string* mark = cmd.Annotation(usage::kSynthesizedGroupAnnotation);
  return mark != nullptr && *mark == "true";
}

bool isCredentialStatus(int status) { return status == 401 || status == 403; }

// The object indented by two spaces, members sorted at every level, strings HTML-escaped.
vorn::Result<std::string> encodeObject(const errorObject& obj) {
  auto compact = json::WriteObject(std::vector<std::pair<std::string, std::string>>(obj.begin(), obj.end()));
  if (!compact) return Fail(compact.error());
  auto doc = json::Document::Parse(*compact);
  if (!doc) return Fail(doc.error());
  return indentSorted(doc->root());
}

// Write errors are of no interest here: the failure being reported matters more.
void writeJSON(cmdline::Command& cmd, std::string_view bytes) {
  (void)printJSON(cmd.ErrOrStderr(), bytes, colorEnabled(cmd));
}

void addResponseHeaders(cmdline::Command& cmd, const vorn::Error& err, errorObject& obj) {
  if (!wantsHeaders(cmd)) return;
  std::optional<http::Header> headers = extractErrorResponseHeaders(err);
  if (!headers || headers->empty()) return;
  auto flat = sdk::utils::MarshalJSON(flattenHeaders(*headers), sdk::utils::kAny);
  if (flat) obj[std::string(kResponseHeadersKey)] = *flat;
}

std::string jqForCLIError(const cmdline::Command& cmd) {
  if (flagutil::FlagChanged(cmd, "jq")) {
    std::string given = flagutil::GetStringFlag(cmd, "jq").first;
    if (!given.empty()) return given;
  }
  return PreparsedJqExpression();
}

}  // namespace

bool shouldClassifyError() { return IsAgentMode(); }

vorn::Error Error(cmdline::Command& cmd, const vorn::Error& err) {
  if (!err) return {};
  // The request was only previewed: whatever came back is no failure of the command.
  if (flagutil::DidDryRunRequest(cmd)) return {};
  std::string format = resolveOutputFormat(cmd);
  std::string jq = jqExpression(cmd);
  Classification c = Classify(&cmd, withErrorOrigin(err, kOriginAPI));
  if (shouldClassifyError()) return renderClassifiedError(cmd, err, c);
  return renderUnclassifiedAPIError(cmd, err, c, shouldRenderStructuredError(format, jq));
}

vorn::Error CLIError(cmdline::Command& cmd, const vorn::Error& err) {
  if (!err) return {};
  if (IsRendered(err)) return err;
  if (flagutil::DidDryRunRequest(cmd)) return {};
  std::string jq = jqForCLIError(cmd);
  std::string format = resolveOutputFormat(cmd);
  Classification c = Classify(&cmd, withErrorOrigin(err, kOriginCLI));
  if (shouldClassifyError()) return renderClassifiedError(cmd, err, c);
  if (shouldRenderStructuredError(format, jq)) {
    errorObject obj{{"error", jsonText(err.Text())}, {"exit_code", jsonInt(ExitCodeFor(c.Type))}};
    mergeMachineErrorFields(obj, err);
    std::vector<std::string> hints = errorCLIHints(err);
    if (!hints.empty()) obj["hints"] = jsonTexts(hints);
    if (auto bytes = encodeObject(obj)) {
      writeJSON(cmd, *bytes);
      return markRendered(err, c);
    }
  }
  return retainClassification(err, c);
}

vorn::Error renderClassifiedError(cmdline::Command& cmd, const vorn::Error& err, const Classification& c) {
  if (IsRendered(err)) return err;
  renderStructuredError(cmd, err, c);
  return markRendered(err, c);
}

vorn::Error renderUnclassifiedAPIError(cmdline::Command& cmd, const vorn::Error& err, const Classification& c,
                                       bool structured) {
  if (IsRendered(err)) return err;
  if (structured) {
    renderUnclassifiedStructuredAPIError(cmd, err, c);
  } else {
    renderUnclassifiedPrettyAPIError(cmd, err, c);
  }
  return markRendered(err, c);
}

void renderStructuredError(cmdline::Command& cmd, const vorn::Error& err, const Classification& c) {
  errorObject obj = classifiedErrorEnvelope(err, c);
  addResponseHeaders(cmd, err, obj);
  auto bytes = encodeObject(obj);
  if (!bytes) {
    errorObject small{{"error", jsonText(err.Text())},
                      {"error_type", jsonText(c.Type)},
                      {"exit_code", jsonInt(ExitCodeFor(c.Type))},
                      {"message", jsonText(c.Message)},
                      {"hints", jsonTexts(c.Hints)}};
    bytes = encodeObject(small);
  }
  if (bytes) writeJSON(cmd, *bytes);
}

errorObject classifiedErrorEnvelope(const vorn::Error& err, const Classification& c) {
  errorObject obj;
  std::optional<json::Document> body;
  if (c.Body) {
    if (auto doc = json::Document::Parse(*c.Body)) body.emplace(std::move(*doc));
  }
  if (body && body->root().type == json::Type::Object) {
    for (const json::Member& m : body->root().members()) obj[std::string(m.key)] = std::string(m.value->raw());
  } else {
    obj["error"] = jsonText(err.Text());
    if (body) {
      obj["body"] = std::string(body->root().raw());
    } else if (!c.RawBody.empty()) {
      obj["body"] = trimSpace(c.RawBody) == "null" ? std::string("null") : jsonText(c.RawBody);
    }
  }
  obj.erase("_hint");
  obj["error_type"] = jsonText(c.Type);
  obj["exit_code"] = jsonInt(ExitCodeFor(c.Type));
  obj["message"] = jsonText(c.Message);
  obj["hints"] = jsonTexts(c.Hints);
  if (!c.Reason.empty()) {
    obj["error_reason"] = jsonText(c.Reason);
  } else {
    obj.erase("error_reason");
  }
  if (c.StatusCode != 0) {
    obj["status_code"] = jsonInt(c.StatusCode);
  } else {
    obj.erase("status_code");
  }
  mergeMachineErrorFields(obj, err);
  return obj;
}

void mergeMachineErrorFields(errorObject& obj, const vorn::Error& err) {
  const auto* extra = FindAs<MachineErrorFieldsCapability>(err);
  if (extra == nullptr) return;
  for (auto& [key, value] : extra->MachineErrorFields()) {
    bool reserved = false;
    for (std::string_view r : kReservedEnvelopeKeys) reserved = reserved || r == key;
    if (!reserved) obj[key] = value;
  }
}

void renderUnclassifiedStructuredAPIError(cmdline::Command& cmd, const vorn::Error& err, const Classification& c) {
  const int status = c.StatusCode;
  const std::string& raw = c.RawBody;
  errorObject obj;
  std::optional<std::string> decoded;  // the body with its numbers through doubles
  if (isValidJSON(raw)) {
    if (auto doc = json::Document::Parse(raw)) {
      if (auto d = compactSorted(doc->root(), /*doubleNumbers=*/true)) decoded = std::move(*d);
    }
  }
  std::optional<json::Document> decodedDoc;
  if (decoded) {
    if (auto doc = json::Document::Parse(*decoded)) decodedDoc.emplace(std::move(*doc));
  }
  if (decodedDoc && decodedDoc->root().type == json::Type::Object) {
    for (const json::Member& m : decodedDoc->root().members()) obj[std::string(m.key)] = std::string(m.value->raw());
    if (status != 0 && !obj.contains("status_code")) obj["status_code"] = jsonInt(status);
  } else {
    obj["error"] = jsonText(err.Text());
    if (status != 0) obj["status_code"] = jsonInt(status);
    if (decodedDoc) {
      obj["body"] = *decoded;
    } else if (!raw.empty()) {
      obj["body"] = jsonText(raw);
    }
  }
  if (isCredentialStatus(status)) obj["_hint"] = jsonText(kCredentialHint);
  obj["exit_code"] = jsonInt(ExitCodeFor(c.Type));
  addResponseHeaders(cmd, err, obj);
  auto bytes = encodeObject(obj);
  if (!bytes) bytes = encodeObject({{"error", jsonText(err.Text())}, {"exit_code", jsonInt(ExitCodeFor(c.Type))}});
  if (bytes) writeJSON(cmd, *bytes);
}

void renderUnclassifiedPrettyAPIError(cmdline::Command& cmd, const vorn::Error& err, const Classification& c) {
  std::ostream& w = cmd.ErrOrStderr();
  if (wantsHeaders(cmd)) {
    if (auto headers = extractErrorResponseHeaders(err); headers && !headers->empty()) {
      (void)printResponseHeadersPretty(w, *headers, colorEnabled(cmd));
    }
  }
  // The body and the message come from the gateway: on a terminal their control characters are shown, not run.
  const bool escape = isInteractiveTTY(w);
  auto shown = [escape](std::string text) { return escape ? utf8::EscapeControls(text) : text; };
  if (!c.RawBody.empty()) {
    if (c.StatusCode != 0) {
      w << "\nAPI Error (HTTP " << c.StatusCode << "):\n" << shown(formatErrorBody(c.RawBody)) << "\n";
    } else {
      w << "\nAPI Error:\n" << shown(formatErrorBody(c.RawBody)) << "\n";
    }
  } else {
    w << "\nError: " << shown(err.Text()) << "\n";
  }
  if (isCredentialStatus(c.StatusCode)) w << kCredentialHintLine;
  w.flush();
}

std::string formatErrorBody(std::string_view text) {
  if (!isValidJSON(text)) return std::string(text);
  auto doc = json::Document::Parse(text);
  if (!doc) return std::string(text);
  auto indented = indentSorted(doc->root(), /*doubleNumbers=*/true);
  return indented ? *indented : std::string(text);
}

// ---- command hooks ----

void InstallErrorHandling(cmdline::Command& root) { installCommandErrorHandling(root); }

void installCommandErrorHandling(cmdline::Command& cmd) {
  for (cmdline::Command* child : cmd.BuiltCommands()) installCommandErrorHandling(*child);

  cmdline::FlagErrorFunc flagErrors = cmd.GetFlagErrorFunc();
  cmd.SetFlagErrorFunc([flagErrors](cmdline::Command& c, const vorn::Error& err) {
    return flagutil::WithCLIValidation(flagErrors ? flagErrors(c, err) : err);
  });

  if (groupMadeRunnable(cmd) && !cmd.ArgsCheck()) cmd.SetArgsCheck(cmdline::NoArgs);
  if (cmdline::PositionalArgs check = cmd.ArgsCheck()) {
    cmd.SetArgsCheck([check](cmdline::Command& c, const cmdline::Args& args) {
      return flagutil::WithCLIValidation(check(c, args));
    });
  }

  cmdline::RunEFunc preRunE = cmd.PreRunE();
  cmdline::RunFunc preRun = cmd.PreRun();
  cmd.SetPreRunE([preRunE, preRun](cmdline::Command& c, const cmdline::Args& args) -> vorn::Error {
    if (preRunE) {
      if (vorn::Error err = preRunE(c, args)) return err;
    } else if (preRun) {
      preRun(c, args);
    }
    if (usage::UsageRequested(&c)) {
      usage::DisarmRequiredFlags(c);
      return {};
    }
    if (vorn::Error err = c.ValidateRequiredFlags()) return flagutil::WithCLIValidation(err);
    if (vorn::Error err = c.ValidateFlagGroups()) return flagutil::WithCLIValidation(err);
    return {};
  });

  // The required marks taken off under --usage go back once the run is over, whichever way it ends.
  struct rearm {
    cmdline::Command& c;
    ~rearm() { usage::RearmRequiredFlags(c); }
  };
  if (cmdline::RunEFunc runE = cmd.RunE()) {
    cmd.SetRunE([runE](cmdline::Command& c, const cmdline::Args& args) {
      rearm guard{c};
      return runE(c, args);
    });
  } else if (cmdline::RunFunc run = cmd.Run()) {
    cmd.SetRun([run](cmdline::Command& c, const cmdline::Args& args) {
      rearm guard{c};
      run(c, args);
    });
  }
}

}  // namespace vorn::output
