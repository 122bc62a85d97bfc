/*
 * Speaks to the emergency endpoints of the cloud API. Requests go through send, which adds the
 * token, maps transport failures and checks the answer's envelope; the public methods supply path
 * and body and pick their fields from "data". Missing or null fields become defaults or none,
 * while fields of the wrong type raise an error. The service also drops the locally kept public
 * key once a reset has succeeded.
 */
#include "sharing/emergency_service.h"

#include <cmath>
#include <utility>

#include "platform/argument_error.h"
#include "platform/brimlode_exception.h"
#include "platform/uri_component.h"
#include "sharing/emergency_response.h"

namespace brimlode::sharing {

using platform::HttpMethod;
using platform::Task;

namespace {

// The "data" of an answer; none when absent or null.
const nlohmann::json* dataOf(const nlohmann::json& answer) {
  // The returned pointer refers into the answer, so it is valid only while the answer lives;
  // callers copy what they need before returning.
  auto data = answer.find("data");
  if (data == answer.end() || data->is_null()) return nullptr;
  if (!data->is_object()) throw platform::FormatError("Emergency answer: data is no object");
  return &*data;
}

// A field of "data"; none when "data" or the field is absent or null.
const nlohmann::json* dataField(const nlohmann::json& answer, const char* key) {
  const nlohmann::json* data = dataOf(answer);
  if (data == nullptr) return nullptr;
  auto found = data->find(key);
  if (found == data->end() || found->is_null()) return nullptr;
  return &*found;
}

// The key serves only the error text. An empty string is still a value here and is not turned into
// none.
std::optional<std::string> optionalText(const nlohmann::json* value, const char* key) {
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throw platform::TypeError(std::string("Emergency answer: ") + key);
  return value->get<std::string>();
}

// A number sent with a fraction counts by its integer part.
int64_t integerOr(const nlohmann::json* value, const char* key, int64_t fallback) {
  if (value == nullptr) return fallback;
  if (value->is_number_integer()) return value->get<int64_t>();
  // Truncation goes toward zero: 48.9 gives 48 and -1.5 gives -1.
  if (value->is_number_float()) return static_cast<int64_t>(std::trunc(value->get<double>()));
  throw platform::TypeError(std::string("Emergency answer: ") + key + " is no number");
}

}  // namespace

// The service owns the client but only refers to the preferences, which must outlive it.
EmergencyService::EmergencyService(std::unique_ptr<platform::HttpClient> client,
                                   platform::Preferences& preferences, std::string apiOrigin)
    : client_(std::move(client)), preferences_(preferences), apiOrigin_(std::move(apiOrigin)) {}

std::unique_ptr<EmergencyService> EmergencyService::create(const cloud::CloudEndpoint& endpoint,
                                                           platform::Timers& timers,
                                                           platform::Preferences& preferences) {
  return std::make_unique<EmergencyService>(endpoint.createClient(timers), preferences,
                                            "https://" + endpoint.host);
}

void EmergencyService::close() { client_->close(); }

Task<nlohmann::json> EmergencyService::send(HttpMethod method, std::string path, std::string token,
                                            std::optional<nlohmann::ordered_json> body) {
  // The paths given begin with a slash, so the origin must not end with one.
  platform::HttpRequest request{
      .method = method,
      .url = apiOrigin_ + path,
      .headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}}};
  // Without a body the request's bytes stay empty, though the JSON content type is sent all the
  // same.
  if (body) {
    std::string text = body->dump();
    request.body.assign(text.begin(), text.end());
  }
  Task<platform::HttpResponse> sent = client_->send(std::move(request));
  // Transport failures are dealt with first, so the parser only ever sees a response that arrived.
  platform::HttpResponse response = co_await runEmergencyRequest(std::move(sent));
  co_return parseEmergencyResponse(response);
}

namespace {

// The list under data.<field> of an answer, each element an object; empty when it is missing.
nlohmann::json objectList(const nlohmann::json& answer, const char* field) {
  // A missing list is a normal empty result, but a single element that is no object rejects the
  // whole list, so callers can treat each element as an object without checking.
  const nlohmann::json* list = dataField(answer, field);
  if (list == nullptr) return nlohmann::json::array();
  const std::string name(field);
  if (!list->is_array()) throw platform::FormatError("Emergency answer: " + name + " is no list");
  for (const nlohmann::json& item : *list) {
    if (!item.is_object()) {
      throw platform::FormatError("Emergency answer: an element of " + name + " is no object");
    }
  }
  return *list;
}

}  // namespace

Task<nlohmann::json> EmergencyService::fetchContacts(std::string token) {
  nlohmann::json answer =
      co_await send(HttpMethod::get, "/api/emergency/contacts", std::move(token));
  co_return objectList(answer, "contacts");
}

Task<nlohmann::json> EmergencyService::fetchInvitations(std::string token) {
  nlohmann::json answer =
      co_await send(HttpMethod::get, "/api/emergency/invitations", std::move(token));
  co_return objectList(answer, "invitations");
}

Task<void> EmergencyService::removeContact(std::string token, std::string contactId) {
  // The id is escaped so that characters with a meaning in URLs cannot change the path. The
  // answer's content is ignored; a refusal still surfaces, as send throws.
  co_await send(HttpMethod::del,
                "/api/emergency/contacts/" + platform::encodeUriComponent(contactId),
                std::move(token));
}

Task<EmergencySettings> EmergencyService::fetchSettings(std::string token) {
  nlohmann::json answer =
      co_await send(HttpMethod::get, "/api/emergency/settings", std::move(token));
  EmergencySettings settings;
  settings.publicKey = optionalText(dataField(answer, "publicKey"), "publicKey");
  if (const nlohmann::json* blob = dataField(answer, "encryptedPrivateKey")) {
    // Copied unchecked, whatever its JSON type: a damaged blob must not fail the settings, and is
    // judged when ensureEmergencyKeypair opens it.
    settings.encryptedPrivateKey = *blob;
  }
  // A server that sends no waiting time gives 48, the same default as in EmergencySettings.
  settings.waitHours = integerOr(dataField(answer, "waitHours"), "waitHours", 48);
  co_return settings;
}

Task<void> EmergencyService::updateSettings(std::string token, nlohmann::ordered_json fields) {
  // Only the given fields are sent, so setWaitHours can pass "waitHours" alone and the key pair
  // upload just its two key fields.
  co_await send(HttpMethod::put, "/api/emergency/settings", std::move(token), std::move(fields));
}

Task<void> EmergencyService::setWaitHours(std::string token, int64_t hours) {
  // Both bounds are allowed: 24 and 168 pass, 23 and 169 throw before anything is sent.
  if (hours < 24 || hours > 168) throw platform::ArgumentError("waitHours must be 24..168");
  nlohmann::ordered_json fields;
  fields["waitHours"] = hours;
  co_await updateSettings(std::move(token), std::move(fields));
}

Task<std::optional<std::string>> EmergencyService::fetchPublicKey(std::string token,
                                                                  std::string email) {
  nlohmann::json answer = co_await send(
      HttpMethod::get, "/api/emergency/public-key/" + platform::encodeUriComponent(email),
      std::move(token));
  // None means that the answer was accepted but held no key; a refused request throws instead.
  co_return optionalText(dataField(answer, "publicKey"), "publicKey");
}

Task<int64_t> EmergencyService::resetKeypair(std::string token) {
  nlohmann::json answer =
      co_await send(HttpMethod::post, "/api/emergency/keypair/reset", std::move(token));
  // The count is read before the preference is touched, so a failed request or an unreadable count
  // leaves the kept public key in place.
  const int64_t revoked = integerOr(dataField(answer, "revokedContacts"), "revokedContacts", 0);
  try {
    preferences_.remove(kEmergencyPublicKeyPreference);
  } catch (const std::exception&) {
    // A preference that cannot be written never fails the operation.
  }
  co_return revoked;
}

Task<nlohmann::json> EmergencyService::requestRecovery(std::string token) {
  nlohmann::json answer =
      co_await send(HttpMethod::post, "/api/emergency/recovery/request", std::move(token));
  const nlohmann::json* data = dataOf(answer);
  // An accepted answer without "data" gives JSON null, not an empty object, so callers must check
  // before reading fields.
  co_return data != nullptr ? *data : nlohmann::json();
}

Task<nlohmann::json> EmergencyService::fetchRecoveryStatus(std::string token,
                                                           std::string requestId) {
  nlohmann::json answer = co_await send(
      HttpMethod::get,
      "/api/emergency/recovery/" + platform::encodeUriComponent(requestId) + "/status",
      std::move(token));
  const nlohmann::json* data = dataOf(answer);
  co_return data != nullptr ? *data : nlohmann::json();
}

}  // namespace brimlode::sharing
