/*
 * Connects a cloud client to a local fake server and signs it in, on top of the vault service
 * fixture. The client trusts the suite's own root certificate, and signIn puts the same tokens
 * into the fake and into the client's storage before the session is loaded.
 */
#pragma once

#include <memory>
#include <string>

#include "cloud/cloud_api_client.h"
#include "cloud/cloud_endpoint.h"
#include "platform/memory_secure_storage.h"
#include "tests/fakes/fake_pellix_cloud.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/sharing/sharing_vault_fixture.h"
#include "tests/support/test_certificates.h"

namespace brimlode::testing {

// A vault service beside the fake of the maker's API, both on the virtual clock, and a cloud
// client signed in as "u1".
class SharingCloudTest : public SharingVaultTest {
 protected:
  // This runs before the first test object of a suite is built, which fake_ relies on: its
  // initializer already reads the certificates.
  static void SetUpTestSuite() { certificates_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }

  cloud::CloudEndpoint endpoint() const { return endpointOnHost(fake_.host()); }
  static cloud::CloudEndpoint endpointOnHost(std::string host) {
    return {.host = std::move(host), .trust = {.rootCertificatePem = certificates_->root}};
  }

  void signIn() {
    fake_.addSession("u1", "a1", "r1");
    writeText(store_, cloud::kCloudTokenKey, "a1");
    writeText(store_, cloud::kCloudRefreshTokenKey, "r1");
    runUntilComplete(client_->loadSession());
    // A failed ASSERT_TRUE here ends signIn only; the calling test runs on.
    ASSERT_TRUE(client_->isConnected());
  }

  inline static TestCertificates* certificates_ = nullptr;
  platform::MemorySecureStorage store_;
  FakePellixCloud fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  // Declared last because it uses store_ and asks fake_ for its host; being destroyed first, it
  // also never outlives them.
  std::unique_ptr<cloud::CloudApiClient> client_ =
      std::make_unique<cloud::CloudApiClient>(cloud::CloudApiClientDependencies{
          .secureStorage = store_, .clock = clock_, .timers = clock_, .endpoint = endpoint()});
};

}  // namespace brimlode::testing
