#pragma once
// File-system failures reach the user as the operating system's own text,
// written the same way everywhere: "No such file or directory (os error 2)".
#include <string>
#include <system_error>

namespace pelorin {

std::string io_error_text(int error_number);
std::string io_error_text(const std::error_code& error);

}  // namespace pelorin
