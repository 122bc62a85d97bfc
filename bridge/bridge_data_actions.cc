// The data actions of the extension: the entries of a site, an entry's credentials and its
// one-time code, all read from the entries the vault home shows.
#include <optional>
#include <string>

#include "bridge/browser_bridge.h"
#include "bridge/hosts_match.h"
#include "platform/argument_error.h"
#include "vault_ui/totp.h"

namespace brimlode::bridge {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kEntryIdMissing[] = "entryId fehlt";

// A text parameter; one of another kind counts as missing.
std::optional<std::string> textParam(const Json& params, const char* name) {
  const auto found = params.find(name);
  if (found == params.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The first shown entry with the id of the "entryId" parameter; none when no entry has it.
std::optional<core::VaultEntry> shownEntry(const core::VaultService& vault, const Json& params) {
  const std::optional<std::string> id = textParam(params, "entryId");
  if (!id) throw BridgeError(kEntryIdMissing);
  for (core::CrossVaultEntryRow& row : vault.entriesOfShownVaults()) {
    if (row.entry.id == *id) return std::move(row.entry);
  }
  return std::nullopt;
}

std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

Json entrySummary(const core::VaultEntry& entry) {
  std::string username = textOrEmpty(entry.username);
  if (username.empty()) username = textOrEmpty(entry.email);
  return Json{{"id", entry.id},
              {"title", entry.title},
              {"username", username},
              {"hasPassword", entry.password && !entry.password->empty()},
              {"hasTotp", entry.otp.has_value()},
              {"iconBase64", entry.iconBase64 ? Json(*entry.iconBase64) : Json(nullptr)}};
}

platform::Task<Json> BrowserBridge::getEntriesForDomain(
    std::shared_ptr<BridgeConnection> connection, Params params) {
  checkSession(connection);
  const std::optional<std::string> domain = textParam(params, "domain");
  if (!domain || domain->empty()) throw BridgeError("Domain fehlt");
  Json entries = Json::array();
  for (const core::CrossVaultEntryRow& row :
       matchEntriesForDomain(vault_->entriesOfShownVaults(), *domain)) {
    entries.push_back(entrySummary(row.entry));
  }
  co_return Json{{"entries", std::move(entries)}};
}

platform::Task<Json> BrowserBridge::getCredentials(std::shared_ptr<BridgeConnection> connection,
                                                   Params params) {
  checkSession(connection);
  const std::optional<core::VaultEntry> entry = shownEntry(*vault_, params);
  if (!entry) throw BridgeError("Eintrag nicht gefunden");
  co_return Json{{"username", textOrEmpty(entry->username)},
                 {"password", textOrEmpty(entry->password)},
                 {"email", textOrEmpty(entry->email)}};
}

platform::Task<Json> BrowserBridge::generateTotp(std::shared_ptr<BridgeConnection> connection,
                                                 Params params) {
  checkSession(connection);
  static constexpr char kNoTotp[] = "Eintrag oder OTP-Konfiguration nicht gefunden";
  const std::optional<core::VaultEntry> entry = shownEntry(*vault_, params);
  if (!entry || !entry->otp || entry->otp->period < 1) throw BridgeError(kNoTotp);
  // Code and remaining time from one reading of the clock, so that they name the same period.
  const int64_t seconds = platform::floorDiv(clock_.nowMicros(), 1'000'000);
  std::string code;
  try {
    code = vault_ui::totpCodeAt(*entry->otp, seconds);
  } catch (const platform::ArgumentError&) {
    throw BridgeError(kNoTotp);
  }
  const int64_t period = entry->otp->period;
  co_return Json{{"code", std::move(code)},
                 {"remaining", period - (seconds - platform::floorDiv(seconds, period) * period)},
                 {"period", period}};
}

}  // namespace brimlode::bridge
