// The setup wizard's restore step: the provider cards, a browser sign-in under way, the form of a
// connected drive, the restore running, and a failed restore.
#include <gtkmm/box.h>

#include "cloud/views/restore_step_view.h"
#include "shell/views/centered_page_body.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::cloud::views::gallery {
namespace {

using core::SyncProvider;
using shell::views::gallery::GalleryRegistration;
using shell::views::gallery::GalleryScene;

[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(restoreStepCss);
  return true;
}();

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

// The panel in the wizard's column; `prepare` picks the focus.
template <typename Prepare>
GalleryRegistration restoreScene(const char* name, int height, RestoreStepModel shown,
                                 Prepare prepare) {
  return GalleryRegistration{{name, 480, height, [shown, prepare](Gtk::Window&) {
                                auto* body = Gtk::make_managed<shell::views::CenteredPageBody>(440);
                                auto* panel = Gtk::make_managed<RestoreStepPanel>(
                                    RestoreStepActions{.tapProvider = [](SyncProvider) {},
                                                       .restore = [] {},
                                                       .back = [] {},
                                                       .toggleObscured = [] {}});
                                panel->set_margin_start(24);
                                panel->set_margin_end(24);
                                panel->render(shown);
                                body->add(*panel);
                                body->get_style_context()->add_class("page");
                                return GalleryScene{body, prepare(*panel), nullptr};
                              }}};
}

const GalleryRegistration cards =
    restoreScene("setup-restore-providers", 560, model(SyncProvider::local),
                 [](RestoreStepPanel& panel) -> Gtk::Widget* {
                   return &panel.providerCard(SyncProvider::dropbox);
                 });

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
                   panel.passwordField().entry().set_text("Sommer-Regen-2024!");
                   return &panel.passwordField().entry();
                 });

const GalleryRegistration restoring = [] {
  RestoreStepModel shown = model(SyncProvider::onedrive);
  shown.isRestoring = true;
  return restoreScene("setup-restore-downloading", 760, shown,
                      [](RestoreStepPanel& panel) -> Gtk::Widget* {
                        panel.passwordField().entry().set_text("Sommer-Regen-2024!");
                        return nullptr;
                      });
}();

const GalleryRegistration failed = [] {
  RestoreStepModel shown = model(SyncProvider::pellix);
  shown.restoreError = "Kein Tresor in der Cloud gefunden.";
  return restoreScene(
      "setup-restore-error", 820, shown,
      [](RestoreStepPanel& panel) -> Gtk::Widget* { return &panel.restoreButton(); });
}();

}  // namespace
}  // namespace brimlode::cloud::views::gallery
