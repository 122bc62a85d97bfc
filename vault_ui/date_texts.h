#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brimlode::vault_ui {

// A stored date text as day.month.year without leading zeros ("5.3.2024"): the calendar date as
// the text writes it, whatever zone follows. None gives ""; a text that is no ISO-8601 date-time
// comes back unchanged.
std::string formatDateDayMonthYear(const std::optional<std::string>& text);

// Milliseconds since the epoch in local time as "DD.MM.YYYY HH:MM" (the year unpadded).
std::string formatDateTimeGerman(int64_t millisSinceEpoch);

}  // namespace brimlode::vault_ui
