/*
 * Checks the size and type test that a file passes before an import, using real files in a
 * temporary directory and two special paths of the system. Each test runs the asynchronous check
 * to its end and then looks at the result, which carries either the bytes or an error text with
 * empty bytes.
 */
#include "data_tools/import_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::data_tools {
namespace {

namespace fs = std::filesystem;

constexpr char kUncheckable[] = "Datei konnte nicht geprüft werden.";

class ImportFileTest : public ::testing::Test {
 protected:
  ImportFile read(const fs::path& path) {
    return testing::runUntilComplete(checkImportFileSize(path));
  }
  // Closing the stream leaves an empty file, which resize_file then extends with zeros, so no
  // large buffer is needed. Each call reuses the same name and replaces the earlier file.
  fs::path fileOfSize(uint64_t size) {
    fs::path path = dir_.path() / "export.csv";
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
    return path;
  }
  testing::TempDir dir_;
};

TEST_F(ImportFileTest, AFileAtTheLimitIsReadAndOneByteMoreIsRefused) {
  ImportFile atLimit = read(fileOfSize(kMaxImportFileBytes));
  EXPECT_FALSE(atLimit.error.has_value());
  EXPECT_EQ(atLimit.bytes.size(), kMaxImportFileBytes);

  // The one byte too many vanishes in the rounding to one decimal, so the text still says 50.0.
  ImportFile over = read(fileOfSize(kMaxImportFileBytes + 1));
  EXPECT_EQ(over.error, "Datei zu groß (50.0 MB). Maximal 50 MB erlaubt.");
  EXPECT_TRUE(over.bytes.empty());
  EXPECT_EQ(importFileTooLargeText(uint64_t{80} << 20),
            "Datei zu groß (80.0 MB). Maximal 50 MB erlaubt.");
}

TEST_F(ImportFileTest, TheBytesOfASmallFileAreWhatItHolds) {
  fs::path path = dir_.path() / "klein.csv";
  std::ofstream(path, std::ios::binary) << "name,password\nx,y\n";
  ImportFile file = read(path);
  EXPECT_FALSE(file.error.has_value());
  EXPECT_EQ(file.bytes.textView(), "name,password\nx,y\n");
}

TEST_F(ImportFileTest, AFileThatHoldsMoreThanItsStatedSizeIsReadWhole) {
  // Files of /proc state a length of 0 and hold more, like a file that grows while it is read.
  ImportFile file = read("/proc/self/status");
  EXPECT_FALSE(file.error.has_value());
  EXPECT_NE(file.bytes.textView().find("Name:"), std::string_view::npos);
}

TEST_F(ImportFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  fs::path fifo = dir_.path() / "fifo.csv";
  // A missing path gives the same error text, so without this assertion a failed mkfifo would let
  // the FIFO case pass untested.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nothing writes to the FIFO and /dev/zero never ends: both would block or fill memory if read.
  for (const fs::path& path :
       {fifo, fs::path("/dev/zero"), dir_.path(), dir_.path() / "fehlt.csv"}) {
    ImportFile file = read(path);
    EXPECT_EQ(file.error, kUncheckable) << path;
    EXPECT_TRUE(file.bytes.empty()) << path;
  }
}

}  // namespace
}  // namespace brimlode::data_tools
