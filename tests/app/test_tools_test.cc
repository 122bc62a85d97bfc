// The tools that tests of the running program use: vault-fixture, the AT-SPI reader and the
// clipboard manager stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/fakes/clipboard_manager_stand_in.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a finished program left behind; status stays -1 when no exit status could be had.
struct Outcome {
  int status = -1;
  std::vector<std::string> lines;
};

// Reads the output to its end before waiting for the exit. The other way round, a program that
// fills its output pipe would block and never exit.
Outcome runToEnd(ChildProcess::Options options) {
  ChildProcess program(options);
  Outcome outcome;
  while (std::optional<std::string> line = program.readLine(60s)) outcome.lines.push_back(*line);
  outcome.status = program.waitForExit(10s).value_or(-1);
  return outcome;
}

// Compares whole lines, since a search for parts would find "vaults 2" inside "open-vaults 2" and
// pass without the line itself.
bool hasLine(const Outcome& outcome, const std::string& line) {
  for (const std::string& each : outcome.lines) {
    if (each == line) return true;
  }
  return false;
}

class VaultFixtureToolTest : public ::testing::Test {
 protected:
  // The documents folder is looked up in user-dirs.dirs below the configuration folder. This entry
  // sends the vaults to Dokumente in the temporary home, where the test looks for them.
  VaultFixtureToolTest() {
    for (const char* folder : {".local/share", ".config", "Dokumente"}) {
      fs::create_directories(home_.path() / folder);
    }
    std::ofstream(home_.path() / ".config/user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  }

  // Each call is a process of its own, so what "make" did reaches "check" only through what was
  // stored. The environment points all three base folders into the temporary home and away from
  // the user's own.
  Outcome tool(std::vector<std::string> arguments) {
    ChildProcess::Options options;
    options.argv = {BRIMLODE_VAULT_FIXTURE};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {{"HOME", home_.path()},
                           {"XDG_DATA_HOME", home_.path() / ".local/share"},
                           {"XDG_CONFIG_HOME", home_.path() / ".config"}};
    return runToEnd(options);
  }

  TempDir home_;
};

TEST_F(VaultFixtureToolTest, MakesVaultsThatOpenWithTheirSettings) {
  Outcome made = tool({"make", "--password", "Korrekt-Pferd", "--auto-lock-minutes", "1",
                       "--recovery-code", "--second-vault", "Arbeit"});
  ASSERT_EQ(made.status, 0);
  EXPECT_TRUE(hasLine(made, "vault default Standard"));
  EXPECT_TRUE(fs::exists(home_.path() / "Dokumente/Brimlode/default.brimlode"));

  Outcome checked = tool({"check", "--password", "Korrekt-Pferd"});
  ASSERT_EQ(checked.status, 0);
  for (const char* line : {"vault Standard", "auto-lock-minutes 1", "recovery-code yes", "vaults 2",
                           "open-vaults 2"}) {
    EXPECT_TRUE(hasLine(checked, line)) << line;
  }

  // The tool tells its failures apart by status: 1 for a password that does not open the vault, 2
  // for a call that lacks the password.
  EXPECT_EQ(tool({"check", "--password", "falsch"}).status, 1);
  EXPECT_EQ(tool({"make"}).status, 2);
}

TEST(AccessibilityReaderTest, PrintsTheShownTextsAndPressesButtonsByLabel) {
  ChildProcess::Options window;
  window.argv = {"/usr/bin/python3",
                 fs::path(BRIMLODE_SOURCE_DIR) / "tests/support/accessible_probe_window.py"};
  ChildProcess probe(window);
  // The reader can find the window only once it is up, so nothing is asked before the probe
  // reports itself ready.
  ASSERT_EQ(probe.readLine(20s), "ready");

  // Runs the reader once with the given command. The probe's process id goes last and ties the
  // call to that window's process.
  const auto reader = [&](std::vector<std::string> arguments) {
    ChildProcess::Options options;
    options.argv = {"/usr/bin/python3", fs::path(BRIMLODE_SOURCE_DIR) / "tools/atspi-reader.py"};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.argv.insert(options.argv.end(), {"--pid", std::to_string(probe.pid())});
    return runToEnd(options);
  };

  Outcome texts = reader({"texts"});
  ASSERT_EQ(texts.status, 0);
  // The complete list is compared, so the order counts and a further text would fail.
  EXPECT_EQ(texts.lines,
            (std::vector<std::string>{"Tresor entsperren", "max@example.de", "Entsperren"}));

  EXPECT_EQ(reader({"press", "Entsperren"}).status, 0);
  // The probe's own line proves that the press arrived at the button; the reader's status alone
  // tells only that it found something to press.
  EXPECT_EQ(probe.readLine(10s), "pressed Entsperren");
  // The label does not exist, so the reader would use up its whole waiting time; the short timeout
  // keeps the test quick.
  EXPECT_EQ(reader({"press", "Abbrechen", "--timeout", "1"}).status, 1);

  EXPECT_EQ(reader({"type", "Benutzer", "erika@example.de"}).status, 0);
  EXPECT_EQ(reader({"activate", "Benutzer"}).status, 0);
  // The probe prints the field's content on activation, which also checks that the typed text went
  // in.
  EXPECT_EQ(probe.readLine(10s), "activated erika@example.de");
  EXPECT_EQ(reader({"activate", "Passwort", "--timeout", "1"}).status, 1);
}

// A program that lets its clipboard be stored (as GTK's plain set_text does) hands the text over
// when it exits.
TEST(ClipboardManagerStandInTest, KeepsWhatAStoringProgramHandsOver) {
  PrivateXServer server;
  TempDir folder;
  ClipboardManagerStandIn manager(server.displayName(), folder.path() / "saved.txt");
  ChildProcess::Options client;
  client.argv = {"/usr/bin/python3", "-c",
                 "import gi\n"
                 "gi.require_version('Gtk', '3.0')\n"
                 "from gi.repository import Gtk, Gdk\n"
                 "clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)\n"
                 "clipboard.set_text('gerettet', -1)\n"
                 "clipboard.store()\n"};
  client.environment = {{"DISPLAY", server.displayName()}};
  EXPECT_EQ(runToEnd(client).status, 0);
  // The client has already exited here, so the text can only come from what the manager took over.
  // The marker line follows each completed saving.
  EXPECT_EQ(manager.saved(), "gerettet\n--saved--\n");
}

}  // namespace
}  // namespace brimlode::testing
