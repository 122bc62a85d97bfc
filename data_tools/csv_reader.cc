/*
 * Splits CSV text into rows in one forward pass, without looking at what the cells mean. Two flags
 * carry the state between characters: one for the current cell, one for the current record.
 */
#include "data_tools/csv_reader.h"

#include "core/records/exceptions.h"

namespace brimlode::data_tools {

std::vector<CsvRow> readCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string cell;
  // Whether the current cell has any character yet; a record of an empty line has no cell.
  bool cellStarted = false;
  // Apart from `cellStarted`, because a comma ends a cell but not the record: "a," at the end of
  // the text still owes a second, empty cell.
  bool inRecord = false;
  auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
    cellStarted = false;
  };
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '"' && !cellStarted) {
      // Set even for an empty quoted cell, so that a later quote in the same cell is kept as text.
      inRecord = cellStarted = true;
      size_t j = i + 1;
      for (;;) {
        if (j >= n) {
          throw core::CsvReadException(
              "CSV-Datei enthält ein nicht geschlossenes Anführungszeichen.");
        }
        if (text[j] != '"') {
          cell += text[j++];
        } else if (j + 1 < n && text[j + 1] == '"') {
          // A doubled quote stands for one: "a""b" in quotes gives a"b.
          cell += '"';
          j += 2;
        } else {
          break;
        }
      }
      i = j + 1;
    } else if (c == ',') {
      inRecord = true;
      endCell();
      ++i;
    } else if (c == '\r' || c == '\n') {
      if (inRecord) endCell();
      rows.push_back(std::move(row));
      row.clear();
      inRecord = false;
      // CR LF is taken as one break; taken singly, the LF would add an empty row.
      i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    } else {
      inRecord = cellStarted = true;
      cell += c;
      ++i;
    }
  }
  if (inRecord) {
    endCell();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace brimlode::data_tools
