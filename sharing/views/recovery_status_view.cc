/*
 * Shows the state of an emergency recovery request and lets the user start one. The view owns the
 * controller and listens to its state; on a change it copies the state into a plain model, from
 * which the panel rebuilds its cards from scratch. The start button goes the other way and spawns
 * the controller's start step. Between two renders the panel keeps hold of the progress bar and
 * its pulse timer, and the timer has to stop before the cards are removed.
 */
#include "sharing/views/recovery_status_view.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>

#include "platform/async/spawn.h"
#include "platform/date_time.h"
#include "sharing/views/sharing_widgets.h"
#include "shell/app_theme.h"
#include "vault_ui/date_texts.h"

namespace brimlode::sharing::views {

namespace {

// The model holds copies, so the panel can be rendered without knowing the controller.
RecoveryStatusModel modelOf(const RecoveryStatusScreen& screen) {
  return {.status = screen.status(),
          .notice = screen.notice(),
          .waitHours = screen.waitHours(),
          .expiresAt = screen.expiresAt()};
}

// An empty title leaves out the bold line, as the expired and cancelled cards do.
Gtk::Widget* endCard(const std::string& title, const std::string& text) {
  Gtk::Box* box = card();
  if (!title.empty()) box->pack_start(*boldText(title), Gtk::PACK_SHRINK);
  box->pack_start(*wrappedText(text), Gtk::PACK_SHRINK);
  return box;
}

}  // namespace

RecoveryStatusPanel::RecoveryStatusPanel(std::function<void()> start)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      start_(std::move(start)),
      status_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12)) {
  property_margin() = 16;
  pack_start(*status_, Gtk::PACK_SHRINK);
}

void RecoveryStatusPanel::render(const RecoveryStatusModel& model) {
  // The timer's callback uses progress_, and that bar goes with the cards removed below, so the
  // timer has to stop first. On the first render there is no timer yet, and disconnecting the
  // empty connection does nothing.
  pulse_.disconnect();
  progress_ = nullptr;
  for (Gtk::Widget* child : status_->get_children()) status_->remove(*child);
  status_->pack_start(
      *endCard("Notfall-Wiederherstellung",
               "Mit diesem Flow fragst du deine Notfall-Kontakte um Freigabe. Nach "
               "Threshold-Erreichen kannst du ein neues Master-Passwort setzen — ohne "
               "Konto-Löschung."),
      Gtk::PACK_SHRINK);
  if (model.notice) {
    status_->pack_start(*wrappedText(*model.notice, shell::style::kErrorText), Gtk::PACK_SHRINK);
  }
  // A status other than the five handled here leaves just the info card and the notice, if there
  // is one.
  if (model.status == "intro") {
    auto* start = Gtk::make_managed<Gtk::Button>("Recovery starten");
    start->get_style_context()->add_class("suggested-action");
    start->set_halign(Gtk::ALIGN_START);
    start->signal_clicked().connect([this] { start_(); });
    status_->pack_start(*start, Gtk::PACK_SHRINK);
  } else if (model.status == "pending") {
    status_->pack_start(*pendingCard(model), Gtk::PACK_SHRINK);
  } else if (model.status == "approved") {
    status_->pack_start(
        *endCard("Threshold erreicht!",
                 "Du kannst jetzt ein neues Master-Passwort setzen. Der Finalisierungs-Flow wird "
                 "in der naechsten Version aus der App heraus angeboten — nutze aktuell die "
                 "Recovery-Code-Option (Phase 1) falls verfügbar."),
        Gtk::PACK_SHRINK);
  } else if (model.status == "expired") {
    status_->pack_start(*endCard("", "Anfrage abgelaufen. Neu starten möglich."), Gtk::PACK_SHRINK);
  } else if (model.status == "cancelled") {
    status_->pack_start(*endCard("", "Anfrage abgebrochen."), Gtk::PACK_SHRINK);
  }
  // New widgets start hidden, so the rebuilt cards have to be shown after each render.
  status_->show_all();
}

Gtk::Widget* RecoveryStatusPanel::pendingCard(const RecoveryStatusModel& model) {
  Gtk::Box* box = card();
  box->pack_start(*boldText("Recovery-Anfrage läuft"), Gtk::PACK_SHRINK);
  // Without a known waiting time the line stays and reads "Wartezeit: ? Stunden".
  const std::string hours = model.waitHours ? std::to_string(*model.waitHours) : "?";
  box->pack_start(*wrappedText("Wartezeit: " + hours + " Stunden"), Gtk::PACK_SHRINK);
  if (model.expiresAt) {
    // A text that does not parse leaves out the expiry line, just as a missing one does.
    if (std::optional<platform::DateTime> expiry =
            platform::DateTime::parseIso8601(*model.expiresAt)) {
      box->pack_start(
          *wrappedText("Läuft ab: " + vault_ui::formatDateTimeGerman(expiry->millisSinceEpoch())),
          Gtk::PACK_SHRINK);
    }
  }
  progress_ = Gtk::make_managed<Gtk::ProgressBar>();
  // A tenth of the bar per pulse, with a pulse every 100 ms, takes the block across in about a
  // second.
  progress_->set_pulse_step(0.1);
  progress_->pulse();
  pulse_ = Glib::signal_timeout().connect(
      [this] {
        progress_->pulse();
        // Returning true keeps the timeout running; it ends when pulse_ is disconnected.
        return true;
      },
      100);
  box->pack_start(*progress_, Gtk::PACK_SHRINK);
  box->pack_start(*wrappedText("Genehmigungen werden automatisch geprüft (alle 20s). Du wirst "
                               "per E-Mail informiert, sobald der Threshold erreicht ist.",
                               shell::style::kSecondaryText),
                  Gtk::PACK_SHRINK);
  return box;
}

RecoveryStatusView::RecoveryStatusView(shell::ScreenContext context, platform::Timers& timers,
                                       std::unique_ptr<EmergencyService> service,
                                       std::optional<std::string> token)
    : controller_(std::make_unique<RecoveryStatusScreen>(std::move(context), timers,
                                                         std::move(service), std::move(token))) {
  RecoveryStatusScreen& screen = *controller_;
  panel_ = Gtk::make_managed<RecoveryStatusPanel>([&screen] { platform::spawn(screen.start()); });
  watching_ = screen.state().addListener([this] { panel_->render(modelOf(*controller_)); });
  // The listener is for later changes, so the state at the start is rendered by hand.
  panel_->render(modelOf(screen));
  panel_->show_all();
}

void RecoveryStatusView::dispose() {
  // The subscription goes first, so that a state change made while the controller closes no longer
  // renders into the panel.
  watching_ = {};
  controller_->close();
}

}  // namespace brimlode::sharing::views
