/*
 * Builds a presentation export in a fixed order. It takes the snapshot under the library lock,
 * then gathers the transcripts, builds the page's graph and renders the HTML, and only then opens
 * the save dialog and writes the ZIP. Because all reading and rendering comes first, a bad
 * snapshot or unreadable attachment fails before the user is asked for a file.
 */
#include "export/export_presentation.h"

#include "export/export_snapshot.h"
#include "export/framed_pdfs.h"
#include "export/presentation_page.h"
#include "export/presentation_transcripts.h"
#include "export/presentation_zip.h"

namespace pelorin {

Result<bool> export_presentation_blocking(const std::shared_ptr<Poisonable<ProjectLibrary>>& library,
                                          Dialogs& dialogs, EventSink& events, std::string_view session_id,
                                          std::uint64_t revision, std::string_view name,
                                          const std::atomic<bool>& cancel, std::string_view template_text) {
  Result<ExportSnapshot> snapshot = take_export_snapshot(*library, session_id, revision);
  if (!snapshot) return failure(snapshot.error());
  Result<nlohmann::json> transcripts = gather_transcripts(*snapshot);
  if (!transcripts) return failure(transcripts.error());
  Result<nlohmann::json> shown_graph = graph_for_presentation_page(*snapshot);
  if (!shown_graph) return failure(shown_graph.error());
  // The page is rendered from the adjusted graph, so PDF attachments that failed the framing check
  // appear there without a preview.
  const std::string page = render_presentation_html(template_text, *shown_graph, *transcripts);

  const std::optional<std::filesystem::path> target =
      dialogs.save_file("Export presentation ZIP", std::string(name) + ".zip", FileFilter{"Presentation ZIP", "*.zip"});
  // A dismissed dialog is not an error; false tells the caller that nothing was written.
  if (!target) return false;
  if (Status written = write_presentation_zip(*target, *snapshot, name, page, cancel, events); !written) {
    return failure(written.error());
  }
  return true;
}

}  // namespace pelorin
