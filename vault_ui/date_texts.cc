/*
 * Writes dates for display, either from the digits of a stored text or from a time in
 * milliseconds.
 */
#include "vault_ui/date_texts.h"

#include <fmt/core.h>

#include <ctime>
#include <string_view>

#include "platform/clock.h"
#include "platform/date_time.h"

namespace brimlode::vault_ui {

namespace {

struct CalendarDate {
  int64_t year;
  int64_t month;
  int64_t day;
};

int64_t digitsValue(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The date part of a text that parseIso8601 accepted: "[sign]Y...-MM-DD" or "[sign]Y...MMDD".
CalendarDate writtenDate(std::string_view text) {
  std::string_view date = text.substr(0, text.find_first_of("T "));
  bool negative = !date.empty() && date.front() == '-';
  // The sign goes first, so that the first dash found below is the one after the year.
  if (!date.empty() && (date.front() == '-' || date.front() == '+')) date.remove_prefix(1);
  std::string_view year;
  std::string_view month;
  std::string_view day;
  if (size_t dash = date.find('-'); dash != std::string_view::npos) {
    year = date.substr(0, dash);
    month = date.substr(dash + 1, 2);
    day = date.substr(dash + 4, 2);
  } else {
    // Counted from the end, as the year may have more than four digits: "20240305" splits into
    // 2024, 03 and 05.
    year = date.substr(0, date.size() - 4);
    month = date.substr(date.size() - 4, 2);
    day = date.substr(date.size() - 2, 2);
  }
  int64_t yearValue = digitsValue(year);
  return {negative ? -yearValue : yearValue, digitsValue(month), digitsValue(day)};
}

}  // namespace

std::string formatDateDayMonthYear(const std::optional<std::string>& text) {
  if (!text) return "";
  if (!platform::DateTime::parseIso8601(*text)) return *text;
  // Read from the text and not from the parsed moment: "2024-03-05T23:30:00-05:00" stays 5.3.2024,
  // though it is already 6 March in UTC.
  CalendarDate date = writtenDate(*text);
  return fmt::format("{}.{}.{}", date.day, date.month, date.year);
}

std::string formatDateTimeGerman(int64_t millisSinceEpoch) {
  // Rounds down, so that -1 ms becomes second -1, still in the minute before the epoch; plain
  // division would give 0.
  auto seconds = static_cast<time_t>(platform::floorDiv(millisSinceEpoch, 1000));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return "";
  // tm_mon counts from 0 and tm_year from 1900.
  return fmt::format("{:02}.{:02}.{} {:02}:{:02}", local.tm_mday, local.tm_mon + 1,
                     int64_t{local.tm_year} + 1900, local.tm_hour, local.tm_min);
}

}  // namespace brimlode::vault_ui
