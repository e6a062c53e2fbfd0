#pragma once
// Runs work that may throw and answers what it threw as a message, so that
// every runner of tasks reports a failure in the same words.
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace pelorin {

inline std::optional<std::string> run_catching(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
  return std::nullopt;
}

}  // namespace pelorin
