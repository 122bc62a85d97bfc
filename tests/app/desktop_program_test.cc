// The running program's window and tray under a window manager: the item a StatusNotifierWatcher
// gets, its menu, the close button that hides to the tray, the tray that shows the window again
// and "Beenden" that ends the program; without any tray host the close button ends it.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/running_program.h"
#include "tests/app/setup_steps.h"
#include "tests/fakes/clipboard_manager_stand_in.h"
#include "tests/launcher/fake_logind.h"
#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

// Serves both as the interface whose properties are read and as the one Activate is called on.
constexpr char kItem[] = "org.kde.StatusNotifierItem";

// The connection is opened on the first call and then shared by all tests of this process; callers
// must not unref it.
GDBusConnection* sessionBus() {
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

// The reply of one call, or nothing when it fails.
GVariant* call(const std::string& service, const std::string& path, const char* interface,
               const char* method, GVariant* arguments) {
  // The call consumes the floating `arguments`, so callers don't free them. A reply belongs to the
  // caller, who must unref it; an error or 5000 ms without an answer gives null.
  return g_dbus_connection_call_sync(sessionBus(), service.c_str(), path.c_str(), interface, method,
                                     arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                     nullptr);
}

// Get wraps the value in a variant. "(v)" unpacks it with a reference of its own, so the value
// outlives the reply and the caller must unref it. Null means that the call failed.
GVariant* itemProperty(const std::string& service, const char* name) {
  GVariant* reply = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kItem, name));
  if (reply == nullptr) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

// Reads strings and object paths alike, since "Menu" is a path. A failed call and a value of
// another type both give "", so a comparison with expected text fails instead of crashing.
std::string stringProperty(const std::string& service, const char* name) {
  GVariant* value = itemProperty(service, name);
  if (value == nullptr) return "";
  std::string text =
      g_variant_get_type_string(value) == std::string("s")   ? g_variant_get_string(value, nullptr)
      : g_variant_get_type_string(value) == std::string("o") ? g_variant_get_string(value, nullptr)
                                                             : "";
  // `text` already holds a copy, so the variant that owns the characters can go.
  g_variant_unref(value);
  return text;
}

// Asks the bus daemon itself. A failed call counts as "no owner", so a wait for a name to vanish
// also ends when the bus does not answer.
bool nameHasOwner(const std::string& name) {
  GVariant* reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", g_variant_new("(s)", name.c_str()));
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// A row keeps the default of whatever its item does not send: a separator has a type and usually
// no label, a plain entry a label and no type.
struct MenuRow {
  int id = 0;
  std::string label;
  std::string type;
};

// Asks for the tree below the root item 0 at full depth (-1) but returns just the first level. An
// empty result stands for a failed call as well as for an empty menu.
std::vector<MenuRow> menuLayout(const std::string& service, const std::string& path) {
  std::vector<MenuRow> rows;
  // A list holding just the terminating null becomes an empty array, which in this protocol
  // requests all properties.
  const char* properties[] = {nullptr};
  GVariant* reply = call(service, path, "com.canonical.dbusmenu", "GetLayout",
                         g_variant_new("(ii^as)", 0, -1, properties));
  if (reply == nullptr) return rows;
  // The reply is (revision, layout) and the layout is (id, properties, children), hence the
  // indexes 1 and then 2.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Each child is boxed in a variant of its own and has to be unwrapped before its fields can be
    // read.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuRow row;
    GVariant* childProperties = nullptr;
    // The "@" formats hand out the properties as a new reference, released below; the null skips
    // the grandchildren.
    g_variant_get(child, "(i@a{sv}@av)", &row.id, &childProperties, nullptr);
    const char* text = nullptr;
    // "&s" lends a pointer into childProperties, so the text must be copied into the row before
    // that variant is released.
    if (g_variant_lookup(childProperties, "label", "&s", &text)) row.label = text;
    if (g_variant_lookup(childProperties, "type", "&s", &text)) row.type = text;
    rows.push_back(row);
    g_variant_unref(childProperties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return rows;
}

// Sends what a tray host sends on a click, addressed by the item's id and not its position. The
// reply is dropped, so callers must check the effect, for example by waiting for the program to
// end.
void clickMenuItem(const std::string& service, const std::string& menuPath, int id) {
  GVariant* clicked = call(service, menuPath, "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", id, "clicked", g_variant_new_string(""), 0u));
  if (clicked != nullptr) g_variant_unref(clicked);
}

class DesktopProgramTest : public ::testing::Test {
 protected:
  // The display must be set before a test starts the program. The window manager is needed because
  // closing, maximizing and the active window all go through it.
  DesktopProgramTest() {
    server_.startWindowManager();
    program_.setDisplay(server_.displayName());
  }

  // Gives the tool's exit code, or -1 when it has not ended within 10 s, so a hanging wmctrl
  // cannot pass for a 0.
  int wmctrl(const std::vector<std::string>& arguments) {
    ChildProcess::Options options;
    options.argv = {"/usr/bin/wmctrl"};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {{"DISPLAY", server_.displayName()}};
    ChildProcess tool(options);
    return tool.waitForExit(10s).value_or(-1);
  }

  // Searches by process id and visible windows, so a window hidden to the tray counts as not shown
  // although the program still runs.
  bool windowShown() {
    return program_.xdotool({"search", "--onlyvisible", "--pid", std::to_string(program_.pid())})
        .has_value();
  }

  // Collects the output until the tool closes it or stays silent for 10 s. The exit code is
  // dropped: a failed tool shows up as missing lines.
  std::vector<std::string> toolLines(const std::vector<std::string>& argv) {
    ChildProcess::Options options;
    options.argv = argv;
    options.environment = {{"DISPLAY", server_.displayName()}};
    ChildProcess tool(options);
    std::vector<std::string> lines;
    while (std::optional<std::string> line = tool.readLine(10s)) lines.push_back(*line);
    tool.waitForExit(10s);
    return lines;
  }

  static bool hasLineWith(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != line.npos; });
  }

  // Reads the number that follows `prefix` in the first line starting with it. Without such a line
  // it gives -1000, far outside the ranges the callers accept.
  static int field(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) {
      if (line.starts_with(prefix)) return std::stoi(line.substr(prefix.size()));
    }
    return -1000;
  }

  void startWatcher() {
    // The previous test's watcher may still hold the name while it exits; the program would
    // register with it.
    ASSERT_TRUE(pollUntil([] { return !nameHasOwner("org.kde.StatusNotifierWatcher"); }, 10s));
    ChildProcess::Options options;
    options.argv = {"/usr/bin/python3",
                    std::string(BRIMLODE_SOURCE_DIR) + "/tests/fakes/fake_tray_watcher.py",
                    registrations_.string()};
    watcher_ = std::make_unique<ChildProcess>(options);
    // The program must find the watcher when it starts, so the helper returns once the name is
    // owned and not as soon as the process is launched.
    ASSERT_TRUE(pollUntil([] { return nameHasOwner("org.kde.StatusNotifierWatcher"); }, 10s));
  }

  // The bus name of the first item registered with the watcher, within 5 s; empty without one.
  std::string registeredItem() {
    std::string service;
    // The file is opened anew on each try because it may not exist yet. If the time runs out,
    // `service` is still empty, which is what callers check.
    pollUntil(
        [&] {
          std::ifstream in(registrations_);
          return static_cast<bool>(in >> service);
        },
        5s);
    return service;
  }

  // Declaration order matters: registrations_ needs the program's home, and destruction in reverse
  // ends the watcher first and the display last, after the program that draws on it.
  PrivateXServer server_;
  RunningProgram program_;
  std::filesystem::path registrations_ = program_.home() / "registrations.txt";
  std::unique_ptr<ChildProcess> watcher_;
};

TEST_F(DesktopProgramTest, TheTrayItemHidesShowsAndQuits) {
  startWatcher();
  program_.start();
  const std::optional<std::string> window = program_.window();
  ASSERT_TRUE(window.has_value());
  const std::string service = registeredItem();
  ASSERT_FALSE(service.empty());

  // `window` is kept as an optional, so a failed xdotool call yields an empty value and does not
  // match it.
  EXPECT_TRUE(pollUntil([&] { return program_.xdotool({"getactivewindow"}) == window; }, 5s));
  const std::vector<std::string> info = toolLines({"/usr/bin/xwininfo", "-id", *window});
  EXPECT_NE(std::find(info.begin(), info.end(), "  Width: 480"), info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), "  Height: 720"), info.end());
  // Centred in the 1280 x 1024 screen, give or take the window manager's frame.
  EXPECT_NEAR(field(info, "  Absolute upper-left X:  "), 400, 40);
  // The expected corner is (1280 - 480) / 2 = 400 and (1024 - 720) / 2 = 152.
  EXPECT_NEAR(field(info, "  Absolute upper-left Y:  "), 152, 40);
  const std::vector<std::string> hints =
      toolLines({"/usr/bin/xprop", "-id", *window, "WM_NORMAL_HINTS", "_NET_WM_NAME"});
  EXPECT_TRUE(hasLineWith(hints, "program specified minimum size: 380 by 560"));
  EXPECT_TRUE(hasLineWith(hints, "_NET_WM_NAME(UTF8_STRING) = \"Brimlode\""));

  EXPECT_EQ(stringProperty(service, "Title"), "Brimlode");
  EXPECT_EQ(stringProperty(service, "Status"), "Active");
  EXPECT_EQ(stringProperty(service, "Id"), BRIMLODE_APP_ID);
  // Outside a sandbox package the item names its icon by an absolute path, which a tray host can
  // load without knowing the program's directory.
  const std::string iconName = stringProperty(service, "IconName");
  EXPECT_TRUE(std::filesystem::path(iconName).is_absolute()) << iconName;
  EXPECT_TRUE(std::filesystem::is_regular_file(iconName)) << iconName;
  GVariant* toolTip = itemProperty(service, "ToolTip");
  ASSERT_NE(toolTip, nullptr);
  const char* toolTipTitle = nullptr;
  // Index 2 of the tooltip is its title, after the icon name and the pixmaps. The text is borrowed
  // from toolTip, so the unref has to wait until after the comparison.
  g_variant_get_child(toolTip, 2, "&s", &toolTipTitle);
  EXPECT_STREQ(toolTipTitle, "Brimlode — Passwort-Manager");
  g_variant_unref(toolTip);
  GVariant* pixmap = itemProperty(service, "IconPixmap");
  ASSERT_NE(pixmap, nullptr);
  ASSERT_GT(g_variant_n_children(pixmap), 0u);
  g_variant_unref(pixmap);
  // With ItemIsMenu false a tray host may send Activate on a plain click; true would tell it that
  // the item offers just a menu.
  GVariant* isMenu = itemProperty(service, "ItemIsMenu");
  ASSERT_NE(isMenu, nullptr);
  EXPECT_FALSE(g_variant_get_boolean(isMenu));
  g_variant_unref(isMenu);

  const std::string menuPath = stringProperty(service, "Menu");
  const std::vector<MenuRow> menu = menuLayout(service, menuPath);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].label, "Öffnen");
  EXPECT_EQ(menu[1].type, "separator");
  EXPECT_EQ(menu[2].label, "Beenden");
  // Clicks are addressed by id, so two rows sharing one would make "Beenden" ambiguous.
  EXPECT_NE(menu[0].id, menu[1].id);
  EXPECT_NE(menu[1].id, menu[2].id);
  EXPECT_NE(menu[0].id, menu[2].id);

  ASSERT_EQ(wmctrl({"-c", "Brimlode"}), 0);
  EXPECT_TRUE(pollUntil([&] { return !windowShown(); }, 5s));
  // Checked after the window has gone, so it tells hiding apart from ending.
  EXPECT_TRUE(program_.running());

  GVariant* activated =
      call(service, "/StatusNotifierItem", kItem, "Activate", g_variant_new("(ii)", 0, 0));
  ASSERT_NE(activated, nullptr);
  g_variant_unref(activated);
  EXPECT_TRUE(pollUntil([&] { return windowShown(); }, 5s));
  // The comparison is with the id from the start: the same window has to come back and take the
  // focus, not a new one.
  EXPECT_TRUE(pollUntil([&] { return program_.xdotool({"getactivewindow"}) == window; }, 5s));
  EXPECT_FALSE(hasLineWith(toolLines({"/usr/bin/xprop", "-id", *window, "_NET_WM_STATE"}),
                           "_NET_WM_STATE_SKIP_TASKBAR"));

  clickMenuItem(service, menuPath, menu[2].id);
  EXPECT_TRUE(pollUntil([&] { return !program_.running(); }, 5s));
  // The item's bus name must go with the process, or a tray host would keep showing a dead icon.
  EXPECT_TRUE(pollUntil([&] { return !nameHasOwner(service); }, 5s));
}

// The words would outlive the program in a clipboard manager if it were handed them at the exit.
TEST_F(DesktopProgramTest, RecoveryWordsCopiedInTheWizardDoNotOutliveBeenden) {
  // Set up before the program runs, so that a handover at its exit would have a taker.
  ClipboardManagerStandIn manager(server_.displayName(), program_.home() / "handed-over.txt");
  startWatcher();
  toRecoveryStep(program_);
  press(program_, "Recovery-Code aktivieren (empfohlen)");
  press(program_, "Kopieren");
  std::vector<std::string> copied;
  // The assignment inside the condition keeps the words of the last try for the comparison at the
  // end. Waiting for all 24 also matters there: with an empty list the final loop would check
  // nothing and pass.
  ASSERT_TRUE(pollUntil(
      [&] { return (copied = words(clipboardText(server_.displayName()))).size() == 24; }, 10s));

  const std::string service = registeredItem();
  ASSERT_FALSE(service.empty());
  const std::string menuPath = stringProperty(service, "Menu");
  const std::vector<MenuRow> menu = menuLayout(service, menuPath);
  ASSERT_EQ(menu.size(), 3u);
  ASSERT_EQ(menu[2].label, "Beenden");
  clickMenuItem(service, menuPath, menu[2].id);
  // The clipboard is read after the process has ended, since a handover could happen as late as
  // its exit.
  ASSERT_TRUE(pollUntil([&] { return !program_.running(); }, 5s));

  const std::vector<std::string> afterwards = words(clipboardText(server_.displayName()));
  const std::vector<std::string> handedOver = words(manager.saved());
  // Each word is looked for singly, so even a part of the code left behind fails the test.
  for (const std::string& word : copied) {
    EXPECT_EQ(std::count(afterwards.begin(), afterwards.end(), word), 0) << word;
    EXPECT_EQ(std::count(handedOver.begin(), handedOver.end(), word), 0) << word;
  }
}

TEST_F(DesktopProgramTest,
       WithoutATrayHostTheCloseButtonEndsTheProgramAndAMaximizedWindowStartsRestored) {
  // No watcher is started here, which is what makes the close button end the program.
  program_.start();
  std::optional<std::string> window = program_.window();
  ASSERT_TRUE(window.has_value());
  ASSERT_EQ(wmctrl({"-r", "Brimlode", "-b", "add,maximized_vert,maximized_horz"}), 0);
  // wmctrl returns before the state has changed. Closing earlier could end the program while its
  // window still had the normal size, and the second start would then prove nothing.
  ASSERT_TRUE(pollUntil(
      [&] {
        return hasLineWith(toolLines({"/usr/bin/xprop", "-id", *window, "_NET_WM_STATE"}),
                           "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      5s));
  ASSERT_EQ(wmctrl({"-c", "Brimlode"}), 0);
  EXPECT_TRUE(pollUntil([&] { return !program_.running(); }, 10s));

  // The second start uses the same home, so a remembered maximized state would show up here.
  program_.start();
  window = program_.window();
  ASSERT_TRUE(window.has_value());
  const std::vector<std::string> info = toolLines({"/usr/bin/xwininfo", "-id", *window});
  EXPECT_NE(std::find(info.begin(), info.end(), "  Width: 480"), info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), "  Height: 720"), info.end());
  EXPECT_FALSE(
      hasLineWith(toolLines({"/usr/bin/xprop", "-id", *window, "_NET_WM_STATE"}), "MAXIMIZED"));
}

TEST_F(DesktopProgramTest, ASuspendFromLogindLocksUnderADelayInhibitorAndAForgedOneDoesNot) {
  constexpr char kPassword[] = "Korrekt-Pferd-Batterie";
  FakeLogind logind;
  // The bus address has to be in the environment before the start, since a running process does
  // not see later changes.
  program_.addEnvironment("DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress());
  ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
  program_.start();
  program_.unlockWith(kPassword);
  // The signals are sent once the delay inhibitor is held, which shows that the program is
  // connected to this logind and ready to react.
  ASSERT_TRUE(pollUntil(
      [&] { return logind.sleepInhibitorModes() == std::vector<std::string>{"delay"}; }, 10s));

  logind.emitForgedPrepareForSleep(true);
  // This waits the full 2 s when all is well. It comes before the real signal because afterwards
  // the unlock screen would be there anyway.
  EXPECT_FALSE(program_.waitForText("Entsperren", 2s));

  logind.emitPrepareForSleep(true);
  EXPECT_TRUE(program_.waitForText("Entsperren", 2s));
  // A delay inhibitor holds up the suspend, so it must be released once the vault is locked.
  EXPECT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes().empty(); }, 5s));
}

TEST_F(DesktopProgramTest, UnlockedBeforeClosingTheWindowReopensOnTheUnlockScreen) {
  constexpr char kPassword[] = "Korrekt-Pferd-Batterie";
  ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
  startWatcher();
  program_.start();
  const std::string service = registeredItem();
  ASSERT_FALSE(service.empty());
  // The vault must be open before the window closes; otherwise the unlock screen at the end would
  // say nothing about locking.
  program_.unlockWith(kPassword);

  ASSERT_EQ(wmctrl({"-c", "Brimlode"}), 0);
  ASSERT_TRUE(pollUntil([&] { return !windowShown(); }, 5s));
  GVariant* activated =
      call(service, "/StatusNotifierItem", kItem, "Activate", g_variant_new("(ii)", 0, 0));
  ASSERT_NE(activated, nullptr);
  g_variant_unref(activated);
  ASSERT_TRUE(pollUntil([&] { return windowShown(); }, 5s));
  EXPECT_TRUE(program_.waitForText("Entsperren", 5s));
}

TEST_F(DesktopProgramTest, AWatcherThatAppearsLaterGetsTheItemAndTheCloseButtonThenHides) {
  program_.start();
  ASSERT_TRUE(program_.window().has_value());
  // Started after the window exists, so the program has to notice the new name on the bus instead
  // of finding it at its start.
  startWatcher();
  ASSERT_FALSE(registeredItem().empty());

  ASSERT_EQ(wmctrl({"-c", "Brimlode"}), 0);
  EXPECT_TRUE(pollUntil([&] { return !windowShown(); }, 5s));
  // The inner condition waits for an exit, so the expected false means the program was still
  // running at each check over 1 s.
  EXPECT_FALSE(pollUntil([&] { return !program_.running(); }, 1s));
}

TEST_F(DesktopProgramTest, StartedMinimizedTheWindowStaysHiddenUntilTheTrayOpensIt) {
  const std::filesystem::path preferences =
      program_.home() / ".local/share" / BRIMLODE_APP_ID / "preferences.json";
  std::filesystem::create_directories(preferences.parent_path());
  // The preference is written before the start; the temporary stream closes with the statement, so
  // the program finds the complete file.
  std::ofstream(preferences) << R"({"desktop_start_minimized_to_tray": true})";
  startWatcher();
  program_.start();
  const std::string service = registeredItem();
  ASSERT_FALSE(service.empty());

  // The item is registered by now, so the program is up and a window missing for 5 s is hidden,
  // not merely late.
  EXPECT_FALSE(pollUntil([&] { return windowShown(); }, 5s));
  GVariant* activated =
      call(service, "/StatusNotifierItem", kItem, "Activate", g_variant_new("(ii)", 0, 0));
  ASSERT_NE(activated, nullptr);
  g_variant_unref(activated);
  EXPECT_TRUE(pollUntil([&] { return windowShown(); }, 5s));
}

// `name` becomes the end of the test's name, so it must consist of letters, digits or underscores
// and differ from case to case.
struct SandboxCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
};

class SandboxProgramTest : public DesktopProgramTest,
                           public ::testing::WithParamInterface<SandboxCase> {};

TEST_P(SandboxProgramTest, InsideASandboxPackageTheIconNameIsTheRelativeAssetPath) {
  // The variables alone make the program take itself for packaged; they must be added before it
  // starts.
  for (const auto& [name, value] : GetParam().environment) program_.addEnvironment(name, value);
  startWatcher();
  program_.start();
  const std::string service = registeredItem();
  ASSERT_FALSE(service.empty());
  EXPECT_EQ(stringProperty(service, "IconName"), "assets/icons/app_icon.png");
  // The relative path may mean nothing to a tray host outside the sandbox, so the pixels have to
  // be sent along.
  GVariant* pixmap = itemProperty(service, "IconPixmap");
  ASSERT_NE(pixmap, nullptr);
  EXPECT_GT(g_variant_n_children(pixmap), 0u);
  g_variant_unref(pixmap);
}

// "Both" covers the two variables set together, which must give the same relative path as either
// alone.
INSTANTIATE_TEST_SUITE_P(
    Packages, SandboxProgramTest,
    ::testing::Values(SandboxCase{"Flatpak", {{"FLATPAK_ID", BRIMLODE_APP_ID}}},
                      SandboxCase{"Snap", {{"SNAP", "/snap/brimlode/1"}}},
                      SandboxCase{"Both",
                                  {{"FLATPAK_ID", BRIMLODE_APP_ID}, {"SNAP", "/snap/brimlode/1"}}}),
    [](const ::testing::TestParamInfo<SandboxCase>& info) { return info.param.name; });

}  // namespace
}  // namespace brimlode::testing
