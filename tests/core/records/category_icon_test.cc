/*
 * Checks the mapping from a category name to an icon: known names are matched in any case, and
 * other input gets one default that is mirrored in right-to-left layouts.
 */
#include "core/records/category_icon.h"

#include <gtest/gtest.h>

#include <set>

namespace brimlode::core {
namespace {

TEST(CategoryIconTest, KnownCategoriesHaveTheirOwnIconInAnyCase) {
  std::set<std::string> icons;
  for (const char* category :
       {"login", "email", "banking", "social", "shopping", "development", "sonstiges"}) {
    const CategoryIcon icon = categoryIcon(category);
    EXPECT_FALSE(icon.mirroredInRtl) << category;
    icons.insert(icon.iconName);
  }
  // A set drops duplicates, so seven entries mean that no two categories share an icon.
  EXPECT_EQ(icons.size(), 7u);
  EXPECT_EQ(categoryIcon("LOGIN"), categoryIcon("login"));
  EXPECT_EQ(categoryIcon("Banking"), categoryIcon("banking"));
  // The default icon must not be used by a known category either.
  EXPECT_EQ(icons.count(categoryIcon(std::nullopt).iconName), 0u);
}

// No category, an empty one and an unknown one are treated alike. Names must match in full: "
// login" is not trimmed, and "logins" is not taken for "login".
TEST(CategoryIconTest, EverythingElseGetsTheMirroredDefault) {
  const CategoryIcon fallback{"go-next-symbolic", true};
  for (std::optional<std::string_view> category :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("Reisen"), std::optional<std::string_view>(" login"),
        std::optional<std::string_view>("logins")}) {
    EXPECT_EQ(categoryIcon(category), fallback);
  }
}

}  // namespace
}  // namespace brimlode::core
