#pragma once
// Another process at work on a folder being read: a thread that keeps
// exchanging two names in one step (renameat2 with RENAME_EXCHANGE), so that
// a name is by turns a regular file and a symbolic link to a file outside.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace pelorin::testing {

class NameSwapper {
 public:
  NameSwapper(std::filesystem::path first, std::filesystem::path second);
  ~NameSwapper();
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  // Exchanges made so far.
  std::size_t exchanges() const { return exchanges_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> exchanges_{0};
  std::thread thread_;
};

// Calls `attempt` (true when what it tried was accepted) until `wanted`
// attempts were accepted or `most` were made; answers how many were. A
// swapper can keep pace with the checks of what it races, so that most
// attempts see a link and are refused.
std::size_t accepted_attempts(std::size_t wanted, std::size_t most, const std::function<bool()>& attempt);

// The stored objects below `folder` (a project folder or all of them) that
// hold `bytes`.
std::size_t objects_holding(const std::filesystem::path& folder, const std::string& bytes);

}  // namespace pelorin::testing
