#include "core/recovery/master_password_policy.h"

#include "core/records/unicode_text.h"

namespace brimlode::core {
namespace {

constexpr std::size_t kMinimumLength = 12;
constexpr std::size_t kRecommendedLength = 16;
constexpr std::string_view kAdviceMarker = "Empfehlung";

}  // namespace

std::vector<std::string> checkMasterPasswordPolicy(std::string_view password) {
  std::vector<std::string> messages;
  std::size_t length = utf16Length(password);
  if (length < kMinimumLength) {
    messages.emplace_back("Mindestens 12 Zeichen erforderlich.");
  } else if (length < kRecommendedLength) {
    messages.emplace_back("Empfehlung: Mindestens 16 Zeichen für optimale Sicherheit.");
  }
  if (!containsAsciiInRange(password, 'A', 'Z')) {
    messages.emplace_back("Mindestens ein Großbuchstabe erforderlich.");
  }
  if (!containsAsciiInRange(password, 'a', 'z')) {
    messages.emplace_back("Mindestens ein Kleinbuchstabe erforderlich.");
  }
  if (!containsAsciiInRange(password, '0', '9')) {
    messages.emplace_back("Mindestens eine Ziffer erforderlich.");
  }
  return messages;
}

bool isBlockingPolicyMessage(std::string_view message) {
  return message.find(kAdviceMarker) == std::string_view::npos;
}

}  // namespace brimlode::core
