/*
 * Drives the entry editor page in a GTK window on top of a vault service and checks what the
 * widgets show as well as what ends up in the vault file. The fixture creates a vault with one
 * entry, puts a start page on the navigator and pushes the editor above it, so depth 1 means the
 * editor is closed, 2 that it is on top and 3 that a dialog covers it. Tests type or click, let
 * the main loop settle, and then read widgets, the controller or the navigator. What was saved is
 * read by opening the vault file anew with the first password.
 */
#include "vault_ui/views/entry_editor_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/calendar.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/vault_storage.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/vault_ui/view_test_helpers.h"
#include "vault_ui/custom_field_kinds.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {
namespace {

namespace gtk = shell::views::testing;
using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using core::FieldType;
using testing::Texts;

// Searches depth first, starting with root itself, and returns the first button whose accessible
// name equals name, or null when there is none. The result belongs to its container, so it is
// valid just as long as that widget tree is.
Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&root);
      button != nullptr && testing::accessibleName(*button) == name) {
    return button;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonNamed(*child, name)) return found;
    }
  }
  return nullptr;
}

// The service comes from the base class; window, shell and pages are built per test. view_ is a
// plain pointer to a view the navigator owns, so it dangles once the page has closed.
class EntryEditorViewTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    testing::nameProgramUniquely("entry_editor_view_test_");
    ASSERT_TRUE(gtk::initGtk()) << "no X display";
    createFirstVault();
    // This entry sits at index 0 of the file, which is why tests expect two entries after a save
    // and find the new one at index 1. Its tag is the suggestion the tag test looks for.
    runUntilComplete(
        service().addEntry(service().currentVaultId(),
                           core::VaultEntry{.id = "b1", .title = "Bank", .tags = {"bank"}}));
    shell::addThemeCssExtension(vaultScreenCss);
    display_.install();
    window_.emplace();
    window_->set_default_size(480, 900);
    shell_.emplace(*window_, routes_, clock_, &display_.theme);
    // The start page takes depth 1, which editorShown() and the depth checks count from.
    home_.emplace(shell::views::testing::pushStartPage(shell_->navigator()));
    window_->show_all();
  }
  void TearDown() override {
    // The shell was built on a reference to the window, so it has to go first.
    shell_.reset();
    window_.reset();
  }

  // Pushes the editor, for a new entry without an id or for the stored one with it. The builder
  // lambda records the view in view_ before handing ownership over, and settling gives the
  // navigator time to run it. The returned reference is good until the page closes; a second call
  // replaces both page_ and view_.
  EntryEditorView& open(std::optional<std::string> id = std::nullopt) {
    page_.emplace(shell_->navigator().push(
        shell::RouteKind::page, {id ? "/entry/edit" : "/entry/new", {}},
        [this, id](shell::ScreenContext& context) {
          auto view = std::make_unique<EntryEditorView>(context, service(), id);
          view_ = view.get();
          return view;
        }));
    settle();
    return *view_;
  }
  void settle() { testing::settle(*window_); }
  // False while a dialog lies over the editor too, since the depth is 3 then.
  bool editorShown() { return shell_->navigator().depth() == 2; }
  Gtk::Widget& topWidget() {
    // Casting to a reference throws std::bad_cast when the top screen is of another kind, so a
    // wrong page fails the test here instead of handing out a null widget.
    return dynamic_cast<shell::views::WidgetScreen&>(*shell_->navigator().top()->screen()).widget();
  }
  core::VaultData savedFile() {
    return testing::openVaultFileWith(core::vaultFilePath(service().currentVaultId()),
                                      testing::kFirstPassword);
  }
  // Replaces the whole text rather than appending to it, then settles so that the handlers have
  // run before the caller checks.
  void type(Gtk::Entry& entry, const std::string& text) {
    entry.set_text(text);
    settle();
  }
  void save() {
    gtk::clickWidget(view_->saveButton());
    // Saving runs on the main loop, so it is turned until the page closes or the controller stops
    // saving, 200 times at the most. editorShown() must come before view_ is read, because a
    // successful save destroys the view. A refused save leaves isSaving() false and ends the loop
    // at once.
    for (int turn = 0; turn < 200 && editorShown() && view_->controller().isSaving(); ++turn) {
      drainMainContext();
    }
    settle();
  }

  gtk::ThemedDisplay display_;
  testing::VirtualClock clock_;
  std::optional<Gtk::Window> window_;
  shell::RouteTable routes_;
  std::optional<shell::views::WindowShell> shell_;
  std::optional<platform::Task<shell::Navigator::Result>> home_;
  std::optional<platform::Task<shell::Navigator::Result>> page_;
  EntryEditorView* view_ = nullptr;
};

TEST_F(EntryEditorViewTest, ATrimmedTitleIsSavedAndThePageCloses) {
  EntryEditorView& editor = open();
  EXPECT_EQ(editor.titleLabel().get_text(), "Neuer Eintrag");
  EXPECT_EQ(editor.input(EntryInput::title).get_max_length(), 255);
  EXPECT_EQ(editor.input(EntryInput::email).get_input_purpose(), Gtk::INPUT_PURPOSE_EMAIL);
  EXPECT_EQ(editor.input(EntryInput::website).get_input_purpose(), Gtk::INPUT_PURPOSE_URL);
  EXPECT_FALSE(editor.input(EntryInput::password).get_visibility());
  type(editor.input(EntryInput::title), "  Neu ");
  save();
  // From here on the editor reference may no longer be used; the navigator and the file tell the
  // outcome.
  EXPECT_EQ(shell_->navigator().depth(), 1u);
  const core::VaultData saved = savedFile();
  ASSERT_EQ(saved.entries.size(), 2u);
  EXPECT_EQ(saved.entries[1].title, "Neu");
}

TEST_F(EntryEditorViewTest, RefusedInputsShowTheirErrorsAndLeaveTheFile) {
  const core::VaultData before = savedFile();
  EntryEditorView& editor = open();
  // The title is valid, so the refusal comes from the other three inputs: a domain without a dot,
  // an address without a scheme, and a secret with the digit 1, which lies outside 2-7. The
  // title's own error therefore has to stay hidden.
  type(editor.input(EntryInput::title), "X");
  type(editor.input(EntryInput::email), "a@b");
  type(editor.input(EntryInput::website), "example.com");
  gtk::clickWidget(editor.addTotpButton());
  settle();
  type(editor.input(EntryInput::totpSecret), "JBSW1");
  save();
  EXPECT_EQ(editor.errorLabel(EntryInput::email).get_text(), "Ungültige E-Mail-Adresse");
  EXPECT_TRUE(editor.errorLabel(EntryInput::email).is_visible());
  EXPECT_EQ(editor.errorLabel(EntryInput::website).get_text(),
            "URL muss mit http:// oder https:// beginnen");
  EXPECT_EQ(editor.errorLabel(EntryInput::totpSecret).get_text(),
            "Ungültiger TOTP-Schlüssel (nur A-Z, 2-7 erlaubt)");
  EXPECT_FALSE(editor.errorLabel(EntryInput::title).is_visible());
  EXPECT_TRUE(editorShown());
  EXPECT_EQ(savedFile().entries, before.entries);
}

// Escape and the back button must lead to the same question. Declining it returns to the editor
// with the typed text intact, confirming it closes the page and leaves the entries in the file as
// they were.
TEST_F(EntryEditorViewTest, EscapeAfterAChangeAsksAndOnlyVerwerfenLeaves) {
  const core::VaultData before = savedFile();
  EntryEditorView& editor = open();
  type(editor.input(EntryInput::title), "B");
  gtk::pressKey(*window_, GDK_KEY_Escape);
  settle();
  ASSERT_EQ(shell_->navigator().depth(), 3u);
  EXPECT_NE(gtk::buttonLabelled(topWidget(), "Verwerfen"), nullptr);
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Abbrechen"));
  settle();
  EXPECT_TRUE(editorShown());
  EXPECT_EQ(editor.input(EntryInput::title).get_text(), "B");
  gtk::clickWidget(editor.backButton());
  settle();
  ASSERT_EQ(shell_->navigator().depth(), 3u);
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Verwerfen"));
  settle();
  EXPECT_EQ(shell_->navigator().depth(), 1u);
  EXPECT_EQ(savedFile().entries, before.entries);

  // A fresh page with no text typed: choosing a category alone must count as a change and bring up
  // the question.
  EntryEditorView& second = open();
  ASSERT_FALSE(second.categoryChips().get_children().empty());
  auto* chip = dynamic_cast<Gtk::Bin*>(second.categoryChips().get_children().front());
  ASSERT_NE(chip, nullptr);
  // The list's direct child is a wrapper around the chip, so the click goes to the widget inside
  // it.
  gtk::clickWidget(*chip->get_child());
  settle();
  gtk::pressKey(*window_, GDK_KEY_Escape);
  settle();
  EXPECT_EQ(shell_->navigator().depth(), 3u);
}

TEST_F(EntryEditorViewTest, CustomFieldsTakeTheirKindsLimitsOrderAndDates) {
  EntryEditorView& editor = open();
  type(editor.input(EntryInput::title), "Felder");
  CustomFieldsEditor& fields = editor.controller().customFieldsEditor();
  // The order matters below: row 0 is the PIN, row 1 the text and row 2 the date.
  for (FieldType kind : {FieldType::pin, FieldType::text, FieldType::date}) {
    gtk::clickWidget(editor.customFields().addButton());
    settle();
    Gtk::Button* option =
        buttonNamed(editor.customFields().typePicker(), customFieldKind(kind).label);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(editor.customFields().typePicker().get_visible());
    option->clicked();
    settle();
  }
  EXPECT_EQ(editor.customFields().heading().get_text(), "Eigene Felder (3)");
  std::vector<CustomFieldRowView*> rows = editor.customFields().rows();
  ASSERT_EQ(rows.size(), 3u);
  Gtk::Entry* pin = rows[0]->valueInput();
  EXPECT_FALSE(pin->get_visibility());
  EXPECT_EQ(pin->get_max_length(), 64);
  type(rows[0]->labelInput(), "eins");
  type(rows[1]->labelInput(), "zwei");
  type(rows[2]->labelInput(), "drei");

  // The shortcut acts on the row that has the focus. Alt+Down moves "eins" one place down, giving
  // zwei, eins, drei.
  rows[0]->labelInput().grab_focus();
  testing::pressBoundKey(*window_, GDK_KEY_Down, GDK_MOD1_MASK);
  settle();
  ASSERT_EQ(fields.fields().size(), 3u);
  EXPECT_EQ(fields.fields()[0].label, "zwei");
  EXPECT_EQ(fields.fields()[1].label, "eins");
  EXPECT_EQ(fields.fields()[2].label, "drei");

  // The vector taken earlier still has the order from before the move, so the rows are fetched
  // again.
  rows = editor.customFields().rows();
  ASSERT_NE(rows[2]->dateButton(), nullptr);
  gtk::clickWidget(*rows[2]->dateButton());
  settle();
  ASSERT_EQ(shell_->navigator().depth(), 3u);
  Gtk::Calendar* calendar = nullptr;
  // A std::function because the lambda calls itself by name. The walk does not stop at a hit, so
  // the last calendar found would win.
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& widget) {
    if (auto* found = dynamic_cast<Gtk::Calendar*>(&widget)) calendar = found;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) find(*child);
    }
  };
  find(topWidget());
  ASSERT_NE(calendar, nullptr);
  // GTK counts calendar months from 0, so 2 is March and the field must read 05.03.2024.
  calendar->select_month(2, 2024);
  calendar->select_day(5);
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "OK"));
  settle();
  EXPECT_EQ(rows[2]->valueInput()->get_text(), "05.03.2024");
  save();
  const core::VaultData saved = savedFile();
  ASSERT_EQ(saved.entries.size(), 2u);
  ASSERT_EQ(saved.entries[1].customFields.size(), 3u);
  EXPECT_EQ(saved.entries[1].customFields[0].label, "zwei");
  EXPECT_EQ(saved.entries[1].customFields[1].label, "eins");
  EXPECT_EQ(saved.entries[1].customFields[2].value, "05.03.2024");
}

TEST_F(EntryEditorViewTest, SuggestionsAddAChipAndADuplicateStaysTyped) {
  EntryEditorView& editor = open();
  TagsEditorView& tags = editor.tagsEditor();
  tags.input().grab_focus();
  type(tags.input(), "ba");
  ASSERT_EQ(tags.suggestionList().get_children().size(), 1u);
  Texts shown;
  for (Gtk::Label* label : gtk::labelsBelow(tags.suggestionList()))
    shown.push_back(label->get_text());
  EXPECT_EQ(shown, Texts{"bank"});
  EXPECT_TRUE(tags.suggestionPopover().get_visible());
  auto* row = dynamic_cast<Gtk::ListBoxRow*>(tags.suggestionList().get_children().front());
  ASSERT_NE(row, nullptr);
  // Activating the row stands for picking the suggestion, which adds "bank" and not the typed
  // "ba".
  row->activate();
  settle();
  EXPECT_EQ(editor.controller().tags(), Texts{"bank"});
  EXPECT_EQ(tags.chips().get_children().size(), 1u);
  // "ba" differs from the tag "bank", so the first Enter adds it. The second finds it in the list,
  // adds nothing and leaves the text in the input for the user to correct.
  type(tags.input(), "ba");
  tags.input().activate();
  settle();
  type(tags.input(), "ba");
  tags.input().activate();
  settle();
  EXPECT_EQ(editor.controller().tags(), (Texts{"bank", "ba"}));
  EXPECT_EQ(tags.input().get_text(), "ba");
}

TEST_F(EntryEditorViewTest, TheIconDialogKeepsABlankTrimsAUrlAndRemovesIt) {
  EntryEditorView& editor = open(std::string("b1"));
  settle();
  // Opens the icon dialog above the editor; the depth check shows that a dialog really came up
  // before its widgets are searched.
  auto dialog = [&] {
    gtk::clickWidget(editor.iconBox());
    settle();
    EXPECT_EQ(shell_->navigator().depth(), 3u);
  };
  dialog();
  Gtk::Entry* url = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& widget) {
    if (auto* found = dynamic_cast<Gtk::Entry*>(&widget)) url = found;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) find(*child);
    }
  };
  find(topWidget());
  ASSERT_NE(url, nullptr);
  // Without an icon there is nothing to remove, so the button is missing until an address has been
  // set.
  EXPECT_EQ(gtk::buttonLabelled(topWidget(), "Entfernen"), nullptr);
  // Blanks alone are not accepted as an address: the dialog stays open, and the same input can be
  // filled again below.
  url->set_text("   ");
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Speichern"));
  settle();
  EXPECT_EQ(shell_->navigator().depth(), 3u);
  url->set_text(" https://x.de/i.png ");
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Speichern"));
  settle();
  EXPECT_EQ(editor.controller().iconUrl(), "https://x.de/i.png");
  dialog();
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Entfernen"));
  settle();
  EXPECT_EQ(shell_->navigator().depth(), 2u);
  EXPECT_EQ(editor.controller().iconUrl(), std::nullopt);
}

TEST_F(EntryEditorViewTest, LockingClosesThePageAndEmptiesItsInputs) {
  EntryEditorView& editor = open();
  type(editor.input(EntryInput::password), "geheim-123");
  type(editor.input(EntryInput::title), "Titel");
  editor.notes().get_buffer()->set_text("Notiz");
  // The buffers outlive the page's widgets; their texts must be gone with the page.
  Glib::RefPtr<Gtk::EntryBuffer> password = editor.input(EntryInput::password).get_buffer();
  Glib::RefPtr<Gtk::EntryBuffer> title = editor.input(EntryInput::title).get_buffer();
  Glib::RefPtr<Gtk::TextBuffer> notes = editor.notes().get_buffer();
  // Locking destroys the page, so neither editor nor view_ may be read after this; the references
  // taken above keep the three buffers alive for the checks.
  service().lockAll();
  settle();
  EXPECT_EQ(shell_->navigator().depth(), 1u);
  EXPECT_EQ(password->get_length(), 0u);
  EXPECT_EQ(title->get_length(), 0u);
  EXPECT_EQ(notes->get_char_count(), 0);
}

TEST_F(EntryEditorViewTest, NotesTakeFiftyThousandCharactersAlsoWhenPasted) {
  EntryEditorView& editor = open();
  Glib::RefPtr<Gtk::TextBuffer> notes = editor.notes().get_buffer();
  // 49,990 characters leave room for 10 of the 20 pasted: both umlauts and eight of the b's. Those
  // ten take 12 bytes in UTF-8, so a limit counted in bytes would give another result.
  notes->set_text(std::string(49'990, 'a'));
  // A paste of 20 characters, two of them umlauts: what fits goes in, cut at a character.
  notes->insert_interactive_at_cursor("ääbbbbbbbbbbbbbbbbbb");
  settle();
  EXPECT_EQ(notes->get_char_count(), 50'000);
  EXPECT_EQ(editor.controller().text(EntryInput::notes), std::string(49'990, 'a') + "ääbbbbbbbb");
  // Inserted as if by code rather than by the user; the full buffer must refuse this path as well.
  notes->insert_at_cursor("x");
  EXPECT_EQ(notes->get_char_count(), 50'000);
}

}  // namespace
}  // namespace brimlode::vault_ui::views
