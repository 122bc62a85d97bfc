/*
 * Ties the scanner's run to the page object's lifetime and turns one detection into the page's
 * result, popped from the main loop.
 */
#include "sharing/invitation_qr_scan_screen.h"

#include <any>
#include <string>
#include <utility>

#include "platform/async/main_context.h"
#include "shell/navigator.h"

namespace brimlode::sharing {

InvitationQrScanScreen::InvitationQrScanScreen(shell::ScreenContext context, QrScanner& scanner)
    : context_(std::move(context)), scanner_(scanner) {
  scanner_.start([this](const QrDetection& detection) { onDetection(detection); });
}

InvitationQrScanScreen::~InvitationQrScanScreen() { scanner_.stop(); }

void InvitationQrScanScreen::onDetection(const QrDetection& detection) {
  if (handled_) return;
  // A detection whose first code has no text leaves the flag unset, so scanning goes on.
  if (detection.codes.empty() || !detection.codes.front()) return;
  // Set before posting, because another detection may come before the pop runs and would otherwise
  // pop a second time.
  handled_ = true;
  // Closed from the main loop, not inside the scanner's report, which the close ends.
  platform::postToMainContext([context = context_, text = *detection.codes.front()] {
    if (shell::Navigator* navigator = context.navigator()) navigator->pop(std::any(text));
  });
}

}  // namespace brimlode::sharing
