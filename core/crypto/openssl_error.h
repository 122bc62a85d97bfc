#pragma once

namespace brimlode::core {

// Throws std::runtime_error "OpenSSL <operation> failed: <reason>" with the reason of OpenSSL's
// oldest queued error, and clears the queue.
[[noreturn]] void throwOpenSslError(const char* operation);

// OpenSSL's calls report success with 1; anything else throws as above.
inline void checkOpenSsl(int result, const char* operation) {
  if (result != 1) throwOpenSslError(operation);
}

}  // namespace brimlode::core
