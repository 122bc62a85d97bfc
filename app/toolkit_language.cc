#include "app/toolkit_language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace brimlode::app {

void useGermanToolkitTexts() {
  setenv("LANGUAGE", "de_DE:de", 1);
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (messages == nullptr || std::strcmp(messages, "C") == 0 ||
      std::strcmp(messages, "POSIX") == 0) {
    for (const char* german : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
      if (std::setlocale(LC_MESSAGES, german) != nullptr) break;
    }
  }
}

}  // namespace brimlode::app
