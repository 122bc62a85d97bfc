/*
 * Reads an exported vault file in two steps: the envelope is parsed and checked first, then opened
 * with a password to get its entries. Both steps pass whatever goes wrong through
 * rethrowAsImportError(), so a caller has one exception type to handle and a German text to show.
 */
#include "data_tools/vault_file_import.h"

#include <exception>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/records/vault_data.h"

namespace brimlode::data_tools {

namespace {

constexpr char kFailed[] = "Vault-Import fehlgeschlagen.";
constexpr char kNoKdf[] = "Tresor-Datei enthält keine Schlüssel-Parameter (KDF).";
constexpr char kNotDecrypted[] =
    "Tresor-Datei konnte nicht entschlüsselt werden. Mögliche Ursachen:\n"
    "• Falsches Passwort für die Import-Datei\n"
    "• Datei ist beschädigt oder unvollständig";
constexpr char kNoEntries[] = "Der importierte Tresor enthält keine Einträge.";

VaultFileImportError formatError(const std::string& message) {
  return VaultFileImportError(
      "Die Datei enthält kein gültiges Tresor-Format (JSON-Fehler: " + message +
      "). Bitte eine exportierte .vault-/.brimlode-Datei wählen.");
}

// The failure in flight as the screen's text.
[[noreturn]] void rethrowAsImportError() {
  // Call this only from inside a catch block: a bare throw with no exception in flight ends the
  // program. An error that already has its import text passes through unchanged.
  try {
    throw;
  } catch (const VaultFileImportError&) {
    throw;
  } catch (const core::KeyDerivationException& error) {
    throw VaultFileImportError("Schlüsselableitung fehlgeschlagen: " + error.message());
  } catch (const core::VaultCryptoException&) {
    throw VaultFileImportError(kNotDecrypted);
  } catch (const platform::FormatError& error) {
    throw formatError(error.message());
  } catch (const platform::TypeError& error) {
    throw formatError(error.message());
  } catch (const nlohmann::json::exception& error) {
    throw formatError(error.what());
  } catch (...) {
    throw VaultFileImportError(kFailed);
  }
}

std::vector<core::VaultEntry> entriesOfPayload(const core::VaultFile& file,
                                               const platform::SecretBytes& passwordKey) {
  std::optional<platform::SecretBytes> vaultKey;
  // Holds a value only if the file wraps its vault key; otherwise vaultKey stays empty and the
  // password key is used below.
  if (std::optional<core::CipherResult> wrapped = file.wrappedKey()) {
    vaultKey = core::unwrapVaultKey(*wrapped, passwordKey);
  }
  const platform::SecretBytes payload = core::openVaultText(
      file.data, file.encryption.iv, file.encryption.tag, vaultKey ? *vaultKey : passwordKey);
  return core::VaultData::fromJsonText(payload.textView()).entries;
}

}  // namespace

core::VaultFile readVaultFileForImport(const platform::SecretBytes& bytes) {
  if (bytes.size() == 0) throw VaultFileImportError(kFailed);
  try {
    core::VaultFile file = core::VaultFile::fromJsonText(bytes.textView());
    // Thrown inside the try, yet it keeps its own text because VaultFileImportError is the first
    // type caught.
    if (!file.kdf) throw VaultFileImportError(kNoKdf);
    return file;
  } catch (...) {
    rethrowAsImportError();
  }
}

platform::Task<std::vector<core::VaultEntry>> openVaultFileForImport(
    core::VaultFile file, platform::SecretBytes password) {
  // Checked here too, since *file.kdf is read below and the envelope need not come from
  // readVaultFileForImport().
  if (!file.kdf) throw VaultFileImportError(kNoKdf);
  std::vector<core::VaultEntry> entries;
  try {
    platform::Task<platform::SecretBytes> derive =
        core::deriveVaultKey(password.textView(), *file.kdf);
    const platform::SecretBytes passwordKey = co_await derive;
    // Comes after the wait because the derivation works from a view of the password; from here on
    // the derived key is enough.
    password.wipe();
    entries = entriesOfPayload(file, passwordKey);
  } catch (...) {
    rethrowAsImportError();
  }
  if (entries.empty()) throw VaultFileImportError(kNoEntries);
  co_return entries;
}

}  // namespace brimlode::data_tools
