/*
 * Builds the status card and the migration notice, both fixed to the values given at construction;
 * new values mean a new widget. The one thing that moves is the notice's bar, driven by a timer
 * that the notice owns and stops.
 */
#include "cloud/views/sync_status_card.h"

#include <glibmm/main.h>

#include "cloud/views/sync_widgets.h"
#include "shell/app_theme.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

namespace {

// Milliseconds between pulses; with the pulse step of 0.1 below, ten pulses, about a second, cover
// one bar length.
constexpr unsigned kPulseMs = 100;

Gtk::Image* statusIcon(SyncStatusView::Icon icon) {
  switch (icon) {
    case SyncStatusView::Icon::error:
      return syncIcon("dialog-error-symbolic", style::kToneDanger);
    case SyncStatusView::Icon::synced:
      return syncIcon("emblem-ok-symbolic", style::kToneSuccess);
    case SyncStatusView::Icon::neverSynced:
      break;
  }
  return syncIcon("emblem-synchronizing-symbolic", style::kToneMuted);
}

}  // namespace

SyncStatusCard::SyncStatusCard(const SyncStatusView& status, std::function<void()> syncNow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  get_style_context()->add_class(style::kCard);
  pack_start(*syncText("STATUS", style::kSecondaryText), Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*statusIcon(status.icon), Gtk::PACK_SHRINK);
  Gtk::Label* line = syncText(status.line);
  line->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*line, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*row, Gtk::PACK_SHRINK);
  // Without an offer the card ends after the status line and syncNow is never connected. During a
  // run progressButton() disables the button, so a click cannot start a second one.
  if (!status.offersSync) return;
  Gtk::Button* button =
      progressButton(status.syncing ? "Synchronisiere..." : "Jetzt synchronisieren", status.syncing,
                     "suggested-action");
  button->signal_clicked().connect(std::move(syncNow));
  pack_start(*button, Gtk::PACK_SHRINK);
}

MigrationNotice::MigrationNotice(double fraction) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  get_style_context()->add_class(style::kCard);
  pack_start(*syncText("Migration zu V2-Format läuft..."), Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  // A fraction of 0.25 gives a still bar a quarter full and no timer; 0 falls through to the
  // pulsing bar.
  if (fraction > 0) {
    bar_.set_fraction(fraction);
    return;
  }
  bar_.set_pulse_step(0.1);
  bar_.pulse();
  pulse_ = Glib::signal_timeout().connect(
      [this] {
        bar_.pulse();
        // Returning true keeps the timeout running; false would end it after one pulse.
        return true;
      },
      kPulseMs);
}

// The timer's lambda holds this, so it must not outlive the notice. For a still bar the connection
// is empty and disconnecting does nothing.
MigrationNotice::~MigrationNotice() { pulse_.disconnect(); }

}  // namespace brimlode::cloud::views
