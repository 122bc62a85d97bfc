#include "cloud/cloud_messages.h"

#include <map>

#include <nlohmann/json.hpp>

namespace brimlode::cloud {

namespace {

const std::map<std::string, std::string>& errorCodeMessages() {
  static const std::map<std::string, std::string> messages = {
      {"invalid_credentials", "Ungültige Anmeldedaten."},
      {"rate_limit_exceeded", "Zu viele Anfragen. Bitte später erneut versuchen."},
      {"account_locked", "Konto vorübergehend gesperrt. Bitte später erneut versuchen."},
      {"token_expired", "Sitzung abgelaufen. Bitte erneut anmelden."},
      {"server_error", "Server-Fehler. Bitte später erneut versuchen."},
      {"email_taken", "Diese E-Mail-Adresse wird bereits verwendet."},
  };
  return messages;
}

}  // namespace

std::string cloudErrorMessage(const platform::HttpResponse& response, bool isLogin) {
  if (!response.body.empty()) {
    nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("code") && body["code"].is_string()) {
      auto known = errorCodeMessages().find(body["code"].get<std::string>());
      if (known != errorCodeMessages().end()) return known->second;
    }
  }
  return cloudStatusMessage(response.status, isLogin);
}

std::string cloudStatusMessage(int status, bool isLogin) {
  switch (status) {
    case 400:
      return "Ungültige Anfrage.";
    case 401:
      return isLogin ? "Ungültige Anmeldedaten." : "Nicht autorisiert.";
    case 403:
      return "Zugriff verweigert.";
    case 404:
      return "Nicht gefunden.";
    case 409:
      return isLogin ? "Anmeldung fehlgeschlagen." : "Konflikt mit aktuellem Zustand.";
    case 429:
      return "Zu viele Anfragen. Bitte später erneut versuchen.";
    default:
      break;
  }
  if (status >= 500) return "Server-Fehler. Bitte später erneut versuchen.";
  return "Server-Fehler (Status: " + std::to_string(status) + ")";
}

}  // namespace brimlode::cloud
