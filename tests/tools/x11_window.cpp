// Test helper for the real window under Xvfb, where no window manager runs:
//   pelorin-x11-window count <title>   prints how many mapped top-level
//                                      windows carry the title
//   pelorin-x11-window close <title>   sends each of them WM_DELETE_WINDOW,
//                                      as a window manager's close box does
//   pelorin-x11-window geometry <title> prints "x y width height min_width
//                                      min_height" of each of them
// (`xdotool windowclose` would destroy the window instead of asking it.)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string window_title(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

bool is_viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<Window> windows_titled(Display* display, const std::string& title) {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    if (is_viewable(display, children[i]) && window_title(display, children[i]) == title) found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

void send_delete_window(Display* display, Window window) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

void print_geometry(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XSizeHints hints;
  long supplied = 0;
  std::memset(&hints, 0, sizeof hints);
  XGetWMNormalHints(display, window, &hints, &supplied);
  const bool has_minimum = (hints.flags & PMinSize) != 0;
  std::printf("%d %d %d %d %d %d\n", x, y, attributes.width, attributes.height, has_minimum ? hints.min_width : 0,
              has_minimum ? hints.min_height : 0);
}

bool known_command(const char* command) {
  for (const char* known : {"count", "close", "geometry"}) {
    if (std::strcmp(command, known) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !known_command(argv[1])) {
    std::fprintf(stderr, "usage: %s count|close|geometry <title>\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  const auto windows = windows_titled(display, argv[2]);
  const bool close = std::strcmp(argv[1], "close") == 0;
  if (std::strcmp(argv[1], "geometry") == 0) {
    for (Window window : windows) print_geometry(display, window);
  } else {
    if (close) {
      for (Window window : windows) send_delete_window(display, window);
      XSync(display, False);
    }
    std::printf("%zu\n", windows.size());
  }
  XCloseDisplay(display);
  return close && windows.empty() ? 1 : 0;
}
