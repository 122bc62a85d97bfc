#include "platform/logger.h"

#ifdef BRIMLODE_DEBUG_LOG
#include <cstdio>
#include <string>

namespace brimlode::platform {

void writeDebugLogLine(std::string_view logger, std::string_view level, std::string_view message) {
  // One write per line, so lines from worker threads do not interleave.
  std::string line =
      "[" + std::string(logger) + "] " + std::string(level) + ": " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace brimlode::platform
#endif
