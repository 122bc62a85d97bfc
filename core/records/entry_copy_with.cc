/*
 * Builds a changed copy of an entry and leaves the original as it was.
 */
#include "core/records/entry_copy_with.h"

#include "platform/clock.h"

namespace brimlode::core {

VaultEntry entryCopyWith(const VaultEntry& entry, const EntryChanges& changes) {
  // A title of std::nullopt keeps the old title, whereas notes given as std::nullopt are cleared.
  // Even an empty set of changes yields a new modifiedAt. A new password does not touch
  // passwordChangedAt by itself, so the caller has to pass that time too.
  return VaultEntry{
      .id = entry.id,
      .title = changes.title.value_or(entry.title),
      .username = changes.username.applyTo(entry.username),
      .password = changes.password.applyTo(entry.password),
      .email = changes.email.applyTo(entry.email),
      .website = changes.website.applyTo(entry.website),
      .otp = changes.otp.applyTo(entry.otp),
      .notes = changes.notes.applyTo(entry.notes),
      .iconUrl = changes.iconUrl.applyTo(entry.iconUrl),
      .iconBase64 = entry.iconBase64,
      .customFields = changes.customFields.value_or(entry.customFields),
      .category = changes.category.applyTo(entry.category),
      .tags = changes.tags.value_or(entry.tags),
      .favorite = changes.favorite.value_or(entry.favorite),
      .createdAt = entry.createdAt,
      .modifiedAt = platform::currentTimeMs(),
      .passwordChangedAt = changes.passwordChangedAt.applyTo(entry.passwordChangedAt),
      .importedOriginalModifiedAt = entry.importedOriginalModifiedAt,
  };
}

}  // namespace brimlode::core
