/*
 * Parses an address with GLib, asks GIO for the default application of its scheme and starts it
 * with the address. An address that does not parse and a scheme without a handler are logged and
 * give false.
 */
#include "shell/gio_link_opener.h"

#include <gio/gio.h>

#include "platform/logger.h"

namespace brimlode::shell {

bool GioLinkOpener::open(const std::string& address) {
  platform::Logger log("LinkOpener");
  GError* error = nullptr;
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, &error);
  if (uri == nullptr) {
    log.info(std::string("Not an address: ") + error->message);
    g_error_free(error);
    return false;
  }
  // The handler gets the address as GLib writes it back from its parsed form, not the caller's own
  // text.
  gchar* normalised = g_uri_to_string(uri);
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(g_uri_get_scheme(uri));
  bool opened = false;
  if (handler == nullptr) {
    log.info(std::string("No handler for the scheme ") + g_uri_get_scheme(uri));
  } else {
    // error is still null here, as GLib demands, because a failed parse has already returned.
    opened = g_app_info_launch_default_for_uri(normalised, nullptr, &error);
    if (!opened) {
      log.warning(std::string("Opening a link failed: ") + error->message);
      g_error_free(error);
    }
    g_object_unref(handler);
  }
  g_free(normalised);
  g_uri_unref(uri);
  return opened;
}

}  // namespace brimlode::shell
