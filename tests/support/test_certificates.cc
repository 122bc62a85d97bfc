/*
 * Has a Python script make the certificates and builds the struct from the JSON it prints.
 */
#include "tests/support/test_certificates.h"

#include <nlohmann/json.hpp>

#include "tests/support/python_script.h"

namespace brimlode::testing {

namespace {

TestCertificates::Server serverOf(const nlohmann::json& entry) {
  // at() throws on a missing key, so incomplete output fails here and not later as an empty
  // certificate.
  return {entry.at("serverPem").get<std::string>(), entry.at("pin").get<std::string>()};
}

}  // namespace

TestCertificates TestCertificates::make() {
  // Nothing is cached: each call starts the interpreter again and blocks until it ends.
  nlohmann::json made = nlohmann::json::parse(
      runDebianPython(BRIMLODE_SOURCE_DIR "/tests/support/make_test_certificates.py", ""));
  return {
      .root = made.at("root").get<std::string>(),
      .unknownRoot = made.at("unknownRoot").get<std::string>(),
      .rootLeaf = serverOf(made.at("rootLeaf")),
      .selfSigned = serverOf(made.at("selfSigned")),
      .otherNameLeaf = serverOf(made.at("otherNameLeaf")),
      .unknownRootLeaf = serverOf(made.at("unknownRootLeaf")),
  };
}

}  // namespace brimlode::testing
