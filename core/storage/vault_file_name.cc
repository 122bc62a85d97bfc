/*
 * Decides whether a text may name a file in the vault directory and builds the path for it,
 * refusing a bad name before it is joined to the directory.
 */
#include "core/storage/vault_file_name.h"

#include <cctype>
#include <string>

#include "core/records/exceptions.h"
#include "core/storage/vault_storage.h"
#include "platform/utf8.h"

namespace brimlode::core {

namespace {

constexpr std::string_view kExtension = ".brimlode";
// Counted in characters, not bytes: "ä" uses one of the 255 although it takes two bytes.
constexpr size_t kMaxCharacters = 255;

size_t countCharacters(std::string_view utf8) {
  size_t count = 0;
  for (char byte : utf8) {
    // Every byte but a continuation byte starts a character.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool endsWithExtension(std::string_view name) {
  if (name.size() < kExtension.size()) return false;
  std::string_view tail = name.substr(name.size() - kExtension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    // Only the name's side is lowered, so kExtension itself must stay in lower case; "A.BRIMLODE"
    // matches.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
  }
  return true;
}

}  // namespace

bool isValidVaultFileName(std::string_view name) {
  // UTF-8 is checked first because countCharacters gives a true count only for well-formed text.
  if (name.empty() || !platform::isValidUtf8(name)) return false;
  if (countCharacters(name) > kMaxCharacters) return false;
  for (char byte : name) {
    unsigned char c = static_cast<unsigned char>(byte);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  if (name == "." || name == ".." || name.find("..") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  return endsWithExtension(name);
}

std::filesystem::path vaultFilePathForName(std::string_view name) {
  if (!isValidVaultFileName(name)) {
    throw LocalStorageException("Ungültiger Vault-Dateiname: \"" + std::string(name) + "\"");
  }
  return vaultDirectory() / std::string(name);
}

}  // namespace brimlode::core
