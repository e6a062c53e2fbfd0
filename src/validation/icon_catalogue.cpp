#include "validation/icon_catalogue.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "validation_files.h"

namespace pelorin {
namespace {

std::set<std::string, std::less<>> parse_stored_catalogue() {
  const EmbeddedFile* file = find_embedded(validation_files(), "icon-names.json");
  if (file == nullptr) throw std::logic_error("The icon catalogue is not embedded.");
  // Part of the program: a list that does not parse is a bug (the exception
  // says so), never an answer about a document.
  return nlohmann::json::parse(file->text()).get<std::set<std::string, std::less<>>>();
}

}  // namespace

const std::set<std::string, std::less<>>& icon_catalogue() {
  static const std::set<std::string, std::less<>> names = parse_stored_catalogue();
  return names;
}

bool is_known_icon(std::string_view name) { return icon_catalogue().contains(name); }

}  // namespace pelorin
