#pragma once

#include <optional>
#include <string>

#include "core/records/vault_entry.h"

namespace brimlode::vault_ui {

// The host of the entry's website, read as a URL ("https://" put in front unless the text begins
// with "http"): the empty text for a URL without host, the website itself when it is no URL, and
// nothing when the entry has no website.
std::optional<std::string> normalizeWebsiteUrl(const core::VaultEntry& entry);

}  // namespace brimlode::vault_ui
