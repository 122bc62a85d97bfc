/*
 * Checks that a new UUID has the version digit 4 and a variant digit of 8, 9, a or b, and that 100
 * made in a row differ, since the set would drop a repeat.
 */
#include "platform/uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace brimlode::platform {
namespace {

TEST(UuidTest, IsLowerCaseCanonicalVersion4AndRandom) {
  const std::regex canonical(
      "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string uuid = newUuidV4();
    EXPECT_TRUE(std::regex_match(uuid, canonical)) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace brimlode::platform
