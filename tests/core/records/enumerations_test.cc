/*
 * Fixes the text forms of the enumerations and the way back from a name to a member. allTextForms
 * walks through all members of a type and joins their texts, so one comparison covers names, order
 * and completeness. The lookup tests then show that reading a name is strict and takes the bare
 * member name, not the form with the type in front.
 */
#include "core/records/enumerations.h"

#include <gtest/gtest.h>

namespace brimlode::core {
namespace {

template <typename E>
std::string allTextForms() {
  std::string joined;
  for (E member : enumMembers<E>()) {
    // Puts the space only between entries, so the result has none at either end.
    if (!joined.empty()) joined += " ";
    joined += enumToString(member);
  }
  return joined;
}

// Renaming, moving, adding or removing a member changes the joined text and fails here. A new
// member has to be added to the expected text at its place in the declaration.
TEST(EnumerationsTest, TextFormsOfEveryMemberInDeclarationOrder) {
  EXPECT_EQ(allTextForms<VaultState>(),
            "VaultState.uninitialized VaultState.loading VaultState.locked VaultState.unlocked "
            "VaultState.error");
  EXPECT_EQ(allTextForms<KeyDerivationErrorReason>(),
            "KeyDerivationErrorReason.validationFailed KeyDerivationErrorReason.outOfMemory "
            "KeyDerivationErrorReason.timeout KeyDerivationErrorReason.unknown");
  EXPECT_EQ(allTextForms<FieldType>(),
            "FieldType.text FieldType.password FieldType.url FieldType.email FieldType.phone "
            "FieldType.date FieldType.pin FieldType.note FieldType.secret");
  EXPECT_EQ(allTextForms<VaultMemberRole>(),
            "VaultMemberRole.owner VaultMemberRole.editor VaultMemberRole.viewer");
  EXPECT_EQ(allTextForms<BiometricErrorType>(),
            "BiometricErrorType.lockedOut BiometricErrorType.permanentlyLockedOut "
            "BiometricErrorType.notAvailable BiometricErrorType.notEnrolled "
            "BiometricErrorType.passcodeNotSet BiometricErrorType.unknown");
  EXPECT_EQ(allTextForms<SyncProvider>(),
            "SyncProvider.local SyncProvider.pellix SyncProvider.dropbox SyncProvider.onedrive "
            "SyncProvider.gdrive");
  EXPECT_EQ(allTextForms<SyncAction>(),
            "SyncAction.noChange SyncAction.pushedLocal SyncAction.pulledRemote "
            "SyncAction.conflictResolved SyncAction.accessRevoked SyncAction.error");
  EXPECT_EQ(allTextForms<ThemeModeOption>(),
            "ThemeModeOption.system ThemeModeOption.dark ThemeModeOption.light");
  EXPECT_EQ(allTextForms<ImportFormat>(),
            "ImportFormat.bitwarden ImportFormat.keepass ImportFormat.onePassword "
            "ImportFormat.googlePasswords ImportFormat.lastPass ImportFormat.protonPass "
            "ImportFormat.kdbx ImportFormat.vaultFile");
  EXPECT_EQ(allTextForms<SnackType>(),
            "SnackType.success SnackType.error SnackType.warning SnackType.info");
  EXPECT_EQ(allTextForms<EmergencyKeypairError>(),
            "EmergencyKeypairError.wrongMasterPassword EmergencyKeypairError.localBlobCorrupt");
  // From here on the text forms start with an underscore that the C++ type name does not have. The
  // prefix is thus not simply the name of the type, and renaming the type must not change it.
  EXPECT_EQ(allTextForms<FeedbackType>(),
            "_FeedbackType.bug _FeedbackType.feature _FeedbackType.other");
  EXPECT_EQ(allTextForms<SortMode>(),
            "_SortMode.alphabetical _SortMode.lastModified _SortMode.created");
  EXPECT_EQ(allTextForms<SyncErrorKind>(),
            "_SyncErrorKind.network _SyncErrorKind.timeout _SyncErrorKind.applyFailed "
            "_SyncErrorKind.unknown");
  EXPECT_EQ(allTextForms<SendOutcome>(), "_SendOutcome.sent _SendOutcome.failed");
}

// enumName gives the part after the dot, the same form that enumFromName accepts.
TEST(EnumerationsTest, NameIsTheBareMemberName) {
  EXPECT_EQ(enumName(FieldType::secret), "secret");
  EXPECT_EQ(enumToString(FieldType::secret), "FieldType.secret");
  EXPECT_EQ(enumName(VaultMemberRole::editor), "editor");
}

// Nothing is trimmed or changed in case, and an unknown name gives an empty optional instead of an
// exception. The caller has to choose the fallback.
TEST(EnumerationsTest, LookupByNameIsExactAndGivesNothingForUnknownNames) {
  EXPECT_EQ(enumFromName<FieldType>("pin"), FieldType::pin);
  EXPECT_EQ(enumFromName<VaultMemberRole>("owner"), VaultMemberRole::owner);
  EXPECT_EQ(enumFromName<SortMode>("lastModified"), SortMode::lastModified);
  // "FieldType.pin" is refused too, so the output of enumToString cannot be passed back into the
  // lookup.
  for (std::string_view unknown : {"", "Pin", "PIN", " pin", "FieldType.pin", "passwort"}) {
    EXPECT_EQ(enumFromName<FieldType>(unknown), std::nullopt) << unknown;
  }
}

}  // namespace
}  // namespace brimlode::core
