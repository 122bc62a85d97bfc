#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimlode::platform {

// Logical pixels throughout.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(Point point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

struct DisplayInfo {
  std::string name;
  Rect bounds;
  Rect visibleArea;  // without panels and docks
  double scaleFactor = 1;
};

// The display whose bounds hold `point`; else the first display; nothing when there is none.
std::optional<DisplayInfo> displayContaining(const std::vector<DisplayInfo>& displays, Point point);

// The top-left corner that centres a window of `size` in `area`.
Point centredIn(const Rect& area, Size size);

}  // namespace brimlode::platform
