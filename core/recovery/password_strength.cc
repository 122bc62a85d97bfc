#include "core/recovery/password_strength.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/records/unicode_text.h"

namespace brimlode::core {
namespace {

constexpr std::string_view kSymbols = "!@#$%^&*()[]{}_+-=|;:,.<>?\"";
// Characters that people append to a common word to satisfy a password rule.
constexpr std::string_view kAppendedDigitsAndSymbols = "0123456789!@#$%^&*";
constexpr std::size_t kMinStrippedLength = 4;

const std::unordered_set<std::string_view>& commonPasswords() {
  static const std::unordered_set<std::string_view> passwords = {
      "password",    "password1", "password!",     "password1!", "12345",     "123456",
      "1234567",     "12345678",  "123456789",     "1234567890", "qwerty",    "qwerty123",
      "qwertyuiop",  "asdfgh",    "asdfghjkl",     "zxcvbn",     "zxcvbnm",   "admin",
      "admin1",      "admin123",  "administrator", "letmein",    "welcome",   "welcome1",
      "welcome123",  "monkey",    "dragon",        "master",     "sunshine",  "football",
      "baseball",    "hockey",    "soccer",        "iloveyou",   "princess",  "starwars",
      "shadow",      "superman",  "batman",        "spiderman",  "pokemon",   "tigger",
      "jordan",      "michael",   "jennifer",      "jessica",    "ashley",    "amanda",
      "samantha",    "thomas",    "andrew",        "andrea",     "joshua",    "matthew",
      "nicholas",    "robert",    "william",       "charles",    "daniel",    "george",
      "111111",      "000000",    "666666",        "123123",     "abc123",    "abcd1234",
      "qazwsx",      "qazwsxedc", "trustno1",      "access",     "flower",    "shadow1",
      "killer",      "hunter",    "buster",        "cheese",     "tigers",    "computer",
      "internet",    "service",   "secret",        "banana",     "pepper",    "whatever",
      "orange",      "cookie",    "coffee",        "mustang",    "master1",   "maverick",
      "liverpool",   "arsenal",   "chelsea",       "corvette",   "passwort",  "passwort1",
      "passwort123", "kennwort",  "geheim",        "sommer",     "winter",    "sommer2024",
      "winter2024",  "hallo123",  "test123",       "qwertz",     "qwertz123", "asdfg",
      "1q2w3e",      "1q2w3e4r",  "123qwe",
  };
  return passwords;
}

constexpr std::array<std::string_view, 10> kKeyboardSequences = {
    "qwertyuiop", "asdfghjkl", "zxcvbnm",    "qwertzuiop", "qwertz",
    "qazwsx",     "1qaz2wsx",  "1234567890", "0987654321", "abcdefghij",
};
constexpr std::size_t kKeyboardWindow = 4;

bool containsAnyOf(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool isListed(std::string_view text) { return commonPasswords().contains(text); }

// The text without its trailing run of digits and appended symbols.
std::string_view withoutAppendedSuffix(std::string_view text) {
  std::size_t end = text.find_last_not_of(kAppendedDigitsAndSymbols);
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

bool isListedAfterStrippingSuffix(std::string_view text) {
  std::string_view stem = withoutAppendedSuffix(text);
  return utf16Length(stem) >= kMinStrippedLength && isListed(stem);
}

// Whether the group of `size` units starting at `at` is followed directly by the same group.
bool groupRepeatsAt(const std::u16string& text, std::size_t at, std::size_t size) {
  return text.compare(at, size, text, at + size, size) == 0;
}

// Position of the first group of `size` units that is followed directly by the same group.
std::size_t firstRepeatedGroup(const std::u16string& text, std::size_t size) {
  for (std::size_t at = 0; at + 2 * size <= text.size(); ++at) {
    if (groupRepeatsAt(text, at, size)) return at;
  }
  return std::u16string::npos;
}

bool hasCharacterRunOfFour(const std::u16string& text) {
  for (std::size_t at = 0; at + 4 <= text.size(); ++at) {
    if (text[at] == text[at + 1] && text[at] == text[at + 2] && text[at] == text[at + 3]) {
      return true;
    }
  }
  return false;
}

}  // namespace

int passwordStrength(std::string_view password) {
  if (password.empty()) return 0;
  std::size_t length = utf16Length(password);
  int score = 0;
  if (length >= 8) ++score;
  if (length >= 16) ++score;
  if (containsAsciiInRange(password, 'A', 'Z') && containsAsciiInRange(password, 'a', 'z')) ++score;
  if (containsAsciiInRange(password, '0', '9')) ++score;
  if (containsAnyOf(password, kSymbols)) ++score;

  if (isCommonPassword(password)) return std::clamp(score, 0, 1);
  if (hasKeyboardSequence(password)) --score;
  if (hasRepeatPattern(password)) --score;
  return std::clamp(score, 0, 4);
}

std::string undoLeetSpeak(std::string_view password) {
  std::string text = lowerCase(password);
  for (char& c : text) {
    switch (c) {
      case '@':
        c = 'a';
        break;
      case '!':
      case '1':
        c = 'i';
        break;
      case '0':
        c = 'o';
        break;
      case '3':
        c = 'e';
        break;
      case '5':
      case '$':
        c = 's';
        break;
      case '7':
        c = 't';
        break;
      default:
        break;
    }
  }
  return text;
}

bool isCommonPassword(std::string_view password) {
  std::string lowered = lowerCase(password);
  std::string unleeted = undoLeetSpeak(password);
  return isListed(lowered) || isListed(unleeted) || isListedAfterStrippingSuffix(lowered) ||
         isListedAfterStrippingSuffix(unleeted);
}

bool hasKeyboardSequence(std::string_view password) {
  std::string lowered = lowerCase(password);
  for (std::string_view sequence : kKeyboardSequences) {
    for (std::size_t at = 0; at + kKeyboardWindow <= sequence.size(); ++at) {
      if (lowered.find(sequence.substr(at, kKeyboardWindow)) != std::string::npos) return true;
    }
  }
  return false;
}

bool hasRepeatPattern(std::string_view password) {
  std::u16string text = toUtf16(password);
  if (text.size() < 4) return false;
  if (hasCharacterRunOfFour(text)) return true;
  // Only the first repeated pair decides; a pair of equal characters is left to the run check.
  std::size_t pair = firstRepeatedGroup(text, 2);
  if (pair != std::u16string::npos && text[pair] != text[pair + 1]) return true;
  return firstRepeatedGroup(text, 3) != std::u16string::npos;
}

std::string strengthLabel(int score) {
  static constexpr std::array<std::string_view, 5> kLabels = {"Kein Passwort", "Schwach", "Mittel",
                                                              "Stark", "Sehr stark"};
  return std::string(kLabels[static_cast<std::size_t>(std::clamp(score, 0, 4))]);
}

}  // namespace brimlode::core
