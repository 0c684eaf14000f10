// The table printer: works on the typed value (record fields and their JSON names) and lays cells out with an
// elastic-tab column writer (cells cut at tabs, each column padded to its widest cell in a block plus two).
#include "output/table.h"

#include <algorithm>
#include <sstream>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/timeval.h"
#include "base/utf8.h"
#include "output/encode.h"
#include "sdk/utils/codec.h"

namespace vorn::output {
namespace {

namespace su = sdk::utils;
using su::Kind;
using su::TypeDesc;
using su::Value;
using State = sdk::utils::Value::State;

// Lines buffered until Flush, as the elastic-tab writer does.
class TabWriter {
 public:
  // Cells bound for a terminal have their control characters escaped (tabs stay: they separate the cells).
  explicit TabWriter(std::ostream& w) : w_(w), escape_(IsInteractiveTTY(w)) {}
  void Line(std::string text) { lines_.push_back(escape_ ? utf8::EscapeControls(text) : std::move(text)); }

  Error Flush() {
    std::vector<std::vector<std::string>> cells;
    cells.reserve(lines_.size());
    for (std::string& l : lines_) {
      std::vector<std::string> row;
      size_t start = 0;
      for (size_t i = 0; i <= l.size(); ++i) {
        if (i == l.size() || l[i] == '\t') {
          row.push_back(l.substr(start, i - start));
          start = i + 1;
        }
      }
      cells.push_back(std::move(row));
      std::string().swap(l);
    }
    lines_.clear();
    widths_.assign(cells.size(), {});
    for (size_t i = 0; i < cells.size(); ++i) widths_[i].assign(cells[i].size(), 0);
    format(cells, 0, cells.size(), 0);
    // Rows go out as they are laid out: the widths are known by now, so nothing waits for the last row.
    OutputBuffer out(w_);
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string& o = out.text();
      for (size_t c = 0; c < cells[i].size(); ++c) {
        o += cells[i][c];
        if (c + 1 < cells[i].size()) {
          o.append(widths_[i][c] - utf8::RuneCount(cells[i][c]), ' ');
        }
      }
      o += '\n';
      out.flushIfFull();
    }
    return out.flush();
  }

 private:
  // A column's block is the run of consecutive lines that have a tab-terminated cell in it.
  void format(const std::vector<std::vector<std::string>>& cells, size_t line0, size_t line1, size_t col) {
    for (size_t i = line0; i < line1; ++i) {
      if (col + 1 >= cells[i].size()) continue;
      size_t j = i;
      size_t width = 0;
      for (; j < line1 && col + 1 < cells[j].size(); ++j) width = std::max(width, utf8::RuneCount(cells[j][col]) + 2);
      for (size_t k = i; k < j; ++k) widths_[k][col] = width;
      format(cells, i, j, col + 1);
      i = j - 1;
    }
  }

  std::ostream& w_;
  bool escape_;
  std::vector<std::string> lines_;
  std::vector<std::vector<size_t>> widths_;
};

std::string ToUpperASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsRecordType(const TypeDesc* t) { return t && (t->kind == Kind::Record || t->kind == Kind::Union); }

// Follows references (and generic values, which carry their own shape) while they are set.
std::pair<const Value*, const TypeDesc*> Follow(const Value* v, const TypeDesc* t) {
  return {v, v->absent() ? t : su::Deref(t)};
}

bool IsNullRef(const Value& v, const TypeDesc& t) {
  if (t.kind == Kind::Optional) return v.absent();
  if (t.kind == Kind::Any) return v.absent() || v.isNull();
  return false;
}

// The value of field i of a record or union value, absent when unset.
const Value& RecordFieldValue(const Value& rec, const TypeDesc& type, size_t i, Value& scratch) {
  if (type.kind == Kind::Record) return rec.absent() ? su::AbsentValue() : rec.slot(i);
  if (rec.state() != State::Union) return su::AbsentValue();
  const su::UnionValue& u = rec.asUnion();
  const size_t members = type.members.size();
  if (i < members) return static_cast<int>(i) == u.member && u.value ? *u.value : su::AbsentValue();
  if (type.hasRawSlot() && i == members) {
    if (!u.hasRaw) return su::AbsentValue();
    scratch = Value::Text(u.raw);
    return scratch;
  }
  scratch = Value::Text(u.label);
  return scratch;
}

std::string DefaultText(const Value& v, const TypeDesc& t);

// The generic debug rendering of a nested value: its JSON text.
std::string DebugText(const Value& v, const TypeDesc& t) {
  auto j = su::MarshalJSON(v, t, {}, true);
  return j ? *j : std::string();
}

std::string DefaultText(const Value& v, const TypeDesc& t) {
  if (v.absent()) {
    switch (t.kind) {
      case Kind::Bool:
        return "false";
      case Kind::Int64:
      case Kind::IntEnum:
      case Kind::Double:
        return "0";
      case Kind::Optional:
      case Kind::Any:
      case Kind::OptionalNullable:
        return "<nil>";
      case Kind::List:
        return "[]";
      case Kind::Map:
        return "map[]";
      default:
        return "";
    }
  }
  switch (v.state()) {
    case State::Null:
      return "<nil>";
    case State::Bool:
      return v.asBool() ? "true" : "false";
    case State::Int:
      return std::to_string(v.asInt());
    case State::Double:
      return FormatFloatG(v.asDouble());
    case State::BigInt:
      return v.asBigInt();
    case State::Text:
      return v.asText();
    case State::DateTime:
      return Format("%v", v.asTime());
    case State::Date:
      return FormatRFC3339Nano(v.asDate()).substr(0, 10);
    default:
      break;
  }
  if (t.kind == Kind::Optional) return DefaultText(v, *t.elem);
  if (t.kind == Kind::Any) {
    if (v.state() == State::List || v.state() == State::Map) return DebugText(v, t);
  }
  return DebugText(v, t);
}

const TypeDesc* ElemOf(const TypeDesc& t) { return t.kind == Kind::Any || !t.elem ? &su::kAny : t.elem; }

}  // namespace

std::vector<tableColumn> collectTableColumns(const TypeDesc& recordType) {
  std::vector<tableColumn> cols;
  const su::ResolvedType& rt = su::Resolve(recordType);
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const su::ResolvedField& f = rt.fields[i];
    // Only public fields are columns: a lower-case name is a model's constant member, which holds no value.
    if (!f.name.empty() && f.name.front() >= 'a' && f.name.front() <= 'z') continue;
    const TypeDesc* t = su::Deref(f.type);
    switch (t->kind) {
      case Kind::Record:
      case Kind::Union:
      case Kind::Map:
      case Kind::OptionalNullable:
      case Kind::DateTime:
      case Kind::Date:
      case Kind::BigInt:
      case Kind::EventStream:
        continue;
      case Kind::List: {
        const TypeDesc* e = su::Deref(t->elem);
        if (e->kind == Kind::Record || e->kind == Kind::Union || e->kind == Kind::Map ||
            e->kind == Kind::OptionalNullable || e->kind == Kind::DateTime || e->kind == Kind::Date ||
            e->kind == Kind::BigInt) {
          continue;
        }
        break;
      }
      default:
        break;
    }
    std::string name(f.name);
    if (auto tag = su::LookupTag(f.tag, "json")) {
      std::string first = tag->substr(0, tag->find(','));
      if (!first.empty() && first != "-") name = first;
    }
    cols.push_back(tableColumn{std::move(name), static_cast<int>(i)});
  }
  return cols;
}

std::string formatTableCell(const Value& v, const TypeDesc& type) {
  const TypeDesc* t = &type;
  if (t->kind == Kind::Optional) {
    if (v.absent()) return "";
    t = su::Deref(t);
  }
  if (t->kind == Kind::Bool) return v.state() == State::Bool && v.asBool() ? "true" : "false";
  if (t->kind == Kind::List || t->kind == Kind::Bytes || (t->kind == Kind::Any && v.state() == State::List)) {
    if (t->kind == Kind::Bytes) return v.absent() ? "" : v.asText();
    if (v.absent() || su::ListSize(v) == 0) return "";
    std::string out;
    (void)su::ForEachElement(v, [&](const Value& e) -> Result<void> {
      if (!out.empty()) out += ", ";
      out += DefaultText(e, *ElemOf(*t));
      return {};
    });
    return out;
  }
  if (t->kind == Kind::Any) {
    if (v.absent() || v.isNull()) return "";
    if (v.state() == State::Bool) return v.asBool() ? "true" : "false";
  }
  return DefaultText(v, *t);
}

Error printTableSingle(std::ostream& w, const Value& record, const TypeDesc& recordType) {
  std::vector<tableColumn> cols = collectTableColumns(recordType);
  if (cols.empty()) return NewError("no displayable fields found");
  const su::ResolvedType& rt = su::Resolve(recordType);
  TabWriter tw(w);
  for (const tableColumn& c : cols) {
    Value scratch;
    const Value& fv = RecordFieldValue(record, recordType, static_cast<size_t>(c.index), scratch);
    tw.Line(ToUpperASCII(c.name) + "\t" + formatTableCell(fv, *rt.fields[static_cast<size_t>(c.index)].type));
  }
  return tw.Flush();
}

Error printTableMap(std::ostream& w, const Value& map, const TypeDesc& mapType) {
  const TypeDesc* elem = ElemOf(mapType);
  TabWriter tw(w);
  tw.Line("KEY\tVALUE");
  if (!map.absent() && map.state() == State::Map) {
    // Entries are kept in ascending byte order of their keys.
    for (const auto& [key, value] : map.asMap()) tw.Line(key + "\t" + formatTableCell(value, *elem));
  }
  return tw.Flush();
}

Error printTableRows(std::ostream& w, const Value& list, const TypeDesc& listType) {
  const TypeDesc* elem = ElemOf(listType);
  if (list.absent() || list.state() != State::List || list.asList().empty()) {
    return WriteBuffered(w, "(empty)\n");
  }
  const su::List& items = list.asList();
  auto [first, firstType] = Follow(&items[0], elem);
  const bool firstIsRecord = IsRecordType(firstType) && !first->absent() &&
                             (first->state() == State::Record || first->state() == State::Union);
  if (!firstIsRecord) {
    std::string out;
    for (const Value& item : items) {
      auto [v, t] = Follow(&item, elem);
      out += IsNullRef(*v, *t) ? "<nil>" : DefaultText(*v, *t);
      out += '\n';
    }
    return WriteShown(w, out);
  }
  std::vector<tableColumn> cols = collectTableColumns(*firstType);
  if (cols.empty()) return NewError("no displayable columns found");
  const su::ResolvedType& rt = su::Resolve(*firstType);
  TabWriter tw(w);
  std::string header;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) header += '\t';
    header += ToUpperASCII(cols[i].name);
  }
  tw.Line(std::move(header));
  for (const Value& item : items) {
    auto [v, t] = Follow(&item, elem);
    if (t != firstType || v->absent() || (v->state() != State::Record && v->state() != State::Union)) continue;
    std::string line;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) line += '\t';
      Value scratch;
      const auto idx = static_cast<size_t>(cols[i].index);
      line += formatTableCell(RecordFieldValue(*v, *t, idx, scratch), *rt.fields[idx].type);
    }
    tw.Line(std::move(line));
  }
  return tw.Flush();
}

Error printTable(std::ostream& w, const Value& v, const TypeDesc& type) {
  auto [cur, t] = Follow(&v, &type);
  if (IsNullRef(*cur, *t)) return NewError("nil value, nothing to display as table");
  const bool generic = t->kind == Kind::Any;
  if (t->kind == Kind::List || (generic && cur->state() == State::List)) return printTableRows(w, *cur, *t);
  if (t->kind == Kind::Map || (generic && cur->state() == State::Map)) return printTableMap(w, *cur, *t);
  if (t->kind == Kind::Record || t->kind == Kind::Union) return printTableSingle(w, *cur, *t);
  return WriteShown(w, DefaultText(*cur, *t) + "\n");
}

}  // namespace vorn::output
