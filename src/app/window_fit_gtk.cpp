// The window side of the fit: GTK works in logical pixels, the arithmetic in
// physical ones, converted with the window's scale factor.
#include <gtk/gtk.h>

#include "app/app_context.h"
#include "app/window_fit.h"

namespace pelorin {

namespace {

// A window in either state is left as it is, so the fit returns early.
bool maximised_or_full_screen(GdkWindow* window) {
  const GdkWindowState state = gdk_window_get_state(window);
  return (state & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED)) != 0;
}

// Gives the monitor the window is on, or the primary one when the display names none; the result
// can still be null, and the caller checks for that.
GdkMonitor* monitor_of(GdkWindow* window) {
  GdkDisplay* display = gdk_window_get_display(window);
  if (GdkMonitor* current = gdk_display_get_monitor_at_window(display, window)) return current;
  return gdk_display_get_primary_monitor(display);
}

// Multiplies GTK's integer logical size by the integer scale, with the rounding and clamping of
// physical_pixels: 800 at scale 2 gives 1600.
std::uint32_t side(int logical, int scale) { return physical_pixels(logical, scale); }

}  // namespace

void fit_main_window_to_monitor(GtkWindow* window, const WindowEntry& entry) {
  // Realizing creates the GdkWindow, so its state and frame extents can be read below.
  gtk_widget_realize(GTK_WIDGET(window));
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (maximised_or_full_screen(surface)) return;
  GdkMonitor* monitor = monitor_of(surface);
  if (!monitor) return;
  GdkRectangle work;
  gdk_monitor_get_workarea(monitor, &work);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));

  int inner_width = 0;
  int inner_height = 0;
  gtk_window_get_size(window, &inner_width, &inner_height);
  GdkRectangle frame;
  gdk_window_get_frame_extents(surface, &frame);

  // On a multi-monitor layout the origins may be negative, so they are multiplied as signed
  // values; an entry without a minimum passes 0.
  const auto fitted = fitted_window_rect(
      {work.x * scale, work.y * scale, side(work.width, scale), side(work.height, scale)},
      side(inner_width, scale), side(inner_height, scale), side(frame.width, scale), side(frame.height, scale),
      physical_pixels(entry.min_width.value_or(0), scale), physical_pixels(entry.min_height.value_or(0), scale));
  if (!fitted) return;

  GdkGeometry minimum{};
  // Integer division back to logical pixels truncates: 1601 physical pixels at scale 2 give 800.
  minimum.min_width = static_cast<int>(fitted->min_width / scale);
  minimum.min_height = static_cast<int>(fitted->min_height / scale);
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_resize(window, static_cast<int>(fitted->width / scale), static_cast<int>(fitted->height / scale));
  gtk_window_move(window, fitted->x / scale, fitted->y / scale);
}

}  // namespace pelorin
