/*
 * Checks that useGermanToolkitTexts() makes GTK's own texts German although LANGUAGE names another
 * language and the locale is C, for which gettext normally translates nothing.
 */
#include "app/toolkit_language.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/shell/view_test_support.h"

namespace brimlode::app {
namespace {

// The toolkit's own catalogue, bound by its initialisation.
std::string toolkitText(const char* text) { return g_dgettext("gtk30", text); }

TEST(ToolkitLanguageTest, TheToolkitsOwnTextsAreGermanEvenUnderTheCLocale) {
  ASSERT_TRUE(shell::views::testing::initGtk()) << "no X display";
  for (const char* language : {"en", "fr"}) {
    SCOPED_TRACE(language);
    // Set afresh in each round, since the call under test may have changed the locale in the round
    // before.
    std::setlocale(LC_ALL, "C");
    setenv("LANGUAGE", language, 1);

    useGermanToolkitTexts();

    EXPECT_EQ(toolkitText("_Cancel"), "_Abbrechen");
  }
}

}  // namespace
}  // namespace brimlode::app
