/*
 * Opens a KDBX file with its master password and turns its groups and entries into vault entries.
 * openKdbxFile refuses empty and oversized input, then hands the work to a worker, where
 * readKdbxEntries has the file opened, walks the group tree and maps entry by entry. The walk
 * carries the group path down as the category; the mapping reads the named string fields, builds
 * the one-time code settings and keeps the remaining non-empty fields as custom ones. Reader
 * errors become the import's own exception in readKdbxEntries, while a cancel passes through
 * unchanged.
 */
#include "data_tools/kdbx_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <utility>

#include "core/records/exceptions.h"
#include "data_tools/csv_import_fields.h"
#include "data_tools/import_file.h"
#include "data_tools/import_text.h"
#include "data_tools/kdbx/kdbx_reader.h"
#include "platform/async/worker.h"
#include "platform/clock.h"

namespace brimlode::data_tools {

namespace {

// Fields with these names never become custom fields. The comparison is exact, so a field called
// "password" in lower case is still kept as a custom one.
constexpr std::array<std::string_view, 8> kStandardFields = {
    "Title", "UserName", "Password", "URL", "Notes", "otp", "TOTP Seed", "TOTP Settings"};
constexpr std::array<std::string_view, 4> kSecretWords = {"password", "secret", "pin", "token"};
constexpr size_t kMaxUriSecretLength = 256;

// Lower case fails here, so callers convert to upper case first. Empty text passes, so they also
// test for emptiness themselves.
bool isBase32Text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7') || c == '=';
  });
}

std::string withoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

std::optional<std::string> nonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The words match anywhere in the name and in any ASCII case: "Recovery PIN" becomes "recovery
// pin" and contains "pin".
bool looksSecret(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::optional<int64_t> positiveNumber(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: from_chars stops at the first foreign character, so "30s"
  // is caught by the end check and an overflow by the error code.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// "TOTP Settings" beside a "TOTP Seed": "period;digits" in numbers; any other form (such as
// "30;S" for the Steam kind) keeps the standard period and digits.
void applyTotpSettings(core::TotpConfig& config, std::string_view settings) {
  const size_t semicolon = settings.find(';');
  if (semicolon == std::string_view::npos) return;
  std::optional<int64_t> period = positiveNumber(settings.substr(0, semicolon));
  std::optional<int64_t> digits = positiveNumber(settings.substr(semicolon + 1));
  // Both parts must be valid before either is stored, so the period and digits never mix a custom
  // value with a standard one. "60;8" sets period 60 and digits 8.
  if (!period || !digits) return;
  config.period = *period;
  config.digits = *digits;
}

std::optional<core::TotpConfig> totpOf(const kdbx::KdbxEntry& entry) {
  // An existing "otp" field decides alone: when it is empty or unreadable the entry gets no
  // one-time code, and "TOTP Seed" is not tried.
  if (std::optional<std::string> otp = readKdbxString(entry, "otp")) {
    return otp->empty() ? std::nullopt : buildOtpauthFromKdbx(*otp);
  }
  std::optional<std::string> seed = readKdbxString(entry, "TOTP Seed");
  if (!seed || seed->empty()) return std::nullopt;
  std::optional<core::TotpConfig> config = buildOtpauthFromKdbx(*seed);
  if (!config) return std::nullopt;
  if (std::optional<std::string> settings = readKdbxString(entry, "TOTP Settings")) {
    applyTotpSettings(*config, *settings);
  }
  return config;
}

std::string joinedPath(const std::vector<std::string>& path) {
  std::string joined;
  for (const std::string& part : path) {
    if (!joined.empty()) joined += " / ";
    joined += part;
  }
  return joined;
}

}  // namespace

std::optional<std::string> readKdbxString(const kdbx::KdbxEntry& entry, std::string_view name) {
  const std::string* value = entry.string(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::optional<core::TotpConfig> buildOtpauthFromKdbx(std::string_view value) {
  if (value.starts_with("otpauth://totp/")) {
    std::optional<core::TotpConfig> config = readOtpauthUri(value);
    if (!config) return std::nullopt;
    config->secret = upperCaseAscii(withoutSpaces(std::move(config->secret)));
    // The length is measured after the spaces are gone: 256 characters still pass, 257 do not.
    if (config->secret.empty() || config->secret.size() > kMaxUriSecretLength ||
        !isBase32Text(config->secret)) {
      return std::nullopt;
    }
    return config;
  }
  std::string secret = upperCaseAscii(withoutSpaces(trimImportText(value)));
  if (secret.empty() || !isBase32Text(secret)) return std::nullopt;
  return core::TotpConfig{.secret = std::move(secret)};
}

std::optional<core::VaultEntry> mapKdbxEntry(const kdbx::KdbxEntry& entry,
                                             std::optional<std::string> category,
                                             int64_t importTimeMs) {
  std::string title = readKdbxString(entry, "Title").value_or("");
  std::optional<std::string> username = nonEmpty(readKdbxString(entry, "UserName"));
  std::optional<std::string> password = nonEmpty(readKdbxString(entry, "Password"));
  std::optional<std::string> url = nonEmpty(readKdbxString(entry, "URL"));
  // A URL alone does not save an entry from being dropped, although it is the first choice for a
  // missing title just below.
  if (title.empty() && !username && !password) return std::nullopt;
  // The title is copied from the URL or user name, since both are moved into their own fields
  // afterwards.
  if (title.empty()) title = url ? *url : username ? *username : "Kein Titel";

  // The import counts as the last modification, and the file's own modification time is kept in a
  // separate field. A missing creation time falls back to the import time.
  core::VaultEntry mapped{
      .title = std::move(title),
      .username = std::move(username),
      .password = std::move(password),
      .website = std::move(url),
      .otp = totpOf(entry),
      .notes = nonEmpty(readKdbxString(entry, "Notes")),
      .category = std::move(category),
      .createdAt = entry.creationTimeMs.value_or(importTimeMs),
      .modifiedAt = importTimeMs,
      .importedOriginalModifiedAt = entry.lastModificationTimeMs,
  };
  for (const kdbx::KdbxString& field : entry.strings) {
    if (field.value.empty() || std::find(kStandardFields.begin(), kStandardFields.end(),
                                         field.key) != kStandardFields.end()) {
      continue;
    }
    const bool secret = looksSecret(field.key);
    mapped.customFields.push_back(core::CustomField{
        .label = field.key,
        .value = field.value,
        .hidden = secret,
        .type = secret ? core::FieldType::password : core::FieldType::text,
    });
  }
  return mapped;
}

void walkKdbxGroup(const kdbx::KdbxGroup& group, std::vector<core::VaultEntry>& entries,
                   const std::vector<std::string>& path, const KdbxWalk& walk) {
  // Returning before the loops leaves out the bin's subgroups too. The emptiness test keeps a
  // group without a UUID from passing for the bin when the file uses none.
  if (!walk.recycleBinUuid.empty() && group.uuid == walk.recycleBinUuid) return;
  // Each call extends its own copy, so siblings do not see each other's names. A group "Mail"
  // below "Root" gives the category "Root / Mail".
  std::vector<std::string> groupPath = path;
  if (!group.name.empty()) groupPath.push_back(group.name);
  const std::optional<std::string> category =
      groupPath.empty() ? std::nullopt : std::optional(joinedPath(groupPath));
  for (const kdbx::KdbxEntry& entry : group.entries) {
    if (std::optional<core::VaultEntry> mapped = mapKdbxEntry(entry, category, walk.importTimeMs)) {
      entries.push_back(std::move(*mapped));
    }
  }
  for (const kdbx::KdbxGroup& child : group.groups) walkKdbxGroup(child, entries, groupPath, walk);
}

std::vector<core::VaultEntry> readKdbxEntries(std::span<const uint8_t> bytes,
                                              const platform::SecretBytes& password,
                                              const std::atomic<bool>& cancel,
                                              int64_t importTimeMs) {
  try {
    const kdbx::KdbxDatabase database = kdbx::readKdbx(bytes, password, cancel);
    // A UUID named by a file whose bin is switched off is ignored, so that group is imported like
    // the others.
    const KdbxWalk walk{
        .importTimeMs = importTimeMs,
        .recycleBinUuid = database.recycleBinEnabled ? database.recycleBinUuid : std::string(),
    };
    std::vector<core::VaultEntry> entries;
    walkKdbxGroup(database.root, entries, {}, walk);
    return entries;
  } catch (const kdbx::KdbxWrongKeyError&) {
    throw core::KdbxImportException("Falsches Master-Passwort. Bitte erneut versuchen.");
  } catch (const kdbx::KdbxDamagedError& error) {
    throw core::KdbxImportException("KDBX-Datei beschädigt: " + error.message());
  } catch (const core::KdbxImportException&) {
    // Handlers are tried in order: this one and the cancel handler stand before the general one,
    // which could otherwise wrap their exceptions in its own text.
    throw;
  } catch (const kdbx::KdbxCancelledError&) {
    throw;
  } catch (const std::exception& error) {
    throw core::KdbxImportException("KDBX-Datei konnte nicht geöffnet werden: " +
                                    platform::errorTextForm(error));
  }
}

platform::Task<std::vector<core::VaultEntry>> openKdbxFile(platform::SecretBytes bytes,
                                                           platform::SecretBytes password,
                                                           KdbxCancelFlag cancel) {
  // Both size checks run before the move into the worker's closure, so refused input starts no
  // worker.
  if (bytes.size() == 0) throw core::KdbxImportException("KDBX-Datei ist leer.");
  if (bytes.size() > kMaxImportFileBytes) {
    throw core::KdbxImportException("KDBX-" + importFileTooLargeText(bytes.size()));
  }
  // Taken before the worker starts, so the time spent on the key transformation does not shift the
  // import time. The flag pointer must not be null, because the closure dereferences it.
  const int64_t now = platform::currentTimeMs();
  // The worker owns the file, the password and a share of the flag: the screen that set the flag
  // may be gone before the worker looks at it.
  platform::Task<std::vector<core::VaultEntry>> work =
      platform::runInWorker([bytes = std::move(bytes), password = std::move(password),
                             cancel = std::move(cancel), now]() {
        return readKdbxEntries(std::span(bytes.data(), bytes.size()), password, *cancel, now);
      });
  co_return co_await work;
}

}  // namespace brimlode::data_tools
