/*
 * Turns the text typed into the emergency dialogs into numbers and fields, then checks those
 * fields. Reading and checking are separate steps: a number that can't be read gives no fields at
 * all, while a readable but unsuitable one is caught later by emergencyContactFieldsError.
 */
#include "sharing/emergency_contact_forms.h"

#include <charconv>

namespace brimlode::sharing {

namespace {

// The result is a view into the caller's text; "  a b " gives "a b" (from 2, length 4 - 2 + 1 =
// 3).
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

std::optional<int64_t> parseWholeNumber(std::string_view text) {
  std::string_view digits = trimmed(text);
  // from_chars takes a minus but no plus, so the plus is removed by hand.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first foreign character, so "12a" is refused by the end check and an
  // overflowing number by the error.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The range 24 to 168 is checked by the screen, not here.
std::variant<int64_t, std::string> readWaitHoursField(std::string_view text) {
  if (std::optional<int64_t> hours = parseWholeNumber(text)) return *hours;
  return std::string("Bitte eine ganze Zahl eingeben.");
}

std::optional<EmergencyContactFields> readEmergencyContactFields(std::string_view email,
                                                                 std::string_view threshold,
                                                                 std::string_view total) {
  std::optional<int64_t> m = parseWholeNumber(threshold);
  std::optional<int64_t> n = parseWholeNumber(total);
  if (!m || !n) return std::nullopt;
  return EmergencyContactFields{.email = std::string(trimmed(email)), .threshold = *m, .total = *n};
}

std::optional<std::string> emergencyContactFieldsError(const EmergencyContactFields& fields) {
  if (fields.email.empty() || fields.email.find('@') == std::string::npos) {
    return "Ungültige E-Mail.";
  }
  // The limit on N also bounds M: 2/3 passes, 4/3 does not.
  if (fields.total < 1 || fields.total > 5 || fields.threshold < 1 ||
      fields.threshold > fields.total) {
    return "Ungültige Threshold/N.";
  }
  return std::nullopt;
}

}  // namespace brimlode::sharing
