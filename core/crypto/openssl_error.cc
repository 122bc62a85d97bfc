/*
 * Turns OpenSSL's error queue into one exception; the code is taken out first because clearing the
 * queue would lose it.
 */
#include "core/crypto/openssl_error.h"

#include <openssl/err.h>

#include <stdexcept>
#include <string>

namespace brimlode::core {

void throwOpenSslError(const char* operation) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  char reason[256] = "unknown error";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  throw std::runtime_error(std::string("OpenSSL ") + operation + " failed: " + reason);
}

}  // namespace brimlode::core
