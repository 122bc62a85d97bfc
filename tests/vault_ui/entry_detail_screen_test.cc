/*
 * Tests the detail screen of one vault entry, and the display state of a password field, without
 * widgets: the tests call methods and read back the texts, colours and snack bars. The fixture
 * stores one entry in a first vault and builds the screen on the first call of detail(). Changes
 * reach the screen through the service, where a test replaces or deletes the entry and then asks
 * the screen again. Codes and highlights run on a virtual clock that a test moves by hand, and a
 * recording context keeps the navigation and the snack bars.
 */
#include "vault_ui/entry_detail_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "core/records/entry_copy_with.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "vault_ui/password_display_state.h"
#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using core::FieldType;
using core::SnackType;
using core::VaultEntry;
using testing::runUntilComplete;

// The bullet takes several bytes in UTF-8, so it is appended as a string; std::string(count, c)
// can repeat only a single byte.
std::string bulletsOf(int count) {
  std::string bullets;
  for (int i = 0; i < count; ++i) bullets += "•";
  return bullets;
}

// RFC 6238's SHA-1 secret, "12345678901234567890" in Base32.
constexpr char kRfcSecret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// Answers at once with `answer` and keeps the titles it was asked for. The optional allows a third
// answer besides yes and no; by default it confirms.
class AnsweringConfirmation final : public DeleteConfirmation {
 public:
  platform::Task<std::optional<bool>> confirmDeleteByTitle(std::string title) override {
    asked.push_back(title);
    co_return answer;
  }
  std::vector<std::string> asked;
  std::optional<bool> answer = true;
};

class EntryDetailScreenTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    createFirstVault();
    // The codes of RFC 6238 are made for the time of this clock.
    platform::setCurrentClock(&totpClock_);
    // Needs the vault from createFirstVault(), as currentVaultId() says where the entry goes.
    runUntilComplete(service().addEntry(service().currentVaultId(), bank_));
    // Both routes get empty recording screens, so that a push in a test has a page to open.
    for (const char* route : {"/entry/edit", "/feedback"}) {
      screen_.routes.registerPage(route, [](shell::ScreenContext&, const std::any&) {
        return std::make_unique<testing::RecordingScreenContext::Screen>();
      });
    }
  }

  // Builds the screen on the first call, so a test can change the stored entry before it. Later
  // calls return the same screen and ignore `id`. The listener counts the state's notifications
  // from then on.
  EntryDetailScreen& detail(const std::string& id = "bank") {
    if (!detail_) {
      detail_.emplace(screen_.context(), service(), clipboard_, confirmation_, totpClock_,
                      totpClock_, id);
      redraws_ = detail_->state().addListener([this] { ++redrawCount_; });
    }
    return *detail_;
  }
  // Stored as a save stores it: with a new change time.
  void replace(VaultEntry entry) {
    // Counts up from 1,000,000: the first replacement gets 1,000,001, and each further one a later
    // time than the one before.
    entry.modifiedAt = ++lastChange_;
    runUntilComplete(service().replaceEntry(service().currentVaultId(), std::move(entry)));
  }
  int64_t lastChange_ = 1'000'000;
  std::optional<shell::SnackBar> bar() { return screen_.snacks.current(); }

  // One second before the end of the second period of 30 s.
  testing::VirtualClock totpClock_{59'000'000};
  // The hidden value has 35 characters, more than the 20 bullets shown for it, so a mask that
  // followed the length would be noticed.
  VaultEntry bank_{
      .id = "bank",
      .title = "Bank",
      .username = "max",
      .password = std::string(30, 'p'),
      .otp = core::TotpConfig{.secret = kRfcSecret, .digits = 8},
      .customFields = {{.label = "Geheim",
                        .value = std::string(35, 's'),
                        .hidden = true,
                        .type = FieldType::secret},
                       {.label = "Seite", .value = "example.com", .type = FieldType::url}}};
  // Members are destroyed from the bottom up: first the subscription, then the screen, and only
  // then the confirmation, the context and the clock the screen was built with. Keep this order
  // when adding members.
  testing::RecordingScreenContext screen_;
  AnsweringConfirmation confirmation_;
  std::optional<EntryDetailScreen> detail_;
  platform::Subscription redraws_;
  int redrawCount_ = 0;
};

TEST_F(EntryDetailScreenTest, TheCodeAndItsRingFollowTheSecond) {
  // At 59 s the period from 30 s to 60 s is running, for which RFC 6238 gives 94287082. The card
  // splits it into two groups of four, and 60 - 59 leaves 1 on the ring.
  EXPECT_EQ(detail().cardCode(), "9428 7082");
  ASSERT_TRUE(detail().ring().has_value());
  EXPECT_EQ(detail().ring()->remaining, 1);
  EXPECT_EQ(detail().ring()->color, kErrorRed);
  // At 60 s the next period begins, so the ring is back at 30 and the code changes but keeps its
  // eight digits.
  totpClock_.advanceBy(1s);
  EXPECT_EQ(detail().ring()->remaining, 30);
  EXPECT_EQ(detail().ring()->color, kAccentGreen);
  EXPECT_NE(detail().currentCode(), "94287082");
  EXPECT_EQ(detail().currentCode().size(), 8u);
  EXPECT_TRUE(detail().codeCopyable());
}

TEST_F(EntryDetailScreenTest, ABrokenSecretShowsThePlaceholderAndCopiesNothing) {
  VaultEntry broken = core::entryCopyWith(bank_, {});
  // "!" is not in the Base32 alphabet, so no code can be made from this secret.
  broken.otp->secret = "!!!";
  replace(broken);
  EXPECT_EQ(detail().cardCode(), "--- ---");
  EXPECT_FALSE(detail().codeCopyable());
  // Without a code the call ends quietly: nothing is written to the clipboard and no bar claims a
  // copy.
  runUntilComplete(detail().copyCode());
  EXPECT_TRUE(system_.writes.empty());
  EXPECT_FALSE(bar().has_value());
}

TEST_F(EntryDetailScreenTest, TheCodeFollowsAnEntryThatGainsOrLosesItsTotp) {
  VaultEntry plain = core::entryCopyWith(bank_, {});
  plain.otp.reset();
  replace(plain);
  EXPECT_EQ(detail().currentCode(), "");
  // Without TOTP there is nothing to refresh, so no timer may stay pending on the clock.
  EXPECT_EQ(totpClock_.pendingTimerCount(), 0u);

  replace(bank_);
  totpClock_.advanceBy(1s);
  EXPECT_EQ(detail().currentCode().size(), 8u);
  EXPECT_TRUE(detail().codeCopyable());

  replace(plain);
  EXPECT_EQ(detail().currentCode(), "");
  EXPECT_EQ(totpClock_.pendingTimerCount(), 0u);
}

TEST_F(EntryDetailScreenTest, APageAboveStopsTheRefreshUntilItCloses) {
  const std::string first = detail().currentCode();
  platform::Task<shell::Navigator::Result> above = screen_.navigator.pushNamed("/feedback");
  // Set to zero after the push, so that only redraws while the screen is covered are counted.
  redrawCount_ = 0;
  // The period changes at 60 s, so an unchanged code shows that the refresh has paused.
  totpClock_.advanceBy(1s);
  EXPECT_EQ(detail().currentCode(), first);
  EXPECT_EQ(redrawCount_, 0);
  screen_.navigator.pop();
  // 61 s lies in the same period as 60 s: the code that now appears is the one held back while the
  // page was covered.
  totpClock_.advanceBy(1s);
  EXPECT_NE(detail().currentCode(), first);
}

TEST_F(EntryDetailScreenTest, CopiesConfirmAndTheHighlightEndsAfter1200Milliseconds) {
  EXPECT_TRUE(
      runUntilComplete(detail().copy(platform::SecretBytes::fromText("max"), "Benutzername")));
  EXPECT_EQ(detail().copiedLabel(), "Benutzername");
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message, "Benutzername kopiert");
  EXPECT_EQ(bar()->duration, 2s);
  totpClock_.advanceBy(1200ms);
  EXPECT_EQ(detail().copiedLabel(), std::nullopt);

  // A hidden field shows 20 bullets and copies its whole value.
  const core::CustomField& secret = detail().entry()->customFields[0];
  EXPECT_EQ(customFieldShownValue(secret), bulletsOf(20));
  EXPECT_FALSE(customFieldOpens(secret));
  EXPECT_TRUE(customFieldOpens(detail().entry()->customFields[1]));
  (void)runUntilComplete(
      detail().copy(platform::SecretBytes::fromText(secret.value), secret.label));
  EXPECT_EQ(system_.text, std::string(35, 's'));

  runUntilComplete(detail().copyCode());
  // The clipboard gets the bare digits, without the space that cardCode() puts between the groups.
  EXPECT_EQ(system_.text, detail().currentCode());
  EXPECT_EQ(bar()->message, "OTP-Code kopiert");

  system_.writeFails = true;
  // A failed write comes back as false, which tells the caller that nothing was copied.
  EXPECT_FALSE(runUntilComplete(detail().copy(platform::SecretBytes::fromText("x"), "E-Mail")));
}

TEST_F(EntryDetailScreenTest, EditOpensTheEditorOrTellsThatTheEntryIsGone) {
  detail().edit();
  EXPECT_EQ(screen_.navigation, (std::vector<std::string>{"push /entry/edit"}));
  screen_.navigator.pop();

  // The screen outlives its entry: the title falls back to a general word, and edit() explains the
  // loss in an error bar.
  runUntilComplete(service().softDeleteEntry(service().currentVaultId(), "bank"));
  EXPECT_EQ(detail().entry(), std::nullopt);
  EXPECT_EQ(detail().title(), "Eintrag");
  detail().edit();
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message,
            "Eintrag nicht mehr vorhanden – möglicherweise auf einem anderen Gerät gelöscht.");
  EXPECT_EQ(bar()->type, SnackType::error);
  EXPECT_EQ(bar()->duration, 4s);
}

TEST_F(EntryDetailScreenTest, FavouriteRedrawsTheStarAndDeleteOffersUndo) {
  EXPECT_EQ(detail().favoriteTooltip(), "Zu Favoriten hinzufügen");
  runUntilComplete(detail().toggleFavorite());
  EXPECT_EQ(detail().favoriteTooltip(), "Aus Favoriten entfernen");

  runUntilComplete(detail().deleteEntry());
  EXPECT_EQ(confirmation_.asked, (std::vector<std::string>{"Bank"}));
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message, "\"Bank\" gelöscht");
  EXPECT_EQ(bar()->action->label, "Rückgängig");
  EXPECT_EQ(bar()->duration, 5s);
  EXPECT_FALSE(service().findEntryById("bank"));
}

TEST(PasswordDisplayStateTest, MasksRevealsAndTurnsToCopiedOnlyAfterASuccess) {
  testing::VirtualClock clock;
  int redraws = 0;
  PasswordDisplayState field(clock, [&] { ++redraws; });
  const std::string password(30, 'x');
  // The mask stops at 24 bullets: 30 characters give 24, 8 characters give 8. A missing password
  // gets a text of its own.
  EXPECT_EQ(field.shownText(password), bulletsOf(24));
  EXPECT_EQ(field.shownText(std::string(8, 'x')), bulletsOf(8));
  EXPECT_EQ(field.shownText(std::nullopt), "Kein Passwort");
  EXPECT_EQ(field.revealAccessibleLabel(), std::string("Passwort anzeigen"));
  field.toggleReveal();
  EXPECT_EQ(field.shownText(password), password);
  EXPECT_EQ(field.revealAccessibleLabel(), std::string("Passwort verbergen"));

  auto answering = [](bool succeeded) {
    // The coroutine reads `succeeded` from the lambda object and not from its own frame, so the
    // lambda must outlive the task.
    return [succeeded]() -> platform::Task<bool> { co_return succeeded; };
  };
  runUntilComplete(field.copy(answering(false)));
  EXPECT_FALSE(field.copied());
  EXPECT_EQ(field.copyAccessibleLabel(), std::string("Passwort kopieren"));
  runUntilComplete(field.copy(answering(true)));
  EXPECT_TRUE(field.copied());
  EXPECT_EQ(field.copyLabel(), std::string("Kopiert"));
  // 1199 ms and then 1 ms more pin the limit: still copied just before 1200 ms, no longer at it.
  clock.advanceBy(1199ms);
  EXPECT_TRUE(field.copied());
  clock.advanceBy(1ms);
  EXPECT_FALSE(field.copied());
}

}  // namespace
}  // namespace brimlode::vault_ui
