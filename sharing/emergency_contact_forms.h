#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brimlode::sharing {

// The trimmed text as a whole number (an optional sign, then digits); none for anything else.
std::optional<int64_t> parseWholeNumber(std::string_view text);

// "Speichern" of the waiting-time dialog: the hours, or the text the dialog shows while it stays
// open ("Bitte eine ganze Zahl eingeben.").
std::variant<int64_t, std::string> readWaitHoursField(std::string_view text);

// What "Weiter" of the add-contact dialog closes with.
struct EmergencyContactFields {
  std::string email;  // trimmed
  int64_t threshold = 0;
  int64_t total = 0;
};
// None while M or N is no whole number: the dialog then stays open without a message.
std::optional<EmergencyContactFields> readEmergencyContactFields(std::string_view email,
                                                                 std::string_view threshold,
                                                                 std::string_view total);

// The flow's check of the fields: "Ungültige E-Mail." for an empty e-mail or one without "@",
// "Ungültige Threshold/N." for N outside 1..5, M below 1 or M above N; none when they pass.
std::optional<std::string> emergencyContactFieldsError(const EmergencyContactFields& fields);

}  // namespace brimlode::sharing
