#pragma once

#include <string>
#include <string_view>

namespace brimlode::platform {

// The text percent-encoded as one component of a URI (UTF-8 bytes, upper-case hex): letters,
// digits and - _ . ! ~ * ' ( ) stay, everything else is encoded, "/" included, so that an id or
// an e-mail address stays one path segment.
std::string encodeUriComponent(std::string_view text);

}  // namespace brimlode::platform
