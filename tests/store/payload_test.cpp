/*
 * Checks the exact JSON text of asset record lists and project payloads, including key order and
 * escaping.
 */
#include "store/payload.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

const AssetRecord kPhoto{"t1", "s1", "assets/photo.png", "photo.png", "image/png", 12};
const AssetRecord kPicked{"t2", "s1", "", "note \"1\".txt", "text/plain", 0};

TEST(PayloadTest, AssetRecordsKeepTheirKeyOrder) {
  // Keys follow the record's field order rather than alphabetical order, and the quotes inside the
  // name are escaped.
  EXPECT_EQ(asset_record_list_response({kPhoto, kPicked}),
            "[{\"token\":\"t1\",\"session\":\"s1\",\"path\":\"assets/photo.png\","
            "\"name\":\"photo.png\",\"mime\":\"image/png\",\"size\":12},"
            "{\"token\":\"t2\",\"session\":\"s1\",\"path\":\"\","
            "\"name\":\"note \\\"1\\\".txt\",\"mime\":\"text/plain\",\"size\":0}]");
  EXPECT_EQ(asset_record_list_response({}), "[]");
}

TEST(PayloadTest, ProjectPayloadHasNoRecoveryKeyUnlessItCarriesAMessage) {
  // The graph's keys come out sorted, a before b, although given as b then a, while the payload's
  // own keys keep their fixed order.
  ProjectPayload payload{{{"b", 1}, {"a", 2}}, 3, "s1", {kPhoto}, std::nullopt};
  const std::string body =
      "{\"graph\":{\"a\":2,\"b\":1},\"revision\":3,\"session\":\"s1\",\"assets\":["
      "{\"token\":\"t1\",\"session\":\"s1\",\"path\":\"assets/photo.png\","
      "\"name\":\"photo.png\",\"mime\":\"image/png\",\"size\":12}]";
  EXPECT_EQ(project_payload_response(payload), body + "}");

  // Setting recovery appends its key last; without it the key is absent rather than null.
  payload.recovery = "Recovered.";
  EXPECT_EQ(project_payload_response(payload), body + ",\"recovery\":\"Recovered.\"}");
}

}  // namespace
}  // namespace pelorin
