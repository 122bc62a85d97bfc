#pragma once

#include <string>
#include <string_view>

namespace brimlode::core {

// Texts are held as UTF-8; where lengths and character positions must match the UTF-16 view of a
// text (one unit per character of the Basic Multilingual Plane, two for others), these helpers
// give that view. Invalid UTF-8 sequences count as U+FFFD each.
std::u16string toUtf16(std::string_view utf8);
std::size_t utf16Length(std::string_view utf8);

// The text without the white space (Unicode, the byte-order mark included) at its start and end;
// a text that is not UTF-8 comes back as it is.
std::string_view trimmedText(std::string_view utf8);

// Unicode lower-casing of a UTF-8 text.
std::string lowerCase(std::string_view utf8);

// Whether the text holds an ASCII character from first to last (both included).
bool containsAsciiInRange(std::string_view utf8, char first, char last);

}  // namespace brimlode::core
