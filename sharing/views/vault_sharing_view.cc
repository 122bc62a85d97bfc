#include "sharing/views/vault_sharing_view.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "platform/async/spawn.h"
#include "sharing/views/sharing_widgets.h"
#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"
#include "vault_ui/date_texts.h"

namespace brimlode::sharing::views {

namespace {

void addClass(Gtk::Widget& widget, const char* styleClass) {
  widget.get_style_context()->add_class(styleClass);
}

}  // namespace

VaultSharingPanel::VaultSharingPanel(VaultSharingActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), actions_(std::move(actions)) {
  addClass(*this, "page");
  shell::views::packScrollingPage(*this, *wrappedText("Vault-Sharing", shell::style::kPageTitle),
                                  body_);
}

void VaultSharingPanel::render(const VaultSharingView& view) {
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  switch (view.main) {
    case VaultSharingView::Main::loading:
      body_.pack_start(*loadingSpinner(), Gtk::PACK_SHRINK);
      break;
    case VaultSharingView::Main::error:
      body_.pack_start(*errorView(view), Gtk::PACK_SHRINK);
      break;
    case VaultSharingView::Main::content:
      body_.pack_start(*content(view), Gtk::PACK_SHRINK);
      break;
  }
  body_.show_all();
}

Gtk::Widget* VaultSharingPanel::errorView(const VaultSharingView& view) {
  return retryView("dialog-warning-symbolic", view.errorText, [this] { actions_.retry(); });
}

Gtk::Widget* VaultSharingPanel::content(const VaultSharingView& view) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  if (!view.incoming.empty()) {
    column->pack_start(*sectionHeading("Offene Einladungen"));
    for (const SharingIncomingRow& incoming : view.incoming) {
      Gtk::Box* card = cardRow(incoming.title, incoming.subtitle);
      card->pack_start(
          *iconButton("window-close-symbolic", "Einladung ablehnen",
                      [this, invitation = incoming.invitation] { actions_.reject(invitation); }),
          Gtk::PACK_SHRINK);
      column->pack_start(*card);
    }
  }
  column->pack_start(*sectionHeading("Einladung empfangen"));
  column->pack_start(*Gtk::make_managed<Gtk::Separator>());
  column->pack_start(*sectionHeading(view.vaultHeading));
  if (!view.shared) {
    auto* convert = Gtk::make_managed<Gtk::Button>();
    convert->set_relief(Gtk::RELIEF_NONE);
    convert->add(*cardRow("Tresor teilen", "Diesen Tresor in einen geteilten Tresor umwandeln"));
    convert->signal_clicked().connect([this] { actions_.convert(); });
    column->pack_start(*convert);
    return column;
  }
  column->pack_start(*cardRow("Geteilter Tresor", view.roleLine));
  if (!view.ownerControls) return column;
  if (view.membersHeading) {
    column->pack_start(*sectionHeading(*view.membersHeading));
    for (const SharingMemberRow& member : view.members) {
      Gtk::Box* card = cardRow(member.email, member.role);
      if (member.removable) {
        card->pack_start(*iconButton("user-trash-symbolic", "Mitglied entfernen",
                                     [this, data = member.member] { actions_.removeMember(data); }),
                         Gtk::PACK_SHRINK);
      }
      column->pack_start(*card);
    }
  }
  if (view.pendingHeading) {
    column->pack_start(*sectionHeading(*view.pendingHeading));
    for (const SharingPendingRow& pending : view.pending) {
      Gtk::Box* card = cardRow(pending.email,
                               "Läuft ab: " + vault_ui::formatDateDayMonthYear(pending.expiresAt));
      card->pack_start(*iconButton("edit-undo-symbolic", "Einladung zurückziehen",
                                   [this, data = pending.invitation] { actions_.revoke(data); }),
                       Gtk::PACK_SHRINK);
      column->pack_start(*card);
    }
  }
  return column;
}

VaultSharingPage::VaultSharingPage(shell::ScreenContext context, core::VaultService& vaults,
                                   cloud::SyncService& sync, platform::Preferences& preferences,
                                   const platform::Clock& clock, platform::Timers& timers,
                                   std::optional<std::string> code)
    : rotation_(vaults, sync.cloudApiClient(), preferences),
      review_(preferences, clock, reviewDialog_),
      controller_(std::make_unique<VaultSharingScreen>(
          std::move(context), InvitationFlowServices{vaults, sync, rotation_, review_, timers},
          clock, std::move(code))) {
  VaultSharingScreen& screen = *controller_;
  panel_ = Gtk::make_managed<VaultSharingPanel>(VaultSharingActions{
      .retry = [&screen] { platform::spawn(screen.loadData()); },
      .convert = [&screen] { platform::spawn(screen.convertToShared()); },
      .reject =
          [&screen](const nlohmann::json& data) { platform::spawn(screen.rejectInvitation(data)); },
      .removeMember =
          [&screen](const nlohmann::json& data) { platform::spawn(screen.removeMember(data)); },
      .revoke =
          [&screen](const nlohmann::json& data) {
            platform::spawn(screen.revokeInvitation(data));
          }});
  watching_ = screen.state().addListener([this] { panel_->render(controller_->view()); });
  panel_->render(screen.view());
  panel_->show_all();
  platform::spawn(screen.loadData());
}

void VaultSharingPage::dispose() { watching_ = {}; }

}  // namespace brimlode::sharing::views
