/*
 * Supplies the test bed for the emergency contacts screen: a vault, a cloud account, a fake server
 * and dialogs that answer from queues. SetUp only registers the account, so a test decides itself
 * whether to sign in. Each dialog call writes a line to asked and takes the front of its queue; an
 * empty entry and a used-up queue both come back as no answer. The counting helpers read what the
 * fake server has recorded.
 */
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/sync_service.h"
#include "sharing/emergency_contacts_screen.h"
#include "tests/fakes/fake_emergency_routes.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/sharing/sharing_cloud_fixture.h"

namespace brimlode::testing {

// The input dialogs of the contacts screen answered from a script (none once used up).
struct ScriptedEmergencyDialogs final : sharing::EmergencyContactsDialogs {
  platform::Task<std::optional<platform::SecretBytes>> askMasterPassword() override {
    asked.push_back("Master-Passwort bestätigen");
    // The hook runs before the answer is taken, so the caller gets its password after the change
    // has already happened. Emptying the slot first keeps a second dialog from running it again.
    if (whileOpen) std::exchange(whileOpen, nullptr)();
    std::optional<platform::SecretBytes> answer;
    if (!passwords.empty()) {
      if (passwords.front()) answer = platform::SecretBytes::fromText(*passwords.front());
      // An empty entry is used up as well, so one cancel answers one dialog.
      passwords.pop_front();
    }
    co_return answer;
  }
  platform::Task<std::optional<int64_t>> askWaitHours(int64_t current) override {
    asked.push_back("Wartezeit " + std::to_string(current));
    std::optional<int64_t> answer;
    if (!hours.empty()) {
      answer = hours.front();
      hours.pop_front();
    }
    co_return answer;
  }
  platform::Task<std::optional<sharing::EmergencyContactFields>> askNewContact(
      std::string threshold, std::string total) override {
    asked.push_back("Kontakt " + threshold + "/" + total);
    std::optional<sharing::EmergencyContactFields> answer;
    if (!contacts.empty()) {
      answer = contacts.front();
      contacts.pop_front();
    }
    co_return answer;
  }

  std::deque<std::optional<std::string>> passwords;
  std::deque<std::optional<int64_t>> hours;
  std::deque<std::optional<sharing::EmergencyContactFields>> contacts;
  std::vector<std::string> asked;
  // Runs once while the next password dialog is open.
  std::function<void()> whileOpen;
};

// A vault of "anna@example.de" (u1), the own cloud signed in or not, the fake's emergency routes
// and the contacts screen on a recording context.
class EmergencyScreenTest : public SharingCloudTest {
 protected:
  void SetUp() override {
    createVaultWithEntries({"Bank"});
    fake_.addAccount("anna@example.de", "Konto-Passwort", "u1");
  }
  void signInToCloud() {
    runUntilComplete(
        sync_.login("anna@example.de", platform::SecretBytes::fromText("Konto-Passwort")));
  }
  // The path starts after /api/emergency, for example "/contacts".
  size_t emergencyRequests(const std::string& method, const std::string& path) const {
    return fake_.requestsTo(method, "/api/emergency" + path).size();
  }
  size_t emergencyRequestCount() const {
    size_t count = 0;
    for (const auto& request : fake_.requests()) {
      if (request.path.starts_with("/api/emergency")) ++count;
    }
    return count;
  }
  // An empty text means that no bar has been shown.
  std::string lastBar() const {
    const auto& shown = context_.snackSurface.shown;
    return shown.empty() ? "" : shown.back();
  }

  cloud::SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  FakeEmergencyRoutes emergency_{fake_};
  RecordingScreenContext context_;
  ScriptedEmergencyDialogs dialogs_;
};

}  // namespace brimlode::testing
