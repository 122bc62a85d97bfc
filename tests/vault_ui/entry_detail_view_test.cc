/*
 * Runs the entry detail page as real GTK widgets in a window and checks what it shows, what it
 * tells a screen reader and what it copies. The fixture starts the toolkit first, then builds the
 * clipboards, a vault, the theme, the window and the shell; open() stores an entry and pushes its
 * page on the shell's navigator. A test then clicks or presses a key, lets the main loop run, and
 * reads labels, accessible names, snack bars or the service. Codes and copy highlights follow a
 * virtual clock, so a test moves that clock and then settles the window before it looks again.
 */
#include "vault_ui/views/entry_detail_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/entry_copy_with.h"
#include "platform/async/spawn.h"
#include "platform/gtk/gtk_system_clipboard.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/vault_ui/view_test_helpers.h"
#include "vault_ui/date_texts.h"
#include "vault_ui/entry_editor_screen.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {
namespace {

using namespace std::chrono_literals;
namespace gtk = shell::views::testing;
using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;
using brimlode::testing::runUntilComplete;
using core::FieldType;
using core::VaultEntry;
using testing::accessibleName;
using testing::bulletsOf;
using testing::runWhileServing;
using testing::Texts;

// The secret of RFC 6238's SHA-1 examples in Base32; with eight digits it must give 94287082 at 59
// s.
constexpr char kRfcSecret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// Chooses no icon. The editor takes a chooser by reference, so the test that saves through the
// form needs one even though it asks for no icon.
class NoIcons final : public IconChooser {
 public:
  platform::Task<std::optional<IconChoice>> chooseIcon(std::optional<std::string>) override {
    co_return std::nullopt;
  }
};

class EntryDetailViewTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    testing::nameProgramUniquely("entry_detail_view_test_");
    // A failed ASSERT leaves SetUp() here, and GoogleTest then skips the test body but still runs
    // TearDown(). That is fine, since resetting an empty optional does nothing.
    ASSERT_TRUE(gtk::initGtk()) << "no X display";
    systemClipboard_.emplace();
    // Takes the system clipboard, which must therefore be built first.
    secureClipboard_.emplace(*systemClipboard_, totpClock_);
    createFirstVault();
    platform::setCurrentClock(&totpClock_);
    shell::addThemeCssExtension(vaultScreenCss);
    display_.install();
    window_.emplace();
    window_->set_default_size(480, 900);
    shell_.emplace(*window_, routes_, clock_, &display_.theme);
    // Lies beneath the page that open() pushes, so a depth of 1 means that the detail page has
    // closed again.
    home_.emplace(shell::views::testing::pushStartPage(shell_->navigator()));
  }
  void TearDown() override {
    // The shell was built on the window and so goes first. view_ points into one of its pages and
    // must not be used after this.
    shell_.reset();
    window_.reset();
  }

  EntryDetailView& open(const VaultEntry& entry) {
    runUntilComplete(service().addEntry(service().currentVaultId(), entry));
    // The factory notes the raw pointer in view_ before it hands the view over, so the reference
    // open() returns is good only while the page exists. The lambda holds its own copy of the id,
    // as `entry` is often a temporary of the caller.
    page_.emplace(shell_->navigator().push(
        shell::RouteKind::page, {"/entry/detail", entry.id},
        [this, id = entry.id](shell::ScreenContext& context) {
          auto view = std::make_unique<EntryDetailView>(
              context, EntryDetailServices{service(), *secureClipboard_, totpClock_, totpClock_},
              id);
          view_ = view.get();
          return view;
        }));
    // view_ is read only after the window has settled, when the factory has set it.
    settle();
    return *view_;
  }
  void settle() { testing::settle(*window_); }
  Texts labels(Gtk::Widget& root) {
    Texts texts;
    for (Gtk::Label* label : gtk::labelsBelow(root)) {
      // is_visible() also looks at the parents, so a label inside a hidden box is left out as
      // well.
      if (label->is_visible()) texts.push_back(label->get_text());
    }
    return texts;
  }
  // Compares whole labels: a text that is only part of a longer label does not count as shown.
  bool shows(Gtk::Widget& root, const std::string& text) {
    Texts all = labels(root);
    return std::ranges::find(all, text) != all.end();
  }
  Gtk::Widget& topWidget() {
    // The cast to a reference throws std::bad_cast if the top screen has no widget, so a test
    // stops here instead of using a null pointer.
    return dynamic_cast<shell::views::WidgetScreen&>(*shell_->navigator().top()->screen()).widget();
  }
  // Searches depth first and returns the first text field in child order, or null if there is
  // none.
  Gtk::Entry* entryBelow(Gtk::Widget& root) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(&root)) return entry;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
      for (Gtk::Widget* child : container->get_children()) {
        if (Gtk::Entry* found = entryBelow(*child)) return found;
      }
    }
    return nullptr;
  }

  // One second before the end of the second period of 30 s.
  testing::VirtualClock totpClock_{59'000'000};
  // The real X clipboard, once the toolkit is up.
  std::optional<platform::GtkSystemClipboard> systemClipboard_;
  std::optional<core::SecureClipboard> secureClipboard_;
  gtk::ThemedDisplay display_;
  std::optional<Gtk::Window> window_;
  shell::RouteTable routes_;
  std::optional<shell::views::WindowShell> shell_;
  std::optional<platform::Task<shell::Navigator::Result>> home_;
  std::optional<platform::Task<shell::Navigator::Result>> page_;
  // Not owned; null until open() has pushed a page.
  EntryDetailView* view_ = nullptr;
};

TEST_F(EntryDetailViewTest, AMinimalEntryShowsOnlyItsHeaderAndMetaRows) {
  // The notes are an empty text and not an absent one, so the list below also shows that an empty
  // text gets no row. As the whole list is compared, any further label would fail the test.
  EntryDetailView& detail = open({.id = "m", .title = "Minimal", .notes = ""});
  EXPECT_EQ(labels(detail.body()),
            (Texts{"Minimal", "Erstellt",
                   formatDateTimeGerman(detail.controller().entry()->createdAt), "Geändert",
                   formatDateTimeGerman(detail.controller().entry()->modifiedAt), "ID", "m"}));
  EXPECT_EQ(detail.totpCard(), nullptr);
  EXPECT_EQ(detail.passwordDisplay(), nullptr);
}

TEST_F(EntryDetailViewTest, TheCardShowsTheCodeAndTheRingCountsDown) {
  EntryDetailView& detail = open(
      {.id = "t", .title = "Bank", .otp = core::TotpConfig{.secret = kRfcSecret, .digits = 8}});
  ASSERT_NE(detail.totpCard(), nullptr);
  EXPECT_EQ(detail.totpCard()->code().get_text(), "9428 7082");
  // The label groups the digits for the eye; the accessible name carries them without the space.
  EXPECT_EQ(accessibleName(detail.totpCard()->code()), "Einmalpasswort: 94287082");
  EXPECT_EQ(detail.totpCard()->ring().text(), "1");
  EXPECT_EQ(detail.totpCard()->ring().state()->color, "#FF4444");
  EXPECT_EQ(accessibleName(detail.totpCard()->copyButton()), "OTP-Code kopieren");
  EXPECT_EQ(detail.totpCard()->copyButton().get_tooltip_text(), "OTP kopieren");
  totpClock_.advanceBy(1s);
  // The clock only changes the state; the widgets are read after the window has settled.
  settle();
  EXPECT_EQ(detail.totpCard()->ring().text(), "30");
  EXPECT_EQ(detail.totpCard()->ring().state()->color, "#00DD44");
  EXPECT_NE(detail.totpCard()->code().get_text(), "9428 7082");
}

TEST_F(EntryDetailViewTest, ABrokenSecretShowsDashesAndCannotBeCopied) {
  EntryDetailView& detail =
      open({.id = "b", .title = "Kaputt", .otp = core::TotpConfig{.secret = "!!!"}});
  // The card stays even when no code can be made from the secret; only copying is switched off.
  EXPECT_EQ(detail.totpCard()->code().get_text(), "--- ---");
  EXPECT_FALSE(detail.totpCard()->copyButton().get_sensitive());
}

TEST_F(EntryDetailViewTest, AnEntryThatGainsTotpWhileShownShowsItsCodeAtTheNextTick) {
  EntryDetailView& detail = open({.id = "g", .title = "Später"});
  EXPECT_EQ(detail.totpCard(), nullptr);
  // Saved through the editor's form, as "Bearbeiten" would.
  NoIcons icons;
  testing::RecordingScreenContext editorScreen;
  // The editor gets a recording context of its own, so its closing after the save leaves the
  // navigator with the detail page alone. The two share the service, and through it the change
  // reaches the open page.
  EntryEditorScreen editor(editorScreen.context(), service(), icons, {}, std::string("g"));
  editor.loadEntry();
  editor.addTotp();
  editor.setText(EntryInput::totpSecret, kRfcSecret);
  // A later change time than the entry's own.
  totpClock_.advanceBy(1ms);
  runUntilComplete(editor.onSavePressed());
  ASSERT_FALSE(editor.errors().any());
  totpClock_.advanceBy(1s);
  settle();
  ASSERT_NE(detail.totpCard(), nullptr);
  // The form was given nothing but a secret, so the code has the default six digits: two groups of
  // three and the space between them make 7 characters.
  EXPECT_EQ(detail.totpCard()->code().get_text().size(), 7u);
  EXPECT_TRUE(detail.totpCard()->copyButton().get_sensitive());
}

TEST_F(EntryDetailViewTest, AHiddenFieldShowsTwentyBulletsAndCopiesItsWholeValue) {
  const std::string secret(35, 'k');
  open({.id = "h",
        .title = "Server",
        .customFields = {
            {.label = "API-Key", .value = secret, .hidden = true, .type = FieldType::secret}}});
  EXPECT_TRUE(shows(view_->body(), bulletsOf(20)));
  EXPECT_FALSE(shows(view_->body(), secret));
  Gtk::Button* copy = nullptr;
  // A std::function, because a lambda held in `auto` cannot call itself by name. The walk does not
  // stop at a match, so with several matches the last would win.
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& widget) {
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget);
        button && accessibleName(*button) == "API-Key kopieren") {
      copy = button;
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) find(*child);
    }
  };
  find(view_->body());
  ASSERT_NE(copy, nullptr);
  gtk::clickWidget(*copy);
  // The click only starts the copy; the snack bar that confirms it is the sign to go on.
  iterateMainContextWhile([this] { return !shell_->snacks().current().has_value(); });
  // Under X the owner of the clipboard hands out its content on request. This process is the
  // owner, so its main loop has to keep running while xclip asks; otherwise xclip would wait for
  // an answer that does not come.
  EXPECT_EQ(runWhileServing({"/usr/bin/xclip", "-o", "-selection", "clipboard"}), Texts{secret});
}

TEST_F(EntryDetailViewTest, ACopiedUserNameReadsKopiertFor1200Milliseconds) {
  EntryDetailView& detail = open({.id = "u", .title = "Mail", .username = "max"});
  ASSERT_EQ(detail.copyRows().size(), 1u);
  IconActionButton& copy = detail.copyRows()[0]->copyButton();
  // Holds the function and not its result, so each call reads the texts afresh: before, during and
  // after the highlight.
  const auto reader = testing::accessibleTexts;
  const auto reads = [](const Texts& lines, const char* text) {
    return std::ranges::find(lines, text) != lines.end();
  };
  EXPECT_TRUE(reads(reader(), "Benutzername kopieren"));
  gtk::clickWidget(copy);
  iterateMainContextWhile([this] { return !shell_->snacks().current().has_value(); });
  settle();
  EXPECT_EQ(shell_->snacks().current()->message, "Benutzername kopiert");
  EXPECT_EQ(shell_->snacks().current()->duration, 2s);
  Texts copied = reader();
  EXPECT_TRUE(reads(copied, "Kopiert"));
  EXPECT_FALSE(reads(copied, "Benutzername kopieren"));
  // The view was given totpClock_ and the shell clock_, so this step moves the highlight's time
  // and not the shell's.
  totpClock_.advanceBy(1200ms);
  settle();
  EXPECT_TRUE(reads(reader(), "Benutzername kopieren"));
}

TEST_F(EntryDetailViewTest, APasswordShows24BulletsUntilRevealed) {
  const std::string password(30, 'p');
  EntryDetailView& detail = open({.id = "p", .title = "Konto", .password = password});
  // Used again after the click, so revealing must change this widget in place and not build a new
  // one.
  PasswordDisplay& field = *detail.passwordDisplay();
  EXPECT_EQ(field.text().get_text(), bulletsOf(24));
  EXPECT_EQ(accessibleName(field.revealButton()), "Passwort anzeigen");
  gtk::clickWidget(field.revealButton());
  settle();
  EXPECT_EQ(field.text().get_text(), password);
  EXPECT_EQ(accessibleName(field.revealButton()), "Passwort verbergen");
}

TEST_F(EntryDetailViewTest, DeletingAsksForTheTitleAndOffersUndo) {
  EntryDetailView& detail = open({.id = "bank", .title = "Bank", .username = "max"});
  // The delete button sits in the menu, which has to be open before the button can be clicked.
  detail.menu().popup();
  settle();
  Gtk::Button* remove = gtk::buttonLabelled(detail.menu(), "Löschen");
  ASSERT_NE(remove, nullptr);
  gtk::clickWidget(*remove);
  settle();
  // The dialog is a route on the same navigator, so topWidget() now returns the dialog and not the
  // page.
  ASSERT_EQ(shell_->navigator().top()->kind(), shell::RouteKind::dialog);
  Gtk::Widget& dialog = topWidget();
  EXPECT_TRUE(shows(dialog, "Eintrag löschen?"));
  EXPECT_TRUE(shows(dialog, "Bank"));
  Gtk::Entry* input = entryBelow(dialog);
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->is_focus()) << "the dialog gives its field the focus";
  Gtk::Button* confirm = gtk::buttonLabelled(dialog, "Löschen");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->get_sensitive());

  // A near miss: the text begins with the title but is not equal to it. The Return key must not
  // get round the insensitive button either.
  input->set_text("Bankx");
  gtk::pressKey(*window_, GDK_KEY_Return);
  settle();
  EXPECT_EQ(shell_->navigator().top()->kind(), shell::RouteKind::dialog);
  EXPECT_FALSE(confirm->get_sensitive());

  // Case and outer spaces do not count: " bank " matches "Bank".
  input->set_text(" bank ");
  EXPECT_TRUE(confirm->get_sensitive());
  gtk::clickWidget(*confirm);
  iterateMainContextWhile([this] { return !shell_->snacks().current().has_value(); });
  settle();
  // The dialog and the detail page are both gone and the start page is left. `detail`, `input` and
  // `confirm` belong to closed pages and must not be used from here on.
  EXPECT_EQ(shell_->navigator().depth(), 1u);
  // A copy, so that the texts and the id stay usable whatever becomes of the current bar.
  const shell::SnackBar bar = *shell_->snacks().current();
  EXPECT_EQ(bar.message, "\"Bank\" gelöscht");
  EXPECT_EQ(bar.duration, 5s);
  ASSERT_TRUE(bar.action.has_value());
  EXPECT_EQ(bar.action->label, "Rückgängig");
  EXPECT_FALSE(service().findEntryById("bank"));
  shell_->snacks().pressAction(bar.id);
  // The undo ends in the main loop, so the test waits for the entry itself before it reads the
  // title.
  iterateMainContextWhile([this] { return !service().findEntryById("bank"); });
  EXPECT_EQ(service().findEntryById("bank")->title, "Bank");
}

}  // namespace
}  // namespace brimlode::vault_ui::views
