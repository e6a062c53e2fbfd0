#pragma once
// Fitting the main window into 90 % of its monitor's work area, centred.
// All sizes are physical pixels.
#include <cstdint>
#include <optional>

typedef struct _GtkWindow GtkWindow;

namespace pelorin {

struct WindowEntry;

struct WorkArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct FittedRect {
  std::uint32_t width = 0;  // inner size
  std::uint32_t height = 0;
  std::uint32_t min_width = 0;
  std::uint32_t min_height = 0;
  std::int32_t x = 0;  // outer frame's left and top
  std::int32_t y = 0;

  bool operator==(const FittedRect&) const = default;
};

// Nothing when 90 % of the work area cannot hold the frame or leaves no
// pixel for the page. The window only shrinks; a window that fits is still
// centred and gets its minimum, which never exceeds the fitted size.
std::optional<FittedRect> fitted_window_rect(WorkArea area, std::uint32_t inner_width, std::uint32_t inner_height,
                                             std::uint32_t outer_width, std::uint32_t outer_height,
                                             std::uint32_t min_width, std::uint32_t min_height);

// Logical pixels times the scale, rounded half away from zero, clamped to
// 0 … 4294967295.
std::uint32_t physical_pixels(double logical, double scale);

// Shrinks and centres a window that is neither maximised nor full screen.
void fit_main_window_to_monitor(GtkWindow* window, const WindowEntry& entry);

}  // namespace pelorin
