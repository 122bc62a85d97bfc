#pragma once

#include <string>

namespace brimlode::testing {

// Certificates made afresh for a test: a test root and a second root nobody trusts, and server
// certificates, each with its key (PEM, certificate first) and its pin (base64 SHA-256 of its DER
// bytes, worked out by Python as a second opinion).
struct TestCertificates {
  struct Server {
    std::string certificateAndKeyPem;
    std::string pin;
  };

  std::string root;
  std::string unknownRoot;
  Server rootLeaf;         // "localhost", issued by the test root
  Server selfSigned;       // "localhost", issued by itself
  Server otherNameLeaf;    // "other.invalid", issued by the test root
  Server unknownRootLeaf;  // "localhost", issued by the unknown root

  static TestCertificates make();
};

}  // namespace brimlode::testing
