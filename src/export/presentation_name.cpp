/*
 * Validates a presentation name with four rejecting tests, and the length test comes first so that
 * back() never sees an empty name.
 */
#include "export/presentation_name.h"

namespace pelorin {

bool is_valid_presentation_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxPresentationNameBytes) return false;
  // The explicit length 4 keeps the NUL in the set, because a plain literal would end at it and
  // drop the other three.
  if (name.find_first_of(std::string_view("\0/:\\", 4)) != std::string_view::npos) return false;
  if (name == "." || name == "..") return false;
  return name.back() != ' ' && name.back() != '.';
}

}  // namespace pelorin
