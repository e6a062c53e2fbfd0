/*
 * Compares two JSON values by walking them together and recursing through arrays and objects,
 * treating nlohmann's signed and unsigned integer storage as one kind compared by value.
 */
#include "store/json_equal.h"

#include <algorithm>
#include <cstdint>

namespace pelorin {
namespace {

using nlohmann::json;

bool is_integer(const json& value) { return value.is_number_integer(); }  // signed or unsigned

bool integers_equal(const json& a, const json& b) {
  // When both integers are stored the same way, nlohmann's own comparison is exact.
  if (a.is_number_unsigned() == b.is_number_unsigned()) return a == b;
  const json& signed_value = a.is_number_unsigned() ? b : a;
  const json& unsigned_value = a.is_number_unsigned() ? a : b;
  const auto value = signed_value.get<std::int64_t>();
  // A negative signed value never equals an unsigned one; otherwise both are compared as uint64,
  // so signed 5 equals unsigned 5.
  return value >= 0 && static_cast<std::uint64_t>(value) == unsigned_value.get<std::uint64_t>();
}

bool arrays_equal(const json& a, const json& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), json_strictly_equal);
}

bool objects_equal(const json& a, const json& b) {
  if (a.size() != b.size()) return false;
  for (auto member = a.begin(); member != a.end(); ++member) {
    const auto other = b.find(member.key());
    if (other == b.end() || !json_strictly_equal(member.value(), *other)) return false;
  }
  return true;
}

}  // namespace

bool json_strictly_equal(const json& a, const json& b) {
  // The integer test must come before the type test, because signed and unsigned integers report
  // different types.
  if (is_integer(a) && is_integer(b)) return integers_equal(a, b);
  if (a.type() != b.type()) return false;
  if (a.is_array()) return arrays_equal(a, b);
  if (a.is_object()) return objects_equal(a, b);
  return a == b;
}

}  // namespace pelorin
