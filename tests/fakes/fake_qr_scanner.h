#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "sharing/qr_scanner.h"

namespace brimlode::testing {

// A camera the test shows codes to: detect() reports a detection as the real scanner would.
class FakeQrScanner final : public sharing::QrScanner {
 public:
  void start(std::function<void(const sharing::QrDetection&)> onDetection) override {
    ++starts;
    onDetection_ = std::move(onDetection);
  }
  void stop() override {
    ++stops;
    onDetection_ = nullptr;
  }

  void detect(const sharing::QrDetection& detection) const {
    if (onDetection_) onDetection_(detection);
  }
  void detectText(const std::string& text) const { detect({.codes = {text}}); }

  int starts = 0;
  int stops = 0;

 private:
  std::function<void(const sharing::QrDetection&)> onDetection_;
};

}  // namespace brimlode::testing
