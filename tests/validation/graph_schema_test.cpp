// The schema step of validate_graph: the stored schema's rules and the
// message forms they produce, on variants of one valid document.
#include <gtest/gtest.h>

#include <string>

#include "graph_fixture.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

using nlohmann::json;
using testing::expect_answers;
using testing::valid_graph;
using testing::with;
using testing::without;

// Every schema failure from validate_graph carries this prefix; the application-rule messages
// tested in validate_graph_test carry none.
std::string invalid(const std::string& message) { return "Invalid graph: " + message; }

// Every variant below changes one value of this document, so the base must pass or each case would
// fail for the wrong reason.
TEST(GraphSchema, TheFixtureIsValid) { EXPECT_EQ(validate_graph(valid_graph()), std::nullopt); }

// Each message quotes the offending value, not its location: an empty edge id and a blank property
// name both end in "does not match "\S"". A schemaVersion of 2 and one of "1" give the same "1 was
// expected", because the const check compares type as well as value. Giving a-audio the mime
// video/mp4 fails "^audio/" because that attachment carries a transcriptId.
TEST(GraphSchema, MessageFormsOfEveryRule) {
  const json g = valid_graph();
  // When a value fails a oneOf, as the 513-wide image or the icon without a name does, the message
  // dumps the whole failing object compactly with its keys sorted, instead of naming the inner
  // rule. Unexpected members are listed sorted as well, with glow before halo, whatever order they
  // were added in. Bounds differ by place: a node type size must be at least 8, and an appearance
  // size at most 36.
  expect_answers({
      {"not an object", json::array(), invalid(R"([] is not of type "object")")},
      {"missing graph", without(g, "/graph"), invalid(R"("graph" is a required property)")},
      {"missing node label", without(g, "/nodes/0/label"), invalid(R"("label" is a required property)")},
      {"title of wrong type", with(g, "/graph/title", 5), invalid(R"(5 is not of type "string")")},
      {"directed as text", with(g, "/edgeTypes/0/directed", "yes"), invalid(R"("yes" is not of type "boolean")")},
      {"schemaVersion 2", with(g, "/schemaVersion", 2), invalid("1 was expected")},
      {"schemaVersion as text", with(g, "/schemaVersion", "1"), invalid("1 was expected")},
      {"unknown shape", with(g, "/nodeTypes/0/shape", "hexagon"),
       invalid(R"("hexagon" is not one of "circle", "diamond" or "square")")},
      {"unknown layout mode", with(g, "/layout/mode", "4d"), invalid(R"("4d" is not one of "2d" or "3d")")},
      {"blank title", with(g, "/graph/title", " \t"), invalid(R"(" \t" does not match "\S")")},
      {"empty id", with(g, "/edges/0/id", ""), invalid(R"("" does not match "\S")")},
      {"short colour", with(g, "/nodeTypes/0/color", "#abc"), invalid(R"("#abc" does not match "^#[0-9a-fA-F]{6}$")")},
      {"dot-dot path part", with(g, "/attachments/2/path", "assets/../quay.png"),
       invalid(R"("assets/../quay.png" does not match "^assets/(?!\.{1,2}(?:/|$))[A-Za-z0-9._-]+(?:/(?!\.{1,2}(?:/|$))[A-Za-z0-9._-]+)*$")")},
      {"transcript on a video", with(g, "/attachments/0/mime", "video/mp4"),
       invalid(R"("video/mp4" does not match "^audio/")")},
      {"blank marker label", with(g, "/timeline/markers/0/label", "\u3000"),
       invalid("\"\u3000\" does not match \"\\S\"")},
      {"size below minimum", with(g, "/nodeTypes/0/size", 7), invalid("7 is less than the minimum of 8")},
      {"size above maximum", with(g, "/nodes/1/appearance/size", 37), invalid("37 is greater than the maximum of 36")},
      {"reveal beyond 100", with(g, "/edges/0/revealAt", 100.5), invalid("100.5 is greater than the maximum of 100")},
      {"negative reveal", with(g, "/nodes/0/revealAt", -1), invalid("-1 is less than the minimum of 0")},
      {"zero duration", with(g, "/timeline/duration", 0), invalid("0 is less than the minimum of 1")},
      {"long duration", with(g, "/timeline/duration", 3600.5), invalid("3600.5 is greater than the maximum of 3600")},
      {"image too wide", with(g, "/nodes/1/appearance/visual/width", 513),
       invalid(R"({"dataUrl":"data:image/png;base64,iVBORw0KGgo=","height":1,"kind":"image","width":513} is not valid under any of the schemas listed in the 'oneOf' keyword)")},
      {"no node types", with(g, "/nodeTypes", json::array()), invalid("[] has less than 1 item")},
      {"no edge types", with(g, "/edgeTypes", json::array()), invalid("[] has less than 1 item")},
      {"marker label of 81 characters", with(g, "/timeline/markers/0/label", std::string(81, 'x')),
       invalid("\"" + std::string(81, 'x') + "\" is longer than 80 characters")},
      {"one unexpected appearance member", with(g, "/nodes/1/appearance/glow", true),
       invalid("Additional properties are not allowed ('glow' was unexpected)")},
      {"two unexpected appearance members", with(with(g, "/nodes/1/appearance/halo", 1), "/nodes/1/appearance/glow", 2),
       invalid("Additional properties are not allowed ('glow', 'halo' were unexpected)")},
      {"icon without name", with(g, "/nodeTypes/0/visual", {{"kind", "icon"}}),
       invalid(R"({"kind":"icon"} is not valid under any of the schemas listed in the 'oneOf' keyword)")},
      {"shape visual with a member", with(g, "/nodeTypes/1/visual/name", "user"),
       invalid(R"({"kind":"shape","name":"user"} is not valid under any of the schemas listed in the 'oneOf' keyword)")},
      {"graph step with an id", with(g, "/navigation/steps/0/id", "n1"),
       invalid(R"({"autoAdvance":true,"id":"n1","kind":"graph"} is not valid under any of the schemas listed in the 'oneOf' keyword)")},
      {"item step with autoAdvance", with(g, "/navigation/steps/2/autoAdvance", false),
       invalid(R"({"autoAdvance":false,"id":"e1","kind":"edge"} is not valid under any of the schemas listed in the 'oneOf' keyword)")},
      {"blank property name", with(g, "/nodes/0/properties", {{" ", "x"}}), invalid(R"(" " does not match "\S")")},
      {"property value not text", with(g, "/nodes/0/properties", {{"age", 3}}), invalid(R"(3 is not of type "string")")},
      {"attachment id not text", with(g, "/nodes/0/attachmentIds/1", 7), invalid(R"(7 is not of type "string")")},
  });
}

// Unknown members are accepted in each of these objects, unlike the appearance members that
// MessageFormsOfEveryRule shows refused as additional properties.
TEST(GraphSchema, UnknownMembersTravelEverywhereButAppearanceAndVisuals) {
  const json g = valid_graph();
  expect_answers({
      {"top level", with(g, "/extra", {{"any", "thing"}}), std::nullopt},
      {"graph", with(g, "/graph/owner", 1), std::nullopt},
      {"node", with(g, "/nodes/0/pinned", true), std::nullopt},
      {"attachment", with(g, "/attachments/2/size", 1234), std::nullopt},
      {"layout point", with(g, "/layout/positions2d/0/fixed", true), std::nullopt},
      {"navigation step", with(g, "/navigation/steps/1/note", "x"), std::nullopt},
      {"timeline marker", with(g, "/timeline/markers/0/colour", "red"), std::nullopt},
  });
}

// The integer check looks at the value, not at how it is stored: 15.0 held as a double passes, and
// 1.0 meets the schemaVersion const of 1. Bounds are inclusive, so revealAt 0.0 and 100.0 and a
// duration of 3600 pass, while 100.5 and 3600.5 fail.
TEST(GraphSchema, NumbersFollowJsonSchemaSemantics) {
  const json g = valid_graph();
  expect_answers({
      {"size 15.0 is an integer", with(g, "/nodeTypes/0/size", 15.0), std::nullopt},
      {"size 15.5 is not", with(g, "/nodeTypes/0/size", 15.5), invalid(R"(15.5 is not of type "integer")")},
      {"schemaVersion 1.0 equals 1", with(g, "/schemaVersion", 1.0), std::nullopt},
      {"width 1e2", with(g, "/nodes/1/appearance/visual/width", 1e2), std::nullopt},
      {"reveal at the limits", with(with(g, "/nodes/0/revealAt", 0.0), "/edges/0/revealAt", 100.0), std::nullopt},
      {"fractional coordinates", with(g, "/layout/positions3d/0/z", -0.25), std::nullopt},
      {"duration at the limit", with(g, "/timeline/duration", 3600), std::nullopt},
  });
}

TEST(GraphSchema, PatternsUseEcmaScriptSemantics) {
  const json g = valid_graph();
  expect_answers({
      {"colour followed by a line feed", with(g, "/nodeTypes/0/color", "#aabbcc\n"),
       invalid(R"("#aabbcc\n" does not match "^#[0-9a-fA-F]{6}$")")},
      {"title of a no-break space", with(g, "/graph/title", "\u00a0"), invalid("\"\u00a0\" does not match \"\\S\"")},
      {"title of ECMAScript spaces", with(g, "/graph/title", "\u2028\ufeff\u202f\u1680\u200a\v"),
       invalid("\"\u2028\ufeff\u202f\u1680\u200a\\u000b\" does not match \"\\S\"")},
      {"title of a next-line character", with(g, "/graph/title", "\u0085"), std::nullopt},
      {"title of a zero-width space", with(g, "/graph/title", "\u200b"), std::nullopt},
      {"id with inner spaces", with(g, "/graph/id", " a "), std::nullopt},
      {"path pattern is searched in full", with(g, "/attachments/2/path", "assets/img/quay.png/"),
       invalid(R"("assets/img/quay.png/" does not match "^assets/(?!\.{1,2}(?:/|$))[A-Za-z0-9._-]+(?:/(?!\.{1,2}(?:/|$))[A-Za-z0-9._-]+)*$")")},
      {"mime only has to begin with audio/", with(g, "/attachments/0/mime", "audio/ogg; codecs=opus"), std::nullopt},
  });
}

// Parsed documents are always valid UTF-8; a value built in code may not be,
// and still gets an answer rather than an exception.
TEST(GraphSchema, TextThatIsNotUtf8IsAnsweredNotThrown) {
  // The byte 0xFF alone is not UTF-8: the title message shows it as the replacement character
  // U+FFFD. notes may be empty in the fixture, so they pass even with invalid bytes.
  const json g = valid_graph();
  expect_answers({
      {"title", with(g, "/graph/title", "\xff"), invalid("\"\xEF\xBF\xBD\" does not match \"\\S\"")},
      {"notes", with(g, "/nodes/0/notes", "\xff\xfe"), std::nullopt},
  });
}

// The marker label's limit counts code points: 80 copies of U+00E9 take 160 bytes yet pass, and
// one more fails.
TEST(GraphSchema, MaxLengthCountsCodePoints) {
  const json g = valid_graph();
  std::string eighty_accents;
  for (int i = 0; i < 80; ++i) eighty_accents += "\u00e9";
  expect_answers({
      {"80 two-byte characters", with(g, "/timeline/markers/0/label", eighty_accents), std::nullopt},
      {"81 two-byte characters", with(g, "/timeline/markers/0/label", eighty_accents + "\u00e9"),
       invalid("\"" + eighty_accents + "\u00e9\" is longer than 80 characters")},
  });
}

// Pads the 22-byte prefix with 'A' up to exactly `length` bytes, so length must not be below 22 or
// the size_t subtraction wraps.
std::string png_data_url(std::size_t length) {
  std::string url = "data:image/png;base64,";
  return url + std::string(length - url.size(), 'A');
}

// An image data URL may be up to 1,500,000 characters long; this passes at exactly that length.
TEST(GraphSchema, ImageDataUrlOfTheFullLengthIsCheckedWithoutOverflow) {
  const json g = valid_graph();
  EXPECT_EQ(validate_graph(with(g, "/nodes/1/appearance/visual/dataUrl", png_data_url(1'500'000))), std::nullopt);

  // One character more fails the oneOf. The message still dumps the whole object, megabytes long,
  // so only its start and end are compared.
  auto too_long = validate_graph(with(g, "/nodes/1/appearance/visual/dataUrl", png_data_url(1'500'001)));
  ASSERT_TRUE(too_long.has_value());
  EXPECT_TRUE(too_long->starts_with(R"(Invalid graph: {"dataUrl":"data:image/png;base64,AAAA)"));
  EXPECT_TRUE(too_long->ends_with(
      R"(","height":1,"kind":"image","width":512} is not valid under any of the schemas listed in the 'oneOf' keyword)"));

  // This URL has the maximum length but ends in '!', outside the base64 alphabet, so the content
  // check reaches the last character of a string this long.
  auto bad_end = validate_graph(with(g, "/nodes/1/appearance/visual/dataUrl", png_data_url(1'499'999) + "!"));
  ASSERT_TRUE(bad_end.has_value());
  EXPECT_TRUE(bad_end->ends_with("is not valid under any of the schemas listed in the 'oneOf' keyword"));
}

}  // namespace
}  // namespace pelorin
