// The contract every operation command keeps, checked once over the whole tree: the tree is built in-process
// from the same tables the binary holds, and each operation command found in it is run as the real binary
// against the mock gateway. A command whose own rules depart from the contract is a named departure below.
//
//   e2e_sweep                                  every command (one test each, sweep.<path with _>)
//   e2e_sweep --gtest_filter='sweep.agents_*'  some of them
//   e2e_sweep --list                           the commands and the values their required flags get
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calls/operation_facts.h"
#include "cli/bulk_flags.h"
#include "cli/cli.h"
#include "cmdline/command.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "runner/child.h"
#include "runner/home.h"
#include "runner/mock_gateway.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "tables/rows.h"
#include "unit/usage/kdl_parser.h"

#ifndef VORN_BINARY
#error "VORN_BINARY must name the vorn executable"
#endif

namespace vorn::e2e::sweep {
namespace {

// ---- the commands ---------------------------------------------------------------------------------------

// Commands of the tree that are not operation commands: they talk to no operation, or not through the generic
// run of a command row, and have their own cases.
constexpr std::string_view kLocalCommands[] = {
    "vorn configure", "vorn auth login", "vorn auth logout", "vorn auth whoami",
    "vorn whoami",    "vorn version",    "vorn explore",     "vorn mcp",
};
// Commands the command layer adds below the root with their own children.
constexpr std::string_view kLocalTrees[] = {"vorn help", "vorn completion"};

// One operation command and what its runs need.
struct Target {
  std::string path;                // "vorn agents get"
  std::vector<std::string> words;  // {"agents", "get"}
  const cli::CommandDesc* desc = nullptr;
  // The flags that fill every required input, as arguments.
  std::vector<std::string> required;
  bool writesInputFile = false;  // a file flag among them reads kInputFile from the home directory
  bool jsonBody = false;         // the request has a JSON body (not a multipart form, not a raw upload)
  // A union's variant JSON flag given beside the union's JSON, or its field flag beside the union's JSON or its
  // variant's JSON, and the refusal it must get.
  struct BesideJSON {
    std::vector<std::string> args;
    std::string refusal;
  };
  std::vector<BesideJSON> besideJSON;
};

// Read by file flags, relative to the home directory the run starts in.
constexpr std::string_view kInputFile = "sweep-input.txt";
constexpr std::string_view kInputFileContent = "sweep input\n";

bool AnnotatedTrue(const cmdline::Flag& f, std::string_view key) {
  const std::vector<std::string>* v = f.Annotation(key);
  return v != nullptr && !v->empty() && v->front() == "true";
}

std::string FirstAnnotation(const cmdline::Flag& f, std::string_view key) {
  const std::vector<std::string>* v = f.Annotation(key);
  return v == nullptr || v->empty() ? std::string() : v->front();
}

// The type of the request field at a row's field path ("Body.Messages"), through optional wrappers.
const sdk::utils::TypeDesc* FieldType(const sdk::utils::TypeDesc* type, std::string_view path) {
  while (type != nullptr) {
    type = sdk::utils::Deref(type);
    if (type == nullptr || (type->kind != sdk::utils::Kind::Record && type->kind != sdk::utils::Kind::Union)) {
      return nullptr;
    }
    const size_t dot = path.find('.');
    const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*type);
    const int idx = rt.FieldIndex(path.substr(0, dot));
    if (idx < 0) return nullptr;
    type = rt.fields[static_cast<size_t>(idx)].type;
    if (dot == std::string_view::npos) return type;
    path.remove_prefix(dot + 1);
  }
  return nullptr;
}

// The smallest JSON value of a type that decoding takes: an empty object or list, the first value of an
// enumeration, a discriminated union's discriminator with its first member's label, an undiscriminated union's
// first member.
std::string MinimalJSON(const sdk::utils::TypeDesc* type) {
  using sdk::utils::Kind;
  type = sdk::utils::Deref(type);
  while (type != nullptr && type->kind == Kind::OptionalNullable) type = sdk::utils::Deref(type->elem);
  if (type == nullptr) return "{}";
  switch (type->kind) {
    case Kind::List:
      return "[]";
    case Kind::Union:
      if (type->members.empty()) return "{}";
      if (!type->discriminator.empty()) {
        return fmt::format(R"({{"{}": "{}"}})", type->discriminator, type->members.front().Label);
      }
      return MinimalJSON(sdk::utils::Resolve(*type).memberTypes.front());
    case Kind::TextEnum:
      return type->values.empty() ? "\"sweep\"" : fmt::format("\"{}\"", type->values.front());
    case Kind::IntEnum:
      return type->intValues.empty() ? "1" : std::to_string(type->intValues.front());
    case Kind::Text:
      return "\"sweep\"";
    case Kind::Bytes:
      return "\"c3dlZXA=\"";
    case Kind::DateTime:
      return "\"2026-01-01T00:00:00Z\"";
    case Kind::Date:
      return "\"2026-01-01\"";
    case Kind::Bool:
      return "true";
    case Kind::Int64:
    case Kind::Double:
    case Kind::BigInt:
      return "1";
    default:
      return "{}";
  }
}

// The value a required flag gets, chosen by what its annotations say it holds:
//   text, and a list of texts          "sweep" (one item); a date or a time: 2026-01-01(T00:00:00Z)
//   int64, float64                     "1": inside the bounds of every required number the tables hold (a
//                                      version, a port); a bound above it fails the dry run with its message
//   bool                               "--NAME=true"
//   enum                               the first of its values
//   json (union flags included)        MinimalJSON of the field the command row points the flag at
//   file                               kInputFile, a small text file the run's home directory holds
// An empty result: the value is not known here (the plan then fails and names the flag).
std::vector<std::string> ValueFor(const cmdline::Flag& f, const sdk::utils::TypeDesc* field, bool& readsFile) {
  const std::string name = "--" + f.name;
  if (f.type == cmdline::FlagType::kBool) return {name + "=true"};
  const std::string kind = FirstAnnotation(f, flagutil::kAnnotationPromptKind);
  const sdk::utils::TypeDesc* held = sdk::utils::Deref(field);
  if (kind == "string" && held != nullptr && held->kind == sdk::utils::Kind::DateTime) {
    return {name, "2026-01-01T00:00:00Z"};
  }
  if (kind == "string" && held != nullptr && held->kind == sdk::utils::Kind::Date) return {name, "2026-01-01"};
  if (kind == "string" || kind == "string-array") return {name, "sweep"};
  if (kind == "int64" || kind == "float64") return {name, "1"};
  if (kind == "enum") {
    const std::vector<std::string>* values = f.Annotation(flagutil::kAnnotationPromptValues);
    if (values == nullptr || values->empty()) return {};
    return {name, values->front()};
  }
  if (kind == "json") {
    if (field == nullptr) return {};
    return {name, MinimalJSON(field)};
  }
  if (kind == "file") {
    readsFile = true;
    return {name, std::string(kInputFile)};
  }
  return {};
}

// Whether the command must be given the flag. The annotations say so for every flag but a union's: a union row
// that is not optional is required by the request builder without being annotated.
bool Required(const cmdline::Flag& f, const flagutil::FlagMeta* row) {
  if (AnnotatedTrue(f, flagutil::kAnnotationRequired) || AnnotatedTrue(f, cmdline::kRequiredFlagAnnotation)) {
    return true;
  }
  return row != nullptr && row->Union != nullptr && !row->Union->Optional;
}

// The command rows by command path, from the group rows (subgroups under their parent's word).
void IndexRows(const cli::GroupDesc& group, const std::string& prefix,
               std::map<std::string, const cli::CommandDesc*>& rows) {
  const std::string path = prefix + " " + std::string(group.Name);
  for (const cli::GroupDesc* sub : calls::Subgroups(group)) IndexRows(*sub, path, rows);
  for (const cli::CommandDesc& c : group.Commands) rows[path + " " + std::string(c.Name)] = &c;
}

// Every variant JSON flag of every union the command has, given beside the union's JSON, and every field flag,
// given beside the union's JSON and beside its variant's JSON, with the other required flags filled (the union's
// own value left out).
std::vector<Target::BesideJSON> MemberFlagsBesideJSON(const cmdline::Command& cmd, const sdk::utils::OperationDesc& op,
                                                      std::span<const flagutil::FlagMeta> rows,
                                                      const std::vector<std::string>& required) {
  std::vector<Target::BesideJSON> out;
  for (const flagutil::FlagMeta& row : rows) {
    if (row.Union == nullptr) continue;
    const std::string unionFlag = "--" + std::string(row.FlagName);
    std::vector<std::string> others;
    for (size_t i = 0; i < required.size(); ++i) {
      if (required[i] == unionFlag) {
        ++i;
        continue;
      }
      others.push_back(required[i]);
    }
    const std::string unionJSON = MinimalJSON(FieldType(op.RequestType, row.FieldPath));
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
      if (cmd.Flags().Lookup(v.FlagName) != nullptr) {
        Target::BesideJSON probe{others, {}};
        probe.args.insert(probe.args.end(), {"--" + std::string(row.FlagName), unionJSON,
                                             "--" + std::string(v.FlagName), "{}", "--dry-run"});
        probe.refusal =
            fmt::format("--{} cannot be used with --{}, whose JSON gives the whole value", v.FlagName, row.FlagName);
        out.push_back(std::move(probe));
      }
      for (const flagutil::FlagMeta& field : v.Fields) {
        const cmdline::Flag* f = cmd.Flags().Lookup(field.FlagName);
        if (f == nullptr) continue;
        bool readsFile = false;
        std::vector<std::string> value = ValueFor(*f, nullptr, readsFile);
        if (value.empty()) value = {"--" + f->name, "{}"};
        for (const bool besideUnion : {true, false}) {
          Target::BesideJSON probe{others, {}};
          const std::string whole = besideUnion ? std::string(row.FlagName) : std::string(v.FlagName);
          probe.args.insert(probe.args.end(), {"--" + whole, besideUnion ? unionJSON : "{}"});
          probe.args.insert(probe.args.end(), value.begin(), value.end());
          probe.args.push_back("--dry-run");
          probe.refusal = fmt::format("--{} cannot be used with --{}, whose JSON gives the whole {}", field.FlagName,
                                      whole, besideUnion ? "value" : "variant");
          out.push_back(std::move(probe));
        }
      }
    }
  }
  return out;
}

bool StartsWithCommand(std::string_view path, std::string_view tree) {
  return path == tree || (path.size() > tree.size() && path.substr(0, tree.size()) == tree && path[tree.size()] == ' ');
}

// Walks the built tree: every command with an operation becomes a target; a runnable command that has none must
// be a group or a local command, so that a new kind of command cannot slip past the sweep.
void Walk(cmdline::Command& cmd, const std::map<std::string, const cli::CommandDesc*>& rows,
          std::vector<Target>& targets, std::set<std::string>& locals, std::vector<std::string>& problems) {
  for (cmdline::Command* child : cmd.Commands()) {
    const std::string path = child->CommandPath();
    if (std::any_of(std::begin(kLocalTrees), std::end(kLocalTrees),
                    [&](std::string_view t) { return StartsWithCommand(path, t); })) {
      continue;
    }
    const std::string* operation = child->Annotation(flagutil::kOperationAnnotation);
    if (operation == nullptr) {
      const bool group = child->Annotation("mintforge_cli_group") != nullptr;
      const bool local =
          std::find(std::begin(kLocalCommands), std::end(kLocalCommands), path) != std::end(kLocalCommands);
      if (local) locals.insert(path);
      if (child->Runnable() && !group && !local) {
        problems.push_back(
            fmt::format("{}: runnable, but neither an operation command nor a known local command", path));
      }
      Walk(*child, rows, targets, locals, problems);
      continue;
    }
    Target t;
    t.path = path;
    for (const cmdline::Command* c = child; c->Parent() != nullptr; c = c->Parent()) {
      t.words.insert(t.words.begin(), std::string(c->Name()));
    }
    auto row = rows.find(path);
    if (row == rows.end()) {
      problems.push_back(fmt::format("{}: no command row of any group has this path", path));
      continue;
    }
    t.desc = row->second;
    const sdk::utils::OperationDesc& op = *t.desc->Operation;
    if (op.OperationID != *operation) {
      problems.push_back(
          fmt::format("{}: annotated with operation {}, its row has {}", path, *operation, op.OperationID));
    }
    // A body given whole takes --body (a multipart form is filled by flags); a JSON one also has its schema (a
    // raw upload is bytes).
    const auto& locals = child->LocalFlags().InDefinitionOrder();
    const bool bodyFlag = std::any_of(locals.begin(), locals.end(), [](const cmdline::Flag* f) {
      return AnnotatedTrue(*f, flagutil::kAnnotationBodyFlag);
    });
    if (bodyFlag != (op.Body != nullptr && op.Body->SerializationMethod != "multipart")) {
      problems.push_back(fmt::format("{}: {} --body, but its operation has a body sent as \"{}\"", path,
                                     bodyFlag ? "has" : "has no",
                                     op.Body == nullptr ? std::string_view("(none)") : op.Body->SerializationMethod));
    }
    t.jsonBody = bodyFlag && op.Body->SerializationMethod != "raw";
    bool broken = false;
    for (cmdline::Flag* f : locals) {
      // A union's member flags are alternatives to the union flag itself, which is the one that is required.
      if (f->Annotation(flagutil::kAnnotationUnionMember) != nullptr) continue;
      const flagutil::FlagMeta* row = nullptr;
      for (const flagutil::FlagMeta& r : t.desc->Flags) {
        if (r.FlagName == f->name) row = &r;
      }
      if (!Required(*f, row)) continue;
      const sdk::utils::TypeDesc* field =
          row != nullptr && op.RequestType != nullptr ? FieldType(op.RequestType, row->FieldPath) : nullptr;
      std::vector<std::string> value = ValueFor(*f, field, t.writesInputFile);
      if (value.empty()) {
        problems.push_back(fmt::format("{}: no value known for the required flag --{} (prompt kind \"{}\"{})", path,
                                       f->name, FirstAnnotation(*f, flagutil::kAnnotationPromptKind),
                                       row == nullptr ? ", no command row" : ""));
        broken = true;
      }
      t.required.insert(t.required.end(), value.begin(), value.end());
    }
    t.besideJSON = MemberFlagsBesideJSON(*child, op, t.desc->Flags, t.required);
    if (!broken) targets.push_back(std::move(t));
  }
}

struct Tree {
  std::unique_ptr<cmdline::Command> root;
  std::vector<Target> targets;
  std::vector<std::string> problems;  // the tree and the rows disagree
};

Tree LoadTree() {
  Tree tree;
  auto root = cli::NewRootCommand();
  if (!root) {
    tree.problems.push_back("the command tree does not build: " + root.error().Text());
    return tree;
  }
  tree.root = std::move(*root);
  tree.root->BuildAll();
  if (Error err = tree.root->BuildError()) tree.problems.push_back("a group does not build: " + err.Text());
  std::map<std::string, const cli::CommandDesc*> rows;
  for (const cli::GroupDesc* g : cli::CommandGroups()) IndexRows(*g, "vorn", rows);
  std::set<std::string> locals;
  Walk(*tree.root, rows, tree.targets, locals, tree.problems);
  for (std::string_view local : kLocalCommands) {
    if (!locals.count(std::string(local)))
      tree.problems.push_back(fmt::format("{}: a local command the tree does not hold", local));
  }
  std::set<std::string> seen;
  for (const Target& t : tree.targets) seen.insert(t.path);
  for (const auto& [path, row] : rows) {
    if (!seen.count(path)) tree.problems.push_back(fmt::format("{}: a command row the tree does not hold", path));
  }
  return tree;
}

// ---- the checks -----------------------------------------------------------------------------------------

enum class Check { kHelp, kUsage, kSchema, kDryRun, kPositional, kUnauthorized, kNotFound, kMemberFlagBesideJSON };

std::string_view CheckName(Check c) {
  switch (c) {
    case Check::kHelp:
      return "--help";
    case Check::kUsage:
      return "--usage";
    case Check::kSchema:
      return "--schema";
    case Check::kDryRun:
      return "dry run";
    case Check::kPositional:
      return "positional argument";
    case Check::kUnauthorized:
      return "401 answer";
    case Check::kNotFound:
      return "404 answer";
    case Check::kMemberFlagBesideJSON:
      return "union member flag beside the JSON";
  }
  return "?";
}

// A command whose own rules depart from one check of the contract. The check is still run: it must fail (a
// departure that no longer departs is reported, so the list stays true), and its failure is not reported.
struct Departure {
  std::string_view path;  // "vorn agents get"
  Check check;
  std::string_view departs;  // what the command does instead
  std::string_view why;      // the rule of its own that asks for it
};

// Entries read {"vorn group command", Check::kDryRun, "what it does instead", "why"}; today every operation
// command keeps the whole contract.
constexpr std::array<Departure, 0> kDepartures = {};

const Departure* DepartureOf(const Target& t, Check c) {
  for (const Departure& d : kDepartures) {
    if (d.path == t.path && d.check == c) return &d;
  }
  return nullptr;
}

constexpr std::string_view kExtraArgument = "sweep-extra";
constexpr std::string_view kBearer = "sk-sweep";

// One run of a command and what it must show.
struct Probe {
  Check check;
  std::vector<std::string> args;  // after the command words
  std::optional<CannedResponse> answer;
  std::string refusal = {};  // what stderr must hold, for a probe that is refused
};

CannedResponse JsonAnswer(int status, std::string body) {
  CannedResponse r;
  r.status = status;
  r.contentType = "application/json";
  r.body = std::move(body);
  return r;
}

// The runs of one command: its help, usage document and schema as they are, then with its required flags filled
// a dry run, a stray positional argument, the two answers every operation can get, and a dry run of each union
// member flag beside the JSON that leaves it unread.
std::vector<Probe> ProbesOf(const Target& t) {
  auto filled = [&](std::initializer_list<std::string_view> extra) {
    std::vector<std::string> args = t.required;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  std::vector<Probe> probes = {
      {Check::kHelp, {"--help"}, std::nullopt},
      {Check::kUsage, {"--usage"}, std::nullopt},
      {Check::kSchema, {"--schema"}, std::nullopt},
      {Check::kDryRun, filled({"--dry-run"}), std::nullopt},
      {Check::kPositional, filled({kExtraArgument}), std::nullopt},
      {Check::kUnauthorized, filled({}),
       JsonAnswer(401, R"({"error": {"message": "invalid api key", "type": "authentication_error"}})")},
      {Check::kNotFound, filled({}), JsonAnswer(404, R"({"error": {"message": "not found", "type": "not_found"}})")},
  };
  for (const Target::BesideJSON& b : t.besideJSON) {
    probes.push_back({Check::kMemberFlagBesideJSON, b.args, std::nullopt, b.refusal});
  }
  return probes;
}

struct Seen {
  std::vector<std::string> args;  // after the command words, as run
  ChildResult run;
  std::vector<RecordedRequest> requests;
};

// A stream as a failure shows it: indented under its label, cut after a few hundred bytes.
std::string Shown(std::string_view text) {
  constexpr size_t kMax = 800;
  if (text.empty()) return "(empty)";
  std::string out = "\n      | ";
  for (char ch : text.substr(0, kMax)) out += ch == '\n' ? std::string("\n      | ") : std::string(1, ch);
  if (text.size() > kMax) out += fmt::format(" … ({} bytes in all)", text.size());
  return out;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A usage document of one command: its cmd node, with the command's word, and when it has children, closed on
// the last line.
bool IsUsageDocument(std::string_view text, std::string_view name) {
  const std::string head = fmt::format("cmd \"{}\"", name);
  if (text.substr(0, head.size()) != head) return false;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const size_t firstBreak = text.find('\n');
  if (firstBreak == std::string_view::npos) return text.back() != '{';
  const size_t lastLine = text.rfind('\n');
  return text[firstBreak - 1] == '{' && text.substr(lastLine + 1) == "}";
}

// Every way the run departs from what the contract asks of it; empty when it keeps it.
std::vector<std::string> Judge(const Target& t, const Probe& p, const Seen& s) {
  std::vector<std::string> out;
  const ChildResult& r = s.run;
  if (!r.startError.empty()) return {"could not run: " + r.startError};
  if (r.timedOut) return {"did not end within its time limit"};
  if (r.signal != 0) return {fmt::format("ended by signal {} ({})", r.signal, strsignal(r.signal))};
  auto exit = [&](int want) {
    if (r.exitCode != want) out.push_back(fmt::format("exit {}, want {}", r.exitCode, want));
  };
  auto nothingSent = [&] {
    if (!s.requests.empty()) {
      out.push_back(fmt::format("sent {} request(s), want none; the first: {} {}", s.requests.size(),
                                s.requests[0].method, s.requests[0].path));
    }
  };
  auto sent = [&] {
    if (s.requests.empty()) out.push_back("sent no request, want one");
  };
  auto stderrEmpty = [&] {
    if (!r.err.empty()) out.push_back("stderr not empty");
  };
  auto stdoutEmpty = [&] {
    if (!r.out.empty()) out.push_back("stdout not empty");
  };
  // A failure is told on stderr, and nothing of it on stdout.
  auto reported = [&] {
    stdoutEmpty();
    if (r.err.empty()) out.push_back("stderr empty, want the error");
  };
  const std::string_view name = t.words.back();
  switch (p.check) {
    case Check::kHelp:
      exit(0);
      nothingSent();
      stderrEmpty();
      if (!Contains(r.out, "Usage:\n  " + t.path))
        out.push_back(fmt::format("stdout holds no \"Usage:\" of {}", t.path));
      break;
    case Check::kUsage:
      exit(0);
      nothingSent();
      stderrEmpty();
      if (!IsUsageDocument(r.out, name)) out.push_back(fmt::format("stdout is not a usage document of \"{}\"", name));
      break;
    case Check::kSchema:
      nothingSent();
      if (t.jsonBody) {
        exit(0);
        stderrEmpty();
        auto doc = json::Document::Parse(r.out);
        if (!doc) {
          out.push_back("stdout is not JSON: " + doc.error().Text());
        } else if (doc->root().type != json::Type::Object) {
          out.push_back("stdout is JSON but not an object");
        }
      } else {
        exit(2);
        if (!Contains(r.err, "unknown flag: --schema")) out.push_back("stderr does not say \"unknown flag: --schema\"");
      }
      break;
    case Check::kDryRun:
      exit(0);
      nothingSent();
      stdoutEmpty();
      if (!Contains(r.err, "[DRY-RUN]")) out.push_back("stderr holds no dry-run preview");
      break;
    case Check::kPositional: {
      exit(2);
      nothingSent();
      const std::string want = fmt::format("unknown command \"{}\" for \"{}\"", kExtraArgument, t.path);
      if (!Contains(r.err, want)) out.push_back(fmt::format("stderr does not say {}", want));
      break;
    }
    case Check::kUnauthorized:
      exit(3);
      sent();
      reported();
      break;
    case Check::kNotFound:
      exit(1);
      sent();
      reported();
      break;
    case Check::kMemberFlagBesideJSON:
      exit(2);
      nothingSent();
      stdoutEmpty();
      if (!Contains(r.err, p.refusal)) out.push_back(fmt::format("stderr does not say {}", p.refusal));
      break;
  }
  if (!out.empty()) {
    out.push_back("stdout: " + Shown(r.out));
    out.push_back("stderr: " + Shown(r.err));
  }
  return out;
}

// ---- running ----------------------------------------------------------------------------------------------

// Runs at the same time, each against a gateway of its own; a few, as the machine running the tests is shared.
size_t Parallelism() {
  const unsigned n = std::thread::hardware_concurrency();
  return std::clamp<size_t>(n, 2, 4);
}

// The gateways, one per parallel run; started once, never destroyed (no static destructor races their threads).
std::vector<MockGateway*>& Gateways(std::string& error) {
  static std::string startError;
  static std::vector<MockGateway*> gateways = [] {
    std::vector<MockGateway*> all;
    for (size_t i = 0; i < Parallelism(); ++i) {
      auto* g = new MockGateway();
      if (auto started = g->Start(); !started) {
        startError = started.error().Text();
        delete g;
        break;
      }
      all.push_back(g);
    }
    return all;
  }();
  error = startError;
  return gateways;
}

std::string ShellLine(const std::vector<std::string>& words, const std::vector<std::string>& args) {
  std::string out = "vorn";
  for (const auto* list : {&words, &args}) {
    for (const std::string& a : *list) {
      const bool plain = !a.empty() && std::all_of(a.begin(), a.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("-_=.,/:@%+", ch) != nullptr;
      });
      out += " " + (plain ? a : "'" + a + "'");
    }
  }
  return out;
}

Seen RunProbe(const Target& t, const Probe& p, MockGateway& gateway) {
  Seen seen;
  TempHome home;
  if (home.path().empty()) {
    seen.run.startError = "cannot create a temporary home directory";
    return seen;
  }
  if (t.writesInputFile) std::ofstream(home.path() + "/" + std::string(kInputFile)) << kInputFileContent;
  seen.args = p.args;
  seen.args.insert(seen.args.end(), {"--server-url", gateway.baseUrl()});
  ChildCommand child;
  child.program = VORN_BINARY;
  child.args = t.words;
  child.args.insert(child.args.end(), seen.args.begin(), seen.args.end());
  child.env = ChildEnvironment(home.path(), {{"VORN_BEARER_AUTH", std::string(kBearer)}});
  child.cwd = home.path();
  std::vector<CannedResponse> answers;
  if (p.answer) answers.push_back(*p.answer);
  gateway.Begin(std::move(answers));
  seen.run = RunChild(child);
  seen.requests = gateway.End();
  return seen;
}

// One run to make: a command and a probe of it.
struct Job {
  const Target* target;
  Probe probe;
};

// Runs the jobs a few at a time, each on a gateway of its own; the results in the order of the jobs.
std::vector<Seen> RunAll(const std::vector<Job>& jobs) {
  std::string error;
  std::vector<MockGateway*>& gateways = Gateways(error);
  std::vector<Seen> seen(jobs.size());
  if (gateways.empty()) {
    for (Seen& s : seen) s.run.startError = "the mock gateway does not start: " + error;
    return seen;
  }
  std::atomic<size_t> next = 0;
  std::vector<std::thread> workers;
  for (size_t w = 0; w < std::min(gateways.size(), jobs.size()); ++w) {
    workers.emplace_back([&, gateway = gateways[w]] {
      for (size_t i = next++; i < jobs.size(); i = next++) seen[i] = RunProbe(*jobs[i].target, jobs[i].probe, *gateway);
    });
  }
  for (std::thread& w : workers) w.join();
  return seen;
}

void SweepOne(const Target& t) {
  std::vector<Job> jobs;
  for (Probe& p : ProbesOf(t)) jobs.push_back({&t, std::move(p)});
  const std::vector<Seen> seen = RunAll(jobs);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Check check = jobs[i].probe.check;
    const std::vector<std::string> failures = Judge(t, jobs[i].probe, seen[i]);
    const std::string line = ShellLine(t.words, seen[i].args);
    if (const Departure* d = DepartureOf(t, check)) {
      if (failures.empty()) {
        ADD_FAILURE() << fmt::format("{}: {}: listed as departing ({}), but keeps the contract: {}", t.path,
                                     CheckName(check), d->departs, line);
      }
      continue;
    }
    if (failures.empty()) continue;
    std::string msg = fmt::format("{}: {}: {}", t.path, CheckName(check), line);
    for (const std::string& f : failures) msg += "\n  - " + f;
    ADD_FAILURE() << msg;
  }
}

// Every command's usage document read by an outside KDL 2 parser, all in one run of it; skipped without the
// parser (scripts/test-tools installs it).
void UsageDocumentsAreKdl(const std::vector<Target>& targets) {
  auto parser = usage::testing::FindKDLParser();
  if (!parser) GTEST_SKIP() << "node or @bgotink/kdl is not installed (scripts/test-tools)";
  std::vector<Job> jobs;
  for (const Target& t : targets) jobs.push_back({&t, {Check::kUsage, {"--usage"}, std::nullopt}});
  const std::vector<Seen> seen = RunAll(jobs);
  std::vector<std::string> documents;
  for (const Seen& s : seen) documents.push_back(s.run.out);
  const std::vector<usage::testing::KDLResult> results = usage::testing::ParseKDLAll(*parser, documents);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (results[i].ok && seen[i].run.exitCode == 0) continue;
    ADD_FAILURE() << fmt::format("{}: --usage: {}: exit {}, not a KDL document: {}\n  - stdout: {}",
                                 jobs[i].target->path, ShellLine(jobs[i].target->words, seen[i].args),
                                 seen[i].run.exitCode, results[i].error, Shown(seen[i].run.out));
  }
}

// ---- secret fields ------------------------------------------------------------------------------------------
//
// Every field the model marks secret, wherever a command's request or answer body can hold it, is masked in both
// dry-run previews and in the debug log, and sent (or kept in the command's own output) unchanged. A body holds
// what its records, lists, maps and unions lead to, what any JSON the model reads as a record holds, and under a
// key that the API types elsewhere only as a value with secrets, what that value holds, even where a record keeps
// the key as any JSON. The cases are made from the tables: for each command and each marked field its body can
// reach, the shortest way there becomes a body that holds a secret of its own at that place.

namespace secrets {

using sdk::utils::Kind;
using sdk::utils::ResolvedField;
using sdk::utils::TypeDesc;

// What a value of t is read as: optional and nullable wrappers and the record of a shaped any JSON give way.
const TypeDesc* Held(const TypeDesc* t) {
  while (t != nullptr) {
    if (t->kind == Kind::Optional || t->kind == Kind::OptionalNullable) {
      t = t->elem;
    } else if (t->kind == Kind::Any && t->shape.base != nullptr) {
      t = sdk::utils::ResolveRef(t->shape);
    } else {
      break;
    }
  }
  return t;
}

// One step of the way from a body's type to a marked field: a record's field, a list's element, a map's value or
// a union's member, by index.
struct Step {
  enum class Kind { kField, kElement, kValue, kMember } kind;
  size_t index = 0;
  const TypeDesc* into = nullptr;  // the type of the value the step leads to
};

// A marked field a body can hold, and the shortest way to it.
struct Place {
  const TypeDesc* record = nullptr;
  size_t field = 0;
  std::vector<Step> way;  // ends with the marked field
};

std::string FieldName(const Place& p) {
  return fmt::format("{}.{}", p.record->name, sdk::utils::Resolve(*p.record).fields[p.field].name);
}

// Whether a field marked secret can be reached from t.
bool ReachesSecret(const TypeDesc* type) {
  static std::map<const TypeDesc*, bool> known;
  const TypeDesc* t = Held(type);
  while (t != nullptr && (t->kind == Kind::List || t->kind == Kind::Map)) t = Held(t->elem);
  if (t == nullptr || (t->kind != Kind::Record && t->kind != Kind::Union)) return false;
  if (auto it = known.find(t); it != known.end()) return it->second;
  known[t] = false;
  bool reaches = false;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*t);
  if (t->kind == Kind::Union) {
    for (const TypeDesc* m : rt.memberTypes) reaches = reaches || ReachesSecret(m);
  } else {
    for (const ResolvedField& f : rt.fields) {
      reaches =
          reaches || (f.desc != nullptr && (f.desc->Marks & sdk::utils::kSecretField) != 0) || ReachesSecret(f.type);
    }
  }
  return known[t] = reaches;
}

// Whether t is any JSON the model does not read as a record, or a list or map of it.
bool UntypedJSON(const TypeDesc* type) {
  const TypeDesc* t = Held(type);
  if (t != nullptr && (t->kind == Kind::List || t->kind == Kind::Map)) t = Held(t->elem);
  return t != nullptr && t->kind == Kind::Any;
}

// A member key means the same wherever the API uses it: where every record that types a key types it as a value
// that holds secrets, a record that keeps the same key as any JSON (or a list or map of it) can hold those secrets
// there too. A key some record types as a value without secrets ("data", "tools") says nothing. Keys to the first
// such type, from every record a command's body or answer can hold.
struct KeyUse {
  const TypeDesc* typed = nullptr;  // the first type holding secrets the key has
  bool always = true;               // every type the key has holds secrets
};
using KeyTypes = std::map<std::string, KeyUse, std::less<>>;

void AddKeyTypes(const TypeDesc* type, std::set<const TypeDesc*>& seen, KeyTypes& out) {
  const TypeDesc* t = Held(type);
  while (t != nullptr && (t->kind == Kind::List || t->kind == Kind::Map)) t = Held(t->elem);
  if (t == nullptr || (t->kind != Kind::Record && t->kind != Kind::Union) || !seen.insert(t).second) return;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*t);
  if (t->kind == Kind::Union) {
    for (const TypeDesc* m : rt.memberTypes) AddKeyTypes(m, seen, out);
    return;
  }
  for (const ResolvedField& f : rt.fields) {
    if (f.info.json.skip || f.info.additionalProperties) continue;
    if ((f.desc != nullptr && (f.desc->Marks & sdk::utils::kSecretField) != 0) || UntypedJSON(f.type)) continue;
    KeyUse& use = out[f.info.json.key];
    if (!ReachesSecret(f.type)) {
      use.always = false;
    } else if (use.typed == nullptr) {
      use.typed = f.type;
    }
    AddKeyTypes(f.type, seen, out);
  }
}

// What f holds for the walk: its own type, or for any JSON whose key holds secrets wherever it is typed, that type.
const TypeDesc* HeldFor(const ResolvedField& f, const KeyTypes& keys) {
  if (!UntypedJSON(f.type)) return f.type;
  auto it = keys.find(f.info.json.key);
  if (it == keys.end() || !it->second.always || it->second.typed == nullptr) return f.type;
  const TypeDesc* own = Held(f.type);
  const TypeDesc* typed = Held(it->second.typed);
  if (own->kind == Kind::Any || (typed != nullptr && typed->kind == own->kind)) return it->second.typed;
  return f.type;
}

// Every marked field reachable from t, each by its shortest way (breadth first, every type looked at once).
std::vector<Place> PlacesIn(const TypeDesc* body, const KeyTypes& keys) {
  std::vector<Place> out;
  std::set<const TypeDesc*> seen;
  std::vector<std::pair<const TypeDesc*, std::vector<Step>>> level = {{body, {}}};
  while (!level.empty()) {
    std::vector<std::pair<const TypeDesc*, std::vector<Step>>> next;
    for (auto& [type, way] : level) {
      const TypeDesc* t = Held(type);
      if (t == nullptr || !seen.insert(t).second) continue;
      auto go = [&](Step::Kind kind, size_t index, const TypeDesc* to) {
        std::vector<Step> longer = way;
        longer.push_back({kind, index, to});
        next.emplace_back(to, std::move(longer));
      };
      switch (t->kind) {
        case Kind::List:
          go(Step::Kind::kElement, 0, t->elem);
          break;
        case Kind::Map:
          go(Step::Kind::kValue, 0, t->elem);
          break;
        case Kind::Union: {
          const auto& members = sdk::utils::Resolve(*t).memberTypes;
          for (size_t i = 0; i < members.size(); ++i) go(Step::Kind::kMember, i, members[i]);
          break;
        }
        case Kind::Record: {
          const auto& fields = sdk::utils::Resolve(*t).fields;
          for (size_t i = 0; i < fields.size(); ++i) {
            const ResolvedField& f = fields[i];
            if (f.info.json.skip || f.info.additionalProperties) continue;
            if (f.desc != nullptr && (f.desc->Marks & sdk::utils::kSecretField) != 0) {
              std::vector<Step> to = way;
              to.push_back({Step::Kind::kField, i, f.type});
              out.push_back({t, i, std::move(to)});
              continue;
            }
            go(Step::Kind::kField, i, HeldFor(f, keys));
          }
          break;
        }
        default:
          break;
      }
    }
    level = std::move(next);
  }
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out;
  json::AppendString(out, text, json::WriteOptions{});
  return out;
}

// Whether a body must carry the field for it to decode and be sent again: a plain value that is not left out
// when empty (a record, a union, a scalar), as opposed to an optional one, a list, a map or any JSON.
bool Carried(const ResolvedField& f) {
  if (f.optional || f.info.json.omitZero || f.info.json.omitEmpty || f.info.isConst) return false;
  const Kind k = f.type->kind;
  return k != Kind::List && k != Kind::Map && k != Kind::Any && k != Kind::RawJSON && k != Kind::OptionalNullable;
}

std::string Filled(const TypeDesc* type, int depth);

// A record's object: its constants, the fields it must carry, and at index the value given (none: -1).
std::string RecordJSON(const TypeDesc* t, int depth, std::string_view discriminator, std::string_view label,
                       int index = -1, const std::string& given = {}) {
  std::string out = "{";
  const auto& fields = sdk::utils::Resolve(*t).fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ResolvedField& f = fields[i];
    if (f.info.json.skip || f.info.additionalProperties) continue;
    std::string value;
    const TypeDesc* held = Held(f.type);
    if (!discriminator.empty() && f.info.json.key == discriminator) {
      value = Quoted(label);
    } else if (static_cast<int>(i) == index) {
      value = given;
    } else if (f.info.isConst) {
      value = held != nullptr && (held->kind == Kind::Text || held->kind == Kind::TextEnum) ? Quoted(f.info.constText)
                                                                                            : f.info.constText;
    } else if (Carried(f) && depth < 8) {
      value = Filled(f.type, depth + 1);
    } else {
      continue;
    }
    if (out.size() > 1) out += ',';
    out += Quoted(f.info.json.key) + ":" + value;
  }
  return out + "}";
}

// The smallest value of a type that decodes and encodes again: records carry what they must, a discriminated
// union its first member with the discriminator, an undiscriminated one its first member.
std::string Filled(const TypeDesc* type, int depth) {
  const TypeDesc* t = Held(type);
  if (t == nullptr) return "{}";
  if (t->kind == Kind::Record) return RecordJSON(t, depth, {}, {});
  if (t->kind == Kind::Union && !t->members.empty()) {
    const TypeDesc* first = Held(sdk::utils::Resolve(*t).memberTypes.front());
    if (!t->discriminator.empty() && first != nullptr && first->kind == Kind::Record) {
      return RecordJSON(first, depth, t->discriminator, t->members.front().Label);
    }
    return Filled(first, depth);
  }
  return MinimalJSON(t);
}

// A body of type t that holds secret at the end of way (a text, or one value of a map of them).
std::string BodyHolding(const TypeDesc* type, std::span<const Step> way, const std::string& secret,
                        std::string_view discriminator = {}, std::string_view label = {}) {
  const TypeDesc* t = Held(type);
  if (way.empty()) {
    return t != nullptr && t->kind == Kind::Map ? fmt::format(R"({{"sweep":{}}})", Quoted(secret)) : Quoted(secret);
  }
  const Step& step = way.front();
  switch (step.kind) {
    case Step::Kind::kElement:
      return "[" + BodyHolding(step.into, way.subspan(1), secret) + "]";
    case Step::Kind::kValue:
      return R"({"sweep":)" + BodyHolding(step.into, way.subspan(1), secret) + "}";
    case Step::Kind::kMember:
      if (t->discriminator.empty()) return BodyHolding(step.into, way.subspan(1), secret);
      return BodyHolding(step.into, way.subspan(1), secret, t->discriminator, t->members[step.index].Label);
    case Step::Kind::kField:
      return RecordJSON(t, 0, discriminator, label, static_cast<int>(step.index),
                        BodyHolding(step.into, way.subspan(1), secret));
  }
  return {};
}

// The command in the tree at words.
cmdline::Command* CommandAt(cmdline::Command& root, const std::vector<std::string>& words) {
  cmdline::Command* at = &root;
  for (const std::string& w : words) {
    cmdline::Command* found = nullptr;
    for (cmdline::Command* c : at->Commands()) {
      if (c->Name() == w) found = c;
    }
    if (found == nullptr) return nullptr;
    at = found;
  }
  return at;
}

// The required flags of t that fill no part of its body (the body given whole stands for those).
std::vector<std::string> OutsideTheBody(const Target& t) {
  const sdk::utils::OperationDesc& op = *t.desc->Operation;
  const std::string_view body = op.Body == nullptr ? std::string_view() : op.Body->Field;
  std::vector<std::string> out;
  for (size_t i = 0; i < t.required.size(); ++i) {
    const std::string& arg = t.required[i];
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const bool withValue = eq == std::string::npos && i + 1 < t.required.size();
    bool inBody = body == "Request";
    for (const flagutil::FlagMeta& row : t.desc->Flags) {
      if (row.FlagName != name) continue;
      inBody =
          inBody || row.FieldPath == body ||
          (row.FieldPath.size() > body.size() && row.FieldPath.starts_with(body) && row.FieldPath[body.size()] == '.');
    }
    if (!inBody) {
      out.push_back(arg);
      if (withValue) out.push_back(t.required[i + 1]);
    }
    if (withValue) ++i;
  }
  return out;
}

// The first declared success answer: its status, and its media type when it has content.
std::pair<int, std::string_view> FirstAnswer(const sdk::utils::OperationDesc& op) {
  if (op.Success.empty()) return {200, "application/json"};
  const sdk::utils::SuccessStatus& s = op.Success.front();
  for (const sdk::utils::ResponseContent& c : s.Contents) {
    if (c.Kind == sdk::utils::ContentKind::JSON) return {s.Status, "application/json"};
  }
  return {s.Status, s.Contents.empty() || s.Contents.front().Kind == sdk::utils::ContentKind::None
                        ? std::string_view()
                        : s.Contents.front().MediaType};
}

enum class Run { kDryRun, kDryRunJSON, kDebugRequest, kDebugAnswer };

std::string_view RunName(Run r) {
  switch (r) {
    case Run::kDryRun:
      return "dry run";
    case Run::kDryRunJSON:
      return "dry run -o json";
    case Run::kDebugRequest:
      return "--debug, request";
    case Run::kDebugAnswer:
      return "--debug, answer";
  }
  return "?";
}

struct Case {
  const Target* target;
  Place place;
  std::string secret;
  Run run;
  Probe probe;
};

std::vector<Case> CasesOf(const Tree& tree) {
  KeyTypes keys;
  std::set<const TypeDesc*> seen;
  for (const Target& t : tree.targets) {
    const sdk::utils::OperationDesc& op = *t.desc->Operation;
    AddKeyTypes(sdk::utils::RequestBodyType(op), seen, keys);
    const auto [status, mediaType] = FirstAnswer(op);
    if (mediaType == "application/json") AddKeyTypes(sdk::utils::AnswerBodyType(op, status, mediaType), seen, keys);
  }
  std::vector<Case> out;
  size_t n = 0;
  for (const Target& t : tree.targets) {
    const sdk::utils::OperationDesc& op = *t.desc->Operation;
    auto add = [&](Place place, Run run, std::vector<std::string> args, std::optional<CannedResponse> answer,
                   std::string secret) {
      out.push_back({&t, std::move(place), std::move(secret), run, {Check::kDryRun, std::move(args), answer}});
    };
    const auto [status, mediaType] = FirstAnswer(op);
    CannedResponse plain;
    plain.status = status;
    plain.contentType = std::string(mediaType);
    plain.body = mediaType == "application/json" ? "{}" : "";
    cmdline::Command* cmd = t.jsonBody ? CommandAt(*tree.root, t.words) : nullptr;
    std::string bodyFlag;
    if (cmd != nullptr) {
      for (const cmdline::Flag* f : cmd->LocalFlags().InDefinitionOrder()) {
        if (AnnotatedTrue(*f, flagutil::kAnnotationBodyFlag)) bodyFlag = "--" + f->name;
      }
    }
    if (!bodyFlag.empty()) {
      const TypeDesc* body = sdk::utils::RequestBodyType(op);
      for (const Place& place : PlacesIn(body, keys)) {
        const std::string secret = fmt::format("sweep-secret-{}-q7", n++);
        std::vector<std::string> args = OutsideTheBody(t);
        args.insert(args.end(), {bodyFlag, BodyHolding(body, place.way, secret)});
        auto with = [&](std::initializer_list<std::string_view> extra) {
          std::vector<std::string> a = args;
          a.insert(a.end(), extra.begin(), extra.end());
          return a;
        };
        add(place, Run::kDryRun, with({"--dry-run"}), std::nullopt, secret);
        add(place, Run::kDryRunJSON, with({"--dry-run", "-o", "json"}), std::nullopt, secret);
        add(place, Run::kDebugRequest, with({"--debug"}), plain, secret);
      }
    }
    if (mediaType == "application/json") {
      const TypeDesc* answer = sdk::utils::AnswerBodyType(op, status, mediaType);
      for (const Place& place : PlacesIn(answer, keys)) {
        const std::string secret = fmt::format("sweep-secret-{}-q7", n++);
        CannedResponse holding = plain;
        holding.body = BodyHolding(answer, place.way, secret);
        std::vector<std::string> args = t.required;
        args.insert(args.end(), {"--debug", "-o", "json"});
        add(place, Run::kDebugAnswer, std::move(args), holding, secret);
      }
    }
  }
  return out;
}

std::vector<std::string> Judge(const Case& c, const Seen& s) {
  std::vector<std::string> out;
  const ChildResult& r = s.run;
  if (!r.startError.empty()) return {"could not run: " + r.startError};
  if (r.timedOut) return {"did not end within its time limit"};
  const std::string quoted = Quoted(c.secret);
  auto hidden = [&](std::string_view stream, std::string_view text) {
    if (Contains(text, c.secret)) out.push_back(fmt::format("{} shows the secret", stream));
  };
  auto exit0 = [&] {
    if (r.exitCode != 0) out.push_back(fmt::format("exit {}, want 0", r.exitCode));
  };
  auto need = [&](std::string_view stream, std::string_view text, std::string_view part) {
    if (!Contains(text, part)) out.push_back(fmt::format("{} holds no {}", stream, part));
  };
  switch (c.run) {
    case Run::kDryRun:
      exit0();
      need("stderr", r.err, "[DRY-RUN] Body:");
      need("stderr", r.err, "[REDACTED]");
      hidden("stderr", r.err);
      hidden("stdout", r.out);
      break;
    case Run::kDryRunJSON:
      exit0();
      need("stdout", r.out, "\"dry_run\":true");
      need("stdout", r.out, "[REDACTED]");
      hidden("stdout", r.out);
      hidden("stderr", r.err);
      break;
    case Run::kDebugRequest:
      need("stderr", r.err, "[DEBUG] Request Body:");
      hidden("stderr", r.err);
      if (s.requests.size() != 1) {
        out.push_back(fmt::format("sent {} requests, want one", s.requests.size()));
      } else if (!Contains(s.requests[0].body, quoted)) {
        out.push_back("the request sent does not hold the secret as given: " + Shown(s.requests[0].body));
      }
      break;
    case Run::kDebugAnswer:
      exit0();
      need("stderr", r.err, "[DEBUG] Response Body:");
      hidden("stderr", r.err);
      if (!Contains(r.out, quoted)) out.push_back("the command's output does not hold the secret of the answer");
      break;
  }
  if (!out.empty()) {
    out.push_back("stdout: " + Shown(r.out));
    out.push_back("stderr: " + Shown(r.err));
  }
  return out;
}

void SecretFieldsAreMasked(const Tree& tree) {
  const std::vector<Case> cases = CasesOf(tree);
  std::vector<Job> jobs;
  for (const Case& c : cases) jobs.push_back({c.target, c.probe});
  const std::vector<Seen> seen = RunAll(jobs);
  std::set<std::string> fields;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    fields.insert(FieldName(c.place));
    const std::vector<std::string> failures = Judge(c, seen[i]);
    if (failures.empty()) continue;
    std::string msg = fmt::format("{}: {} of {}: {}", c.target->path, RunName(c.run), FieldName(c.place),
                                  ShellLine(c.target->words, seen[i].args));
    for (const std::string& f : failures) msg += "\n  - " + f;
    ADD_FAILURE() << msg;
  }
  if (cases.empty()) ADD_FAILURE() << "no command's body can hold a field the model marks secret";
  std::cout << fmt::format("[ secrets  ] {} runs over {} marked fields\n", cases.size(), fields.size());
}

}  // namespace secrets

// ---- flag values ----------------------------------------------------------------------------------------------

namespace values {

// The values a flag's help lists after "options: " ("Options: " in prose), up to the end of the list.
std::vector<std::string> ListedInHelp(std::string_view help) {
  std::vector<std::string> out;
  size_t at = help.find("options: ");
  if (at == std::string_view::npos) at = help.find("Options: ");
  if (at == std::string_view::npos) return out;
  std::string_view rest = help.substr(at + 9);
  for (std::string_view end : {")", " [", "\n"}) rest = rest.substr(0, rest.find(end));
  if (rest.ends_with('.')) rest.remove_suffix(1);
  while (!rest.empty()) {
    const size_t comma = rest.find(", ");
    out.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return out;
}

// The candidates of a completion answer and its directive.
std::pair<std::vector<std::string>, std::string> Offered(cmdline::Command& root,
                                                         const std::vector<std::string>& words) {
  const std::string answer = cmdline::CompletionResponse(root, words, false);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl = answer.find('\n'); nl != std::string::npos; start = nl + 1, nl = answer.find('\n', start)) {
    lines.push_back(answer.substr(start, nl - start));
  }
  std::string directive = lines.empty() ? std::string() : lines.back();
  if (!lines.empty()) lines.pop_back();
  return {lines, directive};
}

std::string Listed(const std::vector<std::string>& v) {
  std::string out = "[";
  for (const std::string& s : v) out += (out.size() > 1 ? ", " : "") + s;
  return out + "]";
}

struct Count {
  size_t commands = 0, flags = 0, jsonFlags = 0, fileFlags = 0, pathFlags = 0, boolFlags = 0, otherFlags = 0;
};

// A folder of one file and one folder, for the flags that list paths after a lead ("@path").
struct PathFolder {
  PathFolder() {
    char tmpl[] = "/tmp/vorn-sweep-paths-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) dir = std::string(tmpl) + "/";
    std::ofstream(dir + "req.json") << "{}";
    std::filesystem::create_directory(dir + "sub");
  }
  ~PathFolder() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;
};

// Whether the value of f names a file by what the tree says of it apart from completion: a file field's prompt, a
// list of files (it joins its repeats), the file a download is written to, a bulk run's input and results, or the
// folder a tool server reads and writes files under.
bool NamesAFile(const cmdline::Flag& f) {
  return FirstAnnotation(f, flagutil::kAnnotationPromptKind) == "file" || f.joinsRepeats || f.name == "output-file" ||
         f.name == cli::kBulkFlag || f.name == cli::kBulkResultsFlag || f.name == "files-root";
}

// The lead before a path that f's help advertises ("@path reads a file", "file:<path>"), or none.
std::string AdvertisedLead(const cmdline::Flag& f) {
  if (f.usage.find("@path") != std::string::npos) return "@";
  if (f.usage.find("file:<path>") != std::string::npos) return "file:";
  return {};
}

// A flag without a fixed set: a boolean offers its two values after "=" (as a flag whose value may be left out is
// completed after "=" alone), a flag whose value names a file leaves it
// to the shell's file names, one whose help advertises a path after a lead lists the paths after it, and any other
// flag (an id, a number, free text, JSON) offers nothing, and no file names either.
void CheckOtherValues(cmdline::Command& root, cmdline::Command& cmd, const std::vector<std::string>& words,
                      const cmdline::Flag& f, const PathFolder& paths, Count& count) {
  const std::string where = fmt::format("{} --{}", cmd.CommandPath(), f.name);
  std::vector<std::string> at = words;
  if (f.type == cmdline::FlagType::kBool) {
    ++count.boolFlags;
    at.push_back("--" + f.name + "=");
    const auto [offered, directive] = Offered(root, at);
    const std::vector<std::string> want = {at.back() + "true", at.back() + "false"};
    if (offered != want || directive != ":4")
      ADD_FAILURE() << where << "=: offers " << Listed(offered) << " " << directive;
    return;
  }
  if (f.noOptDefVal.empty()) {
    at.push_back("--" + f.name);
    at.push_back("");
  } else {
    // A value that may be left out is given after "=" alone: the word after the flag is another.
    at.push_back("--" + f.name + "=");
  }
  const auto [offered, directive] = Offered(root, at);
  const std::string lead = AdvertisedLead(f);
  const bool files = NamesAFile(f);
  if (files) {
    ++count.fileFlags;
  } else if (!lead.empty()) {
    ++count.pathFlags;
  } else {
    ++count.otherFlags;
  }
  const std::string want = files ? ":0" : ":4";
  if (!offered.empty() || directive != want) {
    ADD_FAILURE() << where << ": offers " << Listed(offered) << " " << directive << ", not [] " << want
                  << (files ? " (its value names a file)" : " (its value is no file)");
  }
  if (lead.empty() || files) return;
  // The folder's entries after the lead, a folder marked and followed by no space; after "=" the whole word.
  at.back() = lead + paths.dir;
  const std::vector<std::string> listed = {lead + paths.dir + "req.json", lead + paths.dir + "sub/"};
  if (const auto [got, how] = Offered(root, at); got != listed || how != ":6") {
    ADD_FAILURE() << where << " " << at.back() << ": offers " << Listed(got) << " " << how;
  }
  at.pop_back();
  at.back() += "=" + lead + paths.dir + "r";
  if (const auto [got, how] = Offered(root, at);
      got != std::vector<std::string>{at.back() + "eq.json"} || how != ":4") {
    ADD_FAILURE() << where << "=" << lead << paths.dir << "r: offers " << Listed(got) << " " << how;
  }
}

// Every flag of cmd and below: a flag with a fixed set completes exactly the values its help lists, and never file
// names; any other flag as CheckOtherValues says.
void CheckCommand(cmdline::Command& root, cmdline::Command& cmd, const PathFolder& paths, Count& count) {
  std::vector<std::string> words;
  for (const cmdline::Command* c = &cmd; c->Parent() != nullptr; c = c->Parent()) {
    words.insert(words.begin(), std::string(c->Name()));
  }
  ++count.commands;
  std::vector<cmdline::Flag*> flags = cmd.LocalFlags().InDefinitionOrder();
  if (&cmd == &root) {
    for (cmdline::Flag* g : root.PersistentFlags().InDefinitionOrder()) {
      if (std::find(flags.begin(), flags.end(), g) == flags.end()) flags.push_back(g);
    }
  }
  for (cmdline::Flag* f : flags) {
    const std::vector<std::string>* set = f->Annotation(cmdline::kFlagValuesAnnotation);
    if (set == nullptr) CheckOtherValues(root, cmd, words, *f, paths, count);
    if (f->type == cmdline::FlagType::kBool) continue;
    const std::string where = fmt::format("{} --{}", cmd.CommandPath(), f->name);
    const std::vector<std::string> listed = ListedInHelp(f->usage);
    std::vector<std::string> at = words;
    at.push_back("--" + f->name);
    at.push_back("");
    const auto [offered, directive] = Offered(root, at);
    if (set == nullptr) {
      // A JSON flag takes the values its help lists as JSON texts ("\"low\"", null), which no word completes.
      if (!listed.empty() && FirstAnnotation(*f, flagutil::kAnnotationPromptKind) != "json") {
        ADD_FAILURE() << where << ": the help lists " << Listed(listed) << ", completion offers nothing";
      }
      if (!listed.empty()) ++count.jsonFlags;
      continue;
    }
    ++count.flags;
    if (offered != *set || directive != ":4") {
      ADD_FAILURE() << where << ": offers " << Listed(offered) << " " << directive << ", its set is " << Listed(*set);
    }
    if (!listed.empty()) {
      if (offered != listed)
        ADD_FAILURE() << where << ": offers " << Listed(offered) << ", the help lists " << Listed(listed);
    } else {
      // Help in prose names each value as a word of its own.
      for (const std::string& v : offered) {
        const size_t pos = f->usage.find(v);
        const auto boundary = [&](size_t i) {
          return i >= f->usage.size() || !std::isalnum(static_cast<unsigned char>(f->usage[i]));
        };
        if (pos == std::string::npos || (pos > 0 && !boundary(pos - 1)) || !boundary(pos + v.size())) {
          ADD_FAILURE() << where << ": offers " << v << ", which its help does not name: " << f->usage;
        }
      }
    }
    // After "=" the whole word is offered; a prefix keeps the values it begins.
    at.pop_back();
    at.back() += "=";
    std::vector<std::string> joined;
    for (const std::string& v : offered) joined.push_back(at.back() + v);
    if (Offered(root, at).first != joined) ADD_FAILURE() << where << "=: offers " << Listed(Offered(root, at).first);
    if (!offered.empty()) {
      const std::string prefix = offered.front().substr(0, 1);
      std::vector<std::string> want;
      for (const std::string& v : offered) {
        if (v.starts_with(prefix)) want.push_back(v);
      }
      at.back() = "--" + f->name;
      at.push_back(prefix);
      if (Offered(root, at).first != want)
        ADD_FAILURE() << where << " " << prefix << ": offers " << Listed(Offered(root, at).first);
    }
  }
  for (cmdline::Command* child : cmd.Commands()) CheckCommand(root, *child, paths, count);
}

void FlagValuesCompleteAsTheHelpLists() {
  // A tree of its own: a completion request parses flags, and the other checks read the sweep's tree.
  auto root = cli::NewRootCommand();
  ASSERT_TRUE(root) << root.error().Text();
  (*root)->BuildAll();
  Count count;
  const PathFolder paths;
  ASSERT_FALSE(paths.dir.empty());
  CheckCommand(**root, **root, paths, count);
  // The global output form and colour, and the enumerations of the tables; the file uploads, the whole bodies.
  EXPECT_GT(count.flags, 2u);
  EXPECT_GT(count.fileFlags, 0u);
  EXPECT_GT(count.pathFlags, 0u);
  std::cout << fmt::format(
      "[ values   ] {} flags with a fixed set over {} commands; {} JSON flags list values; {} flags name a file, {} "
      "read a path after a lead, {} booleans, {} others take no file\n",
      count.flags, count.commands, count.jsonFlags, count.fileFlags, count.pathFlags, count.boolFlags,
      count.otherFlags);
}

}  // namespace values

// ---- registration -------------------------------------------------------------------------------------------

std::string TestNameOf(const Target& t) {
  std::string out;
  for (const std::string& w : t.words) {
    if (!out.empty()) out += '_';
    for (char ch : w) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return out;
}

// Its own CTest entry, so that a missing parser shows as skipped.
constexpr const char* kUsageKdlTest = "usage_documents_are_kdl";

class SweepTest : public testing::Test {
 public:
  explicit SweepTest(const Target* t) : target_(t) {}
  void TestBody() override { SweepOne(*target_); }

 private:
  const Target* target_;
};

void Register(const Tree& tree) {
  // What the tree and the rows disagree on, and departures naming nothing, fail the sweep as a whole.
  std::vector<std::string> problems = tree.problems;
  if (tree.targets.empty()) problems.push_back("the tree holds no operation command");
  for (const Departure& d : kDepartures) {
    const bool found =
        std::any_of(tree.targets.begin(), tree.targets.end(), [&](const Target& t) { return t.path == d.path; });
    if (!found) problems.push_back(fmt::format("a departure names {}, which is no operation command", d.path));
  }
  testing::RegisterTest("sweep", "tree", nullptr, nullptr, __FILE__, __LINE__, [problems]() -> testing::Test* {
    struct TreeTest : testing::Test {
      explicit TreeTest(std::vector<std::string> p) : problems(std::move(p)) {}
      void TestBody() override {
        for (const std::string& p : problems) ADD_FAILURE() << p;
      }
      std::vector<std::string> problems;
    };
    return new TreeTest(problems);
  });
  const std::vector<Target>* targets = &tree.targets;
  testing::RegisterTest("sweep", kUsageKdlTest, nullptr, nullptr, __FILE__, __LINE__, [targets]() -> testing::Test* {
    struct KdlTest : testing::Test {
      explicit KdlTest(const std::vector<Target>* t) : targets(t) {}
      void TestBody() override { UsageDocumentsAreKdl(*targets); }
      const std::vector<Target>* targets;
    };
    return new KdlTest(targets);
  });
  testing::RegisterTest("sweep", "secret_fields_masked_and_sent_unchanged", nullptr, nullptr, __FILE__, __LINE__,
                        [&tree]() -> testing::Test* {
                          struct SecretsTest : testing::Test {
                            explicit SecretsTest(const Tree& t) : tree(t) {}
                            void TestBody() override { secrets::SecretFieldsAreMasked(tree); }
                            const Tree& tree;
                          };
                          return new SecretsTest(tree);
                        });
  testing::RegisterTest("sweep", "flag_values_complete_as_the_help_lists", nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* {
                          struct ValuesTest : testing::Test {
                            void TestBody() override { values::FlagValuesCompleteAsTheHelpLists(); }
                          };
                          return new ValuesTest();
                        });
  std::set<std::string> names;
  for (const Target& t : tree.targets) {
    const std::string name = TestNameOf(t);
    if (!names.insert(name).second) continue;  // reported by the tree test as a duplicate path
    testing::RegisterTest("sweep", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [&t]() -> testing::Test* { return new SweepTest(&t); });
  }
}

void List(const Tree& tree) {
  for (const std::string& p : tree.problems) std::cout << "problem: " << p << "\n";
  for (const Target& t : tree.targets) {
    std::cout << t.path << (t.jsonBody ? "  [json body]" : "") << "\n   " << ShellLine(t.words, t.required) << "\n";
  }
}

}  // namespace
}  // namespace vorn::e2e::sweep

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A child that exits before reading all its input must not take the sweep down with it.
  ::signal(SIGPIPE, SIG_IGN);
  static const vorn::e2e::sweep::Tree tree = vorn::e2e::sweep::LoadTree();
  if (argc > 1 && std::string_view(argv[1]) == "--list") {
    vorn::e2e::sweep::List(tree);
    return 0;
  }
  vorn::e2e::sweep::Register(tree);
  return RUN_ALL_TESTS();
}
