/*
 * Formats a random libuuid UUID as lower-case text; 37 bytes hold 36 characters plus the
 * terminating null.
 */
#include "store/uuid.h"

#include <uuid/uuid.h>

namespace pelorin {

std::string new_uuid_v4() {
  uuid_t bytes;
  uuid_generate_random(bytes);
  char text[37];
  uuid_unparse_lower(bytes, text);
  return text;
}

}  // namespace pelorin
