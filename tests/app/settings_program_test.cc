// The settings page of the running program on an unlocked vault: the automatic-lock picker saves
// into the vault file, the appearance (which turns the page light) and the desktop switch reach
// the preferences, the privacy page goes to the desktop's browser, the about dialog and locking;
// the emergency contacts page signed out; "Sync einrichten" opens the sync page, where a tile
// chooses the provider.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <nlohmann/json.hpp>

#include "tests/app/running_program.h"
#include "tests/support/file_text.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kPassword[] = "Korrekt-Pferd-Batterie";

class SettingsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_.setDisplay(server_.displayName());
    installRecordingBrowser();
    ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
    program_.start();
    program_.unlockWith(kPassword);
    // The whole page on the screen, as only what is on it is on the accessibility bus.
    std::optional<std::string> window = program_.window();
    ASSERT_TRUE(window.has_value());
    window_ = std::stoul(*window);
    program_.resizeWindow(1200, 2200);
    // The home screen's destination "Einstellungen".
    ASSERT_TRUE(pollUntil(
        [&] {
          return program_.reader({"press", "Einstellungen"}).status == 0;
        },
        10s));
    ASSERT_TRUE(program_.waitForText("Automatische Sperre", 10s));
  }
  // The desktop's handler for https in the program's home: it writes the address it is given.
  void installRecordingBrowser() {
    const std::filesystem::path applications = program_.home() / ".local/share/applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "brimlode-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
        << "Exec=/bin/sh -c 'echo \"$1\" > " << record_.string() << "' recorder %u\n"
        << "MimeType=x-scheme-handler/https;\n";
    std::ofstream(program_.home() / ".config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=brimlode-test-browser.desktop\n";
  }
  // The colour of the window's top-left corner (the page's background), once it is `colour`.
  unsigned long backgroundOnceItIs(unsigned long colour) {
    unsigned long pixel = 0;
    pollUntil(
        [&] {
          // Read off the screen, where the window's content is drawn.
          const auto [x, y] = server_.windowPosition(window_);
          XImage* image = XGetImage(server_.display(), DefaultRootWindow(server_.display()), x + 4,
                                    y + 4, 1, 1, AllPlanes, ZPixmap);
          if (image == nullptr) return false;
          pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
          XDestroyImage(image);
          return pixel == colour;
        },
        5s);
    return pixel;
  }
  void press(const std::string& label) { ASSERT_EQ(program_.reader({"press", label}).status, 0); }
  // The program's preferences file, once it holds the key.
  nlohmann::json preferenceOnceStored(const std::string& key) {
    const auto file = program_.home() / ".local/share" / BRIMLODE_APP_ID / "preferences.json";
    nlohmann::json stored;
    pollUntil(
        [&] {
          stored = nlohmann::json::parse(readFileText(file), nullptr, false);
          return stored.is_object() && stored.contains(key);
        },
        10s);
    return stored.is_object() && stored.contains(key) ? stored[key] : nlohmann::json();
  }

  // Tall enough for the whole page.
  PrivateXServer server_{"1280x2300x24"};
  RunningProgram program_;
  Window window_ = 0;
  std::filesystem::path record_ = program_.home() / "handed-over.txt";
};

TEST_F(SettingsProgramTest, ChoicesReachTheVaultAndThePreferencesAndLockingBringsTheUnlockScreen) {
  EXPECT_TRUE(program_.waitForText("Nach 5 Minuten Inaktivität", 5s));

  EXPECT_EQ(backgroundOnceItIs(0x0A0A0A), 0x0A0A0Au);
  press("Erscheinungsbild");
  ASSERT_TRUE(program_.waitForText("Heller Hintergrund", 5s));
  press("Hell");
  EXPECT_EQ(preferenceOnceStored("theme_mode"), "light");
  EXPECT_EQ(backgroundOnceItIs(0xF5F5F5), 0xF5F5F5u);
  EXPECT_TRUE(program_.waitForText("Heller Hintergrund", 5s, false));

  press("Beim Start in Tray minimieren");
  EXPECT_EQ(preferenceOnceStored("desktop_start_minimized_to_tray"), true);

  press("Über Brimlode");
  EXPECT_TRUE(program_.waitForText("Ein sicherer Passwort-Manager von Pellix.", 5s));
  press("Schließen");
  EXPECT_TRUE(program_.waitForText("Ein sicherer Passwort-Manager von Pellix.", 5s, false));

  press("Datenschutzerklaerung");
  EXPECT_TRUE(pollUntil([&] { return readFileText(record_).ends_with("\n"); }, 10s));
  EXPECT_EQ(readFileText(record_),
            std::string("https://") + BRIMLODE_MAKER_WEB_HOST + "/datenschutz\n");

  press("Automatische Sperre");
  ASSERT_TRUE(program_.waitForText("2 Minuten", 5s));
  press("1 Minute");
  EXPECT_TRUE(program_.waitForText("Nach 1 Minuten Inaktivität", 10s));
  EXPECT_TRUE(
      program_.vaultFixture({"check", "--password", kPassword}).hasLine("auto-lock-minutes 1"));

  press("Tresor sperren");
  EXPECT_TRUE(program_.waitForText("Entsperren", 10s));
}

TEST_F(SettingsProgramTest, RecoveryIsActivatedWithThePasswordAndDeactivatedAgain) {
  const auto confirmPassword = [this] {
    ASSERT_TRUE(program_.waitForText("Master-Passwort bestätigen", 5s));
    ASSERT_EQ(program_.reader({"type", "Master-Passwort", kPassword}).status, 0);
    press("Bestätigen");
  };
  press("Recovery-Code");
  ASSERT_TRUE(program_.waitForText("Recovery inaktiv", 5s));
  press("Aktivieren");
  confirmPassword();
  ASSERT_TRUE(
      program_.waitForText("Dieser Code wird NUR jetzt angezeigt. Bewahre ihn sicher auf!", 20s));
  EXPECT_TRUE(program_.waitForText("24.", 5s));
  EXPECT_TRUE(
      program_.vaultFixture({"check", "--password", kPassword}).hasLine("recovery-code yes"));
  press("Schließen");
  EXPECT_TRUE(program_.waitForText("Aktiv — 24-Wörter Code kann Master-Passwort zurücksetzen", 5s));

  press("Recovery-Code");
  ASSERT_TRUE(program_.waitForText("Recovery aktiv", 5s));
  EXPECT_TRUE(program_.waitForText("24.", 1s, false));
  press("Deaktivieren");
  confirmPassword();
  EXPECT_TRUE(program_.waitForText("Inaktiv — aktivieren um Passwort-Verlust abzusichern", 20s));
  EXPECT_TRUE(program_.waitForText("Recovery aktiv", 5s, false));
  EXPECT_TRUE(
      program_.vaultFixture({"check", "--password", kPassword}).hasLine("recovery-code no"));
}

TEST_F(SettingsProgramTest, TheEmergencyContactsPageAsksForTheCloudSignInFirst) {
  EXPECT_TRUE(program_.waitForText("M-von-N Social Recovery über vertraute Kontakte", 5s));
  EXPECT_TRUE(program_.waitForText("Einladungen anderer User annehmen/ablehnen", 5s));
  press("Notfall-Kontakte");
  EXPECT_TRUE(program_.waitForText("Bitte zuerst bei Pellix-Cloud anmelden.", 10s));
  EXPECT_TRUE(program_.waitForText("Kontakt", 1s, false));
}

TEST_F(SettingsProgramTest, SyncEinrichtenOpensTheSyncPageWhereATileChoosesTheProvider) {
  press("Sync einrichten");
  ASSERT_TRUE(program_.waitForText("SYNC-ANBIETER", 10s));
  EXPECT_TRUE(program_.waitForText("Noch nicht synchronisiert", 5s));
  press("Dropbox");
  EXPECT_TRUE(program_.waitForText("Mit Dropbox verbinden", 5s));
  EXPECT_EQ(preferenceOnceStored("sync_active_provider"), "dropbox");
  press("Zurück");
  EXPECT_TRUE(program_.waitForText("SYNC-ANBIETER", 5s, false));
  EXPECT_TRUE(program_.waitForText("Automatische Sperre", 5s));
}

}  // namespace
}  // namespace brimlode::testing
