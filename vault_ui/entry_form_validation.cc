/*
 * Checks the texts typed into the entry form and gives back either the error to show or nothing
 * when the text passes. The functions keep no data between calls. Title, e-mail and website are
 * judged without their outer white space; a TOTP secret is first brought into its normal form.
 */
#include "vault_ui/entry_form_validation.h"

#include <regex>

#include "core/records/unicode_text.h"
#include "vault_ui/base32.h"

namespace brimlode::vault_ui {

std::optional<std::string> validateTitleRequired(std::string_view text) {
  if (core::trimmedText(text).empty()) return "Bezeichnung ist erforderlich";
  return std::nullopt;
}

std::optional<std::string> validateEmail(std::string_view text) {
  static const std::regex kAddress(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
  const std::string trimmed(core::trimmedText(text));
  if (trimmed.empty() || std::regex_match(trimmed, kAddress)) return std::nullopt;
  return "Ungültige E-Mail-Adresse";
}

std::optional<std::string> validateWebsiteUrl(std::string_view text) {
  const std::string_view trimmed = core::trimmedText(text);
  if (trimmed.empty() || trimmed.starts_with("http://") || trimmed.starts_with("https://")) {
    return std::nullopt;
  }
  return "URL muss mit http:// oder https:// beginnen";
}

std::optional<std::string> normalizedTotpSecret(std::string_view text) {
  if (core::trimmedText(text).empty()) return std::nullopt;
  std::string secret;
  for (char c : text) {
    // Blanks inside the text go too, so "ab cd" becomes "ABCD". Other white space between
    // characters is kept and then fails the Base32 pattern.
    if (c == ' ') continue;
    secret += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return secret;
}

std::optional<std::string> validateTotpSecret(std::string_view text) {
  static const std::regex kBase32("^[A-Z2-7]+=*$");
  const std::optional<std::string> secret = normalizedTotpSecret(text);
  if (!secret) return std::nullopt;
  if (std::regex_match(*secret, kBase32)) {
    // The pattern alone is not enough: "A" matches it but carries just five bits, less than one
    // byte, so decoding has the last word.
    std::optional<std::vector<uint8_t>> bytes = decodeBase32(*secret);
    if (bytes && !bytes->empty()) return std::nullopt;
  }
  return "Ungültiger TOTP-Schlüssel (nur A-Z, 2-7 erlaubt)";
}

}  // namespace brimlode::vault_ui
