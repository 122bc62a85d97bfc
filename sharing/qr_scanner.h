#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimlode::sharing {

// What one look of the camera found: the codes in the image, each with its raw text when it has
// one.
struct QrDetection {
  std::vector<std::optional<std::string>> codes;
};

// A camera that reads QR codes. start() begins reporting detections on the main loop until
// stop(); a scanner is started at most once.
class QrScanner {
 public:
  virtual ~QrScanner() = default;
  virtual void start(std::function<void(const QrDetection&)> onDetection) = 0;
  virtual void stop() = 0;
};

}  // namespace brimlode::sharing
