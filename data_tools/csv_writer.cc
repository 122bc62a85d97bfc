#include "data_tools/csv_writer.h"

namespace brimlode::data_tools {

void appendCsvCell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csvRecord(const std::vector<std::string_view>& cells) {
  // Room for the worst case up front: a record holds passwords, and every growth would leave a
  // copy of them in freed memory.
  size_t capacity = cells.size();
  for (std::string_view cell : cells) capacity += 2 * cell.size() + 2;
  std::string record;
  record.reserve(capacity);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) record += ',';
    appendCsvCell(record, cells[i]);
  }
  return record;
}

}  // namespace brimlode::data_tools
