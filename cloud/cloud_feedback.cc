// Feedback to the own cloud: the request and the feedback page's view of the client.
#include "cloud/cloud_feedback.h"

#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/logger.h"

namespace brimlode::cloud {

platform::Task<void> CloudApiClient::submitFeedback(std::string appVersion, std::string deviceInfo,
                                                    std::string text, std::string type) {
  requireSession();
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["type"] = std::move(type);
  body["text"] = std::move(text);
  body["appVersion"] = std::move(appVersion);
  body["deviceInfo"] = std::move(deviceInfo);
  const platform::HttpResponse response = co_await post("/feedback", std::move(body));
  if (response.status != 201) throw core::PellixCloudException(cloudErrorMessage(response));
}

platform::Task<void> CloudApiFeedback::loadSession() {
  try {
    co_await client_.loadSession();
  } catch (...) {
    platform::Logger("CloudApiClient").info("No session for the feedback: signed out.");
  }
}

}  // namespace brimlode::cloud
