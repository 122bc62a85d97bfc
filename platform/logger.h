#pragma once

#include <string>
#include <string_view>

namespace brimlode::platform {

#ifdef BRIMLODE_DEBUG_LOG
void writeDebugLogLine(std::string_view logger, std::string_view level, std::string_view message);
#endif

// Diagnostics under a logger name ("VaultService", ...), written to stderr by debug builds only;
// in a release build every call is empty.
class Logger {
 public:
  explicit Logger(std::string name) : name_(std::move(name)) {}

  void info(std::string_view message) const { write("INFO", message); }
  void warning(std::string_view message) const { write("WARNING", message); }

 private:
  void write([[maybe_unused]] std::string_view level,
             [[maybe_unused]] std::string_view message) const {
#ifdef BRIMLODE_DEBUG_LOG
    writeDebugLogLine(name_, level, message);
#endif
  }

  std::string name_;
};

}  // namespace brimlode::platform
