#include <gtest/gtest.h>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "tests/core/support/writer_fixtures.h"
#include "tests/support/file_text.h"

namespace brimlode::core {
namespace {

// The fixtures were written by the tree-building writer that came before the direct one: files
// and checksums of vaults already on disk and on other devices depend on these bytes.
std::string fixture(const std::string& name) {
  return testing::readFileText(BRIMLODE_SOURCE_DIR "/tests/core/support/fixtures/" + name);
}

TEST(WriterFixtureTest, PayloadAndEnvelopesAreWrittenByteForByteAsBefore) {
  const std::string payload = fixture("payload.json");
  EXPECT_EQ(encodeVaultData(testing::writerFixtureData()), payload);
  EXPECT_EQ(encodeVaultData(VaultData::fromJsonText(payload)), payload);
  for (const auto& [name, file] : testing::writerFixtureFiles()) {
    SCOPED_TRACE(name);
    const std::string envelope = fixture("envelope-" + name + ".json");
    EXPECT_EQ(file.toJsonText(), envelope);
    EXPECT_EQ(VaultFile::fromJsonText(envelope).toJsonText(), envelope);
  }
}

}  // namespace
}  // namespace brimlode::core
