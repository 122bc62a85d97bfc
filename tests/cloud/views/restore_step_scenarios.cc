// The setup wizard's restore step: the provider cards, a browser sign-in under way, the form of a
// connected drive, the restore running, and a failed restore.
#include <gtkmm/box.h>

#include <memory>
#include <optional>

#include "cloud/restore_and_unlock_flow.h"
#include "cloud/views/restore_step_view.h"
#include "shell/route_table.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/confirmation_dialog_view.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::cloud::views::gallery {
namespace {

using core::SyncProvider;
using shell::views::gallery::GalleryRegistration;
using shell::views::gallery::GalleryScene;

// The lambda runs during static initialisation, which puts the step's styles in place without any
// scene asking for them. The constant exists only for that effect, and nothing reads it.
[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(restoreStepCss);
  return true;
}();

// Local stands for "nothing connected": no tile carries that provider, so none is marked and the
// password form stays hidden. With dropbox, for example, exactly one tile is marked and the form
// appears.
RestoreStepModel model(SyncProvider connected) {
  RestoreStepModel model;
  for (const auto& [provider, name] : {std::pair{SyncProvider::dropbox, "Dropbox"},
                                       std::pair{SyncProvider::gdrive, "Google Drive"},
                                       std::pair{SyncProvider::onedrive, "OneDrive"},
                                       std::pair{SyncProvider::pellix, "Pellix Cloud"}}) {
    model.tiles.push_back({.provider = provider, .name = name, .connected = provider == connected});
  }
  model.showsPasswordForm = connected != SyncProvider::local;
  return model;
}

// The panel in the wizard's column.
Gtk::Widget* restorePanel(const RestoreStepModel& shown) {
  auto* body = Gtk::make_managed<shell::views::CenteredPageBody>(440);
  // The actions do nothing, so the picture depends on the model alone and a press cannot start a
  // sign-in or a restore.
  auto* panel =
      Gtk::make_managed<RestoreStepPanel>(RestoreStepActions{.tapProvider = [](SyncProvider) {},
                                                             .restore = [] {},
                                                             .back = [] {},
                                                             .toggleObscured = [] {}});
  panel->set_margin_start(24);
  panel->set_margin_end(24);
  panel->render(shown);
  body->add(*panel);
  body->get_style_context()->add_class("page");
  body->show_all();
  return body;
}

// `prepare` picks the focus.
template <typename Prepare>
GalleryRegistration restoreScene(const char* name, int height, RestoreStepModel shown,
                                 Prepare prepare) {
  // Model and focus function are captured by value because the registration's lambda runs long
  // after restoreScene has returned.
  return GalleryRegistration{{name, 480, height, [shown, prepare](Gtk::Window&) {
                                Gtk::Widget* body = restorePanel(shown);
                                // Relies on restorePanel putting the panel directly into the body
                                // as its child; a container added between them would make this
                                // cast yield null.
                                auto* panel = dynamic_cast<RestoreStepPanel*>(
                                    static_cast<Gtk::Bin*>(body)->get_child());
                                // `prepare` runs on the rendered panel, so it can type into the
                                // form as well as choose the widget to focus.
                                return GalleryScene{body, prepare(*panel), nullptr};
                              }}};
}

const GalleryRegistration cards =
    restoreScene("setup-restore-providers", 560, model(SyncProvider::local),
                 [](RestoreStepPanel& panel) -> Gtk::Widget* {
                   return &panel.providerCard(SyncProvider::dropbox);
                 });

// The immediately called lambda lets the model be adjusted before the constant is built. The
// provider stays local because a sign-in still open in the browser has not connected anything yet.
const GalleryRegistration waiting = [] {
  RestoreStepModel shown = model(SyncProvider::local);
  shown.waitsForBrowser = true;
  return restoreScene("setup-restore-waiting", 600, shown,
                      [](RestoreStepPanel& panel) -> Gtk::Widget* {
                        return &panel.providerCard(SyncProvider::gdrive);
                      });
}();

const GalleryRegistration connected =
    restoreScene("setup-restore-connected", 760, model(SyncProvider::dropbox),
                 [](RestoreStepPanel& panel) -> Gtk::Widget* {
                   // Typed into the entry itself, since the text is set on the finished panel and
                   // not through the model.
                   panel.passwordField().entry().set_text("Sommer-Regen-2024!");
                   return &panel.passwordField().entry();
                 });

// Starts from a connected drive because the restore runs from the password form, which the model
// shows only then.
const GalleryRegistration restoring = [] {
  RestoreStepModel shown = model(SyncProvider::onedrive);
  shown.isRestoring = true;
  return restoreScene("setup-restore-downloading", 760, shown,
                      [](RestoreStepPanel& panel) -> Gtk::Widget* {
                        panel.passwordField().entry().set_text("Sommer-Regen-2024!");
                        // While the restore runs, no widget is given the focus.
                        return nullptr;
                      });
}();

const GalleryRegistration failed = [] {
  RestoreStepModel shown = model(SyncProvider::pellix);
  // The error comes on top of a connected provider, so the form stays visible with it and the
  // restore button can take the focus for another try.
  shown.restoreError = "Kein Tresor in der Cloud gefunden.";
  return restoreScene(
      "setup-restore-error", 820, shown,
      [](RestoreStepPanel& panel) -> Gtk::Widget* { return &panel.restoreButton(); });
}();

// The question after two vaults came back, on the window's dialog layer over the step.
struct QuestionStage {
  explicit QuestionStage(Gtk::Window& window) : shell(window, routes, clock, nullptr) {
    // The page is pushed before the dialog, so that the question lies over the step. Both tasks
    // are emplaced here because the shell has to exist before anything can be pushed.
    page.emplace(shell.navigator().push(shell::RouteKind::page, {}, [](shell::ScreenContext&) {
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "RestoreStep", [] { return restorePanel(model(SyncProvider::dropbox)); });
    }));
    dialog.emplace(
        shell.navigator().push(shell::RouteKind::dialog, {}, [](shell::ScreenContext& context) {
          // The 2 is the number of restored vaults that the question's text is made for.
          shell::ConfirmationDialog question{kRestoreBiometricTitle, restoreBiometricText(2),
                                             "Nein", "Ja"};
          return std::make_unique<shell::views::PlainWidgetScreen>("ConfirmationDialog", [&] {
            return shell::views::buildConfirmationDialog(context, question);
          });
        }));
  }
  // The shell is built from the clock and the routes, so they stand before it. The two tasks stand
  // after it and are therefore destroyed first.
  brimlode::testing::VirtualClock clock;
  shell::RouteTable routes;
  shell::views::WindowShell shell;
  std::optional<platform::Task<shell::Navigator::Result>> page;
  std::optional<platform::Task<shell::Navigator::Result>> dialog;
};

const GalleryRegistration question{
    {"setup-restore-biometric-question", 480, 720, [](Gtk::Window& window) {
       // There is neither a root widget nor a focus to return: the stage fills the window through
       // its shell, and the scene only has to keep it alive.
       return GalleryScene{nullptr, nullptr, std::make_shared<QuestionStage>(window)};
     }}};

}  // namespace
}  // namespace brimlode::cloud::views::gallery
