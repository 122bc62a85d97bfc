/*
 * Shows the invitations page and keeps it in step with its controller. The page copies the
 * controller's state into a model and the panel rebuilds its body from that model, at the start
 * and again on each notification from the state. Loading is started by the page's constructor and
 * by the retry button, and its outcome comes back through the listener.
 */
#include "sharing/views/emergency_invitations_view.h"

#include "platform/async/spawn.h"
#include "sharing/views/sharing_widgets.h"
#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::sharing::views {

namespace {

EmergencyInvitationsModel modelOf(const EmergencyInvitationsScreen& screen) {
  return {.loading = screen.loading(),
          .offline = screen.offline(),
          .error = screen.error(),
          .owners = screen.owners()};
}

}  // namespace

EmergencyInvitationsPanel::EmergencyInvitationsPanel(std::function<void()> retry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), retry_(std::move(retry)) {
  get_style_context()->add_class("page");
  shell::views::packScrollingPage(
      *this, *wrappedText("Notfall-Einladungen", shell::style::kPageTitle), body_);
}

void EmergencyInvitationsPanel::render(const EmergencyInvitationsModel& model) {
  // get_children returns a vector of its own, so removing from the box does not disturb the loop.
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  if (model.loading) {
    body_.pack_start(*loadingSpinner(), Gtk::PACK_SHRINK);
  } else if (model.offline) {
    // Offline is tested before the error because it uses the error text itself: with both set, the
    // page shows that text together with the retry button, which the plain error branch lacks.
    body_.pack_start(*retryView("network-offline-symbolic", model.error.value_or("Netzwerkfehler"),
                                [this] { retry_(); }),
                     Gtk::PACK_SHRINK);
  } else if (model.error) {
    body_.pack_start(*wrappedText(*model.error, shell::style::kErrorText), Gtk::PACK_SHRINK);
  } else if (model.owners.empty()) {
    Gtk::Label* empty = centredText("Keine offenen Einladungen.");
    empty->property_margin_top() = 32;
    body_.pack_start(*empty, Gtk::PACK_SHRINK);
  } else {
    for (const std::string& owner : model.owners) {
      body_.pack_start(*cardRow(owner, ""), Gtk::PACK_SHRINK);
    }
  }
  body_.show_all();
}

EmergencyInvitationsPage::EmergencyInvitationsPage(
    shell::ScreenContext context, std::unique_ptr<EmergencyInvitationsSource> source)
    : controller_(
          std::make_unique<EmergencyInvitationsScreen>(std::move(context), std::move(source))) {
  EmergencyInvitationsScreen& screen = *controller_;
  panel_ = Gtk::make_managed<EmergencyInvitationsPanel>(
      [&screen] { platform::spawn(screen.loadInvitations()); });
  // The listener is in place before loading starts, so changes made by the load reach the panel;
  // the direct render below draws the state as it stands before that.
  watching_ = screen.state().addListener([this] { panel_->render(modelOf(*controller_)); });
  panel_->render(modelOf(screen));
  panel_->show_all();
  platform::spawn(screen.loadInvitations());
}

void EmergencyInvitationsPage::dispose() {
  // The subscription goes first, so that a state change while the controller is disposed does not
  // redraw the panel.
  watching_ = {};
  controller_->dispose();
}

}  // namespace brimlode::sharing::views
