// Test helper for the real window under Xvfb, where no window manager runs:
//   pelorin-x11-window count <title>   prints how many mapped top-level
//                                      windows carry the title
//   pelorin-x11-window close <title>   sends each of them WM_DELETE_WINDOW,
//                                      as a window manager's close box does
//   pelorin-x11-window geometry <title> prints "x y width height min_width
//                                      min_height" of each of them
//   pelorin-x11-window click <title> <x> <y> <button>
//                                      presses and releases the mouse button
//                                      at (x, y) of the first of them, as a
//                                      user's hand does (XTest)
//   pelorin-x11-window key <title> <keysym>...
//                                      presses and releases each key in turn,
//                                      wherever the keyboard's focus is
//   pelorin-x11-window popups <title>  prints how many pop-up windows (menus,
//                                      tooltips: mapped, untitled, placed
//                                      without a window manager) are shown
// (`xdotool windowclose` would destroy the window instead of asking it.)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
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

// A window placed by its program itself, as menus and tooltips are.
bool is_popup(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect;
}

// The viewable top-level windows for which `wanted` holds.
template <typename Wanted>
std::vector<Window> shown_windows(Display* display, Wanted wanted) {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    if (is_viewable(display, children[i]) && wanted(children[i])) found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

std::vector<Window> windows_titled(Display* display, const std::string& title) {
  return shown_windows(display, [&](Window window) { return window_title(display, window) == title; });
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

void click(Display* display, Window window, int x, int y, unsigned int button) {
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
}

bool press_keys(Display* display, char** names, int count) {
  for (int i = 0; i < count; ++i) {
    const KeySym symbol = XStringToKeysym(names[i]);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      std::fprintf(stderr, "unknown key %s\n", names[i]);
      return false;
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
  }
  return true;
}

// The number of arguments after the title, or -1 for an unknown command;
// "key" takes one or more.
int arguments_of(const char* command) {
  const struct {
    const char* name;
    int arguments;
  } known[] = {{"count", 0}, {"close", 0}, {"geometry", 0}, {"click", 3}, {"key", 1}, {"popups", 0}};
  for (const auto& entry : known) {
    if (std::strcmp(command, entry.name) == 0) return entry.arguments;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int arguments = argc >= 3 ? arguments_of(argv[1]) : -1;
  const bool is_key = argc >= 3 && std::strcmp(argv[1], "key") == 0;
  if (arguments < 0 || (is_key ? argc < 4 : argc != 3 + arguments)) {
    std::fprintf(stderr,
                 "usage: %s count|close|geometry|popups <title> | click <title> <x> <y> <button> | key <title> "
                 "<keysym>...\n",
                 argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  if (std::strcmp(argv[1], "popups") == 0) {
    std::printf("%zu\n", shown_windows(display, [&](Window window) { return is_popup(display, window); }).size());
    XCloseDisplay(display);
    return 0;
  }
  const auto windows = windows_titled(display, argv[2]);
  if (std::strcmp(argv[1], "click") == 0 || is_key) {
    bool done = !windows.empty();
    if (!done) {
      std::fprintf(stderr, "no window titled %s\n", argv[2]);
    } else if (is_key) {
      done = press_keys(display, argv + 3, argc - 3);
    } else {
      click(display, windows.front(), std::atoi(argv[3]), std::atoi(argv[4]),
            static_cast<unsigned int>(std::atoi(argv[5])));
    }
    XCloseDisplay(display);
    return done ? 0 : 1;
  }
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
