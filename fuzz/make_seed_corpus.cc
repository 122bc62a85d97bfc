// Writes the seed corpus of the fuzz targets with the program's own writers: vault files of each
// layout, their payloads, and registries, as they lie on a user's disk.
//   make_seed_corpus <folder>  ->  <folder>/{vault_file,vault_data,vault_registry}/...
#include <glib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/vault_data.h"
#include "core/records/vault_meta.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/date_time.h"

namespace fs = std::filesystem;
using namespace brimlode;

namespace {

// Runs the task on the main context until it has ended.
template <class T>
void runToEnd(platform::Task<T> task) {
  // The coroutine writes to these locals through pointers, so this frame has to last until done is
  // set, which the loop below ensures.
  bool done = false;
  std::exception_ptr failure;
  // The lambda captures nothing: parameters are kept in the coroutine's frame, whereas captures
  // would vanish with the temporary lambda while the task is still suspended.
  platform::spawn(
      [](platform::Task<T> inner, bool* end, std::exception_ptr* error) -> platform::Task<void> {
        try {
          co_await inner;
        } catch (...) {
          *error = std::current_exception();
        }
        *end = true;
      }(std::move(task), &done, &failure));
  while (!done) g_main_context_iteration(nullptr, TRUE);
  // The failure is carried out of the coroutine by hand and rethrown here, so it reaches the
  // handler in main. The task's result is dropped.
  if (failure) std::rethrow_exception(failure);
}

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // function returns. Binary mode keeps line ends as they are.
  std::ofstream(path, std::ios::binary) << text;
}

// Builds the same data for the same count on each run; the entries differ only by their index.
core::VaultData sampleData(int entries) {
  core::VaultData data;
  for (int i = 0; i < entries; ++i) {
    core::VaultEntry entry;
    entry.title = "Konto " + std::to_string(i) + " – Bank & Börse";
    entry.username = "nutzer" + std::to_string(i);
    // The text before the number ends in a backslash and a quote, both of which need care in
    // quoted formats. For i = 2 the password is Pa$$wörd\"15838.
    entry.password = "Pa$$wörd\\\"" + std::to_string(i * 7919);
    entry.email = "nutzer" + std::to_string(i) + "@example.org";
    entry.website = "https://example.org/login?id=" + std::to_string(i);
    entry.otp = core::TotpConfig{"JBSWY3DPEHPK3PXP", "SHA256", 8, 60};
    // Holds a line break, a tab, a character of two UTF-8 bytes and one of four, which lies
    // outside the Basic Multilingual Plane.
    entry.notes = "Zeile 1\nZeile 2\t\u00e9\U0001F511";
    entry.customFields = {{"PIN", "1234", true, core::FieldType::pin},
                          {"Notiz", "frei", false, core::FieldType::note}};
    entry.category = "Banking";
    entry.tags = {"privat", "Finanzen"};
    // Of three entries, 0 and 2 are favorites and 1 is not, so both values occur.
    entry.favorite = i % 2 == 0;
    entry.passwordChangedAt = 1'700'000'000'000 + i;
    data.entries.push_back(entry);
  }
  // Added whatever the count, so even the vault without entries carries a history item in its
  // settings.
  data.settings.generatorHistory.push_back({"x7#Kq!2pL", 1'700'000'000'123, 9, "Aa1!"});
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage ends with status 2, a failure while writing with status 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    // Folders that exist already are accepted, and the copies below overwrite, so the tool can run
    // again on the same corpus folder.
    for (const char* target : {"vault_file", "vault_data", "vault_registry"}) {
      fs::create_directories(out / target);
    }
    // The writers work in the vault directory of a home of their own.
    const fs::path home = out / "home";
    // GLib remembers the user's directories after the first lookup, so the variables and the
    // user-dirs file have to be in place before a writer asks for the vault directory.
    g_setenv("HOME", home.c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), TRUE);
    fs::create_directories(home / ".config");
    writeText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");

    // Both keys are random, so the sealed seeds change from run to run. The password key is not
    // derived from a password; the KDF settings stored below only fill their fields.
    const platform::SecretBytes vaultKey = core::secureRandomBytes32();
    const platform::SecretBytes passwordKey = core::secureRandomBytes32();
    std::vector<std::pair<std::string, core::VaultFile>> files;
    // Each pass makes one payload and four vault files, so the two counts give payload-0 and
    // payload-3 and eight vault files.
    for (int entries : {0, 3}) {
      core::VaultData data = sampleData(entries);
      writeText(out / "vault_data" / ("payload-" + std::to_string(entries)),
                core::encodeVaultData(data));

      // The data are sealed with the vault key, and the file carries that key wrapped under the
      // password key.
      core::VaultFile personal = core::sealVaultData(data, vaultKey, "seed-device");
      personal.kdf = core::VaultKdfConfig::createDefault();
      personal.setWrappedKey(core::wrapVaultKey(vaultKey, passwordKey));
      files.emplace_back("personal-" + std::to_string(entries), personal);

      // A copy of the personal file with the same sealed data; the recovery block adds a second
      // wrapping of the same vault key with KDF settings of its own.
      core::VaultFile withRecovery = personal;
      core::setRecoveryBlock(withRecovery, {core::wrapVaultKey(vaultKey, passwordKey),
                                            core::VaultKdfConfig::createDefault()});
      files.emplace_back("recovery-" + std::to_string(entries), withRecovery);

      // Here the password key seals the data directly, so no wrapped key is set.
      core::VaultFile legacy = core::sealVaultData(data, passwordKey, "seed-device");
      legacy.kdf = core::VaultKdfConfig::createDefault();
      files.emplace_back("legacy-" + std::to_string(entries), legacy);

      core::VaultFile shared = core::sealVaultData(data, vaultKey, "seed-device");
      shared.version = 2;
      shared.isShared = true;
      // One wrapped key serves both members. The owner has KDF settings; the viewer has none but
      // carries one more string, so both forms of a member occur.
      core::CipherResult slot = core::wrapVaultKey(vaultKey, passwordKey);
      // The member map is absent until this call, which therefore has to come before the two
      // assignments through it.
      shared.members.emplace();
      (*shared.members)["user-1"] = core::VaultMember{
          "a@example.org", core::VaultMemberRole::owner,         slot.ciphertext, slot.iv,
          slot.tag,        core::VaultKdfConfig::createDefault()};
      (*shared.members)["user-2"] =
          core::VaultMember{"b@example.org", core::VaultMemberRole::viewer,
                            slot.ciphertext, slot.iv,
                            slot.tag,        std::nullopt,
                            "ZXBoZW1lcmFs"};
      files.emplace_back("shared-" + std::to_string(entries), shared);
    }
    for (const auto& [name, file] : files) {
      const fs::path path = core::vaultFilePath("default");
      // Each file is written to the same vault path, so the write has to end and the copy has to
      // be taken before the next pass replaces it.
      runToEnd(core::writeVaultFile(path, file));
      fs::copy_file(path, out / "vault_file" / name, fs::copy_options::overwrite_existing);
    }

    core::VaultMeta standard;
    standard.id = "default";
    standard.name = "Standard";
    standard.createdAt = platform::DateTime(1'700'000'000'123'456, platform::DateTime::Zone::utc);
    standard.isDefault = true;
    core::VaultMeta shared;
    shared.id = "lq2x9k1a";
    shared.name = "Familie – geteilt";
    // The current time makes registry-1 differ between runs, while registry-0 has a fixed creation
    // time.
    shared.createdAt = platform::DateTime::now();
    shared.isShared = true;
    shared.sharedVaultId = "sv-17";
    shared.ownerEmail = "a@example.org";
    shared.role = "editor";
    shared.userId = "user-1";
    // Copies the standard vault and so keeps its creation time; isDefault has to be cleared, or
    // the registry would list a second default.
    core::VaultMeta firm = standard;
    firm.id = "firm-3";
    firm.name = "Firma";
    firm.isDefault = false;
    firm.isFirmVault = true;
    firm.firmenkundeId = "fk-99";
    // registry-0 lists the standard vault alone, registry-1 lists it with a shared and a firm
    // vault.
    const std::vector<std::vector<core::VaultMeta>> registries = {{standard},
                                                                  {standard, shared, firm}};
    for (size_t i = 0; i < registries.size(); ++i) {
      runToEnd(core::writeVaultRegistry(core::vaultDirectory(), registries[i]));
      // The next pass writes the same vaults.json, so this copy is taken inside the loop.
      fs::copy_file(core::vaultDirectory() / "vaults.json",
                    out / "vault_registry" / ("registry-" + std::to_string(i)),
                    fs::copy_options::overwrite_existing);
    }
    // The home is only a workplace for the writers. An exception skips this line and leaves the
    // folder behind.
    fs::remove_all(home);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_seed_corpus: %s\n", error.what());
    return 1;
  }
  return 0;
}
