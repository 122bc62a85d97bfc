/*
 * Runs a GStreamer pipeline that looks for barcodes in a video source and hands each barcode
 * message to a callback. start() builds the pipeline, links the optional sink and puts a watch on
 * the bus; the watch calls onBusMessage() from the main loop, and stop() takes it all down. A set
 * pipeline_ marks the scanner as started, so a second start() or stop() does nothing.
 */
#include "sharing/gst_qr_scanner.h"

#include <utility>

#include "platform/logger.h"

namespace brimlode::sharing {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("GstQrScanner");
  return log;
}

}  // namespace

bool gstreamerReady() {
  // The result of the one attempt is remembered, so a failed start is not tried again.
  static const bool ready = gst_init_check(nullptr, nullptr, nullptr) != FALSE;
  return ready;
}

bool cameraAvailable() {
  if (!gstreamerReady()) return false;
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GList* devices = gst_device_monitor_get_devices(monitor);
  // GLib's empty list is the null pointer.
  const bool found = devices != nullptr;
  g_list_free_full(devices, gst_object_unref);
  gst_object_unref(monitor);
  return found;
}

// Taking a floating reference makes it the scanner's own, while an element that is already owned
// gets one more. Either way the destructor gives back one reference.
GstQrScanner::GstQrScanner(std::string source, GstElement* sink)
    : source_(std::move(source)),
      sink_(sink != nullptr ? GST_ELEMENT(gst_object_ref_sink(sink)) : nullptr) {}

GstQrScanner::~GstQrScanner() {
  stop();
  if (sink_ != nullptr) gst_object_unref(sink_);
}

void GstQrScanner::start(std::function<void(const QrDetection&)> onDetection) {
  if (pipeline_ != nullptr || !gstreamerReady()) return;
  onDetection_ = std::move(onDetection);
  GError* error = nullptr;
  // With a sink the text ends at "toSink", which is linked by hand below; without one the frames
  // are dropped without waiting for the clock.
  const std::string description = source_ +
                                  " ! videoconvert ! zbar name=decoder ! videoconvert name=toSink" +
                                  (sink_ == nullptr ? " ! fakesink sync=false" : "");
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error != nullptr) {
    logger().warning(std::string("the scan pipeline cannot be made: ") + error->message);
    g_clear_error(&error);
    // The parser can return a pipeline together with an error; it is not used then but must still
    // be released.
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return;
  }
  if (sink_ != nullptr) {
    GstElement* last = gst_bin_get_by_name(GST_BIN(pipeline), "toSink");
    // The bin takes a reference of its own; the scanner keeps its one.
    gst_bin_add(GST_BIN(pipeline), sink_);
    const bool linked = gst_element_link(last, sink_) != FALSE;
    gst_object_unref(last);
    if (!linked) logger().warning("the scan pipeline's image goes nowhere");
  }
  pipeline_ = pipeline;
  GstBus* bus = gst_element_get_bus(pipeline_);
  // The watch holds a bare pointer to this scanner, so it must be removed before the scanner goes;
  // the destructor does that through stop().
  busWatch_ = gst_bus_add_watch(bus, &GstQrScanner::onBusMessage, this);
  gst_object_unref(bus);
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    logger().warning("the scan pipeline does not start");
  }
}

void GstQrScanner::stop() {
  if (pipeline_ == nullptr) return;
  // First the watch, so that no message arrives while the pipeline is taken down.
  if (busWatch_ != 0) g_source_remove(busWatch_);
  busWatch_ = 0;
  // GStreamer requires an element to be in the NULL state before its last reference goes.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
}

gboolean GstQrScanner::onBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto* scanner = static_cast<GstQrScanner*>(self);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    logger().warning(std::string("the camera stopped: ") + (error ? error->message : "unknown"));
    g_clear_error(&error);
    // TRUE keeps the watch in place. FALSE would remove it and leave busWatch_ with a stale id for
    // stop().
    return TRUE;
  }
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT) return TRUE;
  const GstStructure* found = gst_message_get_structure(message);
  if (found == nullptr || !gst_structure_has_name(found, "barcode")) return TRUE;
  QrDetection detection;
  const gchar* symbol = gst_structure_get_string(found, "symbol");
  // A barcode without text is still reported, as an empty entry.
  detection.codes.push_back(symbol != nullptr ? std::optional<std::string>(symbol) : std::nullopt);
  if (scanner->onDetection_) scanner->onDetection_(detection);
  return TRUE;
}

}  // namespace brimlode::sharing
