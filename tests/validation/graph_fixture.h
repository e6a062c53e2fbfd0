#pragma once
// A small valid graph document that uses every part of the format, and
// helpers to derive invalid variants of it.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelorin::testing {

nlohmann::json valid_graph();

// `document` with the value at the JSON pointer `pointer` set or replaced.
nlohmann::json with(nlohmann::json document, const std::string& pointer, nlohmann::json value);

// `document` without the object member or array element at `pointer`.
nlohmann::json without(nlohmann::json document, const std::string& pointer);

// A document and validate_graph's expected answer (nothing: it passes).
struct Case {
  std::string name;
  nlohmann::json document;
  std::optional<std::string> expected;
};

// Checks every case, naming the failing ones.
void expect_answers(const std::vector<Case>& cases);

}  // namespace pelorin::testing
