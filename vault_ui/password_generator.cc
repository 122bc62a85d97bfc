/*
 * Draws passwords from a table of character classes, with uniformBelow() as the source of each
 * random choice. generatePassword() filters the classes, takes one character from each that is
 * left, fills up from the joined pool and shuffles.
 */
#include "vault_ui/password_generator.h"

#include <openssl/rand.h>

#include <array>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/exceptions.h"
#include "platform/argument_error.h"

namespace brimlode::vault_ui {

namespace {

// Four classes can each claim a guaranteed character, so a smaller minimum could be exceeded by
// those alone.
constexpr int64_t kMinLength = 4;
constexpr int64_t kMaxLength = 128;

struct CharacterClass {
  bool core::GeneratorOptions::*enabled;
  std::string_view characters;
  char summary;
};

// In class order: it decides the pool's order and that of the guaranteed characters.
constexpr std::array<CharacterClass, 4> kClasses{{
    {&core::GeneratorOptions::uppercase, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 'A'},
    {&core::GeneratorOptions::lowercase, "abcdefghijklmnopqrstuvwxyz", 'a'},
    {&core::GeneratorOptions::digits, "0123456789", '9'},
    {&core::GeneratorOptions::symbols, "!@#$%^&*()_+-=[]{}|;:,.<>?", '!'},
}};

// Compares byte by byte. The class characters are ASCII, so a multi-byte UTF-8 character in the
// exclusions matches none of them.
std::string withoutExcluded(std::string_view characters, std::string_view excluded) {
  std::string kept;
  for (char c : characters) {
    if (excluded.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

char drawFrom(const std::string& characters) {
  return characters[uniformBelow(static_cast<uint32_t>(characters.size()))];
}

}  // namespace

uint32_t uniformBelow(uint32_t bound) {
  if (bound == 0) throw platform::ArgumentError("uniformBelow needs a bound of at least 1");
  // Values at and above the largest multiple of the bound would favour the low remainders.
  constexpr uint64_t kRange = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;
  // For bound 10 the range 4294967296 leaves a remainder of 6, so the limit is 4294967290 and the
  // six values from there up are drawn again. The range needs 64 bits, as does the limit when the
  // bound divides it evenly.
  const uint64_t limit = kRange - kRange % bound;
  while (true) {
    uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
      throw platform::ArgumentError("the random source failed");
    }
    if (value < limit) return value % bound;
  }
}

std::string generatePassword(const core::GeneratorOptions& options) {
  std::string_view excluded = options.excludeChars ? std::string_view(*options.excludeChars) : "";
  std::string pool;
  std::string password;
  std::vector<std::string> enabledClasses;
  for (const CharacterClass& characterClass : kClasses) {
    if (!(options.*characterClass.enabled)) continue;
    std::string kept = withoutExcluded(characterClass.characters, excluded);
    pool += kept;
    // A class emptied by the exclusions is left out, since drawFrom() on an empty string would
    // throw.
    if (!kept.empty()) enabledClasses.push_back(std::move(kept));
  }
  if (pool.empty()) {
    throw core::PasswordGeneratorException("Mindestens ein Zeichensatz muss aktiviert sein.");
  }
  if (options.length < kMinLength) {
    throw core::PasswordGeneratorException("Passwortlänge muss mindestens 4 Zeichen betragen.");
  }
  if (options.length > kMaxLength) {
    throw core::PasswordGeneratorException("Passwortlänge darf maximal 128 Zeichen betragen.");
  }
  for (const std::string& characters : enabledClasses) password += drawFrom(characters);
  while (std::cmp_less(password.size(), options.length)) password += drawFrom(pool);
  // Without the shuffle the first characters would reveal their class by position. `k` may equal
  // `j`, so a character can also stay where it is.
  for (size_t j = password.size() - 1; j >= 1; --j) {
    size_t k = uniformBelow(static_cast<uint32_t>(j + 1));
    std::swap(password[j], password[k]);
  }
  return password;
}

// Reads the switches only, not the exclusions: uppercase and digits alone give "A-9-".
std::string charsetSummary(const core::GeneratorOptions& options) {
  std::string summary;
  for (const CharacterClass& characterClass : kClasses) {
    summary += options.*characterClass.enabled ? characterClass.summary : '-';
  }
  return summary;
}

}  // namespace brimlode::vault_ui
