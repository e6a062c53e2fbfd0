// Preloaded into the program under test: ends it at once when an object of
// the web engine is released on a thread other than the main one, naming
// the object on standard error and in the file PELORIN_ENGINE_CHECK_REPORT
// names. The engine's objects are not safe to release elsewhere, and such a
// release shows as a crash only now and then, long after the fault.
#include <dlfcn.h>
#include <fcntl.h>
#include <glib-object.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using UnrefFunction = void (*)(gpointer);

// The program runs its main loop on its first thread.
bool on_main_thread() { return gettid() == getpid(); }

bool is_engine_type(const char* name) {
  return name != nullptr && (std::strncmp(name, "WebKit", 6) == 0 || std::strncmp(name, "JSC", 3) == 0);
}

void write_report(const std::string& text) {
  const char* path = std::getenv("PELORIN_ENGINE_CHECK_REPORT");
  if (path == nullptr || *path == '\0') return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

[[noreturn]] void released_off_main_thread(const char* what) {
  const std::string text = std::string("engine-thread-check: ") + what + " released off the main thread\n";
  (void)!write(STDERR_FILENO, text.data(), text.size());
  write_report(text);
  std::abort();
}

UnrefFunction next_function(const char* name) {
  return reinterpret_cast<UnrefFunction>(dlsym(RTLD_NEXT, name));
}

// WebKit's child processes are not what is checked.
__attribute__((constructor)) void keep_to_this_process() { unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" {

void g_object_unref(gpointer object) {
  static const UnrefFunction next = next_function("g_object_unref");
  if (object != nullptr && !on_main_thread() && G_IS_OBJECT(object) &&
      is_engine_type(G_OBJECT_TYPE_NAME(object))) {
    released_off_main_thread(G_OBJECT_TYPE_NAME(object));
  }
  next(object);
}

void webkit_script_message_reply_unref(gpointer reply) {
  static const UnrefFunction next = next_function("webkit_script_message_reply_unref");
  if (!on_main_thread()) released_off_main_thread("WebKitScriptMessageReply");
  next(reply);
}

}  // extern "C"
