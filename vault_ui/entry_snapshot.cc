/*
 * Copies the entries of the open vaults out of the service into shared, immutable rows and answers
 * the lists' questions from that copy. EntryListKey::of records the service state that the copy
 * depends on, so a caller can tell when to take a new one. EntrySnapshot::of groups the rows by
 * vault, and lookups go through these groups by vault id. A vault without a group simply yields no
 * rows.
 */
#include "vault_ui/entry_snapshot.h"

#include <algorithm>
#include <map>

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

namespace {

// Lets currentVaultRows return a reference even when there is no list to refer to.
const std::vector<EntryRowPtr> kNoRows;

// Most texts are plain ASCII; they skip the Unicode case mapping and its two copies.
std::string lowered(std::string_view text) {
  // The cast matters where char is signed: there a non-ASCII byte is negative and would pass as
  // ASCII.
  bool ascii =
      std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return core::lowerCase(text);
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<std::string> searchTextsOf(const core::VaultEntry& entry) {
  // The title must stay first, because rowOf takes the front text as the key of the alphabetical
  // order.
  std::vector<std::string> texts{lowered(entry.title)};
  for (const std::optional<std::string>* field :
       {&entry.username, &entry.email, &entry.website, &entry.category}) {
    if (*field) texts.push_back(lowered(**field));
  }
  for (const std::string& tag : entry.tags) texts.push_back(lowered(tag));
  for (const core::CustomField& field : entry.customFields) {
    texts.push_back(lowered(field.label));
    if (!field.hidden) texts.push_back(lowered(field.value));
  }
  return texts;
}

EntryRowPtr rowOf(core::CrossVaultEntryRow row) {
  auto entry = std::make_shared<const core::VaultEntry>(std::move(row.entry));
  std::vector<std::string> searchTexts = searchTextsOf(*entry);
  // Worked out before searchTexts is moved into the row. The texts are read from the new shared
  // entry, as row.entry has been moved from by then.
  std::u16string sortTitle = core::toUtf16(searchTexts.front());
  return std::make_shared<const EntryRow>(EntryRow{std::move(entry), std::move(row.vaultId),
                                                   std::move(row.vaultName), row.isFirmVault,
                                                   std::move(searchTexts), std::move(sortTitle)});
}

}  // namespace

EntryListKey EntryListKey::of(const core::VaultService& service) {
  EntryListKey key{.revision = service.revision(),
                   .registry = service.registry(),
                   .shownVaultIds = service.shownVaultIds()};
  if (const std::optional<core::VaultMeta>& current = service.currentVault()) {
    key.currentVaultId = current->id;
    // Locking or unlocking the current vault thus alters the key even at an equal revision: with A
    // current and B also open the list is A, B, and after A is locked it is B.
    if (service.isUnlocked()) key.openVaultIds.push_back(current->id);
  }
  for (const auto& [vaultId, session] : service.unlockedSessions()) {
    key.openVaultIds.push_back(vaultId);
  }
  return key;
}

EntrySnapshot EntrySnapshot::of(const core::VaultService& service) {
  EntrySnapshot snapshot;
  if (service.isUnlocked() && service.currentVault()) {
    snapshot.unlockedCurrentVaultId_ = service.currentVault()->id;
  }
  for (core::CrossVaultEntryRow& row : service.entriesOfUnlockedVaults()) {
    // Looks at the last group alone, so the rows of one vault must arrive together. The order A,
    // A, B makes two groups; A, B, A would make three, and rowsOf would find just the first A.
    if (snapshot.vaults_.empty() || snapshot.vaults_.back().first != row.vaultId) {
      snapshot.vaults_.emplace_back(row.vaultId, std::vector<EntryRowPtr>{});
    }
    snapshot.vaults_.back().second.push_back(rowOf(std::move(row)));
  }
  return snapshot;
}

const std::vector<EntryRowPtr>* EntrySnapshot::rowsOf(std::string_view vaultId) const {
  for (const auto& [id, rows] : vaults_) {
    if (id == vaultId) return &rows;
  }
  return nullptr;
}

const std::vector<EntryRowPtr>& EntrySnapshot::currentVaultRows() const {
  if (!unlockedCurrentVaultId_) return kNoRows;
  const std::vector<EntryRowPtr>* rows = rowsOf(*unlockedCurrentVaultId_);
  return rows != nullptr ? *rows : kNoRows;
}

std::vector<EntryRowPtr> EntrySnapshot::rowsOfVaults(
    const std::vector<std::string>& vaultIds) const {
  std::vector<EntryRowPtr> shown;
  for (const std::string& vaultId : vaultIds) {
    if (const std::vector<EntryRowPtr>* rows = rowsOf(vaultId)) {
      shown.insert(shown.end(), rows->begin(), rows->end());
    }
  }
  return shown;
}

std::set<std::string> reusedPasswordEntryIds(const EntrySnapshot& snapshot) {
  // Passwords and ids are views into the snapshot's entries, which spares copies but ties this map
  // to the snapshot's lifetime. The returned set holds its own strings.
  std::map<std::string_view, std::vector<std::string_view>> idsByPassword;
  for (const auto& [vaultId, rows] : snapshot.vaults()) {
    for (const EntryRowPtr& row : rows) {
      const std::optional<std::string>& password = row->entry->password;
      if (password && !password->empty()) idsByPassword[*password].push_back(row->entry->id);
    }
  }
  std::set<std::string> reused;
  for (const auto& [password, ids] : idsByPassword) {
    // If entries 1 and 2 share a password and 3 has another, the result is 1 and 2.
    if (ids.size() >= 2) reused.insert(ids.begin(), ids.end());
  }
  return reused;
}

}  // namespace brimlode::vault_ui
