/*
 * Pins the percent-encoding of a URI component with a table: letters, digits and a few marks pass
 * unchanged, while the other bytes become % and two upper-case hex digits, so "ü" gives %C3%BC
 * from its two UTF-8 bytes.
 */
#include "platform/uri_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimlode::platform {
namespace {

TEST(UriComponentTest, EverythingButTheUnreservedMarksIsEncoded) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b@x.de", "a%2Bb%40x.de"},
      {"a/../b", "a%2F..%2Fb"},
      {"a/b", "a%2Fb"},
      {"Az09-_.!~*'()", "Az09-_.!~*'()"},
      {"? #%&=", "%3F%20%23%25%26%3D"},
      {"Grüße", "Gr%C3%BC%C3%9Fe"},
      {"", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(encodeUriComponent(text), encoded) << text;
}

}  // namespace
}  // namespace brimlode::platform
