/*
 * Passes a text to the default mail program through GIO, as the body in a mailto link.
 */
#include "sharing/share_launcher.h"

#include <gio/gio.h>

#include "platform/logger.h"

namespace brimlode::sharing {

namespace {

// Created on first use, not at program start.
const platform::Logger& logger() {
  static const platform::Logger log("ShareLauncher");
  return log;
}

}  // namespace

std::string mailShareUri(const std::string& text) {
  // Reserved characters and non-ASCII bytes are escaped too, so that "a&b" becomes "a%26b" and the
  // "&" does not end the body.
  gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string uri = std::string("mailto:?body=") + escaped;
  g_free(escaped);
  return uri;
}

bool MailShareLauncher::available() const {
  // The returned handler is a reference of our own and has to be released.
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme("mailto");
  if (handler == nullptr) return false;
  g_object_unref(handler);
  return true;
}

bool MailShareLauncher::share(const std::string& text) {
  GError* error = nullptr;
  const bool launched =
      g_app_info_launch_default_for_uri(mailShareUri(text).c_str(), nullptr, &error);
  if (!launched) {
    logger().info(std::string("no mail program took the text: ") +
                  (error != nullptr ? error->message : "unknown"));
    g_clear_error(&error);
  }
  return launched;
}

}  // namespace brimlode::sharing
