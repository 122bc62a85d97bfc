#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimlode::core {

// The program's closed sets of states and kinds. The text form of a member is its enumeration's
// prefix followed by the member's name ("VaultState.unlocked"); JSON holds the bare name. The
// enumerations that belong to single screens or services have a prefix with a leading underscore.
//
// EnumNames<E> gives the prefix and the member names in declaration order.
template <typename E>
struct EnumNames;

// State of the active vault.
enum class VaultState { uninitialized, loading, locked, unlocked, error };
template <>
struct EnumNames<VaultState> {
  static constexpr std::string_view prefix = "VaultState.";
  static constexpr auto names =
      std::to_array<std::string_view>({"uninitialized", "loading", "locked", "unlocked", "error"});
};

// Why a key derivation failed.
enum class KeyDerivationErrorReason { validationFailed, outOfMemory, timeout, unknown };
template <>
struct EnumNames<KeyDerivationErrorReason> {
  static constexpr std::string_view prefix = "KeyDerivationErrorReason.";
  static constexpr auto names =
      std::to_array<std::string_view>({"validationFailed", "outOfMemory", "timeout", "unknown"});
};

// Kind of a custom field of an entry.
enum class FieldType { text, password, url, email, phone, date, pin, note, secret };
template <>
struct EnumNames<FieldType> {
  static constexpr std::string_view prefix = "FieldType.";
  static constexpr auto names = std::to_array<std::string_view>(
      {"text", "password", "url", "email", "phone", "date", "pin", "note", "secret"});
};

// Role of a member of a shared vault.
enum class VaultMemberRole { owner, editor, viewer };
template <>
struct EnumNames<VaultMemberRole> {
  static constexpr std::string_view prefix = "VaultMemberRole.";
  static constexpr auto names = std::to_array<std::string_view>({"owner", "editor", "viewer"});
};

// Kind of a local-authentication failure.
enum class BiometricErrorType {
  lockedOut,
  permanentlyLockedOut,
  notAvailable,
  notEnrolled,
  passcodeNotSet,
  unknown
};
template <>
struct EnumNames<BiometricErrorType> {
  static constexpr std::string_view prefix = "BiometricErrorType.";
  static constexpr auto names =
      std::to_array<std::string_view>({"lockedOut", "permanentlyLockedOut", "notAvailable",
                                       "notEnrolled", "passcodeNotSet", "unknown"});
};

// The chosen sync provider; pellix is the own cloud service.
enum class SyncProvider { local, pellix, dropbox, onedrive, gdrive };
template <>
struct EnumNames<SyncProvider> {
  static constexpr std::string_view prefix = "SyncProvider.";
  static constexpr auto names =
      std::to_array<std::string_view>({"local", "pellix", "dropbox", "onedrive", "gdrive"});
};

// Outcome of one sync run.
enum class SyncAction {
  noChange,
  pushedLocal,
  pulledRemote,
  conflictResolved,
  accessRevoked,
  error
};
template <>
struct EnumNames<SyncAction> {
  static constexpr std::string_view prefix = "SyncAction.";
  static constexpr auto names = std::to_array<std::string_view>(
      {"noChange", "pushedLocal", "pulledRemote", "conflictResolved", "accessRevoked", "error"});
};

// The theme mode setting.
enum class ThemeModeOption { system, dark, light };
template <>
struct EnumNames<ThemeModeOption> {
  static constexpr std::string_view prefix = "ThemeModeOption.";
  static constexpr auto names = std::to_array<std::string_view>({"system", "dark", "light"});
};

// Import sources, in the order of the import screen's list; the generic CSV dialect is no source
// of its own.
enum class ImportFormat {
  bitwarden,
  keepass,
  onePassword,
  googlePasswords,
  lastPass,
  protonPass,
  kdbx,
  vaultFile
};
template <>
struct EnumNames<ImportFormat> {
  static constexpr std::string_view prefix = "ImportFormat.";
  static constexpr auto names =
      std::to_array<std::string_view>({"bitwarden", "keepass", "onePassword", "googlePasswords",
                                       "lastPass", "protonPass", "kdbx", "vaultFile"});
};

// Kind of the notification bar.
enum class SnackType { success, error, warning, info };
template <>
struct EnumNames<SnackType> {
  static constexpr std::string_view prefix = "SnackType.";
  static constexpr auto names =
      std::to_array<std::string_view>({"success", "error", "warning", "info"});
};

// Kind of an EmergencyKeypairException.
enum class EmergencyKeypairError { wrongMasterPassword, localBlobCorrupt };
template <>
struct EnumNames<EmergencyKeypairError> {
  static constexpr std::string_view prefix = "EmergencyKeypairError.";
  static constexpr auto names =
      std::to_array<std::string_view>({"wrongMasterPassword", "localBlobCorrupt"});
};

// Kinds of the feedback form.
enum class FeedbackType { bug, feature, other };
template <>
struct EnumNames<FeedbackType> {
  static constexpr std::string_view prefix = "_FeedbackType.";
  static constexpr auto names = std::to_array<std::string_view>({"bug", "feature", "other"});
};

// Sort orders of the vault list.
enum class SortMode { alphabetical, lastModified, created };
template <>
struct EnumNames<SortMode> {
  static constexpr std::string_view prefix = "_SortMode.";
  static constexpr auto names =
      std::to_array<std::string_view>({"alphabetical", "lastModified", "created"});
};

// Kinds of sync failure shown by the sync screens.
enum class SyncErrorKind { network, timeout, applyFailed, unknown };
template <>
struct EnumNames<SyncErrorKind> {
  static constexpr std::string_view prefix = "_SyncErrorKind.";
  static constexpr auto names =
      std::to_array<std::string_view>({"network", "timeout", "applyFailed", "unknown"});
};

// Outcome of a send operation: delivered, or not delivered for any reason.
enum class SendOutcome { sent, failed };
template <>
struct EnumNames<SendOutcome> {
  static constexpr std::string_view prefix = "_SendOutcome.";
  static constexpr auto names = std::to_array<std::string_view>({"sent", "failed"});
};

// The member's name alone, as written to JSON.
template <typename E>
constexpr std::string_view enumName(E value) {
  return EnumNames<E>::names.at(static_cast<size_t>(value));
}

// The text form: prefix and name.
template <typename E>
std::string enumToString(E value) {
  return std::string(EnumNames<E>::prefix) + std::string(enumName(value));
}

// The first member with that name; nothing for an unknown name (each reader decides its fallback).
template <typename E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  for (size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
    if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// All members in declaration order.
template <typename E>
constexpr auto enumMembers() {
  std::array<E, EnumNames<E>::names.size()> members{};
  for (size_t i = 0; i < members.size(); ++i) members[i] = static_cast<E>(i);
  return members;
}

}  // namespace brimlode::core
