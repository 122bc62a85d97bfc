/*
 * Holds the state behind the sharing screen and turns it into a view for display. loadData fetches
 * invitations, and for an owner also the members, under a time limit, then stores them in flows_,
 * where the member and invitation actions work too. view() builds its result from that state and
 * the services on each call, so an action only has to trigger an update. Any await may outlast the
 * screen, so the coroutines take a liveness token first and test it before touching members again.
 * A pending key rotation found by a load starts a catch-up, which loads once more when it
 * succeeds.
 */
#include "sharing/vault_sharing_screen.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <typeinfo>
#include <utility>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "sharing/invitation_time_limit.h"
#include "sharing/shared_vault_conversion.h"
#include "sharing/sharing_api.h"
#include "shell/confirmation_dialogs.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

using core::SnackType;
using nlohmann::json;
using platform::Task;

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("VaultSharingScreen");
  return log;
}

constexpr char kNotOwnCloud[] =
    "Vault-Sharing ist mit Pellix Cloud möglich.\nVerbinde dich unter Einstellungen > Sync mit "
    "Pellix Cloud.";
constexpr char kLoadTimeout[] =
    "Zeitüberschreitung beim Laden der Sharing-Daten (30s). Bitte prüfe deine "
    "Internet-Verbindung und versuche es erneut.";
constexpr char kLoadFailed[] =
    "Sharing-Daten konnten nicht geladen werden. Bitte versuche es erneut.";

// Lenient on purpose of display: a field of another type counts as missing and never throws.
std::optional<std::string> optionalText(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Gives an empty list for a missing key or a value that is no list, and leaves out elements that
// are no objects. Because find() on a JSON value that is no object yields end(), an answer of the
// wrong shape ends up empty as well.
std::vector<json> objectsOf(const json& answer, const char* key) {
  std::vector<json> list;
  auto found = answer.find(key);
  if (found == answer.end() || !found->is_array()) return list;
  for (const json& element : *found) {
    if (element.is_object()) list.push_back(element);
  }
  return list;
}

std::string typeAndText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    // typeid on the reference names the thrown type, not std::exception; the spelling of that name
    // depends on the compiler, so it suits logs only.
    return std::string(typeid(error).name()) + ": " + platform::describeException(failure);
  } catch (...) {
    return platform::describeException(failure);
  }
}

// Takes over the reference to `utc` and releases it on every path. Null, GLib's result for an
// unusable time, gives empty text, so callers can pass a GLib constructor's result straight in.
// Day 7 of month 3 is written "07.03.", in the local time zone.
std::string dayMonthYear(GDateTime* utc) {
  if (utc == nullptr) return {};
  GDateTime* local = g_date_time_to_local(utc);
  g_date_time_unref(utc);
  if (local == nullptr) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%d", g_date_time_get_day_of_month(local),
                g_date_time_get_month(local), g_date_time_get_year(local));
  g_date_time_unref(local);
  return text;
}

}  // namespace

// The sharing data one load fetches; shared with the fetch, which may end after the limit.
struct SharingData {
  std::vector<json> incoming;
  std::vector<json> members;
  std::vector<json> pending;
  // Set only when the server sends an object here; it is the notice handed to catchUpKeyRotation.
  std::optional<json> keyRotationPending;
};

namespace {

// Holds its own share of the target, so a fetch that ends after the time limit still writes into
// live memory, which nobody reads any more.
Task<void> fetchSharingData(cloud::SyncService& sync, bool ownerView, std::string vaultId,
                            std::shared_ptr<SharingData> into) {
  cloud::CloudApiClient& client = sync.cloudApiClient();
  into->incoming = co_await fetchPendingInvitations(client);
  // Published before the owner check and straight from the fetch, so the count is updated for
  // non-owners too, and even if the members request fails afterwards.
  sync.setPendingInvitationCount(static_cast<int64_t>(into->incoming.size()));
  if (!ownerView) co_return;
  json answer = co_await fetchVaultMembers(client, std::move(vaultId));
  into->members = objectsOf(answer, "members");
  into->pending = objectsOf(answer, "pendingInvitations");
  if (auto found = answer.find("keyRotationPending"); found != answer.end() && found->is_object()) {
    into->keyRotationPending = *found;
  }
}

shell::ConfirmationDialog conversionQuestion(const std::string& vaultName, bool recoveryActive) {
  std::string text = "Der Tresor \"" + vaultName +
                     "\" wird in einen geteilten Tresor umgewandelt.\n\nDanach kannst du andere "
                     "Personen per Einladungscode einladen.\n\nDiese Aktion kann nicht "
                     "rückgängig gemacht werden.";
  // The conversion drops the recovery block; say so before it happens.
  if (recoveryActive) text += "\n\nDer Recovery-Code gilt danach nicht mehr für diesen Tresor.";
  return {.title = "Tresor teilen?",
          .text = std::move(text),
          .cancelLabel = "Abbrechen",
          .confirmLabel = "Umwandeln"};
}

// `email` may be empty, since removeMember passes "" for a member without one.
shell::ConfirmationDialog removalQuestion(const std::string& email) {
  return {.title = "Mitglied entfernen?",
          .text = email + " wird keinen Zugriff mehr auf diesen Tresor haben.",
          .cancelLabel = "Abbrechen",
          .confirmLabel = "Entfernen",
          .destructive = true};
}

}  // namespace

std::string sharingRoleLabel(const std::optional<std::string>& role) {
  if (!role) return "Unbekannt";
  if (*role == "owner") return "Besitzer";
  if (*role == "editor") return "Bearbeiter";
  if (*role == "viewer") return "Betrachter";
  // A role unknown to this table is shown as the server sent it.
  return *role;
}

// Accepts the moment either as integer milliseconds since the epoch or as ISO 8601 text. Any other
// type, or a value GLib cannot read, gives an empty string, so the caller's sentence simply goes
// without the date.
std::string rotationSinceText(const json& since) {
  std::string date;
  if (since.is_number_integer()) {
    // Rounds down to whole seconds: 1500 ms becomes 1, and -1 ms becomes -1 where plain division
    // would give 0.
    date =
        dayMonthYear(g_date_time_new_from_unix_utc(platform::floorDiv(since.get<int64_t>(), 1000)));
  } else if (since.is_string()) {
    GTimeZone* utc = g_time_zone_new_utc();
    // The zone applies only to text that names none itself. An unreadable text gives null, which
    // dayMonthYear accepts.
    date = dayMonthYear(g_date_time_new_from_iso8601(since.get<std::string>().c_str(), utc));
    g_time_zone_unref(utc);
  }
  return date.empty() ? std::string() : " (Mitglied entfernt am " + date + ")";
}

VaultSharingScreen::VaultSharingScreen(shell::ScreenContext context,
                                       InvitationFlowServices services,
                                       const platform::Clock& clock,
                                       std::optional<std::string> routeCode)
    : context_(context),
      services_(services),
      clock_(clock),
      routeCode_(std::move(routeCode)),
      flows_(std::move(context), services) {
  // The step is empty because there is nothing to store: view() reads the vault service anew, and
  // the update only announces that something changed.
  vaultWatch_ = services_.vaults.addListener([this] { state_.update([] {}); });
}

bool VaultSharingScreen::ownCloudActive() const {
  return services_.sync.activeProvider() == core::SyncProvider::pellix;
}

// nullopt means that no vault is open or that the open one is not shared, which view() uses to
// tell the two layouts apart.
std::optional<std::string> VaultSharingScreen::openRole() const {
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  if (!record || !record->isShared) return std::nullopt;
  // A shared vault without a role is the user's own.
  return record->role.value_or("owner");
}

// An empty optional never equals a text, so an unshared vault gives false.
bool VaultSharingScreen::ownerView() const { return openRole() == "owner"; }

// When the screen is not shown the step is dropped, not postponed, so nothing that must happen in
// any case belongs in it.
void VaultSharingScreen::change(const std::function<void()>& step) {
  if (context_.shown()) state_.update(step);
}

void VaultSharingScreen::show(std::string message, SnackType type) const {
  shell::showSnack(context_, std::move(message), type);
}

Task<void> VaultSharingScreen::loadData() {
  if (!context_.shown()) co_return;
  // Numbers the loads so that only the newest one may store its result. If a second load starts
  // while the first still waits, the counter moves from 1 to 2, and the first returns at the check
  // below without touching loading_, which by then belongs to the second.
  const uint64_t generation = ++loadGeneration_;
  change([&] {
    // Allows the catch-up one new attempt per load; after a failed attempt the flag is still set.
    catchUpRunning_ = false;
    loading_ = true;
    error_.reset();
  });
  if (!ownCloudActive()) {
    change([&] {
      loading_ = false;
      error_ = kNotOwnCloud;
    });
    co_return;
  }
  // Read once before the await, so the data fetched and the later decision on the catch-up rest on
  // the same role.
  const bool owner = ownerView();
  auto loaded = std::make_shared<SharingData>();
  const platform::WeakLivenessToken alive = context_.liveness();
  std::exception_ptr failure;
  try {
    // The token and the shared data exist before this await, because the screen may be gone when
    // it returns.
    co_await runWithinLimit(
        fetchSharingData(services_.sync, owner, services_.vaults.currentVault()->id, loaded),
        services_.timers, kLoadLimit, "_loadData failed late: ");
  } catch (...) {
    failure = std::current_exception();
  }
  // The order matters: loadGeneration_ is a member, so it may be read only once the screen is
  // known to exist.
  if (!alive.alive() || generation != loadGeneration_) co_return;
  if (failure) {
    const bool timedOut = isStepTimeout(failure);
    logger().info((timedOut ? "_loadData timeout after 30s: " : "_loadData failed: ") +
                  platform::describeException(failure));
    change([&] {
      loading_ = false;
      error_ = timedOut ? kLoadTimeout : kLoadFailed;
    });
    co_return;
  }
  change([&] {
    loading_ = false;
    flows_.incoming = std::move(loaded->incoming);
    flows_.members = std::move(loaded->members);
    flows_.outgoing = std::move(loaded->pending);
    keyRotationPending_ = std::move(loaded->keyRotationPending);
  });
  // A rotation needs the owner's role and an unlocked vault with data; otherwise the notice is
  // merely kept until a later load.
  if (keyRotationPending_ && owner && services_.vaults.isUnlocked() &&
      services_.vaults.vaultData()) {
    Task<void> catchUp = catchUpKeyRotation(*keyRotationPending_);
    // The catch-up is not awaited, so the load ends without waiting for a whole rotation. When
    // `detach` is set it receives the task in place of spawn.
    if (detach) {
      detach(std::move(catchUp));
    } else {
      platform::spawn(std::move(catchUp));
    }
  }
  // With an empty list the code is kept for a later load. The flag is set before the code is used,
  // so it is handed on once and reloads do not open the dialog again.
  if (routeCode_ && !flows_.incoming.empty() && !codeHandedOn_) {
    codeHandedOn_ = true;
    std::optional<json> picked = flows_.autoAccept(*routeCode_);
    if (picked && openAcceptDialog) openAcceptDialog(*picked, routeCode_);
  }
}

// Takes the notice by value, since the member it is copied from can be replaced by another load
// during the rotation.
Task<void> VaultSharingScreen::catchUpKeyRotation(json notice) {
  if (catchUpRunning_) co_return;
  // Counts from the last successful catch-up; a failed one does not start the pause.
  if (lastCatchUpMs_ && clock_.nowMs() - *lastCatchUpMs_ < kCatchUpPause.count()) co_return;
  // Stays set on the early returns and on failure until loadData clears it, which limits a load to
  // one attempt.
  catchUpRunning_ = true;
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  if (!services_.vaults.isUnlocked() || !services_.vaults.vaultData() || !record) co_return;
  // Copied, because `record` refers to the service's state, which can change during the await.
  const std::string vaultId = record->id;
  auto since = notice.find("since");
  show("Schlüssel-Rotation ausstehend" +
           (since == notice.end() ? std::string() : rotationSinceText(*since)) + ".",
       SnackType::warning);
  const platform::WeakLivenessToken alive = context_.liveness();
  std::exception_ptr failure;
  try {
    co_await services_.rotation.rotateVaultKey(vaultId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive()) co_return;
  if (failure) {
    logger().info("Catch-up key rotation failed: " + typeAndText(failure));
    show("Schlüssel-Rotation fehlgeschlagen. Bitte erneut versuchen.", SnackType::error);
    co_return;
  }
  // Must be set before the reload: if the server still reports the rotation as pending, that load
  // starts another catch-up, which the pause then stops. Without it the two would call each other
  // over and over.
  lastCatchUpMs_ = clock_.nowMs();
  catchUpRunning_ = false;
  co_await loadData();
}

Task<void> VaultSharingScreen::convertToShared() {
  shell::ConfirmationDialogs* dialogs = context_.dialogs();
  if (dialogs == nullptr) co_return;
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  // A copy, taken before the dialog suspends this coroutine.
  const std::string name = record && !record->name.empty() ? record->name : "Standard";
  // The own cloud's state as it is when the row is tapped.
  const bool ownCloud = ownCloudActive();
  const std::optional<std::string> email = services_.sync.cloudApiClient().email();
  const std::optional<std::string> cloudUserId = services_.sync.cloudApiClient().userId();
  std::optional<bool> answer =
      co_await dialogs->confirm(conversionQuestion(name, services_.vaults.isRecoveryEnabled()));
  // A dialog closed without an answer gives nullopt, which counts as a refusal just like false.
  if (answer != true || !context_.shown()) co_return;
  // The cloud's user id counts only while the own cloud is the active provider. Otherwise the
  // account's e-mail serves as the id, and without one the fixed text "owner".
  std::string userId = ownCloud && cloudUserId ? *cloudUserId : email.value_or("owner");
  const platform::WeakLivenessToken alive = context_.liveness();
  std::exception_ptr failure;
  try {
    co_await convertToSharedVault(services_.vaults, std::move(userId), email.value_or(""));
  } catch (...) {
    failure = std::current_exception();
  }
  // Tested before the failure is looked at, as show() needs the screen as well.
  if (!alive.alive()) co_return;
  if (failure) {
    logger().info("convertToSharedVault failed: " + platform::describeException(failure));
    show("Tresor konnte nicht freigegeben werden. Bitte versuche es erneut.", SnackType::error);
    co_return;
  }
  show("Tresor wird jetzt geteilt!", SnackType::success);
  co_await loadData();
}

Task<void> VaultSharingScreen::removeMember(json member) {
  shell::ConfirmationDialogs* dialogs = context_.dialogs();
  if (dialogs == nullptr) co_return;
  // Read out now because `member` is moved into the flow later.
  const std::string email = optionalText(member, "email").value_or("");
  std::optional<bool> answer = co_await dialogs->confirm(removalQuestion(email));
  if (answer != true || !context_.shown()) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  co_await flows_.removeVaultMember(std::move(member));
  // The flow works on the lists in flows_, so an empty step is enough to have them shown again.
  if (alive.alive()) change([] {});
}

Task<void> VaultSharingScreen::revokeInvitation(json invitation) {
  // Taken before the await, when the screen certainly still exists; afterwards it alone tells
  // whether `this` may be used.
  const platform::WeakLivenessToken alive = context_.liveness();
  co_await flows_.revokeInvitation(std::move(invitation));
  if (alive.alive()) change([] {});
}

Task<void> VaultSharingScreen::rejectInvitation(json invitation) {
  const platform::WeakLivenessToken alive = context_.liveness();
  co_await flows_.rejectInvitation(std::move(invitation));
  // Runs whatever the outcome was, since the flow's result is not passed on here.
  if (alive.alive()) change([] {});
}

std::string VaultSharingScreen::apiHost() const {
  return services_.sync.cloudApiClient().endpoint().host;
}

// Runs the whole invitation: ask for the recipient, create the invitation, show the code, reload.
// Each of the first two steps can end it by giving no value, and without an askInviteRecipient
// hook nothing happens at all.
Task<void> VaultSharingScreen::openInvitePerson() {
  if (!askInviteRecipient) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  Task<std::optional<InviteRecipient>> asking = askInviteRecipient(flows_.knownSenderEmail());
  std::optional<InviteRecipient> recipient = co_await asking;
  if (!recipient || !alive.alive()) co_return;
  Task<std::optional<std::string>> creating =
      createInvitation(recipient->recipientEmail, recipient->senderEmail);
  std::optional<std::string> code = co_await creating;
  if (!code || !alive.alive()) co_return;
  // Shown before the reload, so the user need not wait for the server to see the code. Without the
  // hook the invitation still exists and the reload still runs.
  if (showInviteCode) showInviteCode(*code, recipient->recipientEmail);
  co_await loadData();
}

// Triggers no update itself; openInvitePerson reloads after a success.
Task<std::optional<std::string>> VaultSharingScreen::createInvitation(std::string recipient,
                                                                      std::string sender) {
  Task<std::optional<std::string>> creating =
      flows_.createInvitation(std::move(recipient), std::move(sender));
  co_return co_await creating;
}

Task<bool> VaultSharingScreen::acceptInvitation(json invitation, std::string code,
                                                platform::SecretBytes password) {
  const platform::WeakLivenessToken alive = context_.liveness();
  Task<bool> accepting =
      flows_.acceptInvitation(std::move(invitation), std::move(code), std::move(password));
  // Kept in a local variable, so the result can be returned even when the screen is gone and its
  // members may no longer be read.
  const bool accepted = co_await accepting;
  if (alive.alive()) change([] {});
  co_return accepted;
}

// Built in stages that return early: loading, error, an unshared vault, a member's view, the
// owner's view. Fields of a later stage keep their defaults, so their absence tells the display
// what to leave out.
VaultSharingView VaultSharingScreen::view() const {
  VaultSharingView shown;
  // Tested before the error; the untouched default view stands for loading.
  if (loading_) return shown;
  if (error_) {
    shown.main = VaultSharingView::Main::error;
    shown.errorText = *error_;
    return shown;
  }
  shown.main = VaultSharingView::Main::content;
  for (const json& invitation : flows_.incoming) {
    shown.incoming.push_back(
        {.invitation = invitation,
         .title = optionalText(invitation, "vaultName").value_or("Unbekannter Tresor"),
         .subtitle = "Von " + optionalText(invitation, "ownerEmail").value_or("") +
                     " • Rolle: " + sharingRoleLabel(optionalText(invitation, "role"))});
  }
  const std::optional<core::VaultMeta>& record = services_.vaults.currentVault();
  shown.vaultHeading =
      "Aktueller Tresor: " + (record && !record->name.empty() ? record->name : "Standard");
  const std::optional<std::string> role = openRole();
  shown.shared = role.has_value();
  // Incoming invitations and the heading are already filled in, as they concern users without a
  // shared vault too.
  if (!role) return shown;
  shown.roleLine = "Rolle: " + sharingRoleLabel(role);
  shown.ownerControls = *role == "owner";
  if (!shown.ownerControls) return shown;
  // `record` cannot be empty here, because openRole gives a role only when there is a record.
  const std::optional<std::string>& ownId = record->userId;
  const std::optional<std::string>& cloudId = services_.sync.cloudApiClient().userId();
  for (const json& member : flows_.members) {
    const std::optional<std::string> userId = optionalText(member, "userId");
    // Users cannot remove themselves, whether they are listed under the record's id or the cloud
    // account's. Two empty optionals are equal, so a member without an id is not removable either
    // when one of the own ids is missing.
    shown.members.push_back({.member = member,
                             .email = optionalText(member, "email").value_or(""),
                             .role = sharingRoleLabel(optionalText(member, "role")),
                             .removable = userId != ownId && userId != cloudId});
  }
  // The number comes from the rows built above, so heading and list agree; with no rows the
  // heading keeps its default.
  if (!shown.members.empty()) {
    shown.membersHeading = "Mitglieder (" + std::to_string(shown.members.size()) + ")";
  }
  for (const json& invitation : flows_.outgoing) {
    // A missing expiry stays nullopt instead of becoming empty text, and the value is passed on
    // unformatted.
    shown.pending.push_back({.invitation = invitation,
                             .email = optionalText(invitation, "email").value_or(""),
                             .expiresAt = optionalText(invitation, "expiresAt")});
  }
  if (!shown.pending.empty()) {
    shown.pendingHeading = "Ausstehende Einladungen (" + std::to_string(shown.pending.size()) + ")";
  }
  return shown;
}

}  // namespace brimlode::sharing
