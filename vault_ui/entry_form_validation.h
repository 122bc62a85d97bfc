#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlode::vault_ui {

// The entry editor's validators: the error text under the input, or none.
std::optional<std::string> validateTitleRequired(std::string_view text);
std::optional<std::string> validateEmail(std::string_view text);
std::optional<std::string> validateWebsiteUrl(std::string_view text);
// Only for a shown TOTP section. A secret whose normal form is no Base32 of at least one byte
// fails.
std::optional<std::string> validateTotpSecret(std::string_view text);

// The one form of a typed TOTP secret that is checked and stored: blanks removed, upper-cased.
// None when the text is empty after trimming white space (the entry keeps its old secret).
std::optional<std::string> normalizedTotpSecret(std::string_view text);

}  // namespace brimlode::vault_ui
