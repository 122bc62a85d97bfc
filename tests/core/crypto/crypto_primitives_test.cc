/*
 * Checks the Argon2id hash and AES-256-GCM against published answers and against input they must
 * refuse. The vector table drives a test that only opens, because aesGcmSeal draws its own nonce
 * and its output cannot be compared with a fixed ciphertext. The later tests therefore seal first
 * and pass the result back to aesGcmOpen.
 */
#include <argon2.h>
#include <gtest/gtest.h>

#include "core/crypto/aes_gcm.h"
#include "core/crypto/argon2id.h"
#include "tests/core/support/crypto_test_support.h"

namespace brimlode::core {
namespace {

using platform::SecretBytes;
using testing::fromHex;
using testing::toHex;

TEST(Argon2idTest, Rfc9106KnownAnswer) {
  // RFC 9106, section 5.3: Argon2id with secret and associated data.
  SecretBytes tag = argon2idHash(std::vector<uint8_t>(32, 0x01), std::vector<uint8_t>(16, 0x02),
                                 {.memoryKiB = 32, .iterations = 3, .parallelism = 4}, 32,
                                 std::vector<uint8_t>(8, 0x03), std::vector<uint8_t>(12, 0x04));
  EXPECT_EQ(toHex(tag), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

TEST(Argon2idTest, LibraryErrorsKeepTheirCode) {
  // Only the salt is out of range here: 64 KiB is above Argon2's minimum of 8 KiB per lane, so the
  // error code has a single possible cause.
  try {
    (void)argon2idHash(std::vector<uint8_t>{'p'}, std::vector<uint8_t>(4, 0),
                       {.memoryKiB = 64, .iterations = 1, .parallelism = 1}, 32);
    FAIL() << "a four-byte salt was accepted";
  } catch (const Argon2Error& e) {
    EXPECT_EQ(e.code(), ARGON2_SALT_TOO_SHORT);
    // A refused parameter must not look like a memory shortage, which key derivation reports under
    // a reason of its own.
    EXPECT_FALSE(e.outOfMemory());
    EXPECT_STREQ(e.what(), "Argon2: Salt is too short");
  }
}

// Apart from the name, the fields hold hex text, two digits per byte: 64 for the key, 24 for the
// nonce, 32 for the tag. GCM adds no padding, so plaintext and ciphertext have equal length; when
// both are empty, the tag alone is checked.
struct GcmVector {
  const char* name;
  const char* key;
  const char* nonce;
  const char* plaintext;
  const char* ciphertext;
  const char* tag;
};

// The 256-bit cases without associated data from McGrew and Viega, "The Galois/Counter Mode of
// Operation" (test cases 13 to 15).
const GcmVector kGcmVectors[] = {
    {"Case13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"Case14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"Case15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6"
     "b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056"
     "828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

// GoogleTest finds this through the argument's namespace. Without it, a failure would print the
// struct's raw bytes, which are pointers.
void PrintTo(const GcmVector& vector, std::ostream* out) { *out << vector.name; }

class GcmVectorTest : public ::testing::TestWithParam<GcmVector> {};

TEST_P(GcmVectorTest, OpensToThePlaintextAndRefusesAChangedTag) {
  const GcmVector& v = GetParam();
  SecretBytes key(fromHex(v.key));
  std::vector<uint8_t> tag = fromHex(v.tag);
  EXPECT_EQ(toHex(aesGcmOpen(key, fromHex(v.ciphertext), fromHex(v.nonce), tag)), v.plaintext);
  // Index 15 is the last tag byte, so a comparison that stopped early would miss this change.
  tag[15] ^= 0x01;
  EXPECT_THROW((void)aesGcmOpen(key, fromHex(v.ciphertext), fromHex(v.nonce), tag),
               AesGcmAuthenticationError);
}

// The names become part of the test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(McGrewViega, GcmVectorTest, ::testing::ValuesIn(kGcmVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesGcmTest, SealsWithAFreshNonceAndOpensAgain) {
  SecretBytes key(std::vector<uint8_t>(32, 0x5a));
  std::vector<uint8_t> plaintext = fromHex("00112233445566778899");
  AesGcmSealed first = aesGcmSeal(key, plaintext);
  AesGcmSealed second = aesGcmSeal(key, plaintext);
  EXPECT_EQ(first.ciphertext.size(), plaintext.size());
  EXPECT_NE(first.nonce, second.nonce);
  EXPECT_NE(first.ciphertext, second.ciphertext);
  EXPECT_EQ(toHex(aesGcmOpen(key, first.ciphertext, first.nonce, first.tag)), toHex(plaintext));
}

TEST(AesGcmTest, RefusesWrongLengths) {
  SecretBytes key(std::vector<uint8_t>(32, 1));
  AesGcmSealed sealed = aesGcmSeal(key, fromHex("01"));
  // Both spans point into sealed, which must outlive them. The wrong length has to be reported as
  // a bad argument, not as a failed authentication.
  std::span<const uint8_t> shortTag(sealed.tag.data(), 12);
  std::span<const uint8_t> shortNonce(sealed.nonce.data(), 8);
  EXPECT_THROW((void)aesGcmOpen(key, sealed.ciphertext, sealed.nonce, shortTag),
               std::invalid_argument);
  EXPECT_THROW((void)aesGcmOpen(key, sealed.ciphertext, shortNonce, sealed.tag),
               std::invalid_argument);
  // Sixteen bytes would be a valid AES-128 key, so the length check must insist on 32.
  EXPECT_THROW((void)aesGcmSeal(SecretBytes(16), fromHex("01")), std::invalid_argument);
}

}  // namespace
}  // namespace brimlode::core
