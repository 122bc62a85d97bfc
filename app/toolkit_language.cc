#include "app/toolkit_language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/app_root.h"

namespace brimlode::app {

namespace {

// "de-DE" as gettext and the C library name it: "de_DE".
std::string posixName(std::string_view locale) {
  std::string name(locale);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

bool isPlainCLocale(const char* locale) {
  return locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

}  // namespace

void useGermanToolkitTexts() {
  // The root's locales in its order: German first, then the toolkit's own English.
  std::string languages;
  for (std::string_view locale : shell::AppRoot::kSupportedLocales) {
    if (!languages.empty()) languages += ':';
    languages += posixName(locale);
  }
  setenv("LANGUAGE", languages.c_str(), 1);
  if (!isPlainCLocale(std::setlocale(LC_MESSAGES, nullptr))) return;
  const std::string german = posixName(shell::AppRoot::kLocale);
  for (const std::string& candidate : {german + ".UTF-8", german + ".utf8"}) {
    if (std::setlocale(LC_MESSAGES, candidate.c_str()) != nullptr) return;
  }
}

}  // namespace brimlode::app
