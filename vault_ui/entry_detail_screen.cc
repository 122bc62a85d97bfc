/*
 * Keeps a copy of one vault entry for display and runs the actions on it. The constructor and the
 * vault listener both look the entry up by id and hand the result to followEntry, which starts or
 * stops the per-second code refresh. The actions pass the copy on to the shared entry actions and
 * never write to it, so a change made elsewhere or by the page itself shows once the service
 * notifies.
 */
#include "vault_ui/entry_detail_screen.h"

#include <utility>

#include "shell/shared_ui_helpers.h"
#include "vault_ui/masked_text.h"
#include "vault_ui/totp.h"
#include "vault_ui/totp_code_text.h"

namespace brimlode::vault_ui {

using core::SnackType;
using platform::Task;

namespace {

// Upper limit on the bullets, so a hidden value of 35 characters looks the same as one of 20.
constexpr size_t kFieldBullets = 20;
// Serves both as the label given to the copy and as the one copyCode compares with, so the two
// must stay identical.
constexpr char kCodeLabel[] = "OTP-Code";

// Two absent entries count as the same; without the first test, an absent one beside a present one
// would be dereferenced.
bool sameShown(const std::optional<core::VaultEntry>& a, const std::optional<core::VaultEntry>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

}  // namespace

EntryDetailScreen::EntryDetailScreen(shell::ScreenContext context, core::VaultService& service,
                                     core::SecureClipboard& clipboard,
                                     DeleteConfirmation& confirmation, const platform::Clock& clock,
                                     platform::Timers& timers, std::string entryId,
                                     CompletedActionHook completed)
    : context_(std::move(context)),
      service_(service),
      clipboard_(clipboard),
      confirmation_(confirmation),
      clock_(clock),
      timers_(timers),
      entryId_(std::move(entryId)),
      completed_(std::move(completed)),
      highlight_(timers, [this] { state_.update([] {}); }) {
  // The first lookup happens before the listener exists, so the page has its entry and code
  // without waiting for a notification.
  entry_ = lookUp();
  followEntry();
  vaultWatch_ = service_.addListener([this] {
    std::optional<core::VaultEntry> now = lookUp();
    // The service also notifies about changes that leave this entry alone; those cause no redraw.
    if (sameShown(entry_, now)) return;
    state_.update([this, &now] {
      entry_ = std::move(now);
      followEntry();
    });
  });
}

// Returns a copy, so the page does not depend on the vault data staying in place. A locked vault
// and an unknown id both give none.
std::optional<core::VaultEntry> EntryDetailScreen::lookUp() const {
  const std::optional<core::VaultData>& data = service_.vaultData();
  if (!data) return std::nullopt;
  for (const core::VaultEntry& entry : data->entries) {
    if (entry.id == entryId_) return entry;
  }
  return std::nullopt;
}

// Must run after each change of entry_. Without a TOTP block the code is emptied too, which makes
// codeCopyable false.
void EntryDetailScreen::followEntry() {
  if (!entry_ || !entry_->otp) {
    tick_.reset();
    tickWatch_ = {};
    code_.clear();
    return;
  }
  // Refreshed before the test for a running tick, so that a changed secret shows its new code at
  // once and not at the next second.
  refreshCode();
  // A tick already running reads entry_ anew each time, so it serves the changed entry as well.
  if (tick_) return;
  tick_ = std::make_unique<SecondTick>(clock_, timers_);
  tickWatch_ = tick_->addListener([this] {
    // A page above this one hides it: nothing to show.
    if (!context_.isTopPage()) return;
    refreshCode();
    // The ring counts down every second even while the code stays.
    state_.update([] {});
  });
}

void EntryDetailScreen::refreshCode() {
  if (!entry_ || !entry_->otp) return;
  code_ = currentTotpCodeOrPlaceholder(*entry_->otp);
}

// Names what a press would do, not the present state.
std::string EntryDetailScreen::favoriteTooltip() const {
  return entry_ && entry_->favorite ? "Aus Favoriten entfernen" : "Zu Favoriten hinzufügen";
}

std::string EntryDetailScreen::cardCode() const { return splitCodeForCard(code_); }

bool EntryDetailScreen::codeCopyable() const { return !code_.empty() && code_ != kTotpPlaceholder; }

std::optional<CountdownRingState> EntryDetailScreen::ring() const {
  if (!entry_ || !entry_->otp) return std::nullopt;
  // Rounds down to whole seconds: 59,999,999 µs gives 59, so the ring moves when a second is
  // complete.
  return CountdownRingState::at(entry_->otp->period,
                                platform::floorDiv(clock_.nowMicros(), int64_t{1'000'000}));
}

Task<bool> EntryDetailScreen::copy(platform::SecretBytes value, std::string label) {
  return copyFieldToClipboard(context_, service_, clipboard_, highlight_, std::move(value),
                              std::move(label), completed_);
}

// While the code's label is still highlighted, another press does nothing, so it neither copies
// again nor runs the completed hook a second time.
Task<void> EntryDetailScreen::copyCode() {
  // Nothing unusable is copied or confirmed.
  if (!codeCopyable() || copiedLabel() == kCodeLabel) co_return;
  Task<bool> copying = copy(platform::SecretBytes::fromText(code_), kCodeLabel);
  (void)co_await copying;
}

// Tests the field again here, so a hidden value is not opened even if the view asks for it.
void EntryDetailScreen::openLink(const core::CustomField& field) {
  if (customFieldOpens(field)) openEntryLink(context_, field);
}

Task<void> EntryDetailScreen::toggleFavorite() {
  if (!entry_) co_return;
  // The action gets its own copy of the entry; entry_ changes later, through the vault listener.
  co_await toggleEntryFavorite(context_, service_, *entry_, service_.currentVaultId());
}

void EntryDetailScreen::edit() {
  // Asks the service and not entry_, so that no editor opens for an entry that is already gone.
  if (!service_.findEntryById(entryId_)) {
    shell::showSnack(context_,
                     "Eintrag nicht mehr vorhanden – möglicherweise auf einem anderen Gerät "
                     "gelöscht.",
                     SnackType::error);
    return;
  }
  Task<shell::Navigator::Result> editor =
      shell::pushNamedRoute(context_, "/entry/edit", std::string(entryId_));
}

Task<void> EntryDetailScreen::deleteEntry() {
  if (!entry_) co_return;
  // The action closes this page while it is still running, which is why the entry and vault id are
  // handed over by value.
  co_await deleteEntryWithUndo(context_, service_, confirmation_, *entry_,
                               service_.currentVaultId());
}

std::string customFieldShownValue(const core::CustomField& field) {
  return field.hidden ? bulletsFor(field.value, kFieldBullets) : field.value;
}

bool customFieldOpens(const core::CustomField& field) {
  // Hidden wins over the type: a hidden url field opens nothing.
  if (field.hidden) return false;
  return field.type == core::FieldType::url || field.type == core::FieldType::email ||
         field.type == core::FieldType::phone;
}

}  // namespace brimlode::vault_ui
