#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimlode::platform {

// An instant with microsecond precision and the zone it is shown in: UTC, or the local time
// zone of the process (TZ). Two values are equal when they are the same instant in the same kind
// of zone.
class DateTime {
 public:
  enum class Zone { utc, local };

  constexpr DateTime(int64_t microsSinceEpoch, Zone zone)
      : micros_(microsSinceEpoch), zone_(zone) {}

  // The current time of currentClock(), in local time.
  static DateTime now();

  // Reads ISO-8601: a date "YYYY-MM-DD" or "YYYYMMDD" (the year may have a sign and up to six
  // digits), optionally followed by "T" or a blank and "HH", "HH:MM", "HH:MM:SS" or
  // "HH:MM:SS.fraction" (also without colons; "," works as the decimal sign; digits past the
  // microseconds are dropped), then optionally "Z" or an offset "+HH", "+HH:MM", "+HHMM". With a
  // zone designator the result is a UTC value at that instant; without one it is a local time.
  // Gives nothing for any other text or an impossible date or time.
  static std::optional<DateTime> parseIso8601(std::string_view text);

  // "YYYY-MM-DDTHH:MM:SS.mmm", then three more digits when the microseconds are not zero, then
  // "Z" for a UTC value; a local time is written in the local zone without a designator. Years
  // outside -9999..9999 are written with a sign and six digits.
  std::string toIso8601() const;

  int64_t microsSinceEpoch() const { return micros_; }
  // Milliseconds since the epoch, rounded towards minus infinity.
  int64_t millisSinceEpoch() const;
  Zone zone() const { return zone_; }
  bool isUtc() const { return zone_ == Zone::utc; }

  bool operator==(const DateTime&) const = default;

 private:
  int64_t micros_;
  Zone zone_;
};

}  // namespace brimlode::platform
