/*
 * Lets pool threads show dialogs and wait for the answer, while the dialogs themselves are shown
 * on the main thread. Each waiting call creates a promise, posts the request to the main thread
 * and blocks on the promise's future. On the main thread, the presenter's completion callback sets
 * that promise. notify posts its request and returns without waiting. Folder and save pickers
 * reduce the chosen list to its first path.
 */
#include "shell/presented_dialogs.h"

#include <glib.h>

#include <future>
#include <memory>
#include <stdexcept>

#include "shell/main_thread.h"

namespace pelorin {

namespace {

// Waiting on the main thread would stop the loop that shows the dialog.
void require_pool_thread() {
  // True on the thread that has acquired the default main context, which is the thread running the
  // main loop.
  if (g_main_context_is_owner(g_main_context_default())) {
    throw std::logic_error("a native dialog was requested on the main thread");
  }
}

// An empty choice, as a dismissed picker gives, becomes nullopt; otherwise the first path is moved
// out of the by-value vector.
std::optional<std::filesystem::path> first_path(std::vector<std::filesystem::path> paths) {
  if (paths.empty()) return std::nullopt;
  return std::move(paths.front());
}

}  // namespace

bool PresentedDialogs::show_message_and_wait(MessageRequest request) {
  require_pool_thread();
  // Shared between this frame, the posted task and the completion callback, so the promise stays
  // alive whichever of them ends last; a second set_value from the presenter would throw.
  auto answer = std::make_shared<std::promise<bool>>();
  auto result = answer->get_future();
  post_to_main_thread([this, request = std::move(request), answer]() mutable {
    presenter_.show_message(std::move(request), [answer](bool ok) { answer->set_value(ok); });
  });
  // Blocks this pool thread until the main thread's presenter reports the answer.
  return result.get();
}

std::vector<std::filesystem::path> PresentedDialogs::pick_and_wait(PickRequest request) {
  require_pool_thread();
  auto answer = std::make_shared<std::promise<std::vector<std::filesystem::path>>>();
  auto result = answer->get_future();
  post_to_main_thread([this, request = std::move(request), answer]() mutable {
    presenter_.show_picker(std::move(request),
                           [answer](std::vector<std::filesystem::path> chosen) { answer->set_value(std::move(chosen)); });
  });
  return result.get();
}

bool PresentedDialogs::ask(std::string title, std::string message, std::string ok_label) {
  return show_message_and_wait({std::move(title), std::move(message), std::move(ok_label)});
}

void PresentedDialogs::tell(std::string title, std::string message) {
  show_message_and_wait({std::move(title), std::move(message), std::nullopt});
}

void PresentedDialogs::notify(std::string title, std::string message) {
  // No promise and no wait: the answer is discarded, and since require_pool_thread is not called,
  // this may also run on the main thread.
  post_to_main_thread([this, request = MessageRequest{std::move(title), std::move(message), std::nullopt}]() mutable {
    presenter_.show_message(std::move(request), [](bool) {});
  });
}

std::vector<std::filesystem::path> PresentedDialogs::pick_files(std::string title) {
  // The two braces leave the suggested name empty and the filter absent; only save_file fills
  // them.
  return pick_and_wait({PickKind::open_files, std::move(title), {}, std::nullopt});
}

std::optional<std::filesystem::path> PresentedDialogs::pick_folder(std::string title) {
  return first_path(pick_and_wait({PickKind::select_folder, std::move(title), {}, std::nullopt}));
}

std::optional<std::filesystem::path> PresentedDialogs::save_file(std::string title, std::string suggested_name,
                                                                 FileFilter filter) {
  return first_path(pick_and_wait({PickKind::save_file, std::move(title), std::move(suggested_name), std::move(filter)}));
}

}  // namespace pelorin
