// A command's flag table completed from the request fields its rows point at. A row states only what is its
// own (name, shorthand, field path, its own help, bounds, group); what the field decides comes from the field:
// the value kind where the field's type decides it, whether the field is optional, the enumeration values, the
// default of a default tag, the tag text a JSON value is decoded with, and the standard parts of the help (the
// fallback of a row without help of its own, the allowed values, the required mark). What a row states anyway
// is kept, and the table check holds it against what the field gives (FlagDisagreements).
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"
#include "tables/meta.h"

namespace vorn::flagutil {

class DerivedTable {
 public:
  std::span<const FlagMeta> rows() const { return rows_; }

 private:
  friend std::shared_ptr<const DerivedTable> DeriveFlagTable(const sdk::utils::TypeDesc*, std::span<const FlagMeta>,
                                                             const sdk::utils::OperationDesc*);
  friend struct Deriver;
  std::vector<FlagMeta> rows_;
  std::deque<std::string> texts_;
  std::deque<UnionMeta> unions_;
  std::deque<std::vector<UnionVariantMeta>> variants_;
  std::deque<std::vector<FlagMeta>> variantRows_;
};

// The table with every row completed, union variants' rows included (relative to their variant record). A row
// whose field path does not resolve stays as written, for the table check of construction to report. With the
// operation, a row of a request-body member without help of its own takes the member's description from the
// body's schema.
std::shared_ptr<const DerivedTable> DeriveFlagTable(const sdk::utils::TypeDesc* requestType,
                                                    std::span<const FlagMeta> rows,
                                                    const sdk::utils::OperationDesc* op = nullptr);

// Where a row states something its field decides otherwise: one text per disagreement ("--limit: default 10,
// the field says 20"). Empty when every stated value agrees.
std::vector<std::string> FlagDisagreements(const sdk::utils::TypeDesc* requestType, std::span<const FlagMeta> rows);

// The JSON pointer of the body member a field path fills ("Body.Text.Format" -> "/text/format"); empty when the
// path is not under the operation's JSON body.
std::string BodyPointer(const sdk::utils::OperationDesc& op, std::string_view fieldPath);

// The standard help text of a value kind without help of its own ("string value", "JSON object", ...), as the
// field's type gives it.
std::string_view FallbackHelp(const sdk::utils::TypeDesc& fieldType);

}  // namespace vorn::flagutil
