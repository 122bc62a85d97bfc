#pragma once

#include <gst/gst.h>

#include <functional>
#include <string>

#include "sharing/qr_scanner.h"

namespace brimlode::sharing {

// Starts GStreamer once; false when it cannot start.
bool gstreamerReady();

// Whether GStreamer finds a video source (a camera) on this machine.
bool cameraAvailable();

// A QR scanner on GStreamer: the source's frames go through the zbar element, whose "barcode"
// messages become detections, on to the sink (the view's image) or, without one, nowhere.
class GstQrScanner final : public QrScanner {
 public:
  // `source`: the pipeline's first part, "v4l2src" for the camera; it comes from the program,
  // never from outside. `sink`: a floating or owned element the scanner takes over, or null.
  explicit GstQrScanner(std::string source = "v4l2src", GstElement* sink = nullptr);
  ~GstQrScanner() override;
  GstQrScanner(const GstQrScanner&) = delete;
  GstQrScanner& operator=(const GstQrScanner&) = delete;

  void start(std::function<void(const QrDetection&)> onDetection) override;
  void stop() override;

  // Whether the pipeline was made and set playing.
  bool running() const { return pipeline_ != nullptr; }

 private:
  static gboolean onBusMessage(GstBus* bus, GstMessage* message, gpointer self);

  std::string source_;
  GstElement* sink_;
  GstElement* pipeline_ = nullptr;
  guint busWatch_ = 0;
  std::function<void(const QrDetection&)> onDetection_;
};

}  // namespace brimlode::sharing
