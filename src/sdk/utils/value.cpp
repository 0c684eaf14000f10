// The value tree: constructors for records, unions and maps, and slot and member access.
#include "sdk/utils/value.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vorn::sdk::utils {

const Value& AbsentValue() {
  static const Value kAbsent;
  return kAbsent;
}

Value Value::MakeMap(MapEntries entries) {
  // Stable sort keeps input order among equal keys, so the last of them is the one kept.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  MapEntries unique;
  unique.reserve(entries.size());
  for (auto& e : entries) {
    if (!unique.empty() && unique.back().first == e.first) {
      unique.back().second = std::move(e.second);
    } else {
      unique.push_back(std::move(e));
    }
  }
  return Value(std::move(unique));
}

const List& Value::asList() const {
  if (const auto* s = std::get_if<SourcedList>(&v_)) {
    if (!s->held) {
      auto items = std::make_shared<List>();
      items->reserve(s->source->size());
      auto read = s->source->ForEach([&](const Value& e) -> Result<void> {
        items->push_back(e);
        return {};
      });
      // The source read these elements once already, when it was made; they cannot fail now.
      if (!read) {
        std::fprintf(stderr, "vorn: a list read again failed: %s\n", read.error().Text().c_str());
        std::abort();
      }
      s->held = std::move(items);
    }
    return *s->held;
  }
  return std::get<List>(v_);
}

List& Value::asList() {
  if (sourced()) v_ = List(std::as_const(*this).asList());
  return std::get<List>(v_);
}

size_t ListSize(const Value& list) {
  if (list.state() != Value::State::List) return 0;
  if (list.sourced()) return std::get<SourcedList>(list.v_).source->size();
  return list.asList().size();
}

const ListSource* SourceOf(const Value& list) {
  const auto* s = std::get_if<SourcedList>(&list.v_);
  return s != nullptr ? s->source.get() : nullptr;
}

Result<void> ForEachElement(const Value& list, const std::function<Result<void>(const Value&)>& fn) {
  if (list.state() != Value::State::List) return {};
  if (const auto* s = std::get_if<SourcedList>(&list.v_); s != nullptr && !s->held) return s->source->ForEach(fn);
  for (const Value& e : list.asList()) {
    if (auto r = fn(e); !r) return r;
  }
  return {};
}

Value Value::MakeRecord(const TypeDesc& t) {
  RecordValue r;
  r.type = &t;
  return Value(std::move(r));
}

Value Value::MakeUnion(const TypeDesc& t) {
  UnionValue u;
  u.type = &t;
  return Value(Box<UnionValue>(std::move(u)));
}

namespace {

using Slots = std::vector<std::pair<uint32_t, Value>>;

Slots::const_iterator SlotAt(const Slots& slots, size_t i) {
  // Most records hold a few slots, where a scan is quicker than a search.
  if (slots.size() <= 8) {
    auto it = slots.begin();
    while (it != slots.end() && it->first < i) ++it;
    return it;
  }
  return std::lower_bound(slots.begin(), slots.end(), i, [](const auto& s, size_t k) { return s.first < k; });
}

}  // namespace

const Value& Value::slot(size_t i) const {
  const auto* r = std::get_if<RecordValue>(&v_);
  if (!r) return AbsentValue();
  auto it = SlotAt(r->slots, i);
  return it != r->slots.end() && it->first == i ? it->second : AbsentValue();
}

Value& Value::slot(size_t i) {
  Slots& slots = std::get<RecordValue>(v_).slots;
  // Decoding writes slots in field order, so the new one nearly always goes at the end.
  if (slots.empty() || slots.back().first < i) return slots.emplace_back(static_cast<uint32_t>(i), Value()).second;
  auto it = slots.begin() + (SlotAt(slots, i) - slots.cbegin());
  if (it->first != i) it = slots.emplace(it, static_cast<uint32_t>(i), Value());
  return it->second;
}

namespace {

size_t FieldIndexOrDie(const RecordValue& r, std::string_view name) {
  int i = r.type ? Resolve(*r.type).FieldIndex(name) : -1;
  if (i < 0) {
    std::fprintf(stderr, "vorn: no field %.*s in %.*s\n", static_cast<int>(name.size()), name.data(),
                 r.type ? static_cast<int>(r.type->name.size()) : 1, r.type ? r.type->name.data() : "?");
    std::abort();
  }
  return static_cast<size_t>(i);
}

}  // namespace

const Value& Value::field(std::string_view name) const {
  const RecordValue& r = std::get<RecordValue>(v_);
  return slot(FieldIndexOrDie(r, name));
}

Value& Value::field(std::string_view name) {
  RecordValue& r = std::get<RecordValue>(v_);
  return slot(FieldIndexOrDie(r, name));
}

void Value::set(std::string key, Value v) {
  if (!std::holds_alternative<MapEntries>(v_)) v_ = MapEntries{};
  MapEntries& m = std::get<MapEntries>(v_);
  auto it = std::lower_bound(m.begin(), m.end(), key, [](const auto& e, const std::string& k) { return e.first < k; });
  if (it != m.end() && it->first == key) {
    it->second = std::move(v);
  } else {
    m.emplace(it, std::move(key), std::move(v));
  }
}

}  // namespace vorn::sdk::utils
