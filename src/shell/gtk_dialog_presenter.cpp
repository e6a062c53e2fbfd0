/*
 * Shows GTK message dialogs and native file choosers, each without a parent window, and calls the
 * caller's callback once with the answer. Each callback is moved onto the heap in a Pending and
 * passed to the response handler as its data. The handler takes ownership back, destroys or
 * releases the dialog, and only then calls the callback.
 */
#include "shell/gtk_dialog_presenter.h"

#include <gtk/gtk.h>

#include <memory>

namespace pelorin {

namespace {

template <typename Done>
struct Pending {
  Done done;
};

// Runs once per dialog, and the unique_ptr frees the Pending even if done throws. Only the OK
// response counts as confirmed; Cancel, closing the window or any other response gives false.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending<DialogPresenter::MessageDone>> pending(
      static_cast<Pending<DialogPresenter::MessageDone>*>(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  pending->done(response == GTK_RESPONSE_OK);
}

// Only files with a local path are kept; a GFile without one is dropped, so the list can be
// shorter than the selection, or empty.
std::vector<std::filesystem::path> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::filesystem::path> paths;
  GSList* files = gtk_file_chooser_get_files(chooser);
  for (GSList* item = files; item; item = item->next) {
    if (gchar* path = g_file_get_path(G_FILE(item->data))) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_slist_free_full(files, g_object_unref);
  return paths;
}

void on_picker_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending<DialogPresenter::PickDone>> pending(static_cast<Pending<DialogPresenter::PickDone>*>(data));
  std::vector<std::filesystem::path> paths;
  // Any response but accept, such as cancel or closing the chooser, yields an empty list.
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  // The native chooser is a plain GObject, not a widget, so it is released by unref rather than
  // destroyed.
  g_object_unref(dialog);
  pending->done(std::move(paths));
}

GtkFileChooserAction chooser_action(PickKind kind) {
  switch (kind) {
    case PickKind::open_files:
      return GTK_FILE_CHOOSER_ACTION_OPEN;
    case PickKind::select_folder:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case PickKind::save_file:
      break;
  }
  // save_file, and any value outside the enum, falls through to the save action.
  return GTK_FILE_CHOOSER_ACTION_SAVE;
}

void apply_save_options(GtkFileChooser* chooser, const PickRequest& request) {
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!request.suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
  if (request.filter) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter->name.c_str());
    gtk_file_filter_add_pattern(filter, request.filter->pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

}  // namespace

void GtkDialogPresenter::show_message(MessageRequest request, MessageDone done) {
  // With an ok_label the built-in OK button is left out, so that Cancel and the labelled button
  // can be added below instead.
  const GtkButtonsType buttons = request.ok_label ? GTK_BUTTONS_NONE : GTK_BUTTONS_OK;
  // The text goes in as an argument, never as the format.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, buttons, "%s",
                                             request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  if (request.ok_label) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), request.ok_label->c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response),
                   new Pending<MessageDone>{std::move(done)});
  gtk_widget_show(dialog);
}

void GtkDialogPresenter::show_picker(PickRequest request, PickDone done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(request.title.c_str(), nullptr, chooser_action(request.kind), nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.kind == PickKind::open_files);
  if (request.kind == PickKind::save_file) apply_save_options(chooser, request);
  g_signal_connect(dialog, "response", G_CALLBACK(on_picker_response), new Pending<PickDone>{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace pelorin
