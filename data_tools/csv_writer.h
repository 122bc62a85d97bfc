#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlode::data_tools {

// Appends one CSV cell: enclosed in double quotes, each inner quote doubled, when it holds a
// comma, a double quote, a CR or an LF; else as it is. Nothing else is changed, so that a cell
// beginning with "=" or "+" comes back exactly as it was.
void appendCsvCell(std::string& out, std::string_view cell);

// One record: the cells separated by ",", without a line break.
std::string csvRecord(const std::vector<std::string_view>& cells);

// The records joined by CR LF, without a line break after the last.
inline constexpr std::string_view kCsvRecordSeparator = "\r\n";

}  // namespace brimlode::data_tools
