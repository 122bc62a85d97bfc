/*
 * Runs the overview of one-time codes against the fixture's vault service, with a virtual clock
 * that starts at second 59. Entries are added through the service, and the screen's list, tile
 * codes and countdown rings are read back after the clock moves. Starting one second before a
 * period ends lets a single tick show the change of code, ring and colour. The copy tests look at
 * both the fixture's clipboard and the snack bar.
 */
#include "vault_ui/totp_overview_screen.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using core::VaultEntry;
using testing::runUntilComplete;

// RFC 6238's SHA-1 secret, "12345678901234567890" in Base32.
constexpr char kRfcSecret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

class TotpOverviewScreenTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    createFirstVault();
    platform::setCurrentClock(&totpClock_);
    screen_.routes.registerPage("/entry/detail", [](shell::ScreenContext&, const std::any&) {
      return std::make_unique<testing::RecordingScreenContext::Screen>();
    });
  }
  void add(VaultEntry entry) {
    runUntilComplete(service().addEntry(service().currentVaultId(), std::move(entry)));
  }
  TotpOverviewScreen& overview() {
    // One clock serves both clock parameters, so advancing it moves the time of the codes and the
    // ticks that refresh them together.
    if (!overview_)
      overview_.emplace(screen_.context(), service(), clipboard_, totpClock_, totpClock_);
    return *overview_;
  }
  std::optional<shell::SnackBar> bar() { return screen_.snacks.current(); }

  // One second before the end of the second period of 30 s: RFC 6238's time 59.
  testing::VirtualClock totpClock_{59'000'000};
  // Eight digits, so that the code can be compared with the published value for time 59. The
  // period keeps its default, which the ring shows to be 30 seconds.
  VaultEntry github_{.id = "github",
                     .title = "GitHub",
                     .username = "max",
                     .otp = core::TotpConfig{.secret = kRfcSecret, .digits = 8}};
  testing::RecordingScreenContext screen_;
  // Last member, so the screen is destroyed before the context and the clock it was given.
  std::optional<TotpOverviewScreen> overview_;
};

TEST_F(TotpOverviewScreenTest, ListsTheEntriesWithCodesAndCountsThem) {
  // Reading the count first builds the screen while the vault is empty, so the later checks also
  // show that it follows entries added afterwards.
  EXPECT_EQ(overview().countText(), "0 Codes");
  EXPECT_TRUE(overview().entries().empty());

  add({.id = "plain", .title = "Ohne Code"});
  add(github_);
  EXPECT_EQ(overview().countText(), "1 Code");
  ASSERT_EQ(overview().entries().size(), 1u);
  EXPECT_EQ(overview().entries()[0].id, "github");
  // The published code is 94287082; the tile splits it into halves for reading.
  EXPECT_EQ(overview().tileCode("github"), "9428 7082");

  // A locked vault has no data: the empty state.
  service().lock();
  EXPECT_EQ(overview().countText(), "0 Codes");
  EXPECT_TRUE(overview().entries().empty());
}

TEST_F(TotpOverviewScreenTest, CodesAndRingsChangeAtThePeriodBoundaryOnlyWhileShown) {
  add(github_);
  const VaultEntry& entry = overview().entries()[0];
  // 59 is the last second of the period from 30 to 59, so one second remains and the ring has its
  // warning colour.
  EXPECT_EQ(overview().ring(entry)->remaining, 1);
  EXPECT_EQ(overview().ring(entry)->color, kErrorRed);

  // Second 60 opens the next period: another code, the full 30 seconds and the normal colour.
  totpClock_.advanceBy(1s);
  EXPECT_NE(overview().tileCode("github"), "9428 7082");
  EXPECT_EQ(overview().ring(overview().entries()[0])->remaining, 30);
  EXPECT_EQ(overview().ring(overview().entries()[0])->color, kAccentGreen);
  const std::string second = overview().tileCode("github");

  // Hidden: neither the code nor the ring moves, even over a period boundary.
  overview().setPageShown(false);
  totpClock_.advanceBy(30s);
  EXPECT_EQ(overview().tileCode("github"), second);
  EXPECT_EQ(overview().ring(overview().entries()[0])->remaining, 30);

  // Shown again: current at the next tick.
  overview().setPageShown(true);
  // The clock now stands at 91, one second into the period that began at 90, hence 29 remaining.
  totpClock_.advanceBy(1s);
  EXPECT_NE(overview().tileCode("github"), second);
  EXPECT_EQ(overview().ring(overview().entries()[0])->remaining, 29);
}

TEST_F(TotpOverviewScreenTest, ATapCopiesTheCodeAndABrokenTileCopiesNothing) {
  // "!" is not a Base32 character, so no code can be made from this secret and the tile shows its
  // placeholder.
  VaultEntry broken{.id = "broken", .title = "Kaputt", .otp = core::TotpConfig{.secret = "!!!"}};
  add(github_);
  add(broken);

  runUntilComplete(overview().copyTotpCode("github", "GitHub"));
  // The clipboard gets the bare digits, without the blank that the tile shows.
  EXPECT_EQ(system_.text, "94287082");
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message, "OTP-Code für \"GitHub\" kopiert");
  EXPECT_EQ(bar()->duration, 2s);

  EXPECT_EQ(overview().tileCode("broken"), "--- ---");
  runUntilComplete(overview().copyTotpCode("broken", "Kaputt"));
  // Still the one write from the first copy: the placeholder must never reach the clipboard.
  EXPECT_EQ(system_.writes.size(), 1u);
  EXPECT_EQ(bar()->message, "Kopieren fehlgeschlagen");
  EXPECT_EQ(bar()->type, core::SnackType::error);

  // Here the code is good and the clipboard refuses it; the user sees the same message as for a
  // broken entry.
  system_.writeFails = true;
  runUntilComplete(overview().copyTotpCode("github", "GitHub"));
  EXPECT_EQ(bar()->message, "Kopieren fehlgeschlagen");
  EXPECT_EQ(bar()->duration, 2s);
}

}  // namespace
}  // namespace brimlode::vault_ui
