#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_tools/kdbx/chacha20.h"
#include "data_tools/kdbx/salsa20.h"

namespace brimlode::data_tools::kdbx {
namespace {

std::vector<uint8_t> hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(KdbxStreamCiphersTest, ChaCha20GivesTheRfc7539Answer) {
  // RFC 7539, 2.4.2: key 00..1f, nonce 00 00 00 00 00 00 00 4a 00 00 00 00, counter 1.
  std::vector<uint8_t> key(32);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> nonce = hex("000000000000004a00000000");
  const std::string plain =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
      "future, sunscreen would be it.";
  std::vector<uint8_t> data(plain.begin(), plain.end());
  ChaCha20 stream(std::span<const uint8_t, 32>(key.data(), 32),
                  std::span<const uint8_t, 12>(nonce.data(), 12), 1);
  // In two pieces, so that the stream is seen to go on where it stopped.
  stream.apply(std::span<uint8_t>(data).first(37));
  stream.apply(std::span<uint8_t>(data).subspan(37));
  EXPECT_EQ(data, hex("6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
                      "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
                      "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
                      "5af90bbf74a35be6b40b8eedf2785e42874d"));
}

TEST(KdbxStreamCiphersTest, Salsa20GivesTheKnownAnswer) {
  // The 256-bit key set 1, vector 0 of the eSTREAM verified test vectors: key 80 00 .. 00,
  // nonce 0; the first 64 bytes of the key stream.
  std::vector<uint8_t> key(32);
  key[0] = 0x80;
  const std::vector<uint8_t> nonce(8);
  std::vector<uint8_t> data(64);
  Salsa20 stream(std::span<const uint8_t, 32>(key.data(), 32),
                 std::span<const uint8_t, 8>(nonce.data(), 8));
  stream.apply(std::span<uint8_t>(data).first(5));
  stream.apply(std::span<uint8_t>(data).subspan(5));
  EXPECT_EQ(data, hex("e3be8fdd8beca2e3ea8ef9475b29a6e7003951e1097a5c38d23b7a5fad9f6844"
                      "b22c97559e2723c7cbbd3fe4fc8d9a0744652a83e72a9c461876af4d7ef1a117"));
}

}  // namespace
}  // namespace brimlode::data_tools::kdbx
