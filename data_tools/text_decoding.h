#pragma once

#include <string>
#include <string_view>

namespace brimlode::data_tools {

// The text of an import file as UTF-8: after a UTF-8, UTF-16 LE or UTF-16 BE byte order mark the
// bytes in that encoding, else strict UTF-8, else Latin-1. A mark whose bytes do not decode is
// not trusted: the whole file, the mark included, goes on to the next step. Latin-1 takes every
// byte, so some text always results.
std::string decodeTextFile(std::string_view bytes);

// UTF-16 code units (low byte first, or high byte first) as UTF-8; surrogate pairs join into one
// character and a lone surrogate becomes U+FFFD. An odd byte count raises platform::FormatError.
std::string decodeUtf16Le(std::string_view bytes);
std::string decodeUtf16Be(std::string_view bytes);

}  // namespace brimlode::data_tools
