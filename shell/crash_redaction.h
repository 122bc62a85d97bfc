#pragma once

#include <string>
#include <string_view>

namespace brimlode::shell {

// The text with e-mail addresses, JWTs, bearer tokens and long base64 and hexadecimal runs
// replaced by markers, in that order; an empty text stays empty.
std::string redactSensitiveText(std::string_view text);

// The lowercase hexadecimal SHA-256 of the type name and the stack's lines without their frame
// numbers, parenthesised parts and line-and-column suffixes: the same error from the same code
// gives the same value whatever the addresses, paths and line numbers.
std::string stackFingerprint(std::string_view stackTrace, std::string_view typeName);

}  // namespace brimlode::shell
