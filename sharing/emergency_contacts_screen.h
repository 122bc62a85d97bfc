#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/sync_service.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "sharing/emergency_contact_forms.h"
#include "sharing/emergency_service.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::sharing {

// The bearer of the emergency calls: the signed-in own-cloud account's access token, none while
// no account is signed in.
std::optional<std::string> emergencyAccessToken(cloud::SyncService& sync);

// The dialogs of the contacts screen that ask for input; each answers none when cancelled.
class EmergencyContactsDialogs {
 public:
  virtual ~EmergencyContactsDialogs() = default;
  // "Master-Passwort bestätigen" with "Abbrechen" and "OK" (the text, also when empty).
  virtual platform::Task<std::optional<platform::SecretBytes>> askMasterPassword() = 0;
  // "Wartezeit für Recovery (24-168 h)", prefilled with the current hours.
  virtual platform::Task<std::optional<int64_t>> askWaitHours(int64_t current) = 0;
  // "Notfall-Kontakt hinzufügen", M and N prefilled.
  virtual platform::Task<std::optional<EmergencyContactFields>> askNewContact(
      std::string threshold, std::string total) = 0;
};

struct EmergencyContactsServices {
  core::VaultService& vaults;
  cloud::SyncService& sync;
  platform::Timers& timers;
  platform::Preferences& preferences;
  EmergencyContactsDialogs& dialogs;
  // The Argon2id parameters a new emergency key pair is sealed with.
  core::VaultKdfConfig newKeyKdf = core::VaultKdfConfig::createDefault();
};

struct EmergencyContactCard {
  nlohmann::json contact{};
  std::string email;  // "?" when absent
  std::string line;   // "Status: <status> - Threshold <M>/<N>"
};

// What the screen shows, derived from the controller's state.
struct EmergencyContactsView {
  enum class Main { loading, error, setup, content };
  Main main = Main::loading;
  std::string errorText{};
  std::string waitLine{};  // "<hours> Stunden (24-168)"
  std::string heading{};   // "Meine Notfall-Kontakte (<listed>/5)"
  std::vector<EmergencyContactCard> cards{};
  // The floating "Kontakt": only while a public key is known, also while loading or failed.
  bool addButton = false;
};

// The controller of "Notfall-Kontakte": the user's emergency key pair, the recovery waiting time
// and the contacts with their shares. Its EmergencyService is made when the screen first shows
// and closed when it goes; every step that waited checks that the screen is still shown.
class EmergencyContactsScreen {
 public:
  EmergencyContactsScreen(shell::ScreenContext context, EmergencyContactsServices services);
  EmergencyContactsScreen(const EmergencyContactsScreen&) = delete;
  EmergencyContactsScreen& operator=(const EmergencyContactsScreen&) = delete;
  ~EmergencyContactsScreen();

  shell::ScreenState& state() { return state_; }
  EmergencyContactsView view() const;
  bool loading() const { return loading_; }
  const std::vector<nlohmann::json>& contacts() const { return contacts_; }

  // First show: makes the service and loads.
  platform::Task<void> firstShown();
  void dispose();

  platform::Task<void> loadData();
  // "Einrichten".
  platform::Task<void> setUp();
  // The edit icon of "Wartezeit".
  platform::Task<void> editWaitHours();
  // The icon "Kontakt entfernen" of a contact's card.
  platform::Task<void> removeContact(nlohmann::json contact);
  // The floating "Kontakt".
  platform::Task<void> addContact();

  // The add dialog's M and N: those of the active contacts when there are any, else "2" and "3".
  std::pair<std::string, std::string> newContactDefaults() const;

 private:
  platform::Task<void> resetKeypair(std::string token, platform::SecretBytes masterPassword);
  platform::Task<void> addContactWith(EmergencyContactFields fields);
  std::optional<std::string> token() const;
  void change(const std::function<void()>& step);

  shell::ScreenContext context_;
  EmergencyContactsServices services_;
  std::unique_ptr<EmergencyService> service_;
  shell::ScreenState state_;
  bool loading_ = true;
  std::optional<std::string> error_;
  std::vector<nlohmann::json> contacts_;
  std::optional<std::string> publicKey_;
  int64_t waitHours_ = 48;
};

}  // namespace brimlode::sharing
