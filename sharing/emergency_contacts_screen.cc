/*
 * Controls the emergency contacts screen: an action asks through a dialog, calls the
 * EmergencyService with the bearer, then reloads or updates the fields from which view() is built.
 * firstShown has to run first, because the actions return at once while there is no service. After
 * a wait the screen may be gone, so the liveness token is checked before members are used again.
 * Errors thrown by the service calls are kept in a local and shown after that check.
 */
#include "sharing/emergency_contacts_screen.h"

#include <utility>

#include "core/records/exceptions.h"
#include "platform/logger.h"
#include "sharing/emergency_error.h"
#include "sharing/emergency_keypair.h"
#include "sharing/emergency_private_key.h"
#include "sharing/emergency_vault_keys.h"
#include "sharing/encrypted_keypair_blob.h"
#include "shell/confirmation_dialogs.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

namespace {

using nlohmann::json;
using platform::SecretBytes;
using platform::Task;

const platform::Logger kLog("EmergencyContactsScreen");
constexpr char kSignedOut[] = "Bitte zuerst bei Pellix-Cloud anmelden.";
// Used for the heading alone; the limit of 5 for N is a separate number in
// emergencyContactFieldsError, so a change has to cover both.
constexpr int kMaxContacts = 5;

// A null counts as missing. Integers become plain text, and other types are shown as their JSON
// text, so 2.5 gives "2.5".
std::string textOr(const json& contact, const char* key, const char* missing) {
  const auto found = contact.find(key);
  if (found == contact.end() || found->is_null()) return missing;
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return std::to_string(found->get<int64_t>());
  return found->dump();
}

// Only the exact string "revoked" makes a contact inactive; a missing or non-string status leaves
// it active.
bool isActive(const json& contact) {
  const auto status = contact.find("status");
  return status == contact.end() || !status->is_string() || *status != "revoked";
}

// The confirmation of a shell dialog; none when the screen is gone.
Task<std::optional<bool>> confirm(const shell::ScreenContext& context,
                                  shell::ConfirmationDialog dialog) {
  shell::ConfirmationDialogs* dialogs = context.dialogs();
  // Callers that need consent compare the answer with true, so a missing dialog host stops the
  // action just as a refusal does.
  if (dialogs == nullptr) co_return std::nullopt;
  std::optional<bool> answer = co_await dialogs->confirm(std::move(dialog));
  co_return answer;
}

}  // namespace

std::optional<std::string> emergencyAccessToken(cloud::SyncService& sync) {
  return sync.cloudApiClient().signedInAccessToken();
}

EmergencyContactsScreen::EmergencyContactsScreen(shell::ScreenContext context,
                                                 EmergencyContactsServices services)
    : context_(std::move(context)), services_(std::move(services)) {}

EmergencyContactsScreen::~EmergencyContactsScreen() { dispose(); }

// The step is skipped entirely once the screen is no longer shown, so nothing outside it may rely
// on its assignments having happened. The fields that view() reads are written through here, which
// keeps the fields and the state notification together.
void EmergencyContactsScreen::change(const std::function<void()>& step) {
  if (context_.shown()) state_.update(step);
}

std::optional<std::string> EmergencyContactsScreen::token() const {
  return emergencyAccessToken(services_.sync);
}

Task<void> EmergencyContactsScreen::firstShown() {
  // A repeated show keeps the existing service and only reloads.
  if (!service_) {
    service_ = EmergencyService::create(services_.sync.cloudApiClient().endpoint(),
                                        services_.timers, services_.preferences);
  }
  co_await loadData();
}

void EmergencyContactsScreen::dispose() {
  // The pointer stays set after closing, so the service_ tests in the actions tell only that
  // firstShown has made a service, not that it is still open.
  if (service_) service_->close();
}

EmergencyContactsView EmergencyContactsScreen::view() const {
  // The button is decided before the early returns, so a reload or a failed load doesn't hide it
  // while an earlier load's key is still held.
  EmergencyContactsView shown{.addButton = publicKey_.has_value()};
  // The order of the checks sets the priority: loading hides an old error, and an error hides the
  // setup page, since a missing key means nothing while the load has failed.
  if (loading_) return shown;
  if (error_) {
    shown.main = EmergencyContactsView::Main::error;
    shown.errorText = *error_;
    return shown;
  }
  if (!publicKey_) {
    shown.main = EmergencyContactsView::Main::setup;
    return shown;
  }
  shown.main = EmergencyContactsView::Main::content;
  shown.waitLine = std::to_string(waitHours_) + " Stunden (24-168)";
  shown.heading = "Meine Notfall-Kontakte (" + std::to_string(contacts_.size()) + "/" +
                  std::to_string(kMaxContacts) + ")";
  // Revoked contacts get a card and count in the heading too: four listed contacts, one of them
  // revoked, show "(4/5)".
  for (const json& contact : contacts_) {
    shown.cards.push_back({.contact = contact,
                           .email = textOr(contact, "contactEmail", "?"),
                           .line = "Status: " + textOr(contact, "status", "unknown") +
                                   " - Threshold " + textOr(contact, "threshold", "?") + "/" +
                                   textOr(contact, "n", "?")});
  }
  return shown;
}

// Takes the first active contact that lists both numbers as integers, because
// EmergencyService::addContact refuses a split that differs from the active contacts. With a
// revoked 2/3 followed by an active 3/5, the dialog starts with "3" and "5".
std::pair<std::string, std::string> EmergencyContactsScreen::newContactDefaults() const {
  for (const json& contact : contacts_) {
    if (!isActive(contact)) continue;
    const auto m = contact.find("threshold");
    const auto n = contact.find("n");
    if (m != contact.end() && n != contact.end() && m->is_number_integer() &&
        n->is_number_integer()) {
      return {std::to_string(m->get<int64_t>()), std::to_string(n->get<int64_t>())};
    }
  }
  return {"2", "3"};
}

Task<void> EmergencyContactsScreen::loadData() {
  if (!context_.shown() || !service_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  change([&] {
    loading_ = true;
    error_.reset();
  });
  std::exception_ptr failure;
  // Both answers wait in locals until the second call has succeeded, so a failure leaves the
  // previous hours, key and contacts untouched.
  EmergencySettings settings;
  json contacts;
  try {
    std::optional<std::string> bearer = token();
    // Thrown as the service's own exception so that the handler below shows this text and not the
    // general one.
    if (!bearer) throw core::EmergencyServiceException(kSignedOut);
    EmergencyService& service = *service_;
    settings = co_await service.fetchSettings(*bearer);
    if (!alive.alive()) co_return;
    contacts = co_await service.fetchContacts(*bearer);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    kLog.warning("loadData failed: " + emergencyFailureDiagnostic(failure));
    std::string text = "Laden fehlgeschlagen. Bitte erneut versuchen.";
    // Rethrowing sorts the failure by type: only the service's own message replaces the general
    // text.
    try {
      std::rethrow_exception(failure);
    } catch (const core::EmergencyServiceException& e) {
      text = e.message();
    } catch (...) {
    }
    change([&] {
      error_ = std::move(text);
      loading_ = false;
    });
    co_return;
  }
  change([&] {
    waitHours_ = settings.waitHours;
    publicKey_ = settings.publicKey;
    contacts_.assign(contacts.begin(), contacts.end());
    loading_ = false;
  });
}

Task<void> EmergencyContactsScreen::setUp() {
  if (!service_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  std::optional<SecretBytes> password = co_await services_.dialogs.askMasterPassword();
  if (!password || !alive.alive()) co_return;
  std::optional<std::string> bearer = token();
  if (!bearer) co_return;
  // C++ allows no co_await inside a catch handler, so the outcome is recorded here and the dialogs
  // and the reload follow after the try.
  std::exception_ptr failure;
  std::optional<core::EmergencyKeypairError> keypairError;
  std::string keypairMessage;
  try {
    std::string ignored =
        co_await ensureEmergencyKeypair(*service_, *bearer, password->copy(), services_.newKeyKdf);
    (void)ignored;
  } catch (const core::EmergencyKeypairException& e) {
    keypairError = e.kind();
    keypairMessage = e.message();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    mapEmergencyError(context_, failure);
    co_return;
  }
  // No keypair error means the pair is in place, and the reload brings in its public key.
  if (!keypairError) {
    co_await loadData();
    co_return;
  }
  // A wrong password only gets a notice and ends the action; the other keypair errors lead to the
  // offer of a reset, which costs the user the existing contacts.
  if (*keypairError == core::EmergencyKeypairError::wrongMasterPassword) {
    shell::ConfirmationDialog notice{.title = "Master-Passwort falsch",
                                     .text = keypairMessage,
                                     .cancelLabel = "",
                                     .confirmLabel = "OK"};
    std::optional<bool> closed = co_await confirm(context_, std::move(notice));
    (void)closed;
    co_return;
  }
  shell::ConfirmationDialog question{
      .title = "Notfall-Schlüssel beschädigt",
      .text = keypairMessage +
              "\n\nWenn du fortfährst, werden deine bestehenden Notfall-Kontakte "
              "kryptographisch unbrauchbar. Du musst sie nach dem Reset neu einladen.",
      .cancelLabel = "Abbrechen",
      .confirmLabel = "Schlüssel zurücksetzen",
      .destructive = true};
  std::optional<bool> reset = co_await confirm(context_, std::move(question));
  // Both a refusal and a missing answer stop here, so the reset needs an explicit yes.
  if (reset != true || !alive.alive()) co_return;
  co_await resetKeypair(*bearer, std::move(*password));
}

// The reset comes first and the new pair second; the success message and the reload follow only
// when both calls went through. The bearer and the password are taken by value, so they belong to
// this coroutine across its waits.
Task<void> EmergencyContactsScreen::resetKeypair(std::string bearer, SecretBytes masterPassword) {
  const platform::WeakLivenessToken alive = context_.liveness();
  std::exception_ptr failure;
  int64_t revoked = 0;
  try {
    EmergencyService& service = *service_;
    revoked = co_await service.resetKeypair(bearer);
    if (!alive.alive()) co_return;
    std::string ignored = co_await ensureEmergencyKeypair(
        service, bearer, std::move(masterPassword), services_.newKeyKdf);
    (void)ignored;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    mapEmergencyError(context_, failure);
    co_return;
  }
  shell::showSnack(context_,
                   "Notfall-Schlüssel zurückgesetzt. " + std::to_string(revoked) +
                       " Kontakt(e) entfernt — bitte neu einladen.",
                   core::SnackType::success);
  co_await loadData();
}

Task<void> EmergencyContactsScreen::editWaitHours() {
  if (!service_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  std::optional<int64_t> hours = co_await services_.dialogs.askWaitHours(waitHours_);
  if (!hours || !alive.alive()) co_return;
  // Both ends are allowed: 24 and 168 pass, 23 and 169 are refused before any call is made.
  if (*hours < 24 || *hours > 168) {
    mapEmergencyError(context_, std::string("Wert muss zwischen 24 und 168 liegen."));
    co_return;
  }
  std::optional<std::string> bearer = token();
  if (!bearer) co_return;
  std::exception_ptr failure;
  try {
    co_await service_->setWaitHours(*bearer, *hours);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    mapEmergencyError(context_, failure);
    co_return;
  }
  // The shown hours change only after the service call has succeeded, and no reload is needed for
  // this one value.
  change([&] { waitHours_ = *hours; });
}

// The contact is taken by value, since a reload during the dialog could replace the list it came
// from.
Task<void> EmergencyContactsScreen::removeContact(json contact) {
  if (!service_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  shell::ConfirmationDialog question{.title = "Kontakt entfernen?",
                                     .text = "Der Kontakt verliert seinen Share sofort.",
                                     .cancelLabel = "Abbrechen",
                                     .confirmLabel = "Entfernen",
                                     .destructive = true};
  std::optional<bool> remove = co_await confirm(context_, std::move(question));
  if (remove != true || !alive.alive()) co_return;
  std::optional<std::string> bearer = token();
  if (!bearer) co_return;
  std::exception_ptr failure;
  try {
    // textOr accepts an id listed either as a string or as an integer.
    co_await service_->removeContact(*bearer, textOr(contact, "id", ""));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    mapEmergencyError(context_, failure);
    co_return;
  }
  co_await loadData();
}

Task<void> EmergencyContactsScreen::addContact() {
  if (!service_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  auto [threshold, total] = newContactDefaults();
  std::optional<EmergencyContactFields> fields =
      co_await services_.dialogs.askNewContact(std::move(threshold), std::move(total));
  if (!fields || !alive.alive()) co_return;
  // Checked before the master password is asked for, so a typing mistake costs no password entry.
  if (std::optional<std::string> invalid = emergencyContactFieldsError(*fields)) {
    mapEmergencyError(context_, *invalid);
    co_return;
  }
  co_await addContactWith(std::move(*fields));
}

// Steps 3 to 10 of the flow. The decrypted pair and the collected keys live in SecretBytes, so
// they are wiped when they go out of scope, on every path; they are also wiped at once where the
// flow stops.
Task<void> EmergencyContactsScreen::addContactWith(EmergencyContactFields fields) {
  const platform::WeakLivenessToken alive = context_.liveness();
  std::optional<SecretBytes> password = co_await services_.dialogs.askMasterPassword();
  if (!password || !alive.alive()) co_return;
  std::optional<std::string> bearer = token();
  if (!bearer) co_return;
  EmergencyService& service = *service_;
  const core::VaultService& vaults = services_.vaults;
  // The try block ends in one of three ways: a text for the user, an exception, or added. They are
  // evaluated once below, after a common liveness check.
  std::optional<std::string> flowText;
  std::exception_ptr failure;
  bool added = false;
  try {
    std::optional<std::string> contactKey = co_await service.fetchPublicKey(*bearer, fields.email);
    if (!alive.alive()) co_return;
    EmergencySettings own;
    if (!contactKey) {
      flowText = "Der Kontakt hat noch keinen Notfall-Schlüssel eingerichtet.";
    } else {
      // Fetched anew because the screen keeps only the public key, while the flow also needs the
      // encrypted private key.
      own = co_await service.fetchSettings(*bearer);
      if (!alive.alive()) co_return;
      if (!own.publicKey || !own.encryptedPrivateKey) {
        flowText = "Kein eigener Notfall-Schlüssel vorhanden. Bitte zuerst einrichten.";
      }
    }
    if (!flowText) {
      X25519KeyPair pair = co_await decryptEmergencyPrivateKey(
          EncryptedKeypairBlob::fromJson(*own.encryptedPrivateKey), password->copy(),
          *own.publicKey);
      if (!alive.alive()) {
        pair.privateKey.wipe();
        co_return;
      }
      // The vault may have been locked during the dialogs and calls, so its state is checked here,
      // right before its keys are collected.
      if (vaults.state() != core::VaultState::unlocked || !vaults.vaultData() ||
          !vaults.activeVaultFile()) {
        pair.privateKey.wipe();
        flowText = "Tresor muss entsperrt sein.";
      } else {
        const std::string vaultId = vaults.currentVault() ? vaults.currentVault()->id : "";
        std::map<std::string, SecretBytes> keys =
            co_await collectEmergencyVaultKeys(vaults, std::move(*password));
        const auto current = keys.find(vaultId);
        // Two cases share the wiping: the screen is gone, or the current vault has no key in the
        // map. Only the second one produces a text.
        if (!alive.alive() || current == keys.end()) {
          for (auto& [id, key] : keys) key.wipe();
          pair.privateKey.wipe();
          if (!alive.alive()) co_return;
          flowText = "Tresor-Schlüssel konnte nicht abgeleitet werden.";
        } else {
          // The keys and the pair are lent to addContact by reference, so they can be wiped only
          // once it has finished. Holding its exception lets the wipe run on success and failure
          // alike before the outer handler takes over.
          std::exception_ptr addFailure;
          try {
            json ignored =
                co_await service.addContact(*bearer, keys, fields.email, *contactKey, fields.total,
                                            pair, vaultId, current->second, fields.threshold);
            (void)ignored;
          } catch (...) {
            addFailure = std::current_exception();
          }
          for (auto& [id, key] : keys) key.wipe();
          pair.privateKey.wipe();
          if (addFailure) std::rethrow_exception(addFailure);
          added = true;
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    mapEmergencyError(context_, failure);
  } else if (flowText) {
    mapEmergencyError(context_, *flowText);
  } else if (added) {
    co_await loadData();
  }
}

}  // namespace brimlode::sharing
