#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/service/cross_vault_entry_row.h"

namespace brimlode::bridge {

// Whether two host names stand for the same site: equal (case and one leading "www." aside), or
// one a subdomain of the other where the shorter is at least the longer's registrable domain, so
// that an entry for "co.uk" or "com" never matches every site below it. IP addresses and single
// labels ("localhost") match only themselves. Two subdomains of one domain do not match.
bool hostsMatch(std::string_view a, std::string_view b);

// The rows whose entry's website host matches `domain`, in their order. With a package name
// (an app's id) instead an entry with a website is kept when the package name is its host's
// labels in reverse order, alone or followed by "." and more.
std::vector<core::CrossVaultEntryRow> matchEntriesForDomain(
    const std::vector<core::CrossVaultEntryRow>& rows, std::string_view domain,
    std::optional<std::string_view> packageName = std::nullopt);

}  // namespace brimlode::bridge
