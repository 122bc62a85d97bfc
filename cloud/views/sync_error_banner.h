#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "cloud/sync_settings_screen.h"

namespace brimlode::cloud::views {

// The failure of the last manual run: title, message, hint, the automatic retry's line, and
// "Jetzt erneut" (not for a pull that could not be taken over), "Später" and the close icon
// "Verbergen".
class SyncErrorBanner final : public Gtk::Box {
 public:
  SyncErrorBanner(const SyncErrorBannerView& banner, std::function<void()> retryNow,
                  std::function<void()> dismiss);
};

}  // namespace brimlode::cloud::views
