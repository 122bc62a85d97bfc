/*
 * Converts between ISO-8601 text and a count of microseconds since 1970. Parsing runs in two
 * stages: parseFields uses a Scanner to turn the text into checked calendar fields, then
 * parseIso8601 turns those into seconds, by its own calendar arithmetic when the text names a zone
 * and through mktime when it does not. Formatting goes the other way, splitting the count into
 * fields with the same arithmetic or with localtime_r. The UTC path therefore does not depend on
 * the process's time zone, while the local path does.
 */
#include "platform/date_time.h"

#include <cerrno>
#include <ctime>

#include <fmt/format.h>

#include "platform/clock.h"

namespace brimlode::platform {

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
constexpr int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = floorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilTime {
  int64_t year;
  int month, day, hour, minute, second;
  int64_t micros;
};

// The inverse of daysFromCivil, plus the time of day. Rounding down keeps the remainders
// non-negative before 1970: for -1 microsecond, seconds and days are both -1, which leaves second
// 86399 and 999999 microseconds, so 1969-12-31T23:59:59.999999.
CivilTime civilFromUtcMicros(int64_t micros) {
  const int64_t seconds = floorDiv(micros, kMicrosPerSecond);
  const int64_t days = floorDiv(seconds, kSecondsPerDay);
  const int64_t secondOfDay = seconds - days * kSecondsPerDay;
  const int64_t shifted = days + 719468;
  const int64_t era = floorDiv(shifted, 146097);
  const int64_t dayOfEra = shifted - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters only on the era's final
  // day: for 146096 the sum is 146096 - 100 + 4 - 1 = 145999, giving year 399; without it the
  // result would be 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Index 0 is March, so 10 and 11 are January and February of the next calendar year. Day 306
  // gives 1532 / 153 = 10, hence January 1.
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CivilTime{year,
                   month,
                   day,
                   static_cast<int>(secondOfDay / 3600),
                   static_cast<int>(secondOfDay / 60 % 60),
                   static_cast<int>(secondOfDay % 60),
                   micros - seconds * kMicrosPerSecond};
}

// Gives nothing when localtime_r cannot represent the time, for instance because the year does not
// fit an int.
std::optional<CivilTime> civilFromLocalMicros(int64_t micros) {
  const int64_t seconds = floorDiv(micros, kMicrosPerSecond);
  const time_t time = static_cast<time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&time, &tm) == nullptr) return std::nullopt;
  return CivilTime{int64_t{tm.tm_year} + 1900,
                   tm.tm_mon + 1,
                   tm.tm_mday,
                   tm.tm_hour,
                   tm.tm_min,
                   tm.tm_sec,
                   micros - seconds * kMicrosPerSecond};
}

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must already be within 1 to 12, since it indexes the table.
int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A small cursor over the text being parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool acceptAny(std::string_view chars) {
    if (atEnd() || chars.find(peek()) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }
  // Passes over the digits without reading their value, however many there are.
  void skipDigits() { pos_ += digitRun(); }
  size_t digitRun() const {
    size_t end = pos_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
    return end - pos_;
  }
  // Reads exactly `count` digits (at most 18, which always fit).
  std::optional<int64_t> digits(size_t count) {
    if (count > 18 || digitRun() < count) return std::nullopt;
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 10 + (text_[pos_++] - '0');
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct ParsedFields {
  CivilTime time{};
  std::optional<int64_t> offsetSeconds;  // set when the text names a zone
};

std::optional<ParsedFields> parseFields(std::string_view text) {
  Scanner in(text);
  ParsedFields fields;
  CivilTime& t = fields.time;

  int64_t sign = 1;
  if (in.accept('-')) {
    sign = -1;
  } else {
    in.accept('+');
  }
  // "YYYY-MM-DD" or "YYYYMMDD"; the year has 4 to 6 digits, so a run of 8 or more digits is the
  // compact form whose last four digits are month and day.
  const size_t run = in.digitRun();
  // "20240315" is a run of 8, so 4 year digits; a run of 10 means a six-digit year. A run of 7
  // fits neither form and is refused below.
  const size_t yearDigits = run >= 8 ? run - 4 : run;
  if (yearDigits < 4 || yearDigits > 6) return std::nullopt;
  // Always has a value, because yearDigits is at most the run just measured; that is why it is
  // dereferenced without a check.
  const auto year = in.digits(yearDigits);
  const bool dashed = in.accept('-');
  const auto month = in.digits(2);
  // The dashes come as a pair: "2024-0315" is refused.
  if (!month || (dashed && !in.accept('-'))) return std::nullopt;
  const auto day = in.digits(2);
  if (!day) return std::nullopt;
  t.year = sign * *year;
  t.month = static_cast<int>(*month);
  t.day = static_cast<int>(*day);

  if (in.acceptAny("Tt ")) {
    const auto hour = in.digits(2);
    if (!hour) return std::nullopt;
    t.hour = static_cast<int>(*hour);
    // After a colon the minutes are mandatory. Without one, two more digits are taken as minutes,
    // so "T1030" is 10:30 and "T10+02" goes straight on to the offset.
    const bool hasMinute = in.accept(':') ? true : in.digitRun() >= 2;
    if (hasMinute) {
      const auto minute = in.digits(2);
      if (!minute) return std::nullopt;
      t.minute = static_cast<int>(*minute);
      const bool hasSecond = in.accept(':') ? true : in.digitRun() >= 2;
      if (hasSecond) {
        const auto second = in.digits(2);
        if (!second) return std::nullopt;
        t.second = static_cast<int>(*second);
        if (in.acceptAny(".,")) {
          const size_t fractionDigits = in.digitRun();
          if (fractionDigits == 0) return std::nullopt;
          // Scales to six digits: ".5" reads 5 and multiplies by ten five times to 500000, while
          // ".1234567" reads 123456 and skipDigits passes the 7.
          const auto micros = in.digits(std::min<size_t>(fractionDigits, 6));
          int64_t scaled = *micros;
          for (size_t i = fractionDigits; i < 6; ++i) scaled *= 10;
          t.micros = scaled;
          in.skipDigits();
        }
      }
    }
    in.accept(' ');
    // A zone is read only after a time, so "2024-03-15Z" fails the atEnd check below.
    if (in.acceptAny("Zz")) {
      fields.offsetSeconds = 0;
    } else if (in.peek() == '+' || in.peek() == '-') {
      const int64_t offsetSign = in.peek() == '-' ? -1 : 1;
      in.acceptAny("+-");
      const auto offsetHours = in.digits(2);
      if (!offsetHours || *offsetHours > 23) return std::nullopt;
      int64_t offsetMinutes = 0;
      if (in.accept(':') || in.digitRun() >= 2) {
        const auto minutes = in.digits(2);
        if (!minutes || *minutes > 59) return std::nullopt;
        offsetMinutes = *minutes;
      }
      // The sign covers the minutes too: "-05:30" is -(18000 + 1800) = -19800.
      fields.offsetSeconds = offsetSign * (*offsetHours * 3600 + offsetMinutes * 60);
    }
  }
  if (!in.atEnd()) return std::nullopt;
  // The month is tested before daysInMonth uses it as an index. Hour 24 and second 60 are refused.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return fields;
}

std::optional<int64_t> localSecondsFromCivil(const CivilTime& t) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(t.year - 1900);
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // Lets mktime decide whether daylight saving time applies at that date.
  tm.tm_isdst = -1;
  // mktime leaves errno alone on success, so an older error would make a genuine -1 look like a
  // failure.
  errno = 0;
  const time_t seconds = mktime(&tm);
  // -1 is also the valid result for one second before the epoch; errno tells them apart.
  if (seconds == static_cast<time_t>(-1) && errno != 0) return std::nullopt;
  return static_cast<int64_t>(seconds);
}

std::string formatYear(int64_t year) {
  if (year >= -9999 && year <= 9999) {
    // The sign is written apart from the number so that the padding counts digits only: -5 becomes
    // "-0005", and 12000 takes the branch below as "+012000".
    return fmt::format("{}{:04}", year < 0 ? "-" : "", year < 0 ? -year : year);
  }
  return fmt::format("{}{:06}", year < 0 ? "-" : "+", year < 0 ? -year : year);
}

}  // namespace

DateTime DateTime::now() { return DateTime(currentClock().nowMicros(), Zone::local); }

std::optional<DateTime> DateTime::parseIso8601(std::string_view text) {
  const auto fields = parseFields(text);
  if (!fields) return std::nullopt;
  const CivilTime& t = fields->time;
  std::optional<int64_t> seconds;
  if (fields->offsetSeconds) {
    // Six-digit years stay far inside int64 as seconds.
    seconds = daysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 +
              t.minute * 60 + t.second - *fields->offsetSeconds;
  } else {
    seconds = localSecondsFromCivil(t);
  }
  // Years beyond about 292,000 have no microsecond count.
  int64_t micros = 0;
  if (!seconds || __builtin_mul_overflow(*seconds, kMicrosPerSecond, &micros) ||
      __builtin_add_overflow(micros, t.micros, &micros)) {
    return std::nullopt;
  }
  // The offset itself is not kept; a text with "+02:00" is later written in UTC with "Z".
  return DateTime(micros, fields->offsetSeconds ? Zone::utc : Zone::local);
}

std::string DateTime::toIso8601() const {
  CivilTime t = civilFromUtcMicros(micros_);
  if (zone_ == Zone::local) {
    // A local time the C library cannot convert is shown as UTC rather than not at all.
    if (const auto local = civilFromLocalMicros(micros_)) t = *local;
  }
  const int64_t millis = t.micros / 1000;
  const int64_t micros = t.micros % 1000;
  std::string text = fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", formatYear(t.year),
                                 t.month, t.day, t.hour, t.minute, t.second, millis);
  // 123456 microseconds print as ".123456", 123000 as ".123".
  if (micros != 0) text += fmt::format("{:03}", micros);
  if (zone_ == Zone::utc) text += 'Z';
  return text;
}

// -1 microsecond gives -1, where plain division would give 0.
int64_t DateTime::millisSinceEpoch() const { return floorDiv(micros_, 1000); }

}  // namespace brimlode::platform
