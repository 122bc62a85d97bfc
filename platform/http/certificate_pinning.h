#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimlode::platform {

// The standard base64 of the SHA-256 of a certificate's DER bytes (44 characters).
std::string certificatePin(const std::vector<uint8_t>& certificateDer);

// The last word on a server certificate that failed the normal check: it is accepted only for the
// one configured host and only when its pin is in the list.
class CertificatePinning {
 public:
  CertificatePinning(std::string host, std::vector<std::string> pins)
      : host_(std::move(host)), pins_(std::move(pins)) {}

  const std::string& host() const { return host_; }
  const std::vector<std::string>& pins() const { return pins_; }

  // The port plays no part: a pin holds for every port of the host.
  bool isPinnedCertificate(const std::vector<uint8_t>& certificateDer, std::string_view host,
                           int port) const;

 private:
  std::string host_;
  std::vector<std::string> pins_;
};

}  // namespace brimlode::platform
