/*
 * Shows the vault sharing page and connects it to its controller. The panel rebuilds its body from
 * the controller's view on each state change, and its buttons call back through a set of actions
 * that spawn controller steps. The controller asks for dialogs through hooks, which the page fills
 * in before it loads any data. Controller and helpers live in one shared object: running steps
 * hold it strongly, so it can outlive the page, while the hooks stored inside it hold it weakly,
 * since a strong hold there would be a cycle that never frees it.
 */
#include "sharing/views/vault_sharing_view.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "platform/async/spawn.h"
#include "sharing/gst_qr_scanner.h"
#include "sharing/share_launcher.h"
#include "sharing/views/accept_invitation_dialog_view.h"
#include "sharing/views/invitation_qr_scan_view.h"
#include "sharing/views/invite_code_dialog_view.h"
#include "sharing/views/invite_person_dialog_view.h"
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
  // The title is packed beside body_, not into it, so that clearing body_ on a render leaves the
  // title in place.
  shell::views::packScrollingPage(*this, *wrappedText("Vault-Sharing", shell::style::kPageTitle),
                                  body_);
}

void VaultSharingPanel::render(const VaultSharingView& view) {
  // get_children returns a list of its own, so removing widgets while walking it is fine. The
  // removed widgets are managed and go with their signal handlers.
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
  // The widgets made for this render start hidden and have to be shown.
  body_.show_all();
}

Gtk::Widget* VaultSharingPanel::errorView(const VaultSharingView& view) {
  return retryView("dialog-warning-symbolic", view.errorText, [this] { actions_.retry(); });
}

// Builds the page from top to bottom and returns early where the rest does not apply: a vault that
// is not shared ends with the offer to convert it, and a member without owner controls sees no
// more than the role line. Incoming invitations come before both checks, because they do not
// depend on the current vault.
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
      auto* accept = Gtk::make_managed<Gtk::Button>("Annehmen");
      accept->get_style_context()->add_class("suggested-action");
      accept->set_valign(Gtk::ALIGN_CENTER);
      accept->signal_clicked().connect(
          [this, invitation = incoming.invitation] { actions_.accept(invitation); });
      card->pack_start(*accept, Gtk::PACK_SHRINK);
      column->pack_start(*card);
    }
  }
  column->pack_start(*sectionHeading("Einladung empfangen"));
  column->pack_start(*Gtk::make_managed<Gtk::Separator>());
  column->pack_start(*sectionHeading(view.vaultHeading));
  if (!view.shared) {
    column->pack_start(*rowButton("Tresor teilen",
                                  "Diesen Tresor in einen geteilten Tresor umwandeln",
                                  [this] { actions_.convert(); }));
    return column;
  }
  column->pack_start(*cardRow("Geteilter Tresor", view.roleLine));
  if (!view.ownerControls) return column;
  column->pack_start(
      *rowButton("Person einladen", "Einladungscode generieren", [this] { actions_.invite(); }));
  // The heading decides whether the section appears, not the list: a heading with no members still
  // shows, and members without a heading do not.
  if (view.membersHeading) {
    column->pack_start(*sectionHeading(*view.membersHeading));
    for (const SharingMemberRow& member : view.members) {
      Gtk::Box* card = cardRow(member.email, member.role);
      // Members that cannot be removed get the same row without the button.
      if (member.removable) {
        card->pack_start(*iconButton("user-trash-symbolic", "Mitglied entfernen",
                                     [this, data = member.member] { actions_.removeMember(data); }),
                         Gtk::PACK_SHRINK);
      }
      column->pack_start(*card);
    }
  }
  // As with the members, the section hangs on its heading.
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

namespace {

using Parts = std::shared_ptr<VaultSharingParts>;

// Keeps the parts alive while a step runs. A coroutine's by-value parameters are stored in its
// frame, so the unnamed pointer counts as an owner until the frame is destroyed, even if the page
// has gone in the meantime.
platform::Task<void> holding(Parts, platform::Task<void> step) { co_await step; }

// The same for a step with a result, which is passed on to the awaiting caller.
platform::Task<bool> holding(Parts, platform::Task<bool> step) {
  const bool result = co_await step;
  co_return result;
}

}  // namespace

// The members are built in the order of their declaration, and that order matters: the review
// prompt takes the review dialog, and the screen takes the rotation and the prompt. Destruction
// runs backwards, so the screen goes before what it refers to.
VaultSharingParts::VaultSharingParts(shell::ScreenContext context, core::VaultService& vaults,
                                     cloud::SyncService& sync, platform::Preferences& preferences,
                                     const platform::Clock& clock, platform::Timers& timers,
                                     std::optional<std::string> code)
    : rotation(vaults, sync.cloudApiClient(), preferences),
      review(preferences, clock, reviewDialog),
      screen(std::move(context), InvitationFlowServices{vaults, sync, rotation, review, timers},
             clock, std::move(code)) {}

VaultSharingPage::VaultSharingPage(shell::ScreenContext context, core::VaultService& vaults,
                                   cloud::SyncService& sync, platform::Preferences& preferences,
                                   const platform::Clock& clock, platform::Timers& timers,
                                   core::SecureClipboard& clipboard,
                                   std::optional<std::string> code)
    : parts_(std::make_shared<VaultSharingParts>(context, vaults, sync, preferences, clock, timers,
                                                 std::move(code))) {
  // The context was copied into the parts, not moved, so it can still be used here. The hooks have
  // to be set before a button or the first load can reach them.
  connectDialogs(context, clipboard);
  // The actions may own the parts, because they belong to the panel and the parts do not own the
  // panel.
  const Parts parts = parts_;
  panel_ = Gtk::make_managed<VaultSharingPanel>(VaultSharingActions{
      .retry = [parts] { platform::spawn(holding(parts, parts->screen.loadData())); },
      .convert = [parts] { platform::spawn(holding(parts, parts->screen.convertToShared())); },
      .reject =
          [parts](const nlohmann::json& data) {
            platform::spawn(holding(parts, parts->screen.rejectInvitation(data)));
          },
      .accept =
          [parts](const nlohmann::json& data) {
            // Accepting starts no step here. It opens the dialog without a code, and the step
            // follows when the dialog calls back with the typed code and the password.
            parts->screen.openAcceptDialog(data, std::nullopt);
          },
      .invite = [parts] { platform::spawn(holding(parts, parts->screen.openInvitePerson())); },
      .removeMember =
          [parts](const nlohmann::json& data) {
            platform::spawn(holding(parts, parts->screen.removeMember(data)));
          },
      .revoke =
          [parts](const nlohmann::json& data) {
            platform::spawn(holding(parts, parts->screen.revokeInvitation(data)));
          }});
  // This listener uses the page itself, so it must not outlast it; dispose ends it.
  watching_ = parts_->screen.state().addListener([this] { panel_->render(parts_->screen.view()); });
  // Drawn once by hand, so that the panel has content before the first state change.
  panel_->render(parts_->screen.view());
  panel_->show_all();
  // Loading comes last, when the hooks, the panel and the listener are in place for whatever it
  // reports.
  platform::spawn(holding(parts_, parts_->screen.loadData()));
}

// Fills the hooks through which the controller opens dialogs, so that the controller itself needs
// no widgets. The navigator and the clipboard are kept as a plain pointer and reference, and both
// have to outlive the hooks.
void VaultSharingPage::connectDialogs(shell::ScreenContext& context,
                                      core::SecureClipboard& clipboard) {
  VaultSharingScreen& screen = parts_->screen;
  shell::Navigator* navigator = context.navigator();
  // The screen's hooks hold the parts only weakly: the parts own them.
  const std::weak_ptr<VaultSharingParts> weak = parts_;
  screen.openAcceptDialog = [weak, navigator](const nlohmann::json& invitation,
                                              std::optional<std::string> code) {
    // If the parts are gone there is no controller left to accept for, so no dialog opens.
    const Parts parts = weak.lock();
    if (!parts) return;
    AcceptInvitationDialog::ScanStep scan;
    // Without a camera the scan step stays empty and is passed to the dialog like that. With one,
    // the camera is made by the scan and not when the dialog opens.
    if (cameraAvailable()) {
      scan = [navigator] { return scanInvitationQrCode(navigator, [] { return makeCamera(); }); };
    }
    openAcceptInvitationDialog(
        navigator, invitation, std::move(code), parts->screen.apiHost(),
        [parts](nlohmann::json chosen, std::string typed, platform::SecretBytes password) {
          // This callback goes to the dialog and is not stored in the screen, so it may hold the
          // parts strongly. They stay alive while the dialog keeps it, and the step it returns
          // holds them in turn.
          return holding(parts, parts->screen.acceptInvitation(std::move(chosen), std::move(typed),
                                                               std::move(password)));
        },
        std::move(scan));
  };
  screen.detach = [weak](platform::Task<void> step) {
    // Steps that the controller detaches hold the parts in the same way as those started by the
    // buttons.
    if (const Parts parts = weak.lock()) {
      platform::spawn(holding(parts, std::move(step)));
    } else {
      platform::spawn(std::move(step));
    }
  };
  screen.askInviteRecipient = [navigator](std::string knownSender) {
    return askInviteRecipient(navigator, std::move(knownSender));
  };
  // One launcher is shared by all the invite code dialogs of this page, and the hook keeps it
  // alive between them.
  auto launcher = std::make_shared<MailShareLauncher>();
  // The hook is stored in the screen it refers to, so the plain reference needs no weak pointer.
  screen.showInviteCode = [&screen, navigator, &clipboard, launcher](std::string code,
                                                                     std::string recipient) {
    showInviteCodeDialog(navigator, std::move(code), std::move(recipient), screen.apiHost(),
                         clipboard, launcher);
  };
}

// The parts may live on in a running step and still change the state. Ending the subscription
// keeps such a change from rendering into a panel that is gone.
void VaultSharingPage::dispose() { watching_ = {}; }

}  // namespace brimlode::sharing::views
