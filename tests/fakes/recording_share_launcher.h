#pragma once

#include <string>
#include <vector>

#include "sharing/share_launcher.h"

namespace brimlode::testing {

// Records the hand-overs as the URIs the mail launcher would open.
class RecordingShareLauncher final : public sharing::ShareLauncher {
 public:
  bool available() const override { return handlerPresent; }
  bool share(const std::string& text) override {
    uris.push_back(sharing::mailShareUri(text));
    return true;
  }

  bool handlerPresent = true;
  std::vector<std::string> uris;
};

}  // namespace brimlode::testing
