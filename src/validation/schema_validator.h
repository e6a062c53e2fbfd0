#pragma once
// A JSON Schema (draft 2020-12) interpreter for the keywords the stored graph
// schema uses: type, const, enum, required, properties, additionalProperties,
// propertyNames, items, minItems, pattern, maxLength, minimum, maximum, oneOf,
// if/then, $ref to "#/$defs/...", and boolean schemas. Annotations (title,
// description, deprecated, $schema, $id) are ignored; any other keyword is
// refused when compiling, so the schema can never rely on a rule that is
// silently skipped.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace pelorin {

class SchemaValidator {
 public:
  // Compiles the schema text once; the answer is immutable and may be used by
  // any number of threads at once.
  static Result<SchemaValidator> compile(std::string_view schema_text);

  // Nothing when `instance` is valid; otherwise the message of the first
  // failure in the validator's traversal order (keywords of a schema in a
  // fixed order, members in the schema's order, array elements in order).
  std::optional<std::string> validate(const nlohmann::json& instance) const;

  struct Compiled;

 private:
  explicit SchemaValidator(std::shared_ptr<const Compiled> compiled);

  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace pelorin
