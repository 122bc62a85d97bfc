#pragma once

#include <nlohmann/json.hpp>

#include "platform/async/task.h"
#include "platform/http/http_response.h"

namespace brimlode::sharing {

// The envelope of every answer of the emergency API: the body, decoded by the character set its
// content type names (UTF-8 when it names none), must be a JSON object. A status of 200..299
// with "success" true gives the object; anything else raises EmergencyServiceException with the
// object's "error" text, or "Fehler (<status>)" without one. A body that is no JSON object raises
// EmergencyServiceException "Ungültige Server-Antwort (Status <status>).".
nlohmann::json parseEmergencyResponse(const platform::HttpResponse& response);

// Runs the request and maps its transport failures: no connection or a refused certificate
// (SocketException, HandshakeException) -> EmergencyNetworkException "Keine Verbindung zum
// Server. Bitte Internet prüfen.", the time limit (TimeoutException) -> "Zeitüberschreitung beim
// Server. Bitte später erneut versuchen.", any other failure of the client (ClientException) ->
// "Verbindung zum Server fehlgeschlagen."; anything else passes on unchanged.
platform::Task<platform::HttpResponse> runEmergencyRequest(
    platform::Task<platform::HttpResponse> request);

}  // namespace brimlode::sharing
