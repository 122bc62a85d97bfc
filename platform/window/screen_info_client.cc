#include "platform/window/screen_info_client.h"

#include <glib.h>

#include "platform/window/channel_call.h"

namespace brimlode::platform {

ScreenInfoClient::ScreenInfoClient() : channel_("brimlode/screen_info") {}

Task<std::vector<DisplayInfo>> ScreenInfoClient::getDisplays() {
  engine::Variant value = co_await callChannel(channel_, "getDisplays");
  requireResultType(value, "(a(s(iiii)(iiii)d))", "getDisplays");
  std::vector<DisplayInfo> displays;
  GVariantIter* iter = nullptr;
  g_variant_get(value.get(), "(a(s(iiii)(iiii)d))", &iter);
  const gchar* name = nullptr;
  DisplayInfo display;
  while (g_variant_iter_loop(iter, "(&s(iiii)(iiii)d)", &name, &display.bounds.x, &display.bounds.y,
                             &display.bounds.width, &display.bounds.height, &display.visibleArea.x,
                             &display.visibleArea.y, &display.visibleArea.width,
                             &display.visibleArea.height, &display.scaleFactor)) {
    display.name = name;
    displays.push_back(display);
  }
  g_variant_iter_free(iter);
  co_return displays;
}

Task<Point> ScreenInfoClient::getCursorScreenPoint() {
  engine::Variant value = co_await callChannel(channel_, "getCursorScreenPoint");
  requireResultType(value, "((ii))", "getCursorScreenPoint");
  Point point;
  g_variant_get(value.get(), "((ii))", &point.x, &point.y);
  co_return point;
}

}  // namespace brimlode::platform
