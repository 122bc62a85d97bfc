// The vault sharing page: an owner's shared vault with an incoming invitation, members and a
// pending invitation; a personal vault; the error view of another sync provider.
#include "sharing/views/vault_sharing_view.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views::gallery {
namespace {

using nlohmann::json;
using sharing::VaultSharingView;

// Every action is an empty lambda, so a click in a scene has no effect; the picture depends on
// `model` alone. `focused` is the label of a button, or null for a scene that names no button.
GalleryScene sharingScene(const VaultSharingView& model, const char* focused) {
  auto* panel = Gtk::make_managed<sharing::views::VaultSharingPanel>(
      sharing::views::VaultSharingActions{.retry = [] {},
                                          .convert = [] {},
                                          .reject = [](const json&) {},
                                          .accept = [](const json&) {},
                                          .invite = [] {},
                                          .removeMember = [](const json&) {},
                                          .revoke = [](const json&) {}});
  panel->render(model);
  // The lookup has to follow render(), which fills the panel from the model: before that there is
  // no button to find.
  return {panel, focused ? testing::buttonLabelled(*panel, focused) : nullptr, nullptr};
}

// The counts in the headings are plain text and not taken from the lists: "Mitglieder (2)" stands
// for the two members below, "(1)" for the one pending invitation. Whoever adds a row must change
// the heading too.
VaultSharingView ownerView() {
  VaultSharingView view{.main = VaultSharingView::Main::content,
                        .vaultHeading = "Aktueller Tresor: Familie",
                        .shared = true,
                        .roleLine = "Rolle: Besitzer",
                        .ownerControls = true,
                        .membersHeading = "Mitglieder (2)",
                        .pendingHeading = "Ausstehende Einladungen (1)"};
  view.incoming = {{.invitation = json::object(),
                    .title = "Team Buchhaltung",
                    .subtitle = "Von chefin@beispiel.de • Rolle: Bearbeiter"}};
  // One row of each form: the owner's without a remove button, the editor's with one.
  view.members = {{.member = json::object(),
                   .email = "anna@beispiel.de",
                   .role = "Besitzer",
                   .removable = false},
                  {.member = json::object(),
                   .email = "bernd@beispiel.de",
                   .role = "Bearbeiter",
                   .removable = true}};
  view.pending = {{.invitation = json::object(),
                   .email = "carla@beispiel.de",
                   .expiresAt = "2027-01-05T10:00:00Z"}};
  return view;
}

// A namespace-scope object registers its scene from its constructor, before main() runs; the
// lambda builds the panel later, when the scene is asked for.
const GalleryRegistration sharingOwner{{"vault-sharing-owner", 480, 900, [](Gtk::Window&) {
                                          return sharingScene(ownerView(), nullptr);
                                        }}};
const GalleryRegistration sharingPersonal{
    {"vault-sharing-personal", 480, 600, [](Gtk::Window&) {
       // Fields left out keep their defaults, so the member, pending and incoming lists are empty
       // here.
       return sharingScene(
           {.main = VaultSharingView::Main::content, .vaultHeading = "Aktueller Tresor: Standard"},
           nullptr);
     }}};
const GalleryRegistration sharingError{
    {"vault-sharing-error", 480, 600, [](Gtk::Window&) {
       // The label to focus is a text of the panel, not of this model, and has to match it to the
       // letter.
       return sharingScene({.main = VaultSharingView::Main::error,
                            .errorText = "Vault-Sharing ist mit Pellix Cloud möglich.\nVerbinde "
                                         "dich unter Einstellungen > Sync mit Pellix Cloud."},
                           "Erneut versuchen");
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
