#include "platform/gtk/gtk_system_clipboard.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "tests/support/main_loop.h"

namespace brimlode::platform {
namespace {

using testing::runUntilComplete;

// Two X connections to the test display: what one copies, the other must get through the X
// server's CLIPBOARD selection, as another program would. The display's clipboard is shared by
// every process on it, so all cases run in one test.
class GtkSystemClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
    other_ = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(other_, nullptr);
  }
  void TearDown() override {
    if (other_ != nullptr) gdk_display_close(other_);
  }

  GdkDisplay* other_ = nullptr;
};

TEST_F(GtkSystemClipboardTest, TextTravelsBothWaysThroughTheXServer) {
  GtkSystemClipboard ours;
  GtkSystemClipboard theirs(other_);
  for (const std::string text : {"geheim", "Pässwörter — sicher ✓", ""}) {
    runUntilComplete(ours.writeText(text));
    EXPECT_EQ(runUntilComplete(theirs.readText()), std::optional<std::string>(text));
    EXPECT_EQ(runUntilComplete(ours.readText()), std::optional<std::string>(text));
  }

  runUntilComplete(theirs.writeText("vom Browser"));
  EXPECT_EQ(runUntilComplete(ours.readText()), std::optional<std::string>("vom Browser"));
}

}  // namespace
}  // namespace brimlode::platform
