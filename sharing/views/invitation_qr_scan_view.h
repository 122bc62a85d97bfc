#pragma once

#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "sharing/invitation_qr_scan_screen.h"
#include "sharing/qr_scanner.h"
#include "shell/navigator.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// The camera of the scan page: the scanner and, held by a reference of its own, the widget that
// shows its image (null when it shows none).
struct ScanCamera {
  std::unique_ptr<QrScanner> scanner;
  std::shared_ptr<GtkWidget> image;
};

// A camera on GStreamer with its image in a gtksink; `source` is the pipeline's first part,
// "v4l2src" for the camera itself.
ScanCamera makeCamera(const std::string& source = "v4l2src");

// The page "QR-Code scannen" on black: the title bar with its back button, the camera image
// filling the page, the green frame in the middle and the caption near the bottom.
class InvitationQrScanView final : public shell::views::WidgetScreen {
 public:
  InvitationQrScanView(shell::ScreenContext& context, ScanCamera camera);
  std::string typeName() const override { return "InvitationQrScanScreen"; }
  void dispose() override {
    disposed_ = true;
    controller_.reset();
  }
  Gtk::Widget& widget() override { return *page_; }

 private:
  ScanCamera camera_;
  Gtk::Box* page_;
  std::unique_ptr<InvitationQrScanScreen> controller_;
  bool disposed_ = false;
};

// Opens the page over the window's routes: the scanned text, none when it was left otherwise.
platform::Task<std::optional<std::string>> scanInvitationQrCode(
    shell::Navigator* navigator, std::function<ScanCamera()> makeCamera);

}  // namespace brimlode::sharing::views
