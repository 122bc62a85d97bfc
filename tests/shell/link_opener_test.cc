/*
 * Checks that GioLinkOpener hands an address to the desktop's handler, and that the shared screen
 * helpers stop acting once their screen is gone. For the first, a fixture registers a shell
 * command as the https handler inside a temporary home; the command writes its argument to a file,
 * which the test polls. The second test needs no desktop, as a recording context notes the calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell/gio_link_opener.h"
#include "shell/shared_ui_helpers.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell {
namespace {

namespace fs = std::filesystem;

// A file that does not exist yet reads as an empty string, which lets handedOver poll without
// checking for it first.
std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The desktop's handler for https in a temporary XDG tree: a .desktop entry that writes the
// address it is given to a file.
class LinkOpenerTest : public ::testing::Test {
 protected:
  // Two files are needed: the .desktop entry declares the command, and mimeapps.list makes it the
  // default for https. In the Exec line %u becomes the address; sh takes "recorder" as $0 and the
  // address as $1.
  void SetUp() override {
    fs::create_directories(home_.dataHome() / "applications");
    std::ofstream(home_.dataHome() / "applications" / "brimlode-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
        << "Exec=/bin/sh -c 'echo \"$1\" > " << record_.string() << "' recorder %u\n"
        << "MimeType=x-scheme-handler/https;\n";
    std::ofstream(home_.home() / ".config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=brimlode-test-browser.desktop\n";
  }

  // What the handler got, once it has run; empty when it did not run in time.
  std::string handedOver() {
    // The handler is a separate process that may still be starting when open returns, so the file
    // is read every 20 ms for up to 20 s.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      std::string text = readAll(record_);
      // echo ends its output with a newline, so text without one may be half written and is read
      // again. The newline is cut off before the comparison.
      if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  testing::TempHome home_;
  // Initialised from home_, so it must be declared after it.
  fs::path record_ = home_.home() / "handed-over.txt";
};

TEST_F(LinkOpenerTest, AnAddressGoesToTheSchemesHandlerAndNothingElseOpens) {
  GioLinkOpener opener;
  // Three kinds of refusal: a scheme without a handler, text that is no address, and an https
  // address whose IPv6 bracket is never closed. The last has a registered handler and must still
  // fail.
  EXPECT_FALSE(opener.open("brimlode-ohne-programm:irgendwas"));
  EXPECT_FALSE(opener.open("keine Adresse"));
  EXPECT_FALSE(opener.open("https://[::1"));
  EXPECT_FALSE(fs::exists(record_));

  EXPECT_TRUE(opener.open("https://pellix.de/datenschutz?lang=de"));
  EXPECT_EQ(handedOver(), "https://pellix.de/datenschutz?lang=de");
}

// The shared helpers on a screen's context, before and after the screen went.
TEST(SharedUiHelpersTest, AScreensContextActsOnlyWhileTheScreenIsShown) {
  testing::RecordingScreenContext screen;
  ScreenContext context = screen.context();
  ScreenState state;
  bool busy = true;
  int rebuilds = 0;
  auto subscription = state.addListener([&] { ++rebuilds; });

  EXPECT_TRUE(showInfoSnack(context, "Kopiert"));
  // The helpers return a callable, which the second pair of parentheses runs at once. busy goes
  // from true to false and then back to true, and each change notifies the listener, which gives
  // the two rebuilds.
  EXPECT_FALSE(clearStateFlag(state, busy)());
  EXPECT_FALSE(busy);
  EXPECT_TRUE(toggleStateFlag(state, busy)());
  EXPECT_EQ(rebuilds, 2);
  platform::Task<Navigator::Result> ignored = pushNamedRoute(context, "/feedback");
  EXPECT_EQ(screen.navigation, std::vector<std::string>{});  // no page registered

  // From here the copied context must have no effect: the late snack yields nullopt and is missing
  // from the shown list, and the navigator is null.
  screen.dispose();
  EXPECT_EQ(showErrorSnack(context, "zu spät"), std::nullopt);
  EXPECT_EQ(context.navigator(), nullptr);
  EXPECT_EQ(screen.snackSurface.shown, std::vector<std::string>{"Kopiert"});
  EXPECT_EQ(screen.navigation, std::vector<std::string>{"pop RecordedScreen"});
}

}  // namespace
}  // namespace brimlode::shell
