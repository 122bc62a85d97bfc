// The import screen: a KDBX file chosen, a refused CSV, a finished import and the backup
// password asked while the import waits.
#include <gtkmm/entry.h>
#include <gtkmm/settings.h>

#include <memory>
#include <optional>

#include "platform/async/spawn.h"
#include "tests/data_tools/views/import_stage.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views::gallery {
namespace {

using core::ImportFormat;
using data_tools::views::testing::buttonShowing;
using data_tools::views::testing::ImportStage;

constexpr int kWidth = 480;
constexpr int kHeight = 1180;

// Ends a scene with the focus on the button that shows the given text. The scene takes over a
// share of the stage, which keeps the view and its vault alive after the builder has returned.
GalleryScene sceneOf(std::shared_ptr<ImportStage> stage, const std::string& focusText) {
  // The button is looked up before the stage is moved into the scene, since the pointer is empty
  // afterwards.
  Gtk::Widget* focus = buttonShowing(stage->view->widget(), focusText);
  return GalleryScene{nullptr, focus, std::move(stage)};
}

// The file is empty because this scene stops after the choice and never starts the import. Only
// its long name matters.
const GalleryRegistration kdbxChosen{
    {"import-kdbx-file", kWidth, kHeight, [](Gtk::Window& window) {
       auto stage = std::make_shared<ImportStage>(window);
       stage->choose(
           ImportFormat::kdbx,
           stage->writeFile("Familienpasswörter-Archiv-seit-2015-mit-allen-Gruppen.kdbx", ""));
       return sceneOf(stage, "Importieren");
     }}};

// The CSV has a header line and no entry below it. The import runs to its end here, so the page
// already shows the outcome when the scene is returned.
const GalleryRegistration csvRefused{
    {"import-csv-error", kWidth, kHeight, [](Gtk::Window& window) {
       auto stage = std::make_shared<ImportStage>(window);
       stage->choose(
           ImportFormat::bitwarden,
           stage->writeFile("bitwarden_export.csv", "name,login_username,login_password\n"));
       brimlode::testing::runUntilComplete(stage->view->controller().runImport());
       return sceneOf(stage, "Bitwarden (CSV)");
     }}};

// Two data rows follow the header, so the finished import has entries to report.
const GalleryRegistration imported{
    {"import-done", kWidth, kHeight, [](Gtk::Window& window) {
       auto stage = std::make_shared<ImportStage>(window);
       stage->choose(ImportFormat::keepass,
                     stage->writeFile("keepass.csv",
                                      "Title,Username,Password\nMail,anna,pw\nBank,anna,geheim\n"));
       brimlode::testing::runUntilComplete(stage->view->controller().runImport());
       return sceneOf(stage, "Andere Datei");
     }}};

// The import waits for the backup's password: the page is busy under the dialog.
const GalleryRegistration backupPassword{
    {"import-backup-password", kWidth, 720, [](Gtk::Window& window) {
       auto stage = std::make_shared<ImportStage>(window);
       // The backup is exported from the stage's own vault, so the file is a real one and the
       // import gets as far as asking for its password.
       stage->choose(
           ImportFormat::vaultFile,
           stage->writeFile("sicherung.vault", stage->harness.service().exportVaultFileJson()));
       // The import is started without waiting for its end: it cannot finish while the dialog is
       // open, and nobody answers the dialog in this scene.
       platform::spawn(stage->view->controller().runImport());
       // The import page is the first route and the dialog the second, so a depth of 2 means that
       // the dialog is up.
       brimlode::testing::iterateMainContextWhile(
           [&] { return stage->shell.navigator().depth() < 2; });
       Gtk::Entry* field = data_tools::views::testing::firstEntry(
           *data_tools::views::testing::topRouteWidget(*stage));
       // As after typing: the text is not selected when the field takes the focus.
       Gtk::Settings::get_default()->property_gtk_entry_select_on_focus() = false;
       if (field != nullptr) field->set_text("geheim");
       // The focus goes to the text field and not to a button, so the scene is built here without
       // sceneOf.
       return GalleryScene{nullptr, field, stage};
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
