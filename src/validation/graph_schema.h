#pragma once
// The stored JSON Schema of the graph document, compiled on first use and
// shared read-only for the life of the process.
#include "validation/schema_validator.h"

namespace pelorin {

const SchemaValidator& graph_schema();

}  // namespace pelorin
