#pragma once
// The decoded arguments of the two export commands, in decoding order, for
// their table entries.
#include <cstdint>
#include <string>

#include "app/commands/command_args.h"
#include "common/result.h"

namespace pelorin {

struct ExportEditableArgs {
  std::string session;
  std::uint64_t revision = 0;
  std::string job;
};

struct ExportPresentationArgs {
  std::string session;
  std::uint64_t revision = 0;
  std::string name;
  std::string job;
};

// session, revision, job.
Result<ExportEditableArgs> decode_export_editable_args(const CommandArgs& args);
// session, revision, name, job.
Result<ExportPresentationArgs> decode_export_presentation_args(const CommandArgs& args);

}  // namespace pelorin
