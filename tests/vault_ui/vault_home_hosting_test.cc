// The vault home as the home screen's first page, as the program registers it.
#include <gtest/gtest.h>

#include "shell/views/home_scaffold_view.h"
#include "shell/views/shell_extensions.h"
#include "shell/views/shell_pages.h"
#include "tests/shell/services_window_fixture.h"
#include "vault_ui/views/entry_editor_view.h"
#include "vault_ui/views/vault_home_view.h"
#include "vault_ui/views/vault_screens.h"

namespace brimlode::vault_ui::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::kMasterPassword;
using brimlode::testing::runUntilComplete;

class VaultHomeHostingTest : public brimlode::testing::ServicesWindowTest {};

TEST_F(VaultHomeHostingTest, TheHomeScreenShowsTheVaultHomeFirst) {
  // The window tests need a display; without one the test ends here, before it touches any window.
  ASSERT_TRUE(ready) << "no X display";
  createLockedVault();
  shell::views::ShellExtensions extensions;
  // Has to come before the scaffold is built, because the scaffold takes its pages from
  // extensions.homePages.
  addVaultScreens(extensions);
  extensions.addThemeCss();
  auto* home =
      showPage<shell::views::HomeScaffoldView>(480, 720, [&](shell::ScreenContext& context) {
        return std::make_unique<shell::views::HomeScaffoldView>(context, extensions.homePages,
                                                                shell::HomeStartTasks{});
      });
  // The page is already on show while the vault is locked, so the texts checked below also depend
  // on it following the unlock.
  runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
  shell::views::testing::snapshot(window_);
  drainMainContext();
  // Both casts are to references: if the scaffold or its first page has another type,
  // std::bad_cast ends the test here instead of a null pointer being used.
  auto& page =
      dynamic_cast<VaultHomeView&>(dynamic_cast<shell::views::HomeScaffoldView&>(*home).page(0));
  EXPECT_EQ(page.titleLabel().get_text(), "Tresor");
  EXPECT_EQ(page.countLabel().get_text(), "0 Einträge");
  // GTK reports a widget as drawable when it is both visible and mapped, so this proves more than
  // the label's text does: the page is really on screen.
  EXPECT_TRUE(page.titleLabel().get_is_drawable());
}

TEST_F(VaultHomeHostingTest, TheEditorRoutesOpenAnEmptyFormOrTheNamedEntry) {
  ASSERT_TRUE(ready) << "no X display";
  createLockedVault();
  runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
  runUntilComplete(vault_.addEntry(vault_.currentVaultId(), {.id = "e1", .title = "Bank"}));
  shell::views::ShellExtensions extensions;
  addVaultScreens(extensions);
  // The routes must be known to the navigator's table before pushNamed() can open an editor by
  // name.
  extensions.registerRoutes(routes_);
  // A plain page at the bottom, so that the editors are pushed on top of something as in normal
  // use.
  showPage<shell::views::PlainWidgetScreen>(480, 720, [](shell::ScreenContext&) {
    return std::make_unique<shell::views::PlainWidgetScreen>(
        "HomeScaffold", [] { return Gtk::make_managed<Gtk::Label>("Start"); });
  });
  // Looks up the top page at each call, because every push puts a new editor there; a stored
  // reference would still mean the earlier one.
  auto editorOnTop = [&]() -> EntryEditorView& {
    return dynamic_cast<EntryEditorView&>(*shell_->navigator().top()->screen());
  };
  pages_.push_back(shell_->navigator().pushNamed("/entry/new"));
  shell::views::testing::snapshot(window_);
  drainMainContext();
  EXPECT_EQ(editorOnTop().titleLabel().get_text(), "Neuer Eintrag");
  EXPECT_EQ(editorOnTop().input(EntryInput::title).get_text(), "");
  // The argument is the id of the entry, sent as a std::string. The route for a new entry gets no
  // argument and opens an empty form.
  pages_.push_back(shell_->navigator().pushNamed("/entry/edit", std::string("e1")));
  shell::views::testing::snapshot(window_);
  drainMainContext();
  EXPECT_EQ(editorOnTop().titleLabel().get_text(), "Eintrag bearbeiten");
  EXPECT_EQ(editorOnTop().input(EntryInput::title).get_text(), "Bank");
  // Filling the form from the stored entry must not count as an edit.
  EXPECT_FALSE(editorOnTop().controller().hasUnsavedChanges());
}

}  // namespace
}  // namespace brimlode::vault_ui::views
