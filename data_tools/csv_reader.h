#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlode::data_tools {

using CsvRow = std::vector<std::string>;

// RFC 4180 records separated by ",", quoted with '"', every cell a text. A record ends at "\r\n",
// "\n" or a lone "\r" outside quotes; a line break inside quotes stays in the cell, as does a
// quote inside an unquoted cell; text after a closing quote joins the cell. Rows keep the number
// of cells they have (ragged rows are not padded), an empty line is a row without cells, and the
// last line break of the text ends the last row. A quote still open at the end raises
// core::CsvReadException.
std::vector<CsvRow> readCsv(std::string_view text);

}  // namespace brimlode::data_tools
