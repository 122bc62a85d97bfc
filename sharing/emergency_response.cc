/*
 * Turns the outcome of an emergency API call into either a JSON object or an exception with a
 * message fit for display. runEmergencyRequest covers calls that bring no response;
 * parseEmergencyResponse then judges the response, first by its body and then by status and
 * "success".
 */
#include "sharing/emergency_response.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "core/records/exceptions.h"
#include "platform/http/http_exceptions.h"
#include "platform/logger.h"

namespace brimlode::sharing {

using core::EmergencyNetworkException;
using core::EmergencyServiceException;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes from 0x80 up can be where char is signed.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The "charset" parameter of a content type, in lower case; none when it names none.
std::optional<std::string> charsetOf(const std::string& contentType) {
  const std::string lowered = lowerCase(contentType);
  const size_t at = lowered.find("charset=");
  if (at == std::string::npos) return std::nullopt;
  // Skips the 8 characters of "charset=". For 'application/json; charset="ISO-8859-1"' the value
  // ends up as iso-8859-1, without quotes or spaces.
  std::string value = lowered.substr(at + 8);
  value = value.substr(0, value.find(';'));
  value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
  value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
  return value;
}

std::string latin1ToUtf8(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      // Latin-1 bytes equal their code points, so two UTF-8 bytes suffice: 0xE9 gives 0xC0 | 3 =
      // 0xC3 and 0x80 | 0x29 = 0xA9.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

std::string bodyTextOf(const platform::HttpResponse& response) {
  std::optional<std::string> charset = charsetOf(response.header("Content-Type").value_or(""));
  if (charset && (*charset == "iso-8859-1" || *charset == "latin1" || *charset == "latin-1")) {
    return latin1ToUtf8(response.body);
  }
  return response.bodyText();
}

}  // namespace

nlohmann::json parseEmergencyResponse(const platform::HttpResponse& response) {
  const std::string status = std::to_string(response.status);
  // With exceptions turned off, unparsable text gives a discarded value, which is no object and so
  // fails the next check like a list or a bare number.
  nlohmann::json body = nlohmann::json::parse(bodyTextOf(response), nullptr, false);
  if (!body.is_object()) {
    throw EmergencyServiceException("Ungültige Server-Antwort (Status " + status + ").");
  }
  // Only the JSON boolean true counts; the number 1 or the text "true" is a failure even with
  // status 200.
  auto success = body.find("success");
  if (response.status >= 200 && response.status < 300 && success != body.end() &&
      *success == true) {
    return body;
  }
  // An "error" that is not a string is ignored: status 503 with {"success": false, "error": 7}
  // gives "Fehler (503)".
  auto error = body.find("error");
  std::string message = error != body.end() && error->is_string() ? error->get<std::string>()
                                                                  : "Fehler (" + status + ")";
  platform::Logger("EmergencyService").warning("Emergency API call failed: " + message);
  throw EmergencyServiceException(message);
}

platform::Task<platform::HttpResponse> runEmergencyRequest(
    platform::Task<platform::HttpResponse> request) {
  // The task is awaited inside the try so that failures surfacing there are mapped. A response
  // with an error status is returned as it is, for parseEmergencyResponse to judge.
  try {
    co_return co_await request;
  } catch (const platform::SocketException&) {
    throw EmergencyNetworkException("Keine Verbindung zum Server. Bitte Internet prüfen.");
  } catch (const platform::HandshakeException&) {
    throw EmergencyNetworkException("Keine Verbindung zum Server. Bitte Internet prüfen.");
  } catch (const platform::NetworkTimeoutError&) {
    throw EmergencyNetworkException(
        "Zeitüberschreitung beim Server. Bitte später erneut versuchen.");
  } catch (const platform::ClientException&) {
    throw EmergencyNetworkException("Verbindung zum Server fehlgeschlagen.");
  }
}

}  // namespace brimlode::sharing
