#include "validation/graph_schema.h"

#include <stdexcept>

#include "validation_files.h"

namespace pelorin {
namespace {

SchemaValidator compile_stored_schema() {
  const EmbeddedFile* file = find_embedded(validation_files(), "graph.schema.json");
  if (file == nullptr) throw std::logic_error("The graph schema is not embedded.");
  auto compiled = SchemaValidator::compile(file->text());
  // The schema is part of the program: failing to compile it is a bug, never
  // an answer about a document.
  if (!compiled) throw std::logic_error("The stored graph schema does not compile: " + compiled.error());
  return std::move(*compiled);
}

}  // namespace

const SchemaValidator& graph_schema() {
  static const SchemaValidator schema = compile_stored_schema();
  return schema;
}

}  // namespace pelorin
