// One value tree for every model value. A Value does not know its declared type except for
// records and unions; the generic mechanisms always walk it beside its TypeDesc.
//
// States: absent (a nil pointer, list, map or any-value; an unset optional-nullable), null (an
// optional-nullable set to null, or a null inside an any-value), bool, int64, double, big-int
// literal, text (also text enums, bytes and raw JSON text), date-time, Date, stream, list (held, or made by a
// source from the text it was read from: ListSource), map, record (type + the slots that are set, by field index),
// union (member index, label, member value, raw bytes). An unset non-optional slot of a record is absent and reads
// as its type's zero value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytestream.h"
#include "base/error.h"
#include "base/timeval.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

class Value;

using vorn::ByteStream;

// A handle for stream kinds (byte streams, event streams); shared, not deep-copied.
struct StreamHandle {
  std::shared_ptr<void> ptr;
};

struct NullTag {};
struct BigIntLiteral {
  std::string digits;  // decimal, with a leading "-" when negative
};
struct DateValue {
  DateTime t;  // midnight UTC of the day
};

using List = std::vector<Value>;
// Map entries kept sorted by key (ascending byte order); keys unique.
using MapEntries = std::vector<std::pair<std::string, Value>>;

// The elements of a list that is not held: a long list of an answer is kept as the text it was read from, and its
// elements are read again one at a time whenever the list is walked (ForEachElement), so that a list of many
// small records costs its text rather than a value for every record. Reading such a list whole (asList) reads
// every element once more and keeps them.
class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual size_t size() const = 0;
  // Calls fn with each element in order, stopping at its first error; the element lives only during fn.
  virtual Result<void> ForEach(const std::function<Result<void>(const Value&)>& fn) const = 0;
};

// A list that is not held, and its elements once something read it whole.
struct SourcedList {
  std::shared_ptr<const ListSource> source;
  mutable std::shared_ptr<const List> held;
};

struct RecordValue {
  const TypeDesc* type = nullptr;
  // Only the slots that were written, in ascending order of field index: a record holds what its answer held,
  // not a place for every declared field (a list of empty objects would otherwise cost its declared fields
  // times its length). An entry may hold an absent value.
  std::vector<std::pair<uint32_t, Value>> slots;
};

struct UnionValue {
  const TypeDesc* type = nullptr;
  int member = -1;                     // index of the member that is set; -1 for none
  std::string label;                   // Type: the member's label, or the unknown label
  std::shared_ptr<const Value> value;  // the member (immutable once set; copy-on-write)
  std::string raw;                     // UnknownRaw: input bytes kept exactly
  bool hasRaw = false;                 // raw slot holds content
};

// A heap box with value semantics, so that a rare large alternative does not widen every Value.
template <typename T>
class Box {
 public:
  Box() : p_(std::make_unique<T>()) {}
  explicit Box(T v) : p_(std::make_unique<T>(std::move(v))) {}
  Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = std::make_unique<T>(*o.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }

 private:
  std::unique_ptr<T> p_;
};

class Value {
 public:
  enum class State : uint8_t {
    Absent,
    Null,
    Bool,
    Int,
    Double,
    BigInt,
    Text,
    DateTime,
    Date,
    Stream,
    List,
    Map,
    Record,
    Union,
  };

  Value() = default;  // absent
  static Value Null() { return Value(NullTag{}); }
  static Value Bool(bool b) { return Value(b); }
  static Value Int(int64_t i) { return Value(i); }
  static Value Double(double d) { return Value(d); }
  static Value Text(std::string s) { return Value(std::move(s)); }
  static Value BigInt(std::string digits) { return Value(BigIntLiteral{std::move(digits)}); }
  static Value Time(DateTime t) { return Value(t); }
  static Value Date(DateTime t) { return Value(DateValue{t}); }
  static Value Stream(StreamHandle h) { return Value(std::move(h)); }
  static Value MakeList(List items = {}) { return Value(std::move(items)); }
  // A list whose elements the source makes when the list is read.
  static Value FromSource(std::shared_ptr<const ListSource> source) {
    return Value(SourcedList{std::move(source), {}});
  }
  static Value MakeMap(MapEntries entries = {});  // sorts and de-duplicates (last wins)
  // A record of type t with every slot absent.
  static Value MakeRecord(const TypeDesc& t);
  // A union of type t with nothing set.
  static Value MakeUnion(const TypeDesc& t);

  State state() const { return v_.index() == kSourced ? State::List : static_cast<State>(v_.index()); }
  bool absent() const { return state() == State::Absent; }
  bool isNull() const { return state() == State::Null; }

  bool asBool() const { return std::get<bool>(v_); }
  int64_t asInt() const { return std::get<int64_t>(v_); }
  double asDouble() const { return std::get<double>(v_); }
  const std::string& asText() const { return std::get<std::string>(v_); }
  const std::string& asBigInt() const { return std::get<BigIntLiteral>(v_).digits; }
  const DateTime& asTime() const { return std::get<DateTime>(v_); }
  const DateTime& asDate() const { return std::get<DateValue>(v_).t; }
  const StreamHandle& asStream() const { return std::get<StreamHandle>(v_); }
  // A list the source makes is read whole here (see ListSource); ForEachElement reads it without holding it.
  const List& asList() const;
  List& asList();
  // Whether the list's elements are made by a source when read.
  bool sourced() const { return v_.index() == kSourced; }
  const MapEntries& asMap() const { return std::get<MapEntries>(v_); }
  MapEntries& asMap() { return std::get<MapEntries>(v_); }
  const RecordValue& asRecord() const { return std::get<RecordValue>(v_); }
  RecordValue& asRecord() { return std::get<RecordValue>(v_); }
  const UnionValue& asUnion() const { return *std::get<Box<UnionValue>>(v_); }
  UnionValue& asUnion() { return *std::get<Box<UnionValue>>(v_); }

  // Record slot access by field index; reading an out-of-range or unset slot gives absent. The writable form
  // adds the slot when it is missing: a reference to a slot stays valid until another slot of the same
  // record is added, so take one slot at a time.
  const Value& slot(size_t i) const;
  Value& slot(size_t i);
  // Record slot access by declared field name; aborts on an unknown name (a table error).
  const Value& field(std::string_view name) const;
  Value& field(std::string_view name);

  // Map insert or replace, keeping the order.
  void set(std::string key, Value v);

  friend size_t ListSize(const Value& list);
  friend const ListSource* SourceOf(const Value& list);
  friend Result<void> ForEachElement(const Value& list, const std::function<Result<void>(const Value&)>& fn);

 private:
  using Storage = std::variant<std::monostate, NullTag, bool, int64_t, double, BigIntLiteral, std::string, DateTime,
                               DateValue, StreamHandle, List, MapEntries, RecordValue, Box<UnionValue>, SourcedList>;
  static constexpr size_t kSourced = 14;  // the index of SourcedList, which reads as State::List
  static_assert(std::is_same_v<std::variant_alternative_t<kSourced, Storage>, SourcedList>);
  template <typename T>
  requires(!std::is_same_v<std::decay_t<T>, Value>) explicit Value(T&& v) : v_(std::forward<T>(v)) {}
  Storage v_;
};

// The shared absent value, for reads of missing slots.
const Value& AbsentValue();

// The number of elements of a list (0 for any other value), and each element in order, stopping at fn's first
// error; a list a source makes is read one element at a time and never held.
size_t ListSize(const Value& list);
Result<void> ForEachElement(const Value& list, const std::function<Result<void>(const Value&)>& fn);
// The source of a list that is not held; nullptr for any other value.
const ListSource* SourceOf(const Value& list);

}  // namespace vorn::sdk::utils
