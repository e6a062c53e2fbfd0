#pragma once
// Projects on real temporary folders for the library tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/project_library.h"
#include "temp_folder.h"

namespace pelorin::testing {

// A small valid graph document with one attachment per id, each at
// "assets/files/<id>.bin".
nlohmann::json small_graph(const std::string& graph_id, const std::vector<std::string>& attachment_ids = {},
                           const std::string& updated_at = "2024-05-01T10:00:00.000Z");

// A project written to disk as an earlier run leaves it: one stored object
// per attachment holding "bytes of <id>", current.json with `revision`.
// Answers the record written.
Record write_project(const std::filesystem::path& root, const nlohmann::json& graph, std::uint64_t revision = 1);

// Embedded bytes as text, for comparing with a file's content.
std::string bytes_text(std::span<const unsigned char> bytes);

// Every regular file below `folder` with its bytes, by path relative to it.
std::map<std::string, std::string> tree_bytes(const std::filesystem::path& folder);

// A library opened on a fresh temporary root.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest();

  std::filesystem::path project_folder(const std::string& graph_id) const;

  TempFolder folder_;
  std::filesystem::path root_ = folder_ / "library";
  ProjectLibrary library_;
};

}  // namespace pelorin::testing
