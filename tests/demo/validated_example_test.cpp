// The example passes the back end's own check, both as shipped and as the
// library's copy under its fixed id.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/builtin_demo.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

TEST(ValidatedExample, PassesValidationAsShippedAndUnderTheLibraryId) {
  nlohmann::json document = nlohmann::json::parse(builtin_example_json());
  EXPECT_EQ(validate_graph(document), std::nullopt);
  document["graph"]["id"] = "graph-builtin-lakeshore";
  EXPECT_EQ(validate_graph(document), std::nullopt);
}

}  // namespace
}  // namespace pelorin
