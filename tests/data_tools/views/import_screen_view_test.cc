/*
 * Operates the import page and its password dialogs by clicks and key presses in a real window,
 * and reads back what is on the screen. The fixture builds the window first and the stage inside
 * it. The stage's scripted file dialog supplies the chosen file, and the main loop is run after
 * each action so that asynchronous steps can reach the labels. The password dialogs are opened
 * directly through the page's context, without an import behind them.
 */
#include "data_tools/views/import_screen_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data_tools/import_formats.h"
#include "data_tools/views/import_password_dialog_view.h"
#include "platform/async/spawn.h"
#include "tests/data_tools/views/import_stage.h"
#include "tests/support/main_loop.h"

namespace brimlode::data_tools::views {
namespace {

using core::ImportFormat;
using shell::views::testing::labelsBelow;

// The texts of the labels below `root` that are on the screen now.
std::vector<std::string> shownTexts(Gtk::Widget& root) {
  // Pending main loop work runs first, so the labels already reflect the last action.
  brimlode::testing::drainMainContext();
  std::vector<std::string> texts;
  for (Gtk::Label* label : labelsBelow(root)) {
    // A mapped label has mapped ancestors too, so texts on hidden parts of the page do not count.
    if (label->get_mapped()) texts.push_back(label->get_text());
  }
  return texts;
}

// Compares whole label texts, so a part of a longer text does not match. Each call also drains the
// main loop, which makes it usable as a wait condition.
bool shows(Gtk::Widget& root, const std::string& text) {
  const std::vector<std::string> texts = shownTexts(root);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The first button below `root` with that tooltip.
Gtk::Button* tooltipButton(Gtk::Widget& root, const std::string& tooltip) {
  // Checks the widget itself first, then its children depth first. Null means that no button has
  // the tooltip.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root);
      button != nullptr && button->get_tooltip_text() == tooltip) {
    return button;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = tooltipButton(*child, tooltip)) return found;
    }
  }
  return nullptr;
}

constexpr char kWarning[] = "CSV-Dateien sind unverschlüsselt. Lösche die Datei nach dem Import.";

class ImportScreenViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell::views::testing::initGtk()) << "no X display";
    // The window is created here and not as a plain member, because the fixture is constructed
    // before SetUp and GTK must be initialised before any widget exists.
    window_.emplace();
    window_->set_default_size(480, 1100);
    stage_.emplace(*window_);
    window_->show_all();
    // The dialog test needs a focused window: it checks the field's focus and sends a key press.
    shell::views::testing::giveWindowFocus(*window_);
    brimlode::testing::drainMainContext();
  }
  void TearDown() override {
    // The stage was built on the window and refers to it, so it goes first.
    stage_.reset();
    window_.reset();
  }
  Gtk::Widget& page() { return stage_->view->widget(); }
  // A missing button ends only this helper, with a fatal failure. The test that called it carries
  // on.
  void tap(const std::string& text) {
    Gtk::Button* button = testing::buttonShowing(page(), text);
    ASSERT_NE(button, nullptr) << text;
    button->clicked();
    brimlode::testing::drainMainContext();
  }

  std::optional<Gtk::Window> window_;
  std::optional<testing::ImportStage> stage_;
};

TEST_F(ImportScreenViewTest, TheChosenSourceShowsTheFileCardAndTheWarningOnlyForFilesInTheClear) {
  EXPECT_FALSE(shows(page(), "Datei auswählen")) << "no file card before a source is chosen";
  tap("KeePass (.kdbx)");
  EXPECT_TRUE(shows(page(), "Importieren"));
  EXPECT_TRUE(shows(page(), "QUELLE WÄHLEN"));
  // Walks the enum, so a new import format is covered here without a change to the test.
  for (ImportFormat format : core::enumMembers<ImportFormat>()) {
    EXPECT_TRUE(shows(page(), importSourceTexts(format).title)) << importSourceTexts(format).title;
    EXPECT_TRUE(shows(page(), importSourceTexts(format).description));
  }
  EXPECT_TRUE(shows(page(), "Datei auswählen"));
  EXPECT_TRUE(shows(page(), "Datei wählen"));
  EXPECT_TRUE(shows(page(), kWarning));
  EXPECT_TRUE(testing::buttonShowing(page(), "KeePass (.kdbx)")
                  ->get_style_context()
                  ->has_class(shell::style::kSelected));

  // Choosing another source must also take the selected style away from the earlier row, not just
  // hide the warning.
  tap("Brimlode (.vault)");
  EXPECT_FALSE(shows(page(), kWarning));
  EXPECT_FALSE(testing::buttonShowing(page(), "KeePass (.kdbx)")
                   ->get_style_context()
                   ->has_class(shell::style::kSelected));
}

TEST_F(ImportScreenViewTest, AnImportShowsTheGreenBannerUntilAnotherSourceIsChosen) {
  tap("KeePass (CSV)");
  // The answer is put in place before the tap, since the tap opens the scripted dialog.
  stage_->files->answers = {stage_->writeFile("export.csv", "Title,Username,Password\nMail,a,p\n")};
  tap("Datei wählen");
  // The choice may finish after the tap has returned, so the test waits until the file name is on
  // the page.
  brimlode::testing::iterateMainContextWhile([&] { return !shows(page(), "export.csv"); });
  EXPECT_TRUE(shows(page(), "Andere Datei"));
  EXPECT_FALSE(shows(page(), "Datei wählen"));

  tap("Importieren");
  // Waits on the controller's busy flag, because the tap only starts the import.
  brimlode::testing::iterateMainContextWhile(
      [&] { return stage_->view->controller().data().busy; });
  // The file has one data row below its header, hence the count of 1.
  EXPECT_TRUE(shows(page(), "1 Einträge importiert"));
  // A new source resets the page: the result banner and the chosen file both disappear.
  tap("Bitwarden (CSV)");
  EXPECT_FALSE(shows(page(), "1 Einträge importiert"));
  EXPECT_FALSE(shows(page(), "export.csv"));
}

TEST_F(ImportScreenViewTest, ThePasswordDialogObscuresAndEnterClosesWithTheTextAndEmptiesTheField) {
  struct Asked {
    bool done = false;
    std::optional<std::string> text;
  };
  for (bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "Tresor entsperren" : "KeePass Passwort");
    // Shared by the test and the coroutine, so the result stays valid whichever of them ends
    // first.
    auto asked = std::make_shared<Asked>();
    NavigatorImportPasswordDialogs dialogs(*stage_->pageContext);
    // The lambda captures nothing and takes the task and the result as parameters. Parameters are
    // kept in the coroutine's frame, while captures would go away with the temporary lambda at the
    // end of this statement.
    platform::spawn([](platform::Task<std::optional<platform::SecretBytes>> asking,
                       std::shared_ptr<Asked> out) -> platform::Task<void> {
      std::optional<platform::SecretBytes> password = co_await asking;
      // The text is copied out, because the secret ends with the coroutine. Without a password the
      // field stays empty, which differs from an empty text.
      if (password) out->text = std::string(password->textView());
      out->done = true;
    }(backup ? dialogs.askImportPassword() : dialogs.askKdbxPassword(), asked));
    brimlode::testing::drainMainContext();

    ASSERT_EQ(stage_->shell.navigator().top()->kind(), shell::RouteKind::dialog);
    Gtk::Widget& dialog = *testing::topRouteWidget(*stage_);
    EXPECT_TRUE(shows(dialog, backup ? "Tresor entsperren" : "KeePass Passwort"));
    EXPECT_TRUE(shows(dialog, "Master-Passwort"));
    Gtk::Entry* field = testing::firstEntry(dialog);
    ASSERT_NE(field, nullptr);
    // The extra reference keeps the field alive after the dialog has closed, so its text can still
    // be read below. It is given back at the end of the round.
    field->reference();
    EXPECT_FALSE(field->get_visibility());
    EXPECT_EQ(field->get_invisible_char(), U'•');
    ASSERT_TRUE(field->is_focus()) << "the field takes the focus when the dialog opens";
    Gtk::Button* toggle = tooltipButton(dialog, "Passwort anzeigen");
    EXPECT_EQ(toggle != nullptr, backup) << "only the backup's dialog shows the password";
    if (toggle != nullptr) {
      toggle->clicked();
      EXPECT_TRUE(field->get_visibility());
      EXPECT_EQ(toggle->get_tooltip_text(), "Passwort verbergen");
      toggle->clicked();
      EXPECT_FALSE(field->get_visibility());
      // The key press below is meant for the text field, so the focus is put there again after the
      // work with the toggle.
      field->grab_focus();
    }
    field->set_text("geheim wörtlich");
    shell::views::testing::pressKey(*window_, GDK_KEY_Return);
    brimlode::testing::iterateMainContextUntil(&asked->done);
    EXPECT_EQ(asked->text, "geheim wörtlich");
    // The typed password must not stay behind in the widget once the dialog has handed it over.
    EXPECT_EQ(field->get_text(), "");
    field->unreference();
  }
}

}  // namespace
}  // namespace brimlode::data_tools::views
