// The built program from its bundle, on a display of its own, in a fresh home.
#include <fmt/format.h>
#include <gtest/gtest.h>
// After GoogleTest, whose names X11's macros would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/date_time.h"
#include "tests/app/session_program_lock.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  // Lays out the folders and names "Dokumente" as the documents folder, which is where the bridge
  // test looks for the published file.
  ProgramTest() {
    for (const char* folder : {".local/share", ".config", ".cache", "Dokumente"}) {
      fs::create_directories(home_.path() / folder);
    }
    std::ofstream(home_.path() / ".config/user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  }

  fs::path preferencesFile() const {
    return home_.path() / ".local/share" / BRIMLODE_APP_ID / "preferences.json";
  }
  // Call it before start(), so that the program finds the file when it first reads its
  // preferences.
  void writePreferences(const std::string& json) {
    fs::create_directories(preferencesFile().parent_path());
    std::ofstream(preferencesFile()) << json;
  }

  // The home and the display belong to the fixture, not to the process, so a second start finds
  // what the first one stored.
  void start() {
    const fs::path& home = home_.path();
    ChildProcess::Options options;
    options.argv = {fs::path(BRIMLODE_BUNDLE_DIR) / "pellix_installer"};
    options.environment = {{"DISPLAY", server_.displayName()},
                           {"HOME", home},
                           {"XDG_DATA_HOME", home / ".local/share"},
                           {"XDG_CONFIG_HOME", home / ".config"},
                           {"XDG_CACHE_HOME", home / ".cache"}};
    program_ = std::make_unique<ChildProcess>(options);
  }
  void stop() {
    program_.reset();
    // The id belonged to the ended program's window and must not be used for the next one.
    window_.reset();
  }

  // The program's shown top-level window, once it has one.
  std::optional<Window> shownWindow() {
    Display* display = server_.display();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    // No window manager runs on this server, so the program's window stays a direct child of the
    // root and one level of the tree is enough.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Leaves out unmapped windows, popups that bypass window management, and narrow helper
        // windows: one 200 pixels wide is passed over, one of 300 is taken.
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect &&
            attributes.width >= 300) {
          found = children[i];
        }
      }
      XFree(children);
    }
    return found;
  }

  bool waitForWindow(std::chrono::milliseconds limit) {
    // The predicate also stores the window it finds. closeWindow and backgroundColour dereference
    // window_, so this wait has to succeed before either is called.
    return pollUntil([&] { return (window_ = shownWindow()).has_value(); }, limit);
  }

  // "#RRGGBB" of a point near the window's bottom-left corner, where the page shows.
  std::string backgroundColour() {
    Display* display = server_.display();
    XWindowAttributes attributes;
    XGetWindowAttributes(display, *window_, &attributes);
    // A single pixel, 4 from the left and 4 up from the bottom: in a window 700 high it is read at
    // y 696.
    XImage* image =
        XGetImage(display, *window_, 4, attributes.height - 4, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return "(none)";
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Takes the pixel as eight bits each of red, green and blue from the top down: 0x1A2B3C
    // becomes "#1A2B3C".
    return fmt::format("#{:02X}{:02X}{:02X}", (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF,
                       pixel & 0xFF);
  }

  // The colour once the program has painted one of its two page backgrounds.
  std::string paintedBackground() {
    // Kept outside the predicate, so that after a timeout the caller gets the last colour read and
    // a failed comparison shows it.
    std::string colour;
    pollUntil(
        [&] {
          colour = backgroundColour();
          return colour == "#0A0A0A" || colour == "#F5F5F5";
        },
        10s);
    return colour;
  }

  std::optional<std::string> firstOpenDate() {
    const std::string text = readFileText(preferencesFile());
    // A plain text search that includes the opening quote, so it matches only when no space
    // follows the colon. The value runs from there to the next quote.
    const std::string key = "\"review_first_open_date\":\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t begin = at + key.size();
    return text.substr(begin, text.find('"', begin) - begin);
  }

  // Asks the window to close, as a window manager does for its close button.
  void closeWindow() {
    Display* display = server_.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window_;
    // The usual close request between X clients: a WM_PROTOCOLS message whose first long names
    // WM_DELETE_WINDOW. Format 32 is what makes the data be read as longs.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, *window_, False, NoEventMask, &event);
    // XSendEvent only queues the request. The test next waits for the process and makes no further
    // X call that would send it.
    XFlush(display);
  }

  // First, so that it is let go only once the program has ended.
  SessionProgramLock sessionLock_;
  TempDir home_;
  // Members are destroyed in reverse order, so the program goes before its display and its home.
  PrivateXServer server_;
  std::unique_ptr<ChildProcess> program_;
  std::optional<Window> window_;
};

TEST_F(ProgramTest, AFreshHomeGetsAWindowAndOneFirstOpenDate) {
  // Taken before the start, as a lower bound for the recorded date.
  const platform::DateTime before = platform::DateTime::now();
  start();
  ASSERT_TRUE(waitForWindow(10s)) << program_->errorOutput();
  EXPECT_EQ(paintedBackground(), "#0A0A0A");
  ASSERT_TRUE(pollUntil([&] { return firstOpenDate().has_value(); }, 5s));
  const std::string first = *firstOpenDate();
  std::optional<platform::DateTime> recorded = platform::DateTime::parseIso8601(first);
  ASSERT_TRUE(recorded.has_value()) << first;
  EXPECT_FALSE(recorded->isUtc()) << first;
  // The 1000 microseconds allow for a date stored in whole milliseconds: .123456 stored as .123
  // lies 456 microseconds earlier.
  EXPECT_GE(recorded->microsSinceEpoch(), before.microsSinceEpoch() - 1000);
  stop();

  start();
  ASSERT_TRUE(waitForWindow(10s));
  // The colour is not checked. Waiting for the page gives the second run time to overwrite the
  // date, were it to do so.
  paintedBackground();
  EXPECT_EQ(firstOpenDate(), first);
}

TEST_F(ProgramTest, TheRunningBridgeIsPublishedAndWithdrawnWhenTheProgramEnds) {
  const fs::path info = home_.path() / "Dokumente/Brimlode/.bridge_info";
  start();
  ASSERT_TRUE(waitForWindow(10s)) << program_->errorOutput();
  ASSERT_TRUE(pollUntil([&] { return fs::exists(info); }, 10s));
  // Masked to the permission bits and compared exactly, so any access for group or others fails
  // the test.
  EXPECT_EQ(fs::status(info).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(readFileText(info).find(fmt::format("\"pid\":{}", program_->pid())), std::string::npos);
  // Closed through its window rather than with stop(), so that the program goes through its own
  // shutdown, in which the file is withdrawn.
  closeWindow();
  ASSERT_EQ(program_->waitForExit(10s), 0) << program_->errorOutput();
  EXPECT_FALSE(fs::exists(info));
}

struct ThemeCase {
  const char* label;
  const char* preferences;  // nullptr: no file
  const char* background;
};

// A fixture of its own, so the plain tests of ProgramTest run once and not once per theme.
class ProgramThemeTest : public ProgramTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ProgramThemeTest, TheSavedThemeModeDecidesTheFirstFrame) {
  if (GetParam().preferences != nullptr) writePreferences(GetParam().preferences);
  start();
  ASSERT_TRUE(waitForWindow(10s)) << program_->errorOutput();
  EXPECT_EQ(paintedBackground(), GetParam().background);
}

// A missing file and an unknown mode both fall back to dark; only "light" changes the background.
// The label becomes the end of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Modes, ProgramThemeTest,
    ::testing::Values(ThemeCase{"Absent", nullptr, "#0A0A0A"},
                      ThemeCase{"Bogus", R"({"theme_mode":"bogus"})", "#0A0A0A"},
                      ThemeCase{"Dark", R"({"theme_mode":"dark"})", "#0A0A0A"},
                      ThemeCase{"Light", R"({"theme_mode":"light"})", "#F5F5F5"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramTest, AnUnreadablePreferencesStoreStillGetsADarkWindow) {
  // A folder in the file's place cannot be read as a file by any user, root included, which
  // permission bits would not ensure.
  fs::create_directories(preferencesFile());
  start();
  ASSERT_TRUE(waitForWindow(10s)) << program_->errorOutput();
  EXPECT_EQ(paintedBackground(), "#0A0A0A");
}

}  // namespace
}  // namespace brimlode::testing
