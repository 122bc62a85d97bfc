/*
 * Builds the full message once for the base class and keeps the error number separately, so
 * callers can test it without parsing text.
 */
#include "platform/file_system_error.h"

#include <cstring>

namespace brimlode::platform {

FileSystemError::FileSystemError(const std::string& operation, const std::filesystem::path& path,
                                 int error)
    : BrimlodeException(operation + ", path = '" + path.string() + "' (OS Error: " +
                        std::strerror(error) + ", errno = " + std::to_string(error) + ")"),
      errorNumber_(error) {}

}  // namespace brimlode::platform
