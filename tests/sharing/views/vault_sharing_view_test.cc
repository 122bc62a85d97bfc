/*
 * Renders hand-made sharing models into a real panel and checks what a user would see and click,
 * with no vault service or cloud behind it. Each test fills a model, passes it to render() and
 * then reads the labels and tooltips below the panel or clicks a button. Clicks come back through
 * the panel's callbacks, which the fixture records in counters and lists. The toolkit has to be up
 * before a fixture object exists, because the fixture holds a window.
 */
#include "sharing/views/vault_sharing_view.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "tests/shell/view_test_support.h"

namespace brimlode::sharing::views {
namespace {

using nlohmann::json;

// Copies the texts, so the result shows the panel as it was at the call and does not follow later
// changes.
std::vector<std::string> textsBelow(Gtk::Widget& root) {
  std::vector<std::string> texts;
  for (Gtk::Label* label : shell::views::testing::labelsBelow(root)) {
    texts.push_back(label->get_text());
  }
  return texts;
}

// Collects in depth-first order, which lets a test compare the whole list and thereby the order of
// the buttons. Tooltips on widgets other than buttons are left out.
void collectTooltips(Gtk::Widget& widget, std::vector<std::string>& into) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget); button && button->get_has_tooltip()) {
    into.push_back(button->get_tooltip_text());
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) collectTooltips(*child, into);
  }
}

class VaultSharingViewTest : public ::testing::Test {
 protected:
  // Runs once before the first fixture object is constructed. SetUp() would be too late, since
  // `window_` is a member and is already built by then.
  static void SetUpTestSuite() { ASSERT_TRUE(shell::views::testing::initGtk()); }
  void SetUp() override {
    // The panel is managed: once added, it belongs to `window_`, and `panel_` is just a pointer
    // for the tests to use.
    panel_ = Gtk::make_managed<VaultSharingPanel>(VaultSharingActions{
        .retry = [this] { ++retries_; },
        .convert = [] {},
        .reject = [](const json&) {},
        .accept = [this](const json& invitation) { accepted_.push_back(invitation); },
        .invite = [this] { ++invites_; },
        .removeMember = [this](const json& member) { removed_.push_back(member); },
        .revoke = [](const json&) {}});
    window_.add(*panel_);
    window_.show_all();
  }

  Gtk::Window window_;
  VaultSharingPanel* panel_ = nullptr;
  int retries_ = 0;
  int invites_ = 0;
  std::vector<json> accepted_;
  std::vector<json> removed_;
};

TEST_F(VaultSharingViewTest, TheOwnerRowsOfferRemovalOnlyForOthersAndShowTheExpiryDate) {
  VaultSharingView view{.main = VaultSharingView::Main::content,
                        .vaultHeading = "Aktueller Tresor: Team",
                        .shared = true,
                        .roleLine = "Rolle: Besitzer",
                        .ownerControls = true,
                        .membersHeading = "Mitglieder (2)",
                        .pendingHeading = "Ausstehende Einladungen (1)"};
  // The owner's row leaves out `.removable` and so gets the default; the editor's row sets it. The
  // ids tell the two rows apart.
  view.members = {
      {.member = {{"userId", "u1"}}, .email = "a@x", .role = "Besitzer"},
      {.member = {{"userId", "u2"}}, .email = "b@x", .role = "Bearbeiter", .removable = true}};
  view.pending = {
      {.invitation = {{"id", "i1"}}, .email = "c@x", .expiresAt = "2027-01-05T10:00:00Z"}};
  view.incoming = {
      {.invitation = {{"invitationId", "x1"}}, .title = "Team", .subtitle = "Von o@x"}};
  panel_->render(view);
  std::vector<std::string> texts = textsBelow(*panel_);
  // "2027-01-05T10:00:00Z" has to appear as "5.1.2027": day before month, no leading zeros, no
  // time.
  for (const char* expected : {"Mitglieder (2)", "Ausstehende Einladungen (1)",
                               "Läuft ab: 5.1.2027", "Rolle: Besitzer", "Einladung empfangen"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  std::vector<std::string> tooltips;
  collectTooltips(*panel_, tooltips);
  // Compares the complete list: two member rows but one "Mitglied entfernen" proves that the
  // owner's own row has no such button.
  EXPECT_EQ(tooltips, (std::vector<std::string>{"Einladung ablehnen", "Mitglied entfernen",
                                                "Einladung zurückziehen"}));
  // The callback gets the JSON of the row that was clicked, so the id "x1" must come back
  // unchanged.
  shell::views::testing::buttonLabelled(*panel_, "Annehmen")->clicked();
  ASSERT_EQ(accepted_.size(), 1u);
  EXPECT_EQ(accepted_[0]["invitationId"], "x1");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Einladungscode generieren"), texts.end());
}

// `ownerControls` is left out, as for an editor. The second check makes sure that the shared vault
// was drawn at all; on an empty panel the first would pass too.
TEST_F(VaultSharingViewTest, AnEditorGetsNoInviteRow) {
  panel_->render({.main = VaultSharingView::Main::content,
                  .vaultHeading = "Aktueller Tresor: Team",
                  .shared = true,
                  .roleLine = "Rolle: Bearbeiter"});
  std::vector<std::string> texts = textsBelow(*panel_);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Person einladen"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Rolle: Bearbeiter"), texts.end());
}

TEST_F(VaultSharingViewTest, TheErrorViewRetries) {
  panel_->render({.main = VaultSharingView::Main::error, .errorText = "Fehler"});
  Gtk::Button* retry = shell::views::testing::buttonLabelled(*panel_, "Erneut versuchen");
  ASSERT_NE(retry, nullptr);
  retry->clicked();
  EXPECT_EQ(retries_, 1);
}

}  // namespace
}  // namespace brimlode::sharing::views
