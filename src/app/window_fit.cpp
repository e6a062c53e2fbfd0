/*
 * Fits a window into 90% of a monitor's work area. The decoration around the inner size is kept,
 * the inner size shrinks to what remains, and the outer frame is centred in the full work area.
 * physical_pixels converts logical sizes by a scale, clamping into the uint32 range.
 */
#include "app/window_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorin {

namespace {

// A frame reported smaller than its content counts as no decoration, which avoids unsigned
// wraparound.
std::uint32_t decoration(std::uint32_t outer, std::uint32_t inner) { return outer < inner ? 0 : outer - inner; }

// The cut rounds down, so the side rounds up: 1001 gives 1001 - 100 = 901.
std::uint32_t ninety_percent(std::uint32_t side) { return side - side / 10; }

// The signed origin plus half the unsigned leftover.
std::int32_t centred(std::int32_t origin, std::uint32_t side, std::uint32_t used) {
  // side - used cannot wrap, since used is at most 90% of side; e.g. origin -1920, side 1920, used
  // 1000 gives -1920 + 460 = -1460.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(origin) + (side - used) / 2);
}

}  // namespace

std::optional<FittedRect> fitted_window_rect(WorkArea area, std::uint32_t inner_width, std::uint32_t inner_height,
                                             std::uint32_t outer_width, std::uint32_t outer_height,
                                             std::uint32_t min_width, std::uint32_t min_height) {
  const std::uint32_t dw = decoration(outer_width, inner_width);
  const std::uint32_t dh = decoration(outer_height, inner_height);
  const std::uint32_t aw = ninety_percent(area.width);
  const std::uint32_t ah = ninety_percent(area.height);
  if (aw < dw || ah < dh) return std::nullopt;
  const std::uint32_t nw = std::min(inner_width, aw - dw);
  const std::uint32_t nh = std::min(inner_height, ah - dh);
  if (nw == 0 || nh == 0) return std::nullopt;
  // Example: area 1920x1080, inner 1600x1000, outer 1616x1039 give dw 16, dh 39, aw 1728, ah 972,
  // so 1600x933 placed at x + 152, y + 54.
  return FittedRect{nw,
                    nh,
                    std::min(min_width, nw),
                    std::min(min_height, nh),
                    centred(area.x, area.width, dw + nw),
                    centred(area.y, area.height, dh + nh)};
}

std::uint32_t physical_pixels(double logical, double scale) {
  const double value = std::round(logical * scale);  // halves away from zero
  // The negated test also catches NaN, since any comparison with NaN is false.
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace pelorin
