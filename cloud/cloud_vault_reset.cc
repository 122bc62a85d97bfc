/*
 * Posts a trimmed e-mail address as JSON to the endpoint's reset path and turns the result into an
 * accepted flag plus a German text for the screen. The address is checked before a client exists,
 * so a bad one causes no network traffic. A failed send and a refusal both come back as outcomes
 * rather than exceptions, with the server's own error text preferred over the bare status.
 */
#include "cloud/cloud_vault_reset.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/http/http_client.h"

namespace brimlode::cloud {

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // Both positions are inclusive, hence the + 1: for " a@b " first is 1 and the last match is 3,
  // giving 3 characters.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

platform::Task<CloudVaultResetOutcome> requestCloudVaultReset(std::string email,
                                                              platform::Timers& timers,
                                                              CloudEndpoint endpoint) {
  const std::string address = trimmed(email);
  if (address.empty() || address.find('@') == std::string::npos) {
    co_return CloudVaultResetOutcome{false, "Bitte gültige E-Mail-Adresse eingeben."};
  }
  std::unique_ptr<platform::HttpClient> client = endpoint.createClient(timers);
  nlohmann::ordered_json body = {{"email", address}};
  std::string text = body.dump();
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = endpoint.apiUrl("/auth/reset/request"),
                                .headers = {{"Content-Type", "application/json"}},
                                .body = std::vector<uint8_t>(text.begin(), text.end()),
                                .timeLimit = std::chrono::milliseconds(30'000)};
  std::optional<platform::HttpResponse> response;
  // A throw leaves response empty, so the close below runs after success and failure alike, and
  // the check after it tells them apart.
  try {
    response = co_await client->send(std::move(request));
  } catch (...) {
  }
  client->close();
  if (!response)
    co_return CloudVaultResetOutcome{false, "Netzwerk-Fehler. Bitte erneut versuchen."};
  if (response->status == 200 || response->status == 202) {
    // The wording stays conditional, so the text does not disclose whether the address has an
    // account.
    co_return CloudVaultResetOutcome{
        true, "Wenn für " + address +
                  " ein Konto existiert, wurde ein Bestätigungs-Link versendet. Prüfe dein "
                  "Postfach. Nach Klick auf den Link hast du 7 Tage Zeit, den Vorgang durch "
                  "Einloggen abzubrechen."};
  }
  std::string message = "Fehler (" + std::to_string(response->status) + ")";
  // With exceptions off, a body that is no JSON gives a discarded value, which is no object: a 502
  // with an HTML page shows "Fehler (502)".
  nlohmann::json answer = nlohmann::json::parse(response->body, nullptr, false);
  if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
    message = answer["error"].get<std::string>();
  }
  co_return CloudVaultResetOutcome{false, message};
}

}  // namespace brimlode::cloud
