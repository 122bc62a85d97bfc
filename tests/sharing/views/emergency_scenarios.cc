// The emergency pages: the contacts page in its states with its dialogs, the invitations page and
// the tab "Notfall" of "Passwort vergessen?".
#include <memory>
#include <optional>
#include <vector>

#include "sharing/views/emergency_contacts_view.h"
#include "sharing/views/emergency_dialogs.h"
#include "sharing/views/emergency_invitations_view.h"
#include "sharing/views/recovery_status_view.h"
#include "shell/views/confirmation_dialog_view.h"
#include "shell/views/password_prompt_dialog.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

using nlohmann::json;
using sharing::EmergencyContactsView;
using sharing::views::RecoveryStatusModel;

// A window with its shell and one page made by `page`; dialogs open above it.
struct EmergencyStage {
  // The page is pushed in the body, when all fields exist, pages among them. Draining the main
  // context lets the page be built and shown before the constructor returns.
  EmergencyStage(Gtk::Window& window, std::function<Gtk::Widget*()> page)
      : shell(window, routes, clock, nullptr) {
    // The task of a push is kept as long as the stage lives. Nobody waits for its result, since
    // the pages of a scene stay open.
    pages.push_back(shell.navigator().push(RouteKind::page, {}, [page](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>("EmergencyPage", page);
    }));
    brimlode::testing::drainMainContext();
  }
  // Copies its arguments into the constructor of Dialog, after the screen context. The pointer it
  // returns does not own the dialog, which the navigator holds, so it is valid only while the
  // dialog is open.
  template <typename Dialog, typename... Arguments>
  Dialog* open(Arguments... arguments) {
    Dialog* shown = nullptr;
    // Captures the local variables by reference, so the dialog has to be built before this method
    // returns; the drain below gives it the time for that.
    pages.push_back(shell.navigator().push(RouteKind::dialog, {}, [&](ScreenContext& context) {
      auto dialog = std::make_unique<Dialog>(context, arguments...);
      shown = dialog.get();
      return dialog;
    }));
    brimlode::testing::drainMainContext();
    return shown;
  }
  // For dialogs that come from a builder function instead of a class of their own, so open cannot
  // make them. The description is copied into the maker and does not depend on the caller's
  // argument.
  void confirm(ConfirmationDialog dialog) {
    pages.push_back(shell.navigator().push(RouteKind::dialog, {}, [dialog](ScreenContext& context) {
      return std::make_unique<PlainWidgetScreen>(
          "ConfirmationDialog", [&] { return buildConfirmationDialog(context, dialog); });
    }));
    brimlode::testing::drainMainContext();
  }

  // The order of the fields matters: the shell is built with the routes and the clock, so both
  // come before it. pages stands last and is therefore destroyed first, while the shell is still
  // there.
  brimlode::testing::VirtualClock clock;
  RouteTable routes;
  WindowShell shell;
  std::vector<platform::Task<Navigator::Result>> pages;
};

// Renders the real panel with actions that do nothing, so a scene may press any button without
// reaching a service. The widget is managed: the container it is put into owns it.
Gtk::Widget* contactsPanel(const EmergencyContactsView& view) {
  auto* panel = Gtk::make_managed<sharing::views::EmergencyContactsPanel>(
      sharing::views::EmergencyContactsActions{
          .setUp = [] {}, .editWaitHours = [] {}, .remove = [](const json&) {}, .add = [] {}});
  panel->render(view);
  panel->show_all();
  return panel;
}

// Sample data with one card for each look: an accepted contact, a revoked one, and one whose
// address and threshold are missing and appear as question marks. The 3 in the heading is plain
// text, so keep it in step with the number of cards.
EmergencyContactsView contactsView() {
  EmergencyContactsView view{.main = EmergencyContactsView::Main::content,
                             .waitLine = "72 Stunden (24-168)",
                             .heading = "Meine Notfall-Kontakte (3/5)",
                             .addButton = true};
  view.cards = {{.email = "bernd.beispiel@example.de", .line = "Status: accepted - Threshold 2/3"},
                {.email = "carla@example.de", .line = "Status: revoked - Threshold 2/3"},
                {.email = "?", .line = "Status: unknown - Threshold ?/?"}};
  return view;
}

GalleryScene contactsScene(Gtk::Window& window, EmergencyContactsView view) {
  // The scene returns no widget of its own, as the shell has already filled the window. The stage
  // travels along in the result; without that, the shell, the clock and the open pages would end
  // with this function.
  auto stage = std::make_shared<EmergencyStage>(window, [view] { return contactsPanel(view); });
  return {nullptr, nullptr, stage};
}

// The contacts page with a dialog above it, made by `open`.
template <typename Open>
GalleryScene contactsDialogScene(Gtk::Window& window, Open open) {
  auto stage =
      std::make_shared<EmergencyStage>(window, [] { return contactsPanel(contactsView()); });
  // Runs once the contacts page is in place, so the dialog lies above it. It returns the widget
  // that is to have the focus, or null if the scene names none.
  Gtk::Widget* focus = open(*stage);
  return {nullptr, focus, stage};
}

Gtk::Widget* invitationsPanel(const sharing::views::EmergencyInvitationsModel& model) {
  auto* panel = Gtk::make_managed<sharing::views::EmergencyInvitationsPanel>([] {});
  panel->render(model);
  panel->show_all();
  return panel;
}

// Needs no shell: the panel itself is returned for the window, and nothing has to be kept alive
// beside it. The button for the focus is found by its label, so that label has to match the text
// the panel shows.
GalleryScene invitationsScene(Gtk::Window&, sharing::views::EmergencyInvitationsModel model,
                              const char* focused = nullptr) {
  Gtk::Widget* panel = invitationsPanel(model);
  return {panel, focused ? testing::buttonLabelled(*panel, focused) : nullptr, nullptr};
}

GalleryScene recoveryScene(Gtk::Window&, const RecoveryStatusModel& model) {
  auto* panel = Gtk::make_managed<sharing::views::RecoveryStatusPanel>([] {});
  panel->render(model);
  panel->show_all();
  // Looked up after the rendering and in each of the recovery scenes, whatever state the model is
  // in.
  return {panel, testing::buttonLabelled(*panel, "Recovery starten"), nullptr};
}

// This object and those below are built during static initialisation, when no window exists yet.
// They therefore hold only a function that makes the widgets once the gallery passes a window. To
// add a scene, add one more such object with its own name.
const GalleryRegistration contactsSetUp{
    {"emergency-contacts-setup", 480, 600, [](Gtk::Window& window) {
       // Only the state is set. All other fields keep their defaults, so the picture shows what
       // the panel does without any contact data.
       return contactsScene(window, {.main = EmergencyContactsView::Main::setup});
     }}};
const GalleryRegistration contactsSignedOut{
    {"emergency-contacts-signed-out", 480, 600, [](Gtk::Window& window) {
       // Unlike the setup state, the error state needs a text as well, which the panel shows in
       // place of the contacts.
       return contactsScene(window, {.main = EmergencyContactsView::Main::error,
                                     .errorText = "Bitte zuerst bei Pellix-Cloud anmelden."});
     }}};
// Leaves the state at its default and relies on that being the loading one; a new default in the
// view would change this picture. The add button is switched on, so it is there while loading.
const GalleryRegistration contactsLoading{
    {"emergency-contacts-loading", 480, 600,
     [](Gtk::Window& window) { return contactsScene(window, {.addButton = true}); }}};
const GalleryRegistration contactsList{{"emergency-contacts", 480, 720, [](Gtk::Window& window) {
                                          return contactsScene(window, contactsView());
                                        }}};

const GalleryRegistration waitHours{
    {"emergency-wait-hours-dialog", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // open deduces the constructor's argument from what it is given, so the hours are passed
         // as the 64-bit type at once instead of as a plain int.
         auto* dialog = stage.open<sharing::views::WaitHoursDialog>(int64_t{72});
         // "abc" is no number of hours, so saving must be refused. The dialog has to stay open
         // after the click, because its field is still returned for the focus.
         dialog->field().set_text("abc");
         dialog->saveButton().clicked();
         return &dialog->field();
       });
     }}};
const GalleryRegistration addContact{
    {"emergency-add-contact-dialog", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // The threshold and the count are passed as text. Wrapped in std::string they are copied
         // into the call instead of being deduced as pointers to characters.
         auto* dialog = stage.open<sharing::views::AddEmergencyContactDialog>(std::string("2"),
                                                                              std::string("3"));
         // Only the address is filled in and nothing is sent, so the picture shows the dialog just
         // before it would be confirmed.
         dialog->emailField().set_text("bernd.beispiel@example.de");
         return &dialog->emailField();
       });
     }}};
const GalleryRegistration masterPassword{
    {"emergency-master-password", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // Pushed by hand, because the password prompt is made by a builder function, which open
         // cannot construct and confirm does not know. The task still goes into pages, and the
         // drain below is needed here just as in those two.
         stage.pages.push_back(
             stage.shell.navigator().push(RouteKind::dialog, {}, [](ScreenContext& context) {
               return std::make_unique<PlainWidgetScreen>("MasterPasswordPromptDialog", [&] {
                 // The shared value is where the prompt leaves the password. Nothing in the scene
                 // reads it, so a fresh empty one is enough.
                 return buildPasswordPromptDialog(
                     context, std::make_shared<std::optional<platform::SecretBytes>>(),
                     {.title = "Master-Passwort bestätigen", .text = "", .confirmLabel = "OK"});
               });
             }));
         brimlode::testing::drainMainContext();
         return nullptr;
       });
     }}};
const GalleryRegistration removeContact{
    {"emergency-remove-contact", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // Marked destructive, as the removal takes effect at once according to its own text.
         stage.confirm({.title = "Kontakt entfernen?",
                        .text = "Der Kontakt verliert seinen Share sofort.",
                        .cancelLabel = "Abbrechen",
                        .confirmLabel = "Entfernen",
                        .destructive = true});
         return nullptr;
       });
     }}};
const GalleryRegistration damagedKey{
    {"emergency-damaged-key", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // The longest dialog text of these scenes, with a blank line between its two paragraphs,
         // so it also shows how the dialog wraps and grows in the narrow window.
         stage.confirm(
             {.title = "Notfall-Schlüssel beschädigt",
              .text = "Die lokal gespeicherte Notfall-Schlüsseldatei ist beschädigt. Bitte den "
                      "Notfall-Schlüssel zurücksetzen und Kontakte neu einladen.\n\nWenn du "
                      "fortfährst, werden deine bestehenden Notfall-Kontakte kryptographisch "
                      "unbrauchbar. Du musst sie nach dem Reset neu einladen.",
              .cancelLabel = "Abbrechen",
              .confirmLabel = "Schlüssel zurücksetzen",
              .destructive = true});
         return nullptr;
       });
     }}};
const GalleryRegistration wrongPassword{
    {"emergency-wrong-password", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // A message rather than a choice: destructive keeps its default, in contrast to the two
         // confirmations before it.
         stage.confirm({.title = "Master-Passwort falsch",
                        .text = "Gespeicherter Emergency-Key lässt sich nicht entsperren. Bitte "
                                "Master-Passwort prüfen.",
                        .cancelLabel = "",
                        .confirmLabel = "OK"});
         return nullptr;
       });
     }}};
const GalleryRegistration failedAction{
    {"emergency-error-bar", 480, 720, [](Gtk::Window& window) {
       return contactsDialogScene(window, [](EmergencyStage& stage) -> Gtk::Widget* {
         // The bar belongs to the shell, not to a page, so the scene needs the stage although it
         // opens no dialog. The contacts page stays visible beneath it.
         stage.shell.snacks().show("Keine Verbindung zum Server. Bitte Internet prüfen.",
                                   core::SnackType::error);
         return nullptr;
       });
     }}};

// loading is set to false by hand in all four invitation scenes, so that the finished state is
// shown. Here nothing else is given, which leaves the list empty.
const GalleryRegistration invitationsEmpty{
    {"emergency-invitations-empty", 480, 600,
     [](Gtk::Window& window) { return invitationsScene(window, {.loading = false}); }}};
const GalleryRegistration invitationsList{
    {"emergency-invitations", 480, 600, [](Gtk::Window& window) {
       // The second owner stands for an invitation without a known address, which appears as a
       // question mark.
       return invitationsScene(window, {.loading = false, .owners = {"carla@example.de", "?"}});
     }}};
const GalleryRegistration invitationsOffline{
    {"emergency-invitations-offline", 480, 600, [](Gtk::Window& window) {
       // Sets the offline flag in addition to the text and puts the focus on the button for
       // another try, which is found by the label given last.
       return invitationsScene(window,
                               {.loading = false,
                                .offline = true,
                                .error = "Keine Verbindung zum Server. Bitte Internet prüfen."},
                               "Erneut versuchen");
     }}};
const GalleryRegistration invitationsError{
    {"emergency-invitations-error", 480, 600, [](Gtk::Window& window) {
       // The same kind of text without the offline flag: the server did answer, so no button is
       // named for the focus.
       return invitationsScene(
           window, {.loading = false, .error = "Ungültige Server-Antwort (Status 404)."});
     }}};

const GalleryRegistration recoveryIntro{
    {"emergency-recovery-intro", 480, 600, [](Gtk::Window& window) {
       // Takes the notice from the screen's own constant, so the picture follows when the wording
       // changes there.
       return recoveryScene(
           window, {.notice = std::string(sharing::RecoveryStatusScreen::kSecondDeviceNotice)});
     }}};
const GalleryRegistration recoveryPending{
    {"emergency-recovery-pending", 480, 600, [](Gtk::Window& window) {
       // The fullest state: a running request with its waiting time and its end, together with the
       // notice about failing polls. The end is a fixed text, not counted from the current time,
       // so the input is the same in every run.
       return recoveryScene(
           window, {.status = "pending",
                    .notice = std::string(sharing::RecoveryStatusScreen::kPollFailingNotice),
                    .waitHours = 48,
                    .expiresAt = "2027-01-05T00:00:00Z"});
     }}};
// Only the status is given, here and in the next scene, so neither shows a notice, a waiting time
// or an end from the model.
const GalleryRegistration recoveryApproved{
    {"emergency-recovery-approved", 480, 600,
     [](Gtk::Window& window) { return recoveryScene(window, {.status = "approved"}); }}};
const GalleryRegistration recoveryExpired{
    {"emergency-recovery-expired", 480, 600,
     [](Gtk::Window& window) { return recoveryScene(window, {.status = "expired"}); }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
