/*
 * Tests the reader that splits CSV text into rows of cells, without regard to headers: quoting,
 * line ends, uneven rows, and text that breaks off inside a quote.
 */
#include "data_tools/csv_reader.h"

#include <gtest/gtest.h>

#include "core/records/exceptions.h"

namespace brimlode::data_tools {
namespace {

using Rows = std::vector<CsvRow>;

TEST(CsvReaderTest, AQuotedCellKeepsLineBreaksCommasAndQuotes) {
  // Inside quotes CRLF and LF stay as written, and a doubled quote gives one.
  EXPECT_EQ(readCsv("a,\"Zeile 1\r\nZeile 2, \"\"zitiert\"\"\nZeile 3\",c\n"),
            (Rows{{"a", "Zeile 1\r\nZeile 2, \"zitiert\"\nZeile 3", "c"}}));
}

TEST(CsvReaderTest, EveryLineEndEndsARecordTheSameWay) {
  // A blank line is a row without cells, the comma after x opens a second, empty cell, and a final
  // line end adds no row.
  const Rows expected = {{"name", "url"}, {"x", ""}, {}, {"y", "z"}};
  for (const char* text : {"name,url\r\nx,\r\n\r\ny,z\r\n", "name,url\nx,\n\ny,z\n",
                           "name,url\rx,\r\ry,z\r", "name,url\nx,\n\ny,z"}) {
    EXPECT_EQ(readCsv(text), expected) << text;
  }
}

TEST(CsvReaderTest, LooseQuotesAndRaggedRows) {
  struct Case {
    const char* text;
    Rows rows;
  };
  // Rows keep their own number of cells and are not padded to the first one.
  const std::vector<Case> cases = {
      {"ab\"c,d", {{"ab\"c", "d"}}},    // a quote inside an unquoted cell
      {"\"ab\"cd,e", {{"abcd", "e"}}},  // text after the closing quote joins
      {"\"\",\"\"", {{"", ""}}},        // empty quoted cells
      {"a,b,c\nd\ne,f,g,h", {{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}},
      {",", {{"", ""}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(readCsv(c.text), c.rows) << c.text;
}

TEST(CsvReaderTest, AQuoteStillOpenAtTheEndIsAnError) {
  EXPECT_THROW(readCsv("a,\"offen\nb"), core::CsvReadException);
  EXPECT_THROW(readCsv("\""), core::CsvReadException);
}

}  // namespace
}  // namespace brimlode::data_tools
