#pragma once

#include "cloud/cloud_api_client.h"
#include "shell/cloud_feedback.h"

namespace brimlode::cloud {

// The feedback page's view of the own cloud's client.
class CloudApiFeedback final : public shell::CloudFeedback {
 public:
  explicit CloudApiFeedback(CloudApiClient& client) : client_(client) {}

  bool signedIn() const override { return client_.isConnected(); }
  // A session that cannot be restored leaves the client signed out; that is the answer.
  platform::Task<void> loadSession() override;
  platform::Task<void> submitFeedback(std::string appVersion, std::string deviceInfo,
                                      std::string text, std::string type) override {
    return client_.submitFeedback(std::move(appVersion), std::move(deviceInfo), std::move(text),
                                  std::move(type));
  }

 private:
  CloudApiClient& client_;
};

}  // namespace brimlode::cloud
