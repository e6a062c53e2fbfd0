/*
 * Checks the stored icon name list: its size and first entry, exact lookups through is_known_icon,
 * and that each listed name passes validate_graph when used as the first node type's icon.
 */
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "validation/icon_catalogue.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

TEST(IconCatalogue, HoldsTheStoredNames) {
  const auto& names = icon_catalogue();
  EXPECT_EQ(names.size(), 2122u);
  EXPECT_EQ(*names.begin(), "aarrow-down");
  for (const char* name : {"aarrow-down", "aarrow-up", "accessibility", "activity", "alarm-clock-check", "calendar",
                           "circle", "file-text", "map-pin", "user", "zoom-in", "zoom-out"}) {
    EXPECT_TRUE(is_known_icon(name)) << name;
  }
}

TEST(IconCatalogue, MembershipIsExact) {
  // No case folding, trimming or name conversion takes place, and the empty string is not a
  // member.
  EXPECT_FALSE(is_known_icon("Activity"));
  EXPECT_FALSE(is_known_icon("activity "));
  EXPECT_FALSE(is_known_icon(""));
  EXPECT_FALSE(is_known_icon("AArrowDown"));
}

// Every name both matches the schema's name pattern and passes the catalogue.
TEST(IconCatalogue, EveryNameIsAValidNodeTypeIcon) {
  nlohmann::json graph = testing::valid_graph();
  // One document is reused and only the name is overwritten, so the icon alone decides each
  // answer.
  for (const auto& name : icon_catalogue()) {
    graph["nodeTypes"][0]["visual"]["name"] = name;
    EXPECT_EQ(validate_graph(graph), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace pelorin
