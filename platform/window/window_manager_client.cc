#include "platform/window/window_manager_client.h"

#include <glib.h>

#include "platform/window/channel_call.h"

namespace brimlode::platform {
namespace {

engine::Variant flag(bool value) { return engine::Variant(g_variant_new("(b)", value)); }

engine::Variant pair(int first, int second) {
  return engine::Variant(g_variant_new("(ii)", first, second));
}

}  // namespace

WindowManagerClient::WindowManagerClient() : channel_("brimlode/window_manager") {}

Task<void> WindowManagerClient::call(std::string method, engine::Variant arguments) {
  co_await callChannel(channel_, std::move(method), std::move(arguments));
}

Task<bool> WindowManagerClient::query(std::string method) {
  engine::Variant value = co_await callChannel(channel_, method);
  requireResultType(value, "(b)", method);
  gboolean answer = FALSE;
  g_variant_get(value.get(), "(b)", &answer);
  co_return answer != FALSE;
}

Task<void> WindowManagerClient::ensureInitialized() { return call("ensureInitialized"); }

Task<void> WindowManagerClient::waitUntilReadyToShow() { return call("waitUntilReadyToShow"); }

Task<void> WindowManagerClient::setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) {
  const char* name = style == TitleBarStyle::normal ? "normal" : "hidden";
  return call("setTitleBarStyle",
              engine::Variant(g_variant_new("(sb)", name, windowButtonsVisible)));
}

Task<bool> WindowManagerClient::isFullScreen() { return query("isFullScreen"); }

Task<void> WindowManagerClient::setFullScreen(bool fullScreen) {
  return call("setFullScreen", flag(fullScreen));
}

Task<bool> WindowManagerClient::isMaximized() { return query("isMaximized"); }

Task<void> WindowManagerClient::unmaximize() { return call("unmaximize"); }

Task<bool> WindowManagerClient::isMinimized() { return query("isMinimized"); }

Task<void> WindowManagerClient::restore() { return call("restore"); }

Task<void> WindowManagerClient::setSize(Size size) {
  return call("setSize", pair(size.width, size.height));
}

Task<Size> WindowManagerClient::getSize() {
  engine::Variant value = co_await callChannel(channel_, "getSize");
  requireResultType(value, "(ii)", "getSize");
  Size size;
  g_variant_get(value.get(), "(ii)", &size.width, &size.height);
  co_return size;
}

Task<void> WindowManagerClient::setPosition(Point topLeft) {
  return call("setPosition", pair(topLeft.x, topLeft.y));
}

Task<void> WindowManagerClient::setMinimumSize(Size size) {
  return call("setMinimumSize", pair(size.width, size.height));
}

Task<void> WindowManagerClient::setTitle(std::string title) {
  return call("setTitle", engine::Variant(g_variant_new("(s)", title.c_str())));
}

Task<void> WindowManagerClient::show() { return call("show"); }

Task<void> WindowManagerClient::hide() { return call("hide"); }

Task<void> WindowManagerClient::focus() { return call("focus"); }

Task<void> WindowManagerClient::setAlwaysOnTop(bool alwaysOnTop) {
  return call("setAlwaysOnTop", flag(alwaysOnTop));
}

Task<void> WindowManagerClient::setSkipTaskbar(bool skip) {
  return call("setSkipTaskbar", flag(skip));
}

Task<void> WindowManagerClient::setPreventClose(bool prevent) {
  return call("setPreventClose", flag(prevent));
}

Task<void> WindowManagerClient::destroy() { return call("destroy"); }

void WindowManagerClient::setEventHandler(std::function<void(const std::string&)> handler) {
  if (!handler) {
    channel_.setMethodCallHandler(nullptr);
    return;
  }
  channel_.setMethodCallHandler([handler = std::move(handler)](engine::MethodCall call) {
    const engine::Variant& arguments = call.arguments();
    if (call.method() != "windowEvent" || !arguments ||
        !g_variant_is_of_type(arguments.get(), G_VARIANT_TYPE("(s)"))) {
      call.respond(engine::MethodResult::notImplemented());
      return;
    }
    const gchar* event = nullptr;
    g_variant_get(arguments.get(), "(&s)", &event);
    call.respond(engine::MethodResult::success());
    handler(event);
  });
}

}  // namespace brimlode::platform
