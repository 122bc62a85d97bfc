#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brimlode::data_tools {

// The longest value an imported field keeps, in UTF-16 units.
inline constexpr size_t kMaxImportCellUnits = 50'000;

// The text without white space (Unicode White_Space and the byte order mark) at either end.
std::string_view trimmedImportView(std::string_view text);
std::string trimImportText(std::string_view text);

// A text of more than 50,000 UTF-16 units becomes its first 50,000 followed by "… [gekürzt]";
// the cut falls between code points, so a character of two units is never split (it goes
// whole when it would cross the limit). Shorter texts stay as they are.
std::string truncateImportText(std::string_view text);

}  // namespace brimlode::data_tools
