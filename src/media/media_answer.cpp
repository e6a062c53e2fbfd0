/*
 * Carries out a plan from plan_media_response on one source of bytes. answer_media gathers the
 * facts and reads the first bytes when the type claims to be a PDF, then plans. It fills the body
 * either as a window of the open file or by calling the reader. serve_media_file supplies a
 * pread-based reader and serve_media_bytes a bounds-checked view of memory. Any failed read turns
 * the whole answer into a bare 404.
 */
#include "media/media_answer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "common/unique_fd.h"

namespace pelorin {

namespace {

// O_NONBLOCK keeps a FIFO swapped in after the lookup from hanging the open.
UniqueFd open_regular_no_follow(const std::filesystem::path& path, std::uint64_t& length) {
  // O_NOFOLLOW refuses a symbolic link in the last path component, and O_CLOEXEC keeps the
  // descriptor out of child processes.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  // The length comes from fstat on the opened descriptor, so it describes the same file that is
  // later read; a directory or device gives an invalid fd.
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return UniqueFd();
  length = static_cast<std::uint64_t>(status.st_size);
  return fd;
}

// A file that ends before the window does is a failure, never a short body.
std::optional<AssetBody> pread_window(int fd, ByteWindow window) {
  // The whole window is allocated up front, so its size is whatever the plan allowed.
  std::string bytes(window.length, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(window.start + done));
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means the file ended early, for example after being truncated since fstat; the
    // window is then refused instead of sent short.
    if (count <= 0) return std::nullopt;
    done += static_cast<std::size_t>(count);
  }
  return AssetBody(std::move(bytes));
}

}  // namespace

AssetResponse answer_media(const MediaAsk& ask, std::string_view mime, std::uint64_t length, const WindowReader& read,
                           const WindowOfFile& window_of) {
  // sent_from_file is true exactly when a window_of was given.
  MediaFacts facts{mime, length, false, window_of != nullptr};
  if (may_be_pdf(facts)) {
    // A failed or short read of the signature becomes a 404, even for a HEAD.
    const std::optional<AssetBody> head = read({0, kPdfSignatureLength});
    if (!head) return bare_status(404);
    facts.verified_pdf = has_pdf_signature(body_bytes(*head));
  }
  ResponsePlan plan = plan_media_response(ask, facts);
  AssetResponse response{plan.status, std::move(plan.headers), std::string()};
  // A zero-length body, such as a GET of an empty file, goes through read and yields an empty
  // string rather than a window.
  if (plan.body && window_of && plan.body->length > 0) {
    response.file = window_of(*plan.body);
  } else if (plan.body) {
    std::optional<AssetBody> body = read(*plan.body);
    if (!body) return bare_status(404);
    response.body = std::move(*body);
  }
  return response;
}

AssetResponse serve_media_file(const MediaAsk& ask, std::string_view mime, const std::filesystem::path& canonical_path,
                               FileBody file_body) {
  std::uint64_t length = 0;
  // Shared ownership lets a window returned by window_of keep the descriptor open after this
  // function returns.
  auto fd = std::make_shared<const UniqueFd>(open_regular_no_follow(canonical_path, length));
  if (!fd->valid()) return bare_status(404);
  WindowOfFile window_of;
  if (file_body == FileBody::kWindow) window_of = [fd](ByteWindow window) { return FileWindow{fd, window}; };
  // The reader captures by reference, which holds because answer_media calls it only before
  // returning.
  return answer_media(
      ask, mime, length, [&](ByteWindow window) { return pread_window(fd->get(), window); }, window_of);
}

AssetResponse serve_media_bytes(const MediaAsk& ask, std::string_view mime, std::string_view bytes) {
  return answer_media(ask, mime, bytes.size(), [bytes](ByteWindow window) -> std::optional<AssetBody> {
    // The check uses two comparisons so that start + length cannot overflow. Example, size 10 and
    // window {8, 5}: 5 > 2, so the window is refused.
    if (window.start > bytes.size() || window.length > bytes.size() - window.start) return std::nullopt;
    return AssetBody(bytes.substr(window.start, window.length));
  });
}

}  // namespace pelorin
