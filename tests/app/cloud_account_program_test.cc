// The cloud account's part of "Passwort vergessen?" in the running program: the tab "Tresor
// löschen" refuses an address without "@" before any request.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/app/running_program.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

TEST(CloudAccountProgramTest, TheVaultDeletionTabOfTheForgottenPasswordPageChecksTheAddress) {
  RunningProgram program;
  ASSERT_EQ(program.vaultFixture({"make", "--password", "Korrekt-Pferd-Batterie"}).status, 0);
  program.start();
  ASSERT_TRUE(program.waitForText("Entsperren", 30s));
  ASSERT_EQ(program.reader({"press", "Passwort vergessen?"}).status, 0);
  ASSERT_TRUE(program.waitForText("Recovery-Code verwenden", 10s));
  ASSERT_EQ(program.reader({"press", "Tresor löschen"}).status, 0);
  ASSERT_TRUE(program.waitForText("Ablauf", 10s));
  ASSERT_EQ(program.reader({"type", "E-Mail-Adresse", "foo"}).status, 0);
  ASSERT_EQ(program.reader({"press", "Lösch-E-Mail anfordern"}).status, 0);
  EXPECT_TRUE(program.waitForText("Bitte gültige E-Mail-Adresse eingeben.", 10s));
}

}  // namespace
}  // namespace brimlode::testing
