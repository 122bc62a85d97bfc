/*
 * Checks Base64 encoding and strict decoding, both into ordinary byte vectors and into secret
 * buffers. The plain decoder is tested against known pairs and then serves as the reference for
 * the secret one. Bad input must make both decoders throw a FormatError.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {
namespace {

TEST(Base64Test, EncodesAndDecodesTheRfcVectors) {
  struct Case {
    std::string_view plain;
    std::string_view encoded;
  };
  // Lengths 0 to 6 cover every remainder modulo 3: one byte left over needs two padding signs, two
  // bytes need one, and none need no padding.
  for (const Case& c :
       {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
        Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(base64Encode(c.plain), c.encoded);
    EXPECT_EQ(base64DecodeToString(c.encoded), c.plain);
  }
}

TEST(Base64Test, UsesTheStandardAlphabetForAllByteValues) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
  const std::string text = base64Encode(bytes);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  // The bits of FB FF split into 62, 63 and, filled up with two zero bits, 60, which are the
  // characters +, / and 8.
  EXPECT_EQ(base64Encode(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
  EXPECT_EQ(base64Decode(text), bytes);
}

TEST(Base64Test, RejectsAnythingButStrictPaddedBase64) {
  // Covers missing or surplus padding, white space, data after the padding, the URL-safe
  // characters - and _, and a character outside ASCII.
  for (std::string_view bad : {"Zg", "Zm8", "Zg=", "Zm9vY", "Zm 9v", "Zm9v\n", "Zg==Zg==", "Z===",
                               "====", "Zm-v", "Zm_v", "Zm=v", "Zm9v====", "Z\xC3\xA4=="}) {
    EXPECT_THROW(base64Decode(bad), FormatError) << bad;
    EXPECT_THROW(base64DecodeSecret(bad), FormatError) << bad;
  }
}

TEST(Base64Test, DecodesKeysIntoSecretBuffers) {
  for (std::string_view text : {"", "AA==", "Zm9vYmFy", "////"}) {
    std::vector<uint8_t> expected = base64Decode(text);
    SecretBytes secret = base64DecodeSecret(text);
    EXPECT_EQ(std::vector<uint8_t>(secret.view().begin(), secret.view().end()), expected) << text;
  }
}

TEST(Base64Test, ErrorSaysWhatIsWrong) {
  try {
    base64Decode("Zm9*");
    FAIL();
  } catch (const FormatError& e) {
    // Offsets count from zero, so the fourth character is at offset 3.
    EXPECT_EQ(e.toString(), "FormatException: Invalid base64: unexpected character at offset 3");
  }
}

}  // namespace
}  // namespace brimlode::platform
