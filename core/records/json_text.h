#pragma once

#include <string>
#include <string_view>

#include "core/records/json_fields.h"

namespace brimlode::core {

// The compact JSON text of a tree (the registry, small documents): no blanks or line breaks, keys
// in insertion order, only '"',
// '\' and control characters escaped, "/" and non-ASCII characters written as they are. This
// text is encrypted and checksummed, so it must stay byte for byte the same. A text that is not
// valid UTF-8 raises platform::FormatError instead of producing a broken document.
std::string toCompactJson(const Json& value);

}  // namespace brimlode::core
