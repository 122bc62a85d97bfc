/*
 * Checks that date-times are read from and written to ISO 8601 text. A value is a microsecond
 * count plus a mark for UTC or local time, and equality covers both, so one comparison checks the
 * instant and the zone. Text with a Z or an offset becomes a UTC value, and text without either is
 * read in the process's time zone, which the fixture sets. The tests go from reading to writing
 * and then join the two in a round trip.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace brimlode::platform {
namespace {

using Zone = DateTime::Zone;

constexpr int64_t kNoonMarch5 = 1'709'642'096'789'000;  // 2024-03-05T12:34:56.789Z

// Local times are checked in a fixed zone with summer time; each test runs in its own process.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable takes effect for the C library's local time only with the tzset call after it.
    // Local time is then one hour ahead of UTC in winter and two in summer.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
};

TEST_F(DateTimeTest, ParsesTheUsualForms) {
  struct Case {
    std::string text;
    int64_t micros;
    Zone zone;
  };
  // Offsets are taken off to reach UTC: 14:34 at +02:00 is 12:34. A short fraction is filled up on
  // the right, so .7 means 700 ms, which is 89 ms less than .789. An hour alone leaves out 34
  // minutes and 56.789 seconds, together 2,096,789,000 microseconds. A date alone is local
  // midnight, here 23:00 UTC on the day before.
  for (const Case& c : {
           Case{"2024-03-05T12:34:56.789Z", kNoonMarch5, Zone::utc},
           Case{"2024-03-05T12:34:56.789z", kNoonMarch5, Zone::utc},
           Case{"2024-03-05 12:34:56,789Z", kNoonMarch5, Zone::utc},
           Case{"20240305T123456.789Z", kNoonMarch5, Zone::utc},
           Case{"2024-03-05T14:34:56.789+02:00", kNoonMarch5, Zone::utc},
           Case{"2024-03-05T07:34:56.789-0500", kNoonMarch5, Zone::utc},
           Case{"2024-03-05T13:34:56.789 +01", kNoonMarch5, Zone::utc},
           Case{"2024-03-05T12:34:56.789123456Z", kNoonMarch5 + 123, Zone::utc},
           Case{"2024-03-05T12:34:56.7Z", kNoonMarch5 - 89'000, Zone::utc},
           Case{"2024-03-05T12Z", kNoonMarch5 - 2'096'789'000, Zone::utc},
           Case{"2024-03-05T13:34:56.789", kNoonMarch5, Zone::local},
           Case{"2024-03-05", 1'709'593'200'000'000, Zone::local},
           Case{"2024-07-01T12:00:00", 1'719'828'000'000'000, Zone::local},
           Case{"2024-02-29T00:00:00Z", 1'709'164'800'000'000, Zone::utc},
           Case{"1970-01-01T00:00:00.000Z", 0, Zone::utc},
           Case{"1969-12-31T23:59:59.999999Z", -1, Zone::utc},
           Case{"+010000-01-01T00:00:00.000Z", 253'402'300'800'000'000, Zone::utc},
           // Digits past the microseconds are dropped however many there are.
           Case{"2024-03-05T12:34:56.789" + std::string(23, '9') + "Z", kNoonMarch5 + 999,
                Zone::utc},
           Case{"2024-03-05T12:34:56." + std::string(4000, '0') + "Z", kNoonMarch5 - 789'000,
                Zone::utc},
       }) {
    const auto parsed = DateTime::parseIso8601(c.text);
    // Stops the test here because the next line reads the value.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, DateTime(c.micros, c.zone)) << c.text;
  }
}

TEST_F(DateTimeTest, RejectsTextThatIsNoDateTime) {
  // Days and times out of range are refused and not carried over, so February 29 is accepted above
  // for 2024 but not here for 2023, and neither hour 24 nor second 60 passes. Half-separated
  // dates, single digits and surplus text fail too. An offset of 31 digits must give no value
  // instead of overflowing.
  for (const std::string& bad : std::vector<std::string>{
           "", "abc", "2024", "24-03-05", "2024-0305", "2024-03-5", "2024-13-01", "2024-00-10",
           "2023-02-29", "2024-04-31", "2024-03-05T", "2024-03-05T1", "2024-03-05T24:00:00",
           "2024-03-05T12:60:00", "2024-03-05T12:00:60", "2024-03-05T12:00:00.",
           "2024-03-05T12:00:00+2", "2024-03-05T12:00:00+24:00", "2024-03-05T12:00:00Zjunk",
           " 2024-03-05", "2024-03-05x", "1700000000000",
           // No microsecond count reaches these years.
           "+999999-12-31T23:59:59Z", "-999999-01-01T00:00:00Z", "+999999-12-31T23:59:59",
           "2024-03-05T12:34:56.789+" + std::string(30, '1')}) {
    EXPECT_FALSE(DateTime::parseIso8601(bad).has_value()) << bad;
  }
}

TEST_F(DateTimeTest, WritesMillisecondsAlwaysAndMicrosecondsWhenNotZero) {
  struct Case {
    DateTime value;
    std::string_view text;
  };
  // A microsecond part of zero is left out, while the three millisecond digits stay even when they
  // are 000. Local values carry no suffix, so the epoch appears as 01:00. Years above 9999 get a
  // sign and six digits.
  for (const Case& c : {
           Case{DateTime(kNoonMarch5, Zone::utc), "2024-03-05T12:34:56.789Z"},
           Case{DateTime(kNoonMarch5 + 123, Zone::utc), "2024-03-05T12:34:56.789123Z"},
           Case{DateTime(kNoonMarch5 - 789'000, Zone::utc), "2024-03-05T12:34:56.000Z"},
           Case{DateTime(kNoonMarch5, Zone::local), "2024-03-05T13:34:56.789"},
           Case{DateTime(1'719'828'000'000'000, Zone::local), "2024-07-01T12:00:00.000"},
           Case{DateTime(0, Zone::local), "1970-01-01T01:00:00.000"},
           Case{DateTime(-1, Zone::utc), "1969-12-31T23:59:59.999999Z"},
           Case{DateTime(253'402'300'800'000'000, Zone::utc), "+010000-01-01T00:00:00.000Z"},
       }) {
    EXPECT_EQ(c.value.toIso8601(), c.text);
  }
}

TEST_F(DateTimeTest, WrittenTextReadsBackAsTheSameValue) {
  // Local text carries no offset, so an instant in the hour that repeats when summer time ends
  // could be read in two ways. None of these values falls in that hour; keep it so when adding
  // more.
  for (int64_t micros : {int64_t{0}, int64_t{-1}, kNoonMarch5, kNoonMarch5 + 1,
                         int64_t{1'719'828'000'123'456}, int64_t{-62'135'596'800'000'000}}) {
    for (Zone zone : {Zone::utc, Zone::local}) {
      const DateTime value(micros, zone);
      EXPECT_EQ(DateTime::parseIso8601(value.toIso8601()), value) << value.toIso8601();
    }
  }
}

TEST_F(DateTimeTest, MillisecondsRoundTowardsMinusInfinity) {
  EXPECT_EQ(DateTime(1'999, Zone::utc).millisSinceEpoch(), 1);
  // Division that cuts towards zero would give 0 here and move the instant past the epoch.
  EXPECT_EQ(DateTime(-1, Zone::utc).millisSinceEpoch(), -1);
}

TEST_F(DateTimeTest, EqualityNeedsTheSameInstantAndZoneKind) {
  EXPECT_EQ(DateTime(5, Zone::utc), DateTime(5, Zone::utc));
  // The same instant in another zone kind is a different value, which is what lets the parsing
  // tests notice a wrong zone.
  EXPECT_NE(DateTime(5, Zone::utc), DateTime(5, Zone::local));
  EXPECT_NE(DateTime(5, Zone::utc), DateTime(6, Zone::utc));
}

}  // namespace
}  // namespace brimlode::platform
