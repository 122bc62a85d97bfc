#pragma once

#include <vector>

#include "engine/method_channel.h"
#include "platform/async/task.h"
#include "platform/window/screen_geometry.h"

namespace brimlode::platform {

// The application's side of the screen-information plug-in ("brimlode/screen_info").
class ScreenInfoClient {
 public:
  ScreenInfoClient();

  Task<std::vector<DisplayInfo>> getDisplays();
  Task<Point> getCursorScreenPoint();

 private:
  engine::MethodChannel channel_;
};

}  // namespace brimlode::platform
