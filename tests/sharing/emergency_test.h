#pragma once

#include <memory>
#include <string>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "platform/base64.h"
#include "sharing/emergency_service.h"
#include "sharing/shared_wrapping_key.h"
#include "tests/fakes/fake_emergency_routes.h"
#include "tests/sharing/sharing_cloud_fixture.h"

namespace brimlode::testing {

// An emergency service of the account "u1" (token "a1") against the fake's emergency routes.
class EmergencyTest : public SharingCloudTest {
 protected:
  EmergencyTest() { fake_.addSession("u1", "a1", "r1"); }

  std::unique_ptr<sharing::EmergencyService> serviceOn(const cloud::CloudEndpoint& on) {
    return sharing::EmergencyService::create(on, clock_, preferences_);
  }

  // The text form of the task's failure as a caller that catches the service's failures sees
  // it; "no error" when it succeeds, "other: ..." for anything else.
  template <class T>
  std::string serviceFailureOf(platform::Task<T> task) {
    auto outcome = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    platform::spawn([](platform::Task<T> inner, std::shared_ptr<std::string> text,
                       std::shared_ptr<bool> ended) -> platform::Task<void> {
      try {
        co_await inner;
        *text = "no error";
      } catch (const core::EmergencyServiceException& e) {
        *text = e.toString();
      } catch (const platform::BrimlodeException& e) {
        *text = "other: " + e.toString();
      } catch (const std::exception& e) {
        *text = std::string("other: ") + e.what();
      }
      *ended = true;
    }(std::move(task), outcome, done));
    iterateMainContextUntil(done.get());
    return *outcome;
  }

  // The share in an envelope, opened by the contact.
  static platform::SecretBytes openShare(const sharing::X25519KeyPair& contact,
                                         const std::string& envelope) {
    nlohmann::json sealed = nlohmann::json::parse(platform::base64DecodeToString(envelope));
    platform::SecretBytes key = sharing::deriveSharedWrappingKey(
        contact, "emergency-share-v1", sealed["senderPub"].get<std::string>());
    return core::unwrapVaultKey(sealed["ct"].get<std::string>(), sealed["iv"].get<std::string>(),
                                sealed["tag"].get<std::string>(), key);
  }

  FakeEmergencyRoutes emergency_{fake_};
  std::unique_ptr<sharing::EmergencyService> emergencyService_ = serviceOn(endpoint());
};

}  // namespace brimlode::testing
