#pragma once

#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>
#include <sigc++/connection.h>

#include <functional>

#include "cloud/sync_settings_screen.h"

namespace brimlode::cloud::views {

// "STATUS": the icon and line of the last run, and "Jetzt synchronisieren" where a provider is
// connected ("Synchronisiere..." and disabled while a run is under way).
class SyncStatusCard final : public Gtk::Box {
 public:
  SyncStatusCard(const SyncStatusView& status, std::function<void()> syncNow);
};

// "Migration zu V2-Format läuft..." with a bar of the fraction done, running indeterminate while
// the fraction is 0.
class MigrationNotice final : public Gtk::Box {
 public:
  explicit MigrationNotice(double fraction);
  ~MigrationNotice() override;
  const Gtk::ProgressBar& bar() const { return bar_; }

 private:
  Gtk::ProgressBar bar_;
  sigc::connection pulse_;
};

}  // namespace brimlode::cloud::views
