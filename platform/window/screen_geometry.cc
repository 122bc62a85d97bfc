#include "platform/window/screen_geometry.h"

namespace brimlode::platform {

std::optional<DisplayInfo> displayContaining(const std::vector<DisplayInfo>& displays,
                                             Point point) {
  for (const DisplayInfo& display : displays) {
    if (display.bounds.contains(point)) return display;
  }
  if (displays.empty()) return std::nullopt;
  return displays.front();
}

Point centredIn(const Rect& area, Size size) {
  return {area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2};
}

}  // namespace brimlode::platform
