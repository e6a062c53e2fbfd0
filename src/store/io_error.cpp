/*
 * Both overloads build one text: the system category's message for the number, followed by the
 * number itself in parentheses.
 */
#include "store/io_error.h"

namespace pelorin {

std::string io_error_text(int error_number) {
  return std::system_category().message(error_number) + " (os error " +
         std::to_string(error_number) + ")";
}

std::string io_error_text(const std::error_code& error) {
  return io_error_text(error.value());
}

}  // namespace pelorin
