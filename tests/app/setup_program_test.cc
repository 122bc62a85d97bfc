// The setup wizard of the running program in a home without vaults: the way to the restore from
// the cloud, skipping the recovery code, and the recovery path with the copied words and their
// check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/running_program.h"
#include "tests/app/setup_steps.h"
#include "tests/support/poll_until.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kCheckLabel[] = "Wort Nr. ";

// On a device that offers biometrics the wizard asks first; the vault is made without.
void createWhenAsked(RunningProgram& program) {
  if (program.waitForText("Tresor erstellen", 3s)) press(program, "Tresor erstellen");
}

std::optional<std::string> recoveryState(RunningProgram& program) {
  RunningProgram::Outcome checked = program.vaultFixture({"check", "--password", kSetupPassword});
  for (const std::string& line : checked.lines) {
    if (line.starts_with("recovery-code ")) return line.substr(14);
  }
  return std::nullopt;
}

TEST(SetupProgramTest, TheWelcomeLeadsToTheRestoreFromTheCloudAndBack) {
  RunningProgram program;
  program.start();
  press(program, "Tresor aus Cloud wiederherstellen");
  ASSERT_TRUE(program.waitForText(
      "Verbinde dich mit deinem Cloud-Anbieter um deinen bestehenden Tresor herunterzuladen.",
      10s));
  const std::vector<std::string> texts = program.shownTexts();
  for (const char* provider : {"Dropbox", "Google Drive", "OneDrive", "Pellix Cloud"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), provider), texts.end()) << provider;
  }
  // Without a connected back-end there is no password to enter yet.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Master-Passwort"), texts.end());
  press(program, "Zurück");
  EXPECT_TRUE(program.waitForText("Willkommen bei Brimlode", 10s));
}

TEST(SetupProgramTest, SkippingCreatesAVaultWithoutRecovery) {
  RunningProgram program;
  toRecoveryStep(program);
  press(program, "Überspringen (Experten-Mode)");
  press(program, "Weiter ohne Recovery");
  press(program, "Ja, überspringen");
  createWhenAsked(program);
  const fs::path folder = program.documents() / "Brimlode";
  // The registry follows at its next load (the home screen's vault list, a restart).
  ASSERT_TRUE(pollUntil([&] { return fs::exists(folder / "default.brimlode"); }, 20s));
  EXPECT_TRUE(program.waitForText("Recovery-Code aktivieren (empfohlen)", 10s, false));
  EXPECT_TRUE(program.waitForText("Brimlode", 1s, false));  // the wizard's header has gone
  EXPECT_EQ(recoveryState(program), "no");
}

TEST(SetupProgramTest, TheRecoveryPathCopiesTheWordsAndChecksThreeOfThem) {
  RunningProgram program;
  toRecoveryStep(program);
  press(program, "Recovery-Code aktivieren (empfohlen)");
  ASSERT_TRUE(program.waitForText("24.", 10s));
  const std::vector<std::string> texts = program.shownTexts();
  for (int position = 1; position <= 24; ++position) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(position) + "."), texts.end())
        << position;
  }
  press(program, "Kopieren");
  std::string copied;
  ASSERT_TRUE(pollUntil([&] { return words(copied = clipboardText()).size() == 24; }, 10s));
  const std::vector<std::string> copiedWords = words(copied);
  std::string joined;
  for (const std::string& word : copiedWords) joined += (joined.empty() ? "" : " ") + word;
  EXPECT_EQ(copied, joined);  // single blanks between the words

  EXPECT_EQ(program.reader({"press", "Weiter"}).status, 1);  // not before the box is ticked
  press(program, "Ich habe den Code sicher gespeichert.");
  press(program, "Weiter");
  ASSERT_TRUE(program.waitForText("Bestätigen", 10s));
  std::vector<int> positions;
  for (const std::string& text : program.shownTexts()) {
    // Each field is read twice: its caption and the field named after it.
    if (!text.starts_with(kCheckLabel)) continue;
    const int position = std::stoi(text.substr(9));
    if (positions.empty() || positions.back() != position) positions.push_back(position);
  }
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  for (int position : positions) {
    ASSERT_EQ(
        program.reader({"type", kCheckLabel + std::to_string(position), copiedWords[position - 1]})
            .status,
        0);
  }
  press(program, "Bestätigen");
  createWhenAsked(program);
  EXPECT_TRUE(pollUntil([&] { return recoveryState(program) == "yes"; }, 30s));
  // Applying the code went through the registry.
  EXPECT_TRUE(fs::exists(program.documents() / "Brimlode/vaults.json"));
}

}  // namespace
}  // namespace brimlode::testing
