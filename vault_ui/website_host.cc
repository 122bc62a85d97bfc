#include "vault_ui/website_host.h"

#include <glib.h>

namespace brimlode::vault_ui {

std::optional<std::string> normalizeWebsiteUrl(const core::VaultEntry& entry) {
  if (!entry.website || entry.website->empty()) return std::nullopt;
  const std::string& website = *entry.website;
  std::string address = website.starts_with("http") ? website : "https://" + website;
  // Split, not parsed as an absolute URI: "httpfoo" is a reference without host, not a failure.
  gchar* host = nullptr;
  if (!g_uri_split(address.c_str(), G_URI_FLAGS_NONE, nullptr, nullptr, &host, nullptr, nullptr,
                   nullptr, nullptr, nullptr)) {
    return website;
  }
  std::string result = host != nullptr ? host : "";
  g_free(host);
  return result;
}

}  // namespace brimlode::vault_ui
