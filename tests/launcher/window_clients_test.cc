/*
 * Runs the window-manager and screen-info clients against a fake handler on the same channel name,
 * all in one process. A client call arrives at the fake as a method name and a GVariant tuple,
 * which it records as text. The fake then replies with its error code or with its answer text
 * parsed into a GVariant, and the test checks what the client made of that. The client methods
 * return tasks, so runUntilComplete drives each call to its end before the recorded fields are
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ue_method_channel.h"
#include "platform/window/platform_exception.h"
#include "platform/window/screen_info_client.h"
#include "platform/window/window_manager_client.h"
#include "tests/support/main_loop.h"

namespace brimlode::platform {
namespace {

using testing::runUntilComplete;

// Stands in for a native plug-in: answers every call on its channel with `answer` and records
// the call.
struct FakePlugIn {
  // The handler gets this object's address as its user data, so the object must stay where it is
  // for as long as calls can arrive.
  explicit FakePlugIn(const char* channelName) : channel(ue_method_channel_new(channelName)) {
    ue_method_channel_set_method_call_handler(channel, handle, this, nullptr);
  }
  ~FakePlugIn() { g_object_unref(channel); }

  // An error code wins over an answer, and an empty answer means success with a null result.
  // Printing without type annotations turns two integers into plain (480, 720), the form the tests
  // compare with.
  static void handle(UeMethodChannel*, UeMethodCall* call, gpointer data) {
    auto* self = static_cast<FakePlugIn*>(data);
    self->method = ue_method_call_get_name(call);
    GVariant* args = ue_method_call_get_args(call);
    self->arguments = args != nullptr ? g_variant_print(args, FALSE) : "";
    if (self->errorCode.empty()) {
      ue_method_call_respond_success(
          call, self->answer.empty()
                    ? nullptr
                    : g_variant_parse(nullptr, self->answer.c_str(), nullptr, nullptr, nullptr));
    } else {
      ue_method_call_respond_error(call, self->errorCode.c_str(), "kaputt");
    }
  }

  UeMethodChannel* channel;
  std::string answer;
  std::string errorCode;
  std::string method;
  std::string arguments;
};

TEST(WindowClientsTest, WindowManagerCallsCarryTheirArgumentsAndReadTheirResults) {
  FakePlugIn plugIn("brimlode/window_manager");
  WindowManagerClient window;

  runUntilComplete(window.setSize({480, 720}));
  EXPECT_EQ(plugIn.method, "setSize");
  EXPECT_EQ(plugIn.arguments, "(480, 720)");

  runUntilComplete(window.setTitleBarStyle(TitleBarStyle::normal, true));
  EXPECT_EQ(plugIn.arguments, "('normal', true)");

  // The comma makes this a tuple of one element in GVariant text; without it the parentheses would
  // only group the value.
  plugIn.answer = "(true,)";
  EXPECT_TRUE(runUntilComplete(window.isMaximized()));
  plugIn.answer = "(380, 560)";
  EXPECT_EQ(runUntilComplete(window.getSize()), (Size{380, 560}));
}

TEST(WindowClientsTest, ScreenInfoGivesDisplaysAndThePointer) {
  FakePlugIn plugIn("brimlode/screen_info");
  ScreenInfoClient screens;
  // One tuple holds one array, and each display in it is a name, the full area, the visible area
  // and the scale factor.
  plugIn.answer =
      "([('links', (0, 0, 1280, 1024), (0, 30, 1280, 994), 1.0),"
      "  ('rechts', (1280, 0, 1920, 1080), (1280, 0, 1920, 1040), 2.0)],)";
  auto displays = runUntilComplete(screens.getDisplays());
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(displays[1].name, "rechts");
  EXPECT_EQ(displays[1].visibleArea, (Rect{1280, 0, 1920, 1040}));
  EXPECT_EQ(displays[1].scaleFactor, 2.0);

  plugIn.answer = "((1500, 10),)";
  Point pointer = runUntilComplete(screens.getCursorScreenPoint());
  auto underPointer = displayContaining(displays, pointer);
  ASSERT_TRUE(underPointer.has_value());
  EXPECT_EQ(underPointer->name, "rechts");
  // Across, (1920 - 480) / 2 = 720 is added to the display's left edge at 1280; down, (1040 - 720)
  // / 2 = 160 starts from 0.
  EXPECT_EQ(centredIn(underPointer->visibleArea, {480, 720}), (Point{1280 + 720, 160}));
  // The point lies on neither display, yet the lookup still gives one instead of an empty result.
  EXPECT_EQ(displayContaining(displays, {-5, -5})->name, "links");
}

TEST(WindowClientsTest, MissingPlugInsErrorsAndStrangeResultsAreToldApart) {
  WindowManagerClient window;
  // This has to run before the fake below takes the channel, since nothing may answer the call.
  EXPECT_THROW(runUntilComplete(window.show()), MissingPluginException);

  FakePlugIn plugIn("brimlode/window_manager");
  plugIn.errorCode = "failed";
  try {
    runUntilComplete(window.show());
    ADD_FAILURE() << "no exception";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), "failed");
  }

  // The code must be cleared first, or the handler would send the error again and the string in
  // place of a boolean would never be read.
  plugIn.errorCode.clear();
  plugIn.answer = "('ja',)";
  EXPECT_THROW(runUntilComplete(window.isMinimized()), PlatformException);
}

TEST(WindowClientsTest, WindowEventsReachTheHandler) {
  FakePlugIn plugIn("brimlode/window_manager");
  WindowManagerClient window;
  std::string event;
  window.setEventHandler([&](const std::string& name) { event = name; });
  bool answered = false;
  // Here the call goes the other way, from the plug-in's side to the client. The reply callback
  // has no captures so that it converts to a C function pointer, and it reaches the flag through
  // its user data.
  ue_method_channel_invoke_method(
      plugIn.channel, "windowEvent", g_variant_new("(s)", "close"),
      [](UeMethodChannel*, const UeMethodResponse*, gpointer done) {
        *static_cast<bool*>(done) = true;
      },
      &answered);
  testing::iterateMainContextUntil(&answered);
  EXPECT_EQ(event, "close");
}

}  // namespace
}  // namespace brimlode::platform
