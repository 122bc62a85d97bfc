#pragma once

#include "sharing/qr_scanner.h"
#include "shell/screen_context.h"

namespace brimlode::sharing {

// The page "QR-Code scannen": the camera reads until its first detection with a raw text, which
// closes the page with that text. Leaving the page otherwise gives nothing.
class InvitationQrScanScreen {
 public:
  InvitationQrScanScreen(shell::ScreenContext context, QrScanner& scanner);
  InvitationQrScanScreen(const InvitationQrScanScreen&) = delete;
  InvitationQrScanScreen& operator=(const InvitationQrScanScreen&) = delete;
  ~InvitationQrScanScreen();

  void onDetection(const QrDetection& detection);
  bool handled() const { return handled_; }

 private:
  shell::ScreenContext context_;
  QrScanner& scanner_;
  bool handled_ = false;
};

}  // namespace brimlode::sharing
