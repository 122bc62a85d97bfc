#include "platform/http/certificate_pinning.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

#include <glib.h>

#include "platform/base64.h"

namespace brimlode::platform {

std::string certificatePin(const std::vector<uint8_t>& certificateDer) {
  std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
  unsigned int length = 0;
  if (EVP_Digest(certificateDer.data(), certificateDer.size(), digest.data(), &length, EVP_sha256(),
                 nullptr) != 1) {
    throw std::runtime_error("SHA-256 of a certificate failed");
  }
  return base64Encode(digest);
}

bool CertificatePinning::isPinnedCertificate(const std::vector<uint8_t>& certificateDer,
                                             std::string_view host, int /*port*/) const {
  // Host names are compared as DNS compares them, without regard to letter case.
  std::string wanted(host);
  if (g_ascii_strcasecmp(wanted.c_str(), host_.c_str()) != 0) return false;
  return std::find(pins_.begin(), pins_.end(), certificatePin(certificateDer)) != pins_.end();
}

}  // namespace brimlode::platform
