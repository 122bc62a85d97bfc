/*
 * Checks that SecretBytes has one owner per buffer, that copies are made only on request, and that
 * wiping overwrites the content with zeros in place. The same wiping is tested for plain strings
 * through wipeText and WipeOnExit.
 */
#include "platform/secret_bytes.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace brimlode::platform {
namespace {

std::vector<uint8_t> bytesOf(const SecretBytes& secret) {
  return {secret.view().begin(), secret.view().end()};
}

// An implicit copy would leave a second buffer that nobody knows to wipe, so it must not compile.
static_assert(!std::is_copy_constructible_v<SecretBytes>);
static_assert(!std::is_copy_assignable_v<SecretBytes>);
static_assert(std::is_nothrow_move_constructible_v<SecretBytes>);

TEST(SecretBytesTest, CopiesAreExplicitAndIndependent) {
  SecretBytes original = SecretBytes::fromText("pässword");
  SecretBytes copy = original.copy();
  EXPECT_EQ(bytesOf(copy), bytesOf(original));
  EXPECT_NE(copy.data(), original.data());
  EXPECT_EQ(copy.textView(), "pässword");
  original.wipe();
  // The ä takes two bytes in UTF-8, C3 A4, so eight characters give nine bytes.
  EXPECT_EQ(bytesOf(copy), (std::vector<uint8_t>{'p', 0xC3, 0xA4, 's', 's', 'w', 'o', 'r', 'd'}));
}

TEST(SecretBytesTest, WipeZeroesEveryByteAndKeepsTheSize) {
  SecretBytes secret(std::vector<uint8_t>{1, 2, 3, 4});
  secret.wipe();
  EXPECT_EQ(bytesOf(secret), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(SecretBytesTest, MoveHandsOverTheBufferAndAssignmentDropsTheOldOne) {
  SecretBytes source(std::vector<uint8_t>{9, 8, 7});
  const uint8_t* buffer = source.data();
  SecretBytes target(std::move(source));
  // The same address proves that the move left no second copy of the bytes behind.
  EXPECT_EQ(target.data(), buffer);
  EXPECT_TRUE(source.empty());

  SecretBytes other(std::vector<uint8_t>{5});
  target = std::move(other);
  EXPECT_EQ(bytesOf(target), std::vector<uint8_t>{5});
  EXPECT_EQ(SecretBytes(32).size(), 32u);
  EXPECT_EQ(bytesOf(SecretBytes(2)), (std::vector<uint8_t>{0, 0}));
}

TEST(SecretBytesTest, TextsThatHeldASecretAreWiped) {
  std::string password = "geheim";
  wipeText(password);
  EXPECT_EQ(password, std::string(6, '\0'));

  std::string scoped = "Klartext";
  { WipeOnExit wipe(scoped); }
  // The inner block has ended, so the guard's destructor has already zeroed all eight characters.
  EXPECT_EQ(scoped, std::string(8, '\0'));

  EXPECT_EQ(SecretBytes::takeText("Wörter").textView(), "Wörter");
}

}  // namespace
}  // namespace brimlode::platform
