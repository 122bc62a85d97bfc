/*
 * Builds the invite link and the share text, and takes the code back out of a scanned link.
 */
#include "sharing/invitation_link.h"

#include <glib.h>

#include <vector>

namespace brimlode::sharing {

std::string invitationLink(const std::string& apiHost, const std::string& code) {
  return "https://" + apiHost + "/invite/" + code;
}

std::string codeFromScannedText(const std::string& scanned, const std::string& apiHost) {
  // An empty code yields the bare prefix, so scheme, host and "/invite/" must match letter for
  // letter.
  if (!scanned.starts_with(invitationLink(apiHost, ""))) return scanned;
  GUri* uri = g_uri_parse(scanned.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return scanned;
  std::vector<std::string> segments;
  gchar** parts = g_strsplit(g_uri_get_path(uri), "/", -1);
  for (gchar** part = parts; *part != nullptr; ++part) {
    // The path "/invite/AB12" splits into "", "invite" and "AB12"; dropping the empty piece puts
    // the code at index 1. A link with nothing after "/invite/" leaves one segment, so the scanned
    // text comes back whole.
    if (**part == '\0') continue;
    gchar* decoded = g_uri_unescape_string(*part, nullptr);
    segments.emplace_back(decoded != nullptr ? decoded : *part);
    g_free(decoded);
  }
  g_strfreev(parts);
  g_uri_unref(uri);
  return segments.size() > 1 ? segments[1] : scanned;
}

std::string invitationShareText(const std::string& code, const std::string& link) {
  return "Brimlode Einladung: " + code + "\n\nOder scanne den Link: " + link;
}

}  // namespace brimlode::sharing
