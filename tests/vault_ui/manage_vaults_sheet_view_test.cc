// The manage-vaults sheet and the categories dialog on a real display, over a page of the window,
// with a real vault service: A "Privat" active, B "Arbeit" open, C "Familie" locked.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/switch.h>

#include <filesystem>

#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/support/failing_file_system.h"
#include "tests/vault_ui/view_test_helpers.h"
#include "vault_ui/views/categories_dialog.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/manage_vaults_sheet_view.h"

namespace brimlode::vault_ui::views {
namespace {

namespace fs = std::filesystem;
using brimlode::testing::drainMainContext;
using brimlode::testing::kMasterPassword;
using brimlode::testing::runUntilComplete;
using shell::views::testing::buttonLabelled;
using shell::views::testing::labelsBelow;

// Drives the real widgets: a test opens the sheet over page_, finds buttons by their labels,
// clicks them and settles the window before it checks texts, routes and files.
class ManageVaultsSheetViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() makes gtest skip the test body, so no test touches a window that
    // does not exist.
    ASSERT_TRUE(ready) << "no X display";
    createLockedVault();
    runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    runUntilComplete(vault_.renameVault("default", "Privat"));
    arbeit_ = runUntilComplete(vault_.addVault("Arbeit", false, firmVaults_));
    // Written to the registry without the service, so the vault has no open session and shows as
    // locked. reloadRegistry() below is what makes the service see it.
    familie_ = runUntilComplete(core::addVaultRegistryEntry("Familie"));
    core::VaultServiceInternals internals(vault_);
    runUntilComplete(internals.reloadRegistry());
    internals.backgroundUnlockErrors()[familie_.id] = "Falsches Master-Passwort.";
    internals.notifyDataChanged();
    // A plain page under the sharing route, so that "Teilen" has somewhere to go.
    routes_.registerPage("/sharing", [](shell::ScreenContext&, const std::any&) {
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "VaultSharingScreen", [] { return Gtk::make_managed<Gtk::Label>("Teilen"); });
    });
    showPage<shell::views::PlainWidgetScreen>(480, 720, [this](shell::ScreenContext& context) {
      // The context exists only once the shell builds the page, so it is caught here; openSheet()
      // needs it.
      page_ = &context;
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "SettingsScreen", [] { return Gtk::make_managed<Gtk::Label>("Einstellungen"); });
    });
  }

  // Opens the sheet the way a page does, settles so that the route is built, and takes the sheet
  // from the top of the stack. It throws because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  ManageVaultsSheetView& openSheet() {
    openManageVaultsSheet(*page_);
    settle();
    auto* sheet = dynamic_cast<ManageVaultsSheetView*>(top().screen());
    if (sheet == nullptr) throw std::logic_error("no sheet");
    return *sheet;
  }
  void settle() { brimlode::testing::settle(window_); }
  shell::Route& top() { return *shell_->navigator().top(); }
  // Depends on the route on top at the time of the call: the sheet before a click, the dialog it
  // opened afterwards.
  Gtk::Widget& topWidget() {
    return dynamic_cast<shell::views::WidgetScreen*>(top().screen())->widget();
  }
  std::string bar() { return shell_->snackBarView().message().get_text(); }
  // Emits the button's signal directly, so the button need not be visible, as with those in a
  // closed popover. A null widget, such as a label that was not found, fails the test, but the
  // assertion leaves only this helper and the test goes on.
  void click(Gtk::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    dynamic_cast<Gtk::Button&>(*widget).clicked();
    settle();
  }
  // Searches depth first for the first entry. root must be an entry or a container, as the cast
  // throws otherwise; that is why other children are skipped.
  Gtk::Entry& entryIn(Gtk::Widget& root) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(&root)) return *entry;
    for (Gtk::Widget* child : dynamic_cast<Gtk::Container&>(root).get_children()) {
      if (dynamic_cast<Gtk::Entry*>(child) || dynamic_cast<Gtk::Container*>(child)) {
        try {
          // A branch without an entry ends in out_of_range, which is swallowed here so that the
          // next sibling is tried.
          return entryIn(*child);
        } catch (const std::out_of_range&) {
        }
      }
    }
    throw std::out_of_range("no entry");
  }
  // Collects the label texts of one row from the top. The row must exist, since get_row_at_index()
  // gives null past the end.
  std::vector<std::string> rowTexts(ManageVaultsSheetView& sheet, int row) {
    std::vector<std::string> texts;
    for (Gtk::Label* label : labelsBelow(*sheet.list().get_row_at_index(row))) {
      texts.push_back(label->get_text());
    }
    return texts;
  }
  Gtk::Widget& menuOf(ManageVaultsSheetView& sheet, int row) {
    return *sheet.menuButton(row).get_popover()->get_child();
  }

  // Needed by each addVault() call, but handed to the sheet in one test alone; there it makes the
  // firm switch appear.
  brimlode::testing::FakeFirmVaultCreator firmVaults_;
  shell::ScreenContext* page_ = nullptr;
  core::VaultMeta arbeit_;
  core::VaultMeta familie_;
};

TEST_F(ManageVaultsSheetViewTest, RowsShowStatusErrorCheckBoxesAndMenus) {
  ManageVaultsSheetView& sheet = openSheet();
  EXPECT_EQ(rowTexts(sheet, 0), (std::vector<std::string>{"Privat", "Aktiv"}));
  EXPECT_EQ(rowTexts(sheet, 1), (std::vector<std::string>{"Arbeit", "Entsperrt"}));
  EXPECT_EQ(rowTexts(sheet, 2),
            (std::vector<std::string>{"Familie", "Gesperrt\nFalsches Master-Passwort."}));
  // Status and error share one label with a line break between them, so the last label of the row
  // is the one that carries the error style.
  Gtk::Label* error = labelsBelow(*sheet.list().get_row_at_index(2)).back();
  EXPECT_TRUE(error->get_style_context()->has_class(style::kVaultRowError));

  std::vector<bool> sensitive;
  for (int row = 0; row < 3; ++row) {
    std::vector<Gtk::Widget*> parts =
        dynamic_cast<Gtk::Container*>(sheet.list().get_row_at_index(row)->get_child())
            ->get_children();
    // The check box is the first child of a row. It is insensitive for the locked vault, which
    // therefore cannot be ticked.
    sensitive.push_back(parts.front()->get_sensitive());
  }
  EXPECT_EQ(sensitive, (std::vector<bool>{true, true, false}));

  EXPECT_NE(buttonLabelled(menuOf(sheet, 0), "Teilen"), nullptr);
  EXPECT_EQ(buttonLabelled(menuOf(sheet, 0), "Löschen"), nullptr);
  EXPECT_EQ(buttonLabelled(menuOf(sheet, 1), "Teilen"), nullptr);
  EXPECT_NE(buttonLabelled(menuOf(sheet, 1), "Löschen"), nullptr);
  EXPECT_NE(buttonLabelled(menuOf(sheet, 2), "Umbenennen"), nullptr);

  // "Teilen" closes the sheet and opens the sharing page over the page below.
  click(buttonLabelled(menuOf(sheet, 0), "Teilen"));
  EXPECT_EQ(top().screen()->typeName(), "VaultSharingScreen");
  // Depth two means the settings page and the sharing page; with the sheet still below it would be
  // three.
  EXPECT_EQ(shell_->navigator().depth(), 2u);
}

TEST_F(ManageVaultsSheetViewTest, HalfTheWindowHighDraggedBetweenItsLimitsClosedByEscape) {
  ManageVaultsSheetView& sheet = openSheet();
  EXPECT_EQ(sheet.heightFraction(), 0.5);
  // The window is 720 high, so half of it is 360.
  EXPECT_EQ(sheet.widget().get_allocated_height(), 360);
  Gtk::Widget& header = *dynamic_cast<Gtk::Box&>(sheet.widget()).get_children().front();
  // Dragging up by 500 would ask for 860 of 720, so the height stops at the upper limit of 0.8,
  // which is 576.
  shell::views::testing::dragWidget(header, 0, -500);
  settle();
  EXPECT_DOUBLE_EQ(sheet.heightFraction(), 0.8);
  EXPECT_EQ(sheet.widget().get_allocated_height(), 576);
  // From 576 down by 400 leaves 176, about 0.24 of the window, so the lower limit of 0.3 holds.
  shell::views::testing::dragWidget(header, 0, 400);
  settle();
  EXPECT_DOUBLE_EQ(sheet.heightFraction(), 0.3);
  // Dragging to the lower limit does not close the sheet; the Escape key below does.
  EXPECT_EQ(shell_->navigator().top()->screen(), &sheet);
  shell::views::testing::pressKey(window_, GDK_KEY_Escape);
  settle();
  EXPECT_EQ(top().screen()->typeName(), "SettingsScreen");
}

TEST_F(ManageVaultsSheetViewTest, TickingAndFollowingTheService) {
  ManageVaultsSheetView& sheet = openSheet();
  // Looks the check box up at each call, so the check after the tick does not rely on the old row
  // still being in the list.
  auto checkBox = [&](int row) {
    return dynamic_cast<Gtk::CheckButton*>(
        dynamic_cast<Gtk::Container*>(sheet.list().get_row_at_index(row)->get_child())
            ->get_children()
            .front());
  };
  checkBox(1)->set_active(true);
  settle();
  EXPECT_EQ(vault_.shownVaultIds(), (std::vector<std::string>{"default", arbeit_.id}));
  EXPECT_TRUE(checkBox(1)->get_active());
  // A vault added elsewhere while the sheet is open gets its row.
  runUntilComplete(vault_.addVault("Reisen", false, firmVaults_));
  settle();
  EXPECT_EQ(rowTexts(sheet, 3), (std::vector<std::string>{"Reisen", "Entsperrt"}));
}

TEST_F(ManageVaultsSheetViewTest, DeletingAfterTheConfirmation) {
  ManageVaultsSheetView& sheet = openSheet();
  const fs::path file = core::vaultFilePath(arbeit_.id);
  // Puts a backup beside the vault file, because the deletion has to take both.
  fs::copy_file(file, file.string() + ".backup");
  click(buttonLabelled(menuOf(sheet, 1), "Löschen"));
  EXPECT_EQ(top().screen()->typeName(), "ConfirmDeleteVaultDialog");
  std::vector<std::string> texts;
  for (Gtk::Label* label : labelsBelow(topWidget())) texts.push_back(label->get_text());
  // The buttons' captions are labels too, so the list covers title, question and both buttons in
  // their order.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Tresor löschen?",
                       "Tresor \"Arbeit\" unwiderruflich löschen?\n\nAlle Einträge gehen verloren.",
                       "Abbrechen", "Löschen"}));
  click(buttonLabelled(topWidget(), "Löschen"));
  // The removal runs as a task that may outlast the click, so the test waits for the service and
  // then settles the window before it looks at the results.
  runUntilComplete(vault_.waitForBackgroundUnlock());
  settle();
  EXPECT_EQ(top().screen(), &sheet);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.string() + ".backup"));
  EXPECT_EQ(vault_.registry().size(), 2u);
  EXPECT_EQ(bar(), "Tresor \"Arbeit\" gelöscht");
  // "Familie" moves up from the third row to the second.
  EXPECT_EQ(rowTexts(sheet, 1)[0], "Familie");
}

TEST_F(ManageVaultsSheetViewTest, CreatingAndRenamingThroughTheDialogs) {
  ManageVaultsSheetView& sheet = openSheet();
  click(&sheet.addButton());
  ASSERT_EQ(top().screen()->typeName(), "CreateVaultDialog");
  // Without the sharing subsystem's firm vaults there is no switch.
  EXPECT_EQ(buttonLabelled(topWidget(), "Firmen-Tresor"), nullptr);
  Gtk::Entry& name = entryIn(topWidget());
  name.set_text("   ");
  // A blank name is refused with a message and the dialog stays open, so the same entry is used
  // again below.
  click(buttonLabelled(topWidget(), "Erstellen"));
  EXPECT_EQ(bar(), "Bitte einen Namen eingeben");
  EXPECT_EQ(top().screen()->typeName(), "CreateVaultDialog");
  // The field holds at most 50 characters, so the last of the 51 is cut off.
  name.set_text(std::string(51, 'x'));
  EXPECT_EQ(name.get_text(), std::string(50, 'x'));
  name.set_text("Reisen");
  click(buttonLabelled(topWidget(), "Erstellen"));
  runUntilComplete(vault_.waitForBackgroundUnlock());
  settle();
  EXPECT_EQ(top().screen(), &sheet);
  EXPECT_EQ(bar(), "Tresor \"Reisen\" erstellt");
  EXPECT_EQ(rowTexts(sheet, 3)[0], "Reisen");

  click(buttonLabelled(menuOf(sheet, 1), "Umbenennen"));
  ASSERT_EQ(top().screen()->typeName(), "RenameVaultDialog");
  Gtk::Entry& newName = entryIn(topWidget());
  EXPECT_EQ(newName.get_text(), "Arbeit");
  // The limit counts characters, not bytes: "Büro" has four characters but five bytes in UTF-8, so
  // 46 of the 50 letters fit after it. Counting bytes would leave 45.
  newName.set_text("Büro" + std::string(50, 'y'));
  EXPECT_EQ(newName.get_text(), "Büro" + std::string(46, 'y'));  // 50 characters
  newName.set_text("Büro");
  click(buttonLabelled(topWidget(), "Umbenennen"));
  runUntilComplete(vault_.waitForBackgroundUnlock());
  settle();
  EXPECT_NE(brimlode::testing::readFileText(core::vaultDirectory() / "vaults.json").find("Büro"),
            std::string::npos);
  EXPECT_EQ(rowTexts(sheet, 1)[0], "Büro");
  // The closed dialog's field was emptied.
  EXPECT_EQ(newName.get_text(), "");
}

TEST_F(ManageVaultsSheetViewTest, TheFirmSwitchComesWithTheFirmVaultCreator) {
  // The creator is the one difference from openSheet(), which passes none and gets a dialog
  // without the switch.
  openManageVaultsSheet(*page_, &firmVaults_);
  settle();
  click(&dynamic_cast<ManageVaultsSheetView&>(*top().screen()).addButton());
  auto shows = [this](const std::string& text) {
    for (Gtk::Label* label : labelsBelow(topWidget())) {
      if (label->get_text() == text) return true;
    }
    return false;
  };
  const std::string off = "Privater Tresor — nur für dich";
  const std::string on = "Wird automatisch mit allen Firmenmitgliedern geteilt";
  EXPECT_TRUE(shows(off));
  Gtk::Switch* firm = nullptr;
  // A std::function, because the lambda has to call itself to walk down the widget tree.
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& widget) {
    if (auto* found = dynamic_cast<Gtk::Switch*>(&widget)) firm = found;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) find(*child);
    }
  };
  find(topWidget());
  ASSERT_NE(firm, nullptr);
  firm->set_active(true);
  settle();
  EXPECT_TRUE(shows(on));
  // The text for the private vault must be gone, so the subtitle is replaced and not added to.
  EXPECT_FALSE(shows(off));
  entryIn(topWidget()).set_text(" Team ");
  click(buttonLabelled(topWidget(), "Erstellen"));
  runUntilComplete(vault_.waitForBackgroundUnlock());
  settle();
  // The creator receives the trimmed name: " Team " arrives as "Team".
  EXPECT_EQ(firmVaults_.created, std::vector<std::string>{"Team"});
  EXPECT_EQ(bar(), "Firmen-Tresor \"Team\" erstellt");
}

TEST_F(ManageVaultsSheetViewTest, CategoriesSaveOrStayOpenAfterAFailure) {
  int saved = 0;
  openCategoriesDialog(*page_, [&saved] { ++saved; });
  settle();
  auto& dialog = dynamic_cast<CategoriesDialogView&>(*top().screen());
  const std::vector<std::string> before = vault_.vaultData()->categories;
  dialog.input().set_text(" Reisen ");
  dialog.input().activate();  // Enter adds nothing
  EXPECT_EQ(dialog.editor().categories(), before);
  click(&dialog.addButton());
  EXPECT_EQ(dialog.editor().categories().back(), "Reisen");
  EXPECT_EQ(dialog.input().get_text(), "");
  dialog.input().set_text("Reisen");
  click(&dialog.addButton());
  EXPECT_EQ(dialog.input().get_text(), "Reisen");  // a duplicate keeps the input
  click(dialog.deleteButton(0));
  // One category was added and the first one deleted, so the size is back at the start while the
  // content differs.
  EXPECT_EQ(dialog.editor().categories().size(), before.size());
  {
    // The rename has to fail while this object lives, so the block also holds the waiting below;
    // leaving it earlier could let the write succeed.
    brimlode::testing::FailingFileSystem disk(brimlode::testing::FailingFileSystem::Call::rename, 1,
                                              EACCES);
    click(&dialog.saveButton());
    runUntilComplete(vault_.waitForBackgroundUnlock());
    // Saving takes several turns of the main loop. The limit of 50 turns lets a save that never
    // ends fail the checks below instead of hanging the test.
    for (int turn = 0; turn < 50 && vault_.pendingMutation(); ++turn) settle();
  }
  settle();
  EXPECT_EQ(bar(), "Speichern fehlgeschlagen.");
  // The dialog stays on top with its edited list, so the second click on save needs no new input.
  EXPECT_EQ(top().screen(), &dialog);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(vault_.vaultData()->categories, before);
  click(&dialog.saveButton());
  for (int turn = 0; turn < 50 && vault_.pendingMutation(); ++turn) settle();
  settle();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(vault_.vaultData()->categories.back(), "Reisen");
  EXPECT_NE(top().screen()->typeName(), "CategoriesDialog");
}

}  // namespace
}  // namespace brimlode::vault_ui::views
