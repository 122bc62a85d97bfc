/*
 * Lays out the request for the deletion e-mail and connects it to the CloudVaultResetScreen
 * controller. The button and Enter both start the controller's submit with the typed address; its
 * state changes come back to render(), which shows the error, the success text or the busy button.
 * The widgets are managed, so the plain pointers kept here do not own them.
 */
#include "cloud/views/cloud_vault_reset_view.h"

#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

CloudVaultResetView::CloudVaultResetView(platform::Timers& timers, CloudEndpoint endpoint)
    : controller_(timers, std::move(endpoint)),
      scroller_(Gtk::make_managed<Gtk::ScrolledWindow>()) {
  // No sideways scrolling: the column has to fit the width, so long paragraphs wrap and only the
  // height scrolls.
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* body = Gtk::make_managed<shell::views::CenteredPageBody>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_top(24);
  column->set_margin_bottom(24);
  column->set_margin_start(24);
  column->set_margin_end(24);

  column->pack_start(*textBox(wrappedText("ACHTUNG: Diese Aktion löscht deinen gesamten "
                                          "Cloud-Tresor unwiderruflich. 7 Tage Grace-Period. Nur "
                                          "verwenden, wenn du KEIN Recovery-Code und KEIN "
                                          "Master-Passwort mehr hast.",
                                          style::kErrorText),
                              style::kDangerCard),
                     Gtk::PACK_SHRINK);
  auto* steps = Gtk::make_managed<Gtk::Label>();
  steps->set_xalign(0);
  steps->set_markup("<b>Ablauf</b>");
  column->pack_start(*steps, Gtk::PACK_SHRINK);
  column->pack_start(
      *wrappedText("1. Du gibst hier deine E-Mail ein.\n"
                   "2. Wir senden dir einen Bestätigungs-Link (15 Min gültig).\n"
                   "3. Nach Klick beginnt eine 7-Tage-Frist.\n"
                   "4. Loggst du dich innerhalb der Frist ein, wird der Vorgang abgebrochen.\n"
                   "5. Nach 7 Tagen ohne Login wird dein Tresor endgültig gelöscht."),
      Gtk::PACK_SHRINK);
  email_ = Gtk::make_managed<LabelledEntry>("E-Mail-Adresse", true);
  column->pack_start(*email_, Gtk::PACK_SHRINK);
  error_ = fieldErrorLabel();
  column->pack_start(*error_, Gtk::PACK_SHRINK);
  // Starts empty and is kept as a pointer, because render() fills it once the controller has a
  // success text.
  successText_ = wrappedText("");
  success_ = textBox(successText_, style::kSuccessBox);
  // The inner label is shown while the box still takes part in show_all(); the flag then exempts
  // the box, and render() alone shows or hides it.
  success_->show_all();
  success_->set_no_show_all(true);
  column->pack_start(*success_, Gtk::PACK_SHRINK);
  submit_ = Gtk::make_managed<shell::views::BusyButton>("Lösch-E-Mail anfordern");
  // The suggested look is taken off before the destructive one goes on, so that the two button
  // styles do not compete.
  submit_->get_style_context()->remove_class("suggested-action");
  submit_->get_style_context()->add_class("destructive-action");
  // The address is read at each press, not when the handler is made. Both signals get a copy of
  // the same handler, so button and Enter cannot drift apart.
  auto submit = [this] { platform::spawn(controller_.submit(email_->entry().get_text())); };
  submit_->signal_clicked().connect(submit);
  email_->entry().signal_activate().connect(submit);
  column->pack_start(*submit_, Gtk::PACK_SHRINK);

  body->add(*column);
  scroller_->add(*body);
  scroller_->show_all();
  stateWatch_ = controller_.state().addListener([this] { render(); });
  // The listener reports only later changes, so the starting state is drawn by hand. Every widget
  // pointer must be set by now, since render() uses them unchecked.
  render();
}

void CloudVaultResetView::dispose() {
  // The controller is stopped before the subscription and the typed address go. In delete_text()
  // the end -1 means up to the end of the text.
  controller_.dispose();
  stateWatch_.reset();
  email_->entry().delete_text(0, -1);
}

void CloudVaultResetView::render() {
  showFieldError(*error_, controller_.errorText());
  // With no success text the label becomes empty and the box is hidden by the next line; both
  // follow from the same optional.
  successText_->set_text(controller_.successText().value_or(""));
  success_->set_visible(controller_.successText().has_value());
  submit_->setBusy(controller_.busy());
  submit_->set_sensitive(!controller_.busy());
}

}  // namespace brimlode::cloud::views
