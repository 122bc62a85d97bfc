/*
 * Checks the small functions that turn vault data into displayed text, colours and host names.
 * They are called directly with fixed inputs, so no vault or screen is needed. Only the date tests
 * depend on process state, the time zone, which their fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/main_loop.h"
#include "vault_ui/date_texts.h"
#include "vault_ui/no_op_async.h"
#include "vault_ui/password_age_note.h"
#include "vault_ui/vault_colors.h"
#include "vault_ui/website_host.h"

namespace brimlode::vault_ui {
namespace {

class BerlinTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TZ belongs to the whole process, and tzset makes the C library read it again; TearDown
    // clears it so that later tests do not run in Berlin time.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(BerlinTimeTest, DayMonthYearShowsTheWrittenDateWithoutZeros) {
  struct Case {
    std::optional<std::string> text;
    const char* shown;
  };
  // The written date counts, not the instant: 23:30 UTC on 1 January is already 00:30 on the 2nd
  // in Berlin, yet 1.1.2025 is shown. Text that is no date, or an impossible one such as 30
  // February, comes back unchanged.
  for (const Case& c :
       {Case{"2024-03-05", "5.3.2024"}, Case{"2025-01-01T10:00:00Z", "1.1.2025"},
        Case{"2025-01-01T23:30:00Z", "1.1.2025"}, Case{"2024-12-31T01:00:00+05:00", "31.12.2024"},
        Case{"20240305", "5.3.2024"}, Case{"gestern", "gestern"}, Case{"2024-02-30", "2024-02-30"},
        Case{std::nullopt, ""}}) {
    EXPECT_EQ(formatDateDayMonthYear(c.text), c.shown) << c.text.value_or("none");
  }
}

TEST_F(BerlinTimeTest, DateTimeGermanIsLocalTimeWithPaddedFields) {
  // The first value is 08:07 UTC in winter, so one hour is added. The second is 23:30 UTC on 1
  // July; summer time adds two hours and moves it to the next day.
  EXPECT_EQ(formatDateTimeGerman(1741162020000), "05.03.2025 09:07");
  EXPECT_EQ(formatDateTimeGerman(1719876600000), "02.07.2024 01:30");
}

TEST(NoOpAsync, CompletesAtOnce) { EXPECT_NO_THROW(testing::runUntilComplete(noOpAsync())); }

TEST(VaultColors, MutedTextFollowsTheTheme) {
  EXPECT_EQ(mutedTextColor(shell::Brightness::dark), "#8A8A8A");
  EXPECT_EQ(mutedTextColor(shell::Brightness::light), "#767676");
}

TEST(PasswordAgeNote, NothingUnderNinetyDaysThenOrangeThenRed) {
  constexpr int64_t kDay = 86'400'000;
  const int64_t now = 1'741'162'020'000;
  // The entry is 400 days old but its password only 89, so the password's date takes precedence
  // over the entry's.
  core::VaultEntry changed{.createdAt = now - 400 * kDay, .passwordChangedAt = now - 89 * kDay};
  EXPECT_EQ(PasswordAgeNote::of(changed, now), std::nullopt);
  // A day that is not yet whole does not count.
  changed.passwordChangedAt = now - 90 * kDay + 1;
  EXPECT_EQ(PasswordAgeNote::of(changed, now), std::nullopt);

  changed.passwordChangedAt = now - 90 * kDay;
  EXPECT_EQ(PasswordAgeNote::of(changed, now),
            (PasswordAgeNote{90, "Passwort ist 90 Tage alt", "#FF9900"}));
  // 179 days is the last orange day; red starts at 180.
  changed.passwordChangedAt = now - 179 * kDay;
  EXPECT_EQ(PasswordAgeNote::of(changed, now)->color, "#FF9900");

  // Without a password change the age counts from the entry's creation.
  core::VaultEntry neverChanged{.createdAt = now - 180 * kDay};
  EXPECT_EQ(PasswordAgeNote::of(neverChanged, now),
            (PasswordAgeNote{180, "Passwort veraltet (180 Tage) – jetzt ändern", "#FF4444"}));
}

TEST(NormalizeWebsiteUrl, GivesTheHostOfTheWebsite) {
  struct Case {
    std::optional<std::string> website;
    std::optional<std::string> host;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{"", std::nullopt},
                        Case{"example.com/login", "example.com"},
                        Case{"https://www.example.org:8443/a?b", "www.example.org"},
                        Case{"http://example.net", "example.net"},
                        // Only a leading "http" keeps the text as it is: this one has no host.
                        Case{"httpfoo", ""}, Case{"exa mple.com", "exa mple.com"}}) {
    core::VaultEntry entry{.website = c.website};
    EXPECT_EQ(normalizeWebsiteUrl(entry), c.host) << c.website.value_or("none");
  }
}

}  // namespace
}  // namespace brimlode::vault_ui
