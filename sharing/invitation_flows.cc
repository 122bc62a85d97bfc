/*
 * Carries out the user's steps around shared vaults: inviting, accepting, rejecting, revoking and
 * removing a member. The steps share a pattern: the failure of a service call is caught into an
 * exception pointer, then logged or shown as a short message, and the lists on the screen change
 * only after success. The lists incoming, outgoing and members are the shared state. With the own
 * cloud as provider, invitations go through its interface; otherwise an e-mail tells the
 * recipient.
 */
#include "sharing/invitation_flows.h"

#include <exception>
#include <map>
#include <typeinfo>
#include <utility>

#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "core/storage/vault_registry.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "platform/network_error.h"
#include "sharing/invitation_code.h"
#include "sharing/invitation_time_limit.h"
#include "sharing/shared_vault_invitation.h"
#include "sharing/sharing_api.h"
#include "shell/confirmation_dialogs.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

using core::SnackType;
using nlohmann::json;
using platform::Task;

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("InvitationFlows");
  return log;
}

constexpr char kNetworkFailure[] =
    "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.";
constexpr char kTimeout[] = "Zeitüberschreitung. Bitte später erneut versuchen.";

// The text of a field; `otherwise` when it is missing or no text.
std::string textOf(const json& object, const char* key, std::string otherwise = {}) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : otherwise;
}

std::string failureText(std::exception_ptr failure) { return platform::describeException(failure); }

// An exception pointer cannot be asked for its type, so it is thrown again and sorted by the
// handlers.
bool isProgramFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::BrimlodeException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The message of the program's own exceptions, the text form of others.
std::string messageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::BrimlodeException& own) {
    return own.message();
  } catch (...) {
    return failureText(failure);
  }
}

// Removes every match, not just the first. An element without the field is compared as an empty
// text.
void dropMatching(std::vector<json>& list, const char* key, const std::string& value) {
  std::erase_if(list, [&](const json& element) { return textOf(element, key) == value; });
}

shell::ConfirmationDialog rejectQuestion(const json& invitation) {
  return {.title = "Einladung ablehnen?",
          .text = "Die Einladung für \"" + textOf(invitation, "vaultName", "Tresor") +
                  "\" wird gelöscht. Der Einlader sieht, dass sie nicht mehr ausstehend ist.",
          .cancelLabel = "Abbrechen",
          .confirmLabel = "Ablehnen"};
}

// The text a failed accept or reject shows; the accept's own failures are logged by kind.
std::string cloudStepFailure(std::exception_ptr failure, const char* step, const char* otherwise) {
  const std::string prefix = std::string(step) + " failed";
  try {
    // The handlers are tried in order: the timeout stands before the general network error, and
    // std::exception comes after the named kinds because it also takes whatever derives from it.
    std::rethrow_exception(failure);
  } catch (const core::VaultCryptoException& crypto) {
    logger().info(prefix + " (crypto): " + crypto.toString());
    return crypto.message();
  } catch (const core::VaultServiceException& vault) {
    logger().info(prefix + " (vault): " + vault.toString());
    return vault.message();
  } catch (const core::PellixCloudException& cloud) {
    logger().info(prefix + " (cloud): " + cloud.toString());
    return cloud.message();
  } catch (const platform::NetworkTimeoutError&) {
    return kTimeout;
  } catch (const platform::NetworkError&) {
    return kNetworkFailure;
  } catch (const std::exception& other) {
    // Only the type is logged for an unexpected exception, and the user sees the caller's general
    // text.
    logger().info(prefix + ": " + typeid(other).name());
    return otherwise;
  } catch (...) {
    logger().info(prefix + ": unknown failure");
    return otherwise;
  }
}

}  // namespace

bool InvitationFlows::ownCloudActive() const {
  return services_.sync.activeProvider() == core::SyncProvider::pellix;
}

// The record's id comes first; the service's own id stands in while no record is there.
std::string InvitationFlows::openVaultId() const {
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  return record ? record->id : services_.vaults.currentVaultId();
}

void InvitationFlows::recordCompletedAction() {
  services_.review.recordCompletedAction();
  // Runs on its own, so the flow does not wait for the review request.
  platform::spawn(services_.review.maybeRequestReview());
}

void InvitationFlows::show(std::string message, SnackType type,
                           std::chrono::milliseconds duration) const {
  shell::showSnack(context_, std::move(message), type, std::nullopt, duration);
}

// The signed-in account's address wins over the owner address in the vault's record. An empty text
// means that neither is known.
std::string InvitationFlows::knownSenderEmail() const {
  if (const std::optional<std::string>& email = services_.sync.cloudApiClient().email(); email) {
    return *email;
  }
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  return record && record->ownerEmail ? *record->ownerEmail : std::string();
}

// The code itself leaves this method only as the return value: the cloud gets its hash and the
// wrapped key, and the e-mail call is given no code. The inviter therefore has to pass it on. A
// nullopt means either a failure, which has already been shown, or that the screen is gone.
Task<std::optional<std::string>> InvitationFlows::createInvitation(std::string recipientEmail,
                                                                   std::string senderEmail) {
  // Trimmed once here, so that the cloud and the e-mail get the same address.
  recipientEmail = std::string(core::trimmedText(recipientEmail));
  // A copy, because the open vault can change during the awaits below.
  const std::optional<core::VaultMeta> record = services_.vaults.currentVault();
  const std::string vaultName = record && !record->name.empty() ? record->name : "Standard";
  std::optional<NewInvitation> invitation;
  std::exception_ptr failure;
  try {
    invitation = sharing::createInvitation(services_.vaults);
    if (ownCloudActive()) {
      Task<json> sharing = shareVault(client(), invitationCodeHash(invitation->code),
                                      recipientEmail, openVaultId(), vaultName, invitation->key);
      co_await sharing;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().info("createInvitation failed: " + failureText(failure));
    show("Einladung konnte nicht gesendet werden. Bitte versuche es erneut.", SnackType::error);
    co_return std::nullopt;
  }
  // Without the own cloud the e-mail is what tells the recipient. A given sender address comes
  // before the known one, and with neither the sender stays empty.
  if (!ownCloudActive()) {
    std::optional<std::string> sender;
    if (!senderEmail.empty()) {
      sender = senderEmail;
    } else if (std::string known = knownSenderEmail(); !known.empty()) {
      sender = known;
    }
    // Never fails; an e-mail that did not go out is logged there.
    Task<bool> sending = sendInviteEmail(services_.sync.cloudApiClient().endpoint(),
                                         services_.timers, recipientEmail, sender, vaultName);
    co_await sending;
  }
  recordCompletedAction();
  // The invitation exists by now and has been counted; only there is no screen left to show the
  // code on.
  if (!context_.shown()) co_return std::nullopt;
  co_return invitation->code;
}

// First the vault is joined on this machine, then the cloud is told with the member's new key
// material. The result is true only when both went through; until then the invitation stays in the
// list, so that the user can try again.
Task<bool> InvitationFlows::acceptInvitation(json invitation, std::string code,
                                             platform::SecretBytes masterPassword) {
  const std::string vaultName =
      sharedVaultName(textOf(invitation, "vaultName", "Geteilter Tresor"));
  // Fields that are missing from the invitation become empty texts here and are not checked in
  // this method.
  JoinRequest request{.code = code,
                      .ownerEmail = textOf(invitation, "ownerEmail"),
                      .shareKey = textOf(invitation, "shareKey"),
                      .userId = ownCloudActive() ? client().userId() : std::nullopt,
                      .vaultName = vaultName,
                      .key = {.wrappedVaultKey = textOf(invitation, "wrappedVaultKey"),
                              .wrappingIv = textOf(invitation, "wrappingIv"),
                              .wrappingTag = textOf(invitation, "wrappingTag")}};
  const std::string invitationId = textOf(invitation, "invitationId");
  const std::string shareKey = request.shareKey;
  std::exception_ptr failure;
  try {
    // Joined before the cloud hears of it, so that a wrong code or password does not leave the
    // invitation marked as accepted there.
    Task<core::VaultMeta> joining =
        joinSharedVault(services_.vaults, request, std::move(masterPassword));
    core::VaultMeta joined = co_await joining;
    // Read only after the join has finished. Without any material the cloud call is skipped and
    // the join still counts as a success.
    const auto& material = services_.vaults.pendingMemberKeyMaterial();
    if (ownCloudActive() && material) {
      const std::map<std::string, std::string>& held = *material;
      auto heldText = [&](const char* key) {
        auto found = held.find(key);
        return found == held.end() ? std::string() : found->second;
      };
      std::optional<std::string> memberPublicKey;
      // An absent key stays nullopt and is not turned into an empty text, so the request can tell
      // the two apart.
      if (held.contains("memberPublicKey")) memberPublicKey = heldText("memberPublicKey");
      // The numbers are held as text. A missing or unreadable one makes std::stoll throw, which
      // ends in the general failure message.
      AcceptedKdf kdf{.salt = heldText("kdfSalt"),
                      .memory = std::stoll(heldText("kdfMemory")),
                      .iterations = std::stoll(heldText("kdfIterations")),
                      .parallelism = std::stoll(heldText("kdfParallelism"))};
      WrappedInvitationKey sealed{.wrappedVaultKey = heldText("wrappedVaultKey"),
                                  .wrappingIv = heldText("wrappingIv"),
                                  .wrappingTag = heldText("wrappingTag")};
      std::string codeHash = invitationCodeHash(code);
      Task<json> accepting =
          sharing::acceptInvitation(client(), std::move(codeHash), invitationId, std::move(kdf),
                                    std::move(memberPublicKey), shareKey, std::move(sealed));
      json answer = co_await accepting;
      std::string answeredUserId = textOf(answer, "userId");
      // The cloud's user id only fills a gap. The record is saved first and then the service takes
      // up the change, as it would otherwise go on with the old record.
      if (!answeredUserId.empty() && !joined.userId) {
        joined.userId = answeredUserId;
        co_await core::updateVaultRegistryEntry(joined);
        co_await services_.vaults.adoptRegistryChange();
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    show(cloudStepFailure(failure, "acceptInvitation",
                          "Einladung konnte nicht akzeptiert werden. Bitte versuche es erneut."),
         SnackType::error);
    co_return false;
  }
  recordCompletedAction();
  show("Tresor \"" + vaultName + "\" hinzugefügt!", SnackType::success);
  // One matching id is enough, but an empty id must not match: elements without the field read as
  // empty and would all be dropped. With no invitation id and the share key "k1", only the
  // elements with "k1" go.
  std::erase_if(incoming, [&](const json& element) {
    return (!invitationId.empty() && textOf(element, "invitationId") == invitationId) ||
           (!shareKey.empty() && textOf(element, "shareKey") == shareKey);
  });
  co_return true;
}

// Only picks the invitation that belongs to the code; nothing is accepted here. A single
// invitation is returned without comparing hashes, and an empty list gives nullopt.
std::optional<json> InvitationFlows::autoAccept(const std::string& code) {
  if (incoming.empty()) return std::nullopt;
  if (incoming.size() == 1) return incoming.front();
  try {
    const std::string hash = invitationCodeHash(code);
    for (const json& invitation : incoming) {
      // The hash is made from the normalised code, so the way the user typed dashes or case does
      // not matter. The result is a copy and stays valid when the list changes.
      if (textOf(invitation, "codeHash") == hash) return invitation;
    }
  } catch (...) {
    logger().info("autoAccept hash-match fallback: " + failureText(std::current_exception()));
  }
  // Reached when no hash matched or the hashing failed. The first invitation is then only a guess,
  // so the user is asked to check the vault's name.
  show(
      "Automatische Code-Zuordnung fehlgeschlagen — bitte den Tresor-Namen vor dem Annehmen "
      "prüfen.",
      SnackType::warning, kWarningDuration);
  return incoming.front();
}

Task<void> InvitationFlows::rejectInvitation(json invitation) {
  shell::ConfirmationDialogs* dialogs = context_.dialogs();
  // Without dialogs there is no way to ask, so nothing is rejected.
  if (dialogs == nullptr) co_return;
  std::optional<bool> answer = co_await dialogs->confirm(rejectQuestion(invitation));
  // A dialog closed without an answer gives nullopt and counts as no. The screen may also have
  // gone while the question was open.
  if (answer != true || !context_.shown()) co_return;
  if (!ownCloudActive()) {
    show("Nur mit Pellix-Cloud verfügbar.", SnackType::info);
    co_return;
  }
  const std::string invitationId = textOf(invitation, "invitationId");
  std::exception_ptr failure;
  try {
    co_await sharing::rejectInvitation(client(), invitationId, textOf(invitation, "shareKey"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    show(cloudStepFailure(failure, "rejectInvitation",
                          "Einladung konnte nicht abgelehnt werden. Bitte versuche es erneut."),
         SnackType::error);
    co_return;
  }
  show("Einladung abgelehnt.", SnackType::success);
  // Dropped only after the cloud has confirmed, so a failed rejection can be repeated from the
  // list.
  dropMatching(incoming, "invitationId", invitationId);
}

Task<void> InvitationFlows::revokeInvitation(json invitation) {
  const std::string id = textOf(invitation, "id");
  std::exception_ptr failure;
  try {
    // The wait is limited, and a call that fails after the limit is logged under the given prefix.
    // After a timeout the outcome is unknown, so the entry stays in the list.
    co_await runWithinLimit(sharing::revokeInvitation(client(), openVaultId(), id),
                            services_.timers, kStepLimit, "revokeInvitation failed late: ");
  } catch (...) {
    failure = std::current_exception();
  }
  // The timeout is tested first because the second branch takes every other failure.
  if (failure && isStepTimeout(failure)) {
    logger().info("revokeInvitation timeout: " + failureText(failure));
    show("Zeitüberschreitung (30s) beim Zurückziehen. Bitte erneut versuchen.", SnackType::error);
  } else if (failure) {
    logger().info("revokeInvitation failed: " + failureText(failure));
    show("Einladung konnte nicht zurückgezogen werden. Bitte versuche es erneut.",
         SnackType::error);
  } else {
    show("Einladung zurückgezogen.", SnackType::success);
    dropMatching(outgoing, "id", id);
  }
}

// Two steps that can fail separately: the cloud removes the member, then the vault key is changed.
// A failure of the second does not take back the first, so it is shown as a warning and not as an
// error.
Task<void> InvitationFlows::removeVaultMember(json member) {
  const std::string userId = textOf(member, "userId");
  const std::string email = textOf(member, "email");
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  // Removing the own account would end the owner's access to the vault.
  if ((record && record->userId == userId) || client().userId() == userId) {
    show("Das eigene Konto kann nicht entfernt werden.", SnackType::error);
    co_return;
  }
  // Fixed before the awaits, so that the key is rotated for the same vault the member was removed
  // from, even if another one is opened meanwhile.
  const std::string vaultId = openVaultId();
  std::exception_ptr failure;
  try {
    co_await runWithinLimit(sharing::removeVaultMember(client(), vaultId, userId), services_.timers,
                            kStepLimit, "removeVaultMember failed late: ");
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && isStepTimeout(failure)) {
    logger().info("removeVaultMember timeout: " + failureText(failure));
    show("Zeitueberschreitung (30s) beim Entfernen. Bitte erneut versuchen.", SnackType::error);
    co_return;
  }
  if (failure) {
    logger().info("removeVaultMember failed: " + failureText(failure));
    show("Mitglied konnte nicht entfernt werden. Bitte versuche es erneut.", SnackType::error);
    co_return;
  }
  if (!context_.shown()) co_return;
  dropMatching(members, "userId", userId);

  std::optional<KeyRotationResult> rotated;
  try {
    // The removed member may still know the old vault key, so taking them off the list is not
    // enough. The failure pointer is empty at this point, as an earlier failure has already ended
    // the method.
    rotated = co_await services_.rotation.rotateVaultKey(vaultId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The kind of exception changes only the wording of the log; the user gets the same warning
    // for both.
    logger().info(std::string("rotateVaultKey after member removal ") +
                  (isProgramFailure(failure) ? "failed: " : "unexpected error: ") +
                  failureText(failure));
    show(email + " entfernt. Schlüssel-Rotation nicht abgeschlossen: " + messageOf(failure) +
             ". Wird beim nächsten Öffnen nachgeholt.",
         SnackType::warning);
    co_return;
  }
  show(email + " entfernt und Schlüssel rotiert.", SnackType::success);
  // The result is set here because a failed rotation has returned above.
  if (rotated->membersWithoutNewKey.empty()) co_return;
  std::string names;
  for (const std::string& name : rotated->membersWithoutNewKey) {
    // The separator goes before every name but the first, so "a" and "b" give "a, b".
    names += (names.empty() ? "" : ", ") + name;
  }
  // After the success bar has had its time; a new bar would hide it at once.
  co_await services_.timers.delay(shell::kDefaultSnackDuration);
  show("Ohne neuen Schlüssel: " + names + " — bitte erneut einladen.", SnackType::warning,
       kWarningDuration);
}

}  // namespace brimlode::sharing
