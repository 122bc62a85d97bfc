/*
 * Checks the stages of the KDBX reader one by one, with input made in the test instead of whole
 * files: the XML reader with its protected values and times, the unpacking of the payload, and the
 * key derivation. Much of it is about limits, namely group depth, unpacked size, memory and
 * rounds, where the code must refuse or stop before doing the work. Refusals are expected as
 * KdbxDamagedError with an exact text, a cancelled loop as KdbxCancelledError.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <string>

#include "data_tools/kdbx/kdbx_key.h"
#include "data_tools/kdbx/kdbx_reader.h"
#include "data_tools/kdbx/kdbx_xml.h"
#include "platform/base64.h"

namespace brimlode::data_tools::kdbx {
namespace {

// Returns a view and no copy, so the string must outlive the span.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Turns the outcome into text: the message of the refusal, or "(gelesen)" if the document was
// accepted, which then fails the comparison with the expected message. Other exceptions pass
// through.
std::string xmlError(const std::string& xml) {
  KdbxDatabase database;
  try {
    readKdbxXml(
        bytesOf(xml), [](std::span<uint8_t>) {}, std::nullopt, database);
  } catch (const KdbxDamagedError& error) {
    return error.message();
  }
  return "(gelesen)";
}

TEST(KdbxPartsTest, ProtectedValuesAreUndoneInDocumentOrderHistoryIncluded) {
  // The stream of this test adds one to each byte's position in the whole stream, so that a
  // value read out of order comes out wrong.
  size_t streamPosition = 0;
  // XORs with 1, 2, 3 and so on, counted on across calls: "eins" takes 1 to 4, "alt" 5 to 7 and
  // "zwei" 8 to 11.
  auto unprotect = [&](std::span<uint8_t> value) {
    for (uint8_t& byte : value) byte ^= static_cast<uint8_t>(++streamPosition);
  };
  // XOR undoes itself, so this mirrors unprotect. The second argument is the number of protected
  // bytes earlier in the document: 0, then 4 after "eins", then 7 after "alt". A reader that
  // skipped the history would reach "zwei" with the count at 4 and get it wrong.
  auto hide = [&](const std::string& clear, size_t from) {
    std::string hidden = clear;
    for (size_t i = 0; i < hidden.size(); ++i) hidden[i] ^= static_cast<char>(from + i + 1);
    return platform::base64Encode(hidden);
  };
  // Times occur in both forms, as base64 of eight little-endian bytes and as ISO text. The binary
  // one is built with an explicit length of 8, because it ends in zero bytes that a plain C string
  // would lose.
  const std::string xml =
      "<KeePassFile><Meta><RecycleBinEnabled>False</RecycleBinEnabled></Meta><Root><Group>"
      "<Name>Root</Name><Entry><String><Key>Password</Key><Value Protected=\"True\">" +
      hide("eins", 0) +
      "</Value></String><Times><CreationTime>AAAAAAAAAAA=</CreationTime>"
      "<LastModificationTime>2020-01-02T03:04:05Z</LastModificationTime></Times>"
      "<History><Entry><String><Key>Password</Key><Value Protected=\"True\">" +
      hide("alt", 4) +
      "</Value></String></Entry></History></Entry>"
      "<Entry><String><Key>PIN</Key><Value Protected=\"True\">" +
      hide("zwei", 7) + "</Value></String><Times><CreationTime>" +
      platform::base64Encode(std::string("\x80\x1d\x1b\xdc\x0e\x00\x00\x00", 8)) +
      "</CreationTime></Times></Entry></Group></Root></KeePassFile>";
  KdbxDatabase database;
  readKdbxXml(bytesOf(xml), unprotect, std::nullopt, database);
  // Two and not three: the history entry is read for the sake of the stream but is not an entry of
  // the group.
  ASSERT_EQ(database.root.entries.size(), 2u);
  EXPECT_EQ(*database.root.entries[0].string("Password"), "eins");
  EXPECT_EQ(*database.root.entries[1].string("PIN"), "zwei");
  EXPECT_FALSE(database.recycleBinEnabled);
  // 0001-01-01 and 2020-01-02T03:04:05Z.
  EXPECT_EQ(database.root.entries[0].creationTimeMs, -62'135'596'800'000);
  EXPECT_EQ(database.root.entries[0].lastModificationTimeMs, 1'577'934'245'000);
  // The bytes 80 1d 1b dc 0e, lowest first, are 0x0edc1b1d80 seconds since the year 1. Less the
  // 62,135,596,800 seconds up to 1970 that leaves 1,686,709,888, and times 1000 the milliseconds.
  EXPECT_EQ(database.root.entries[1].creationTimeMs, (0x0edc1b1d80 - 62'135'596'800) * 1000);
  EXPECT_EQ(parseKdbxTime("kein Datum"), std::nullopt);
}

TEST(KdbxPartsTest, DocumentsThatAreNoDatabaseAreRefused) {
  std::string deep = "<KeePassFile><Root>";
  // Counting with <= gives one group more than kMaxGroupDepth; the document is otherwise well
  // formed.
  for (int i = 0; i <= kMaxGroupDepth; ++i) deep += "<Group>";
  for (int i = 0; i <= kMaxGroupDepth; ++i) deep += "</Group>";
  deep += "</Root></KeePassFile>";
  // In order: a document that breaks off, a root without a group, a document type with an entity,
  // and groups nested too deeply. All give the same text.
  for (const std::string& xml : {std::string("<KeePassFile><Root><Group>"),
                                 std::string("<KeePassFile><Root></Root></KeePassFile>"),
                                 std::string("<!DOCTYPE x [<!ENTITY a \"b\">]><KeePassFile><Root>"
                                             "<Group/></Root></KeePassFile>"),
                                 deep}) {
    EXPECT_EQ(xmlError(xml), "XML-Inhalt fehlerhaft.") << xml.substr(0, 40);
  }
}

TEST(KdbxPartsTest, AGzipBombStopsAtTheCap) {
  // 300 MiB of zeros in a gzip stream of well under a megabyte.
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> zeros(size_t{1} << 20);
  std::vector<uint8_t> compressed(size_t{2} << 20);
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<uInt>(compressed.size());
  // Feeds the same block 300 times, so the test itself never holds the 300 MiB. The last call
  // finishes the stream and must therefore report Z_STREAM_END.
  for (int i = 0; i < 300; ++i) {
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    ASSERT_EQ(deflate(&stream, i == 299 ? Z_FINISH : Z_NO_FLUSH), i == 299 ? Z_STREAM_END : Z_OK);
  }
  // Cuts off the unused rest of the buffer, which would otherwise follow the stream as trailing
  // zeros.
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  try {
    inflateKdbxPayload(compressed);
    FAIL();
  } catch (const KdbxDamagedError& error) {
    EXPECT_EQ(error.message(), "Entpackte Daten zu groß.");
  }
  // A hundred bytes unpack to far less than the cap, so this error comes from the stream breaking
  // off.
  compressed.resize(compressed.size() / 2);
  EXPECT_THROW(inflateKdbxPayload(std::span<const uint8_t>(compressed).first(100)),
               KdbxDamagedError);
}

TEST(KdbxPartsTest, KeyDerivationParametersOutOfBoundsAreRefusedWithoutWork) {
  struct Case {
    const char* what;
    KdfParameters parameters;
    const char* reason;
  };
  auto argon2 = [](uint64_t memory, uint64_t iterations, uint32_t version) {
    return KdfParameters{.kdf = KdbxKdf::argon2d,
                         .salt = std::vector<uint8_t>(32),
                         .memoryBytes = memory,
                         .iterations = iterations,
                         .parallelism = 1,
                         .version = version};
  };
  const uint64_t gib = uint64_t{1} << 30;
  // Each case breaks one rule: 1 GiB plus 1 KiB is just over the memory limit, and 1 GiB times 65
  // just over the product of 64 GiB. With UINT64_MAX iterations the product no longer fits 64 bits
  // and must still be refused. Work begun on that case would never end, so a prompt result shows
  // that the bounds come first.
  const std::vector<Case> cases = {
      {"memory over 1 GiB", argon2(gib + 1024, 1, 0x13),
       "Schlüsselableitung verlangt zu viel Speicher."},
      {"memory times iterations over 64 GiB", argon2(gib, 65, 0x13),
       "Schlüsselableitung verlangt zu viel Speicher."},
      {"2^64 - 1 iterations", argon2(gib, UINT64_MAX, 0x13),
       "Schlüsselableitung verlangt zu viel Speicher."},
      {"Argon2 version 0x12", argon2(1 << 20, 1, 0x12),
       "Schlüsselableitung wird nicht unterstützt."},
      {"AES-KDF over 2^32 rounds",
       KdfParameters{.salt = std::vector<uint8_t>(32), .rounds = (uint64_t{1} << 32) + 1},
       "Schlüsselableitung verlangt zu viele Durchläufe."},
  };
  const platform::SecretBytes key(32);
  std::atomic<bool> cancel{false};
  for (const Case& c : cases) {
    try {
      transformKey(key, c.parameters, cancel);
      // Does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what;
    } catch (const KdbxDamagedError& error) {
      EXPECT_EQ(error.message(), c.reason) << c.what;
    }
  }
}

TEST(KdbxPartsTest, TheAesKdfLoopStopsWhenCancelled) {
  std::array<uint8_t, 32> data{};
  const std::array<uint8_t, 32> seed{};
  // Set before the call, so the loop has to look at the flag itself; otherwise it would run
  // through all 2^32 rounds.
  std::atomic<bool> cancel{true};
  EXPECT_THROW(aesKdfRounds(data, seed, uint64_t{1} << 32, cancel), KdbxCancelledError);
}

}  // namespace
}  // namespace brimlode::data_tools::kdbx
