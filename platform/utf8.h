#pragma once

#include <string_view>

namespace brimlode::platform {

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogate code points, nothing above U+10FFFF,
// no truncated sequences.
bool isValidUtf8(std::string_view bytes);

// Raises FormatError naming `what` when `bytes` is not strict UTF-8.
void requireValidUtf8(std::string_view bytes, std::string_view what);

}  // namespace brimlode::platform
