/*
 * Decides which vault entries belong to a website or an app. hostsMatch() compares two hosts label
 * by label and uses libsoup's public suffix list to keep a bare suffix from matching the sites
 * below it. matchEntriesForDomain() applies it to each row, or compares reversed host labels when
 * a package name is given.
 */
#include "bridge/hosts_match.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>

#include "vault_ui/website_host.h"

namespace brimlode::bridge {
namespace {

// The characters go through unsigned char because std::tolower is undefined for negative values.
std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// Gives at least one label: "a.b" becomes "a" and "b", and an empty host one empty label.
std::vector<std::string> labelsOf(const std::string& host) {
  std::vector<std::string> labels;
  size_t begin = 0;
  while (true) {
    const size_t dot = host.find('.', begin);
    labels.push_back(host.substr(begin, dot - begin));
    if (dot == std::string::npos) return labels;
    begin = dot + 1;
  }
}

// Lower case, without one leading "www.".
std::string comparableHost(std::string_view host) {
  std::string result = lowerCase(host);
  if (result.starts_with("www.")) result.erase(0, 4);
  return result;
}

// The number of labels of the host's registrable domain ("bank.co.uk" for "login.bank.co.uk"),
// or nothing when the host is a public suffix itself or no host name at all.
std::optional<size_t> registrableDomainLabels(const std::string& host) {
  const char* base = soup_tld_get_base_domain(host.c_str(), nullptr);
  if (base == nullptr) return std::nullopt;
  return labelsOf(base).size();
}

// Whether the host has `labels` as its last labels (or all of them).
bool endsWithLabels(const std::vector<std::string>& host, const std::vector<std::string>& labels) {
  // Compares from the last label backwards; the size check keeps std::equal from reading past the
  // shorter host.
  return host.size() >= labels.size() && std::equal(labels.rbegin(), labels.rend(), host.rbegin());
}

}  // namespace

bool hostsMatch(std::string_view a, std::string_view b) {
  const std::string first = comparableHost(a);
  const std::string second = comparableHost(b);
  if (first == second) return true;
  // An address or a single label ("localhost") has no subdomains that could stand for it.
  for (const std::string& host : {first, second}) {
    if (g_hostname_is_ip_address(host.c_str()) || host.find('.') == std::string::npos) {
      return false;
    }
  }
  const std::vector<std::string> firstLabels = labelsOf(first);
  const std::vector<std::string> secondLabels = labelsOf(second);
  const bool firstIsLonger = firstLabels.size() > secondLabels.size();
  const std::vector<std::string>& longer = firstIsLonger ? firstLabels : secondLabels;
  const std::vector<std::string>& shorter = firstIsLonger ? secondLabels : firstLabels;
  // Different hosts with equally many labels are siblings at best, such as mail.example.com and
  // shop.example.com.
  if (shorter.size() == longer.size() || !endsWithLabels(longer, shorter)) return false;
  const std::optional<size_t> registrable = registrableDomainLabels(firstIsLonger ? first : second);
  // For login.bank.co.uk the registrable domain has 3 labels: bank.co.uk with 3 matches, co.uk
  // with 2 does not.
  return registrable && shorter.size() >= *registrable;
}

std::vector<core::CrossVaultEntryRow> matchEntriesForDomain(
    const std::vector<core::CrossVaultEntryRow>& rows, std::string_view domain,
    std::optional<std::string_view> packageName) {
  std::vector<core::CrossVaultEntryRow> matches;
  for (const core::CrossVaultEntryRow& row : rows) {
    const std::optional<std::string> host = vault_ui::normalizeWebsiteUrl(row.entry);
    if (!host || host->empty()) continue;
    bool kept = false;
    if (packageName) {
      std::vector<std::string> labels = labelsOf(lowerCase(*host));
      // A single label such as "com" would otherwise fit every package that starts with "com.".
      if (labels.size() >= 2) {
        std::string reversed;
        for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
          if (!reversed.empty()) reversed += '.';
          reversed += *label;
        }
        // The host example.com gives "com.example", which keeps com.example and com.example.app;
        // the added dot rules out com.examples.
        kept = *packageName == reversed || packageName->starts_with(reversed + ".");
      }
    } else {
      kept = hostsMatch(*host, domain);
    }
    if (kept) matches.push_back(row);
  }
  return matches;
}

}  // namespace brimlode::bridge
