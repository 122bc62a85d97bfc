/*
 * Checks what the autofill service sends over its method channel when a vault is unlocked, saved
 * and locked, and how it answers calls from the other end. A real VaultService drives it, and a
 * second channel of the same name plays the native side, whose handler records each call in
 * native_ and answers it. Calls travel over the main loop, so a test has to run the loop, mostly
 * through waitForCalls(), before it looks. The point at which connectNativeSide() is called
 * decides which hand-overs are recorded.
 */
#include "bridge/autofill_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/reverse_domain_id.h"
#include "core/service/vault_service.h"
#include "engine/ue_method_channel.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/main_loop.h"

namespace brimlode::bridge {
namespace {

using testing::runUntilComplete;

// The native side of the autofill channel: what it was called with, and how it answers.
struct NativeAutofill {
  struct Call {
    std::string method;
    // Empty when the call brought no arguments, as with clearEntries.
    engine::Variant arguments;
  };
  std::vector<Call> calls;
  bool answersWithError = false;
};

// Gets the fixture's native_ through data, as a C callback cannot capture. The call is recorded
// before it is answered, so a test that sees the count rise may still have the answer ahead of it
// on the main loop.
void recordNativeCall(UeMethodChannel*, UeMethodCall* call, gpointer data) {
  auto* native = static_cast<NativeAutofill*>(data);
  native->calls.push_back(
      {ue_method_call_get_name(call), engine::Variant(ue_method_call_get_args(call))});
  if (native->answersWithError) {
    ue_method_call_respond_error(call, "store-failed", "Speicher voll");
  } else {
    ue_method_call_respond_success(call, nullptr);
  }
}

// The text form of a record: its keys in order with their values.
std::string printed(GVariant* value) {
  // FALSE leaves out the type of the outermost value only; inside variants it is still printed
  // where the text alone is ambiguous, as in <int64 6>. The returned text belongs to the caller,
  // so it is copied and then freed.
  gchar* text = g_variant_print(value, FALSE);
  std::string result = text;
  g_free(text);
  return result;
}

class AutofillServiceTest : public ::testing::Test, protected testing::VaultServiceNeighbours {
 protected:
  AutofillServiceTest() { platform::setCurrentClock(&clock_); }
  // The service goes first, while its clock is still the current one. The channel is null in tests
  // that never connected the native side.
  ~AutofillServiceTest() override {
    service_.reset();
    if (nativeChannel_ != nullptr) g_object_unref(nativeChannel_);
    platform::setCurrentClock(nullptr);
  }

  void connectNativeSide() {
    // The two ends find each other by name alone, so this must match the name the service uses.
    nativeChannel_ = ue_method_channel_new((reverseDomainId() + "/autofill").c_str());
    // No destroy function is given, since native_ belongs to the fixture.
    ue_method_channel_set_method_call_handler(nativeChannel_, recordNativeCall, &native_, nullptr);
  }

  // A vault whose entries are A (e-mail only, website without scheme, no one-time code) and B
  // (a one-time code of its own); locked again afterwards.
  void createVaultWithTwoEntries() {
    runUntilComplete(
        service_->createVault(platform::SecretBytes::fromText(testing::kMasterPassword)));
    runUntilComplete(service_->changeVault([](core::VaultData& data) {
      core::VaultEntry a;
      a.id = "a";
      a.title = "A";
      // Without a user name, the record is expected to carry the e-mail address in its place.
      a.email = "a@x";
      a.password = "geheim";
      a.website = "example.com/login";
      core::VaultEntry b;
      b.id = "b";
      b.title = "B";
      b.username = "bert";
      // Each setting differs from the values expected for an entry without a code (SHA1, 6, 30),
      // so a record that ignored them would show.
      b.otp = core::TotpConfig{
          .secret = "JBFHX9CSUMMI2IFV", .algorithm = "SHA256", .digits = 8, .period = 60};
      data.entries = {a, b};
    }));
    // Locking and draining let everything that the creation set off run out before a test connects
    // the native side, whose count then starts at zero.
    service_->lockAll();
    testing::drainMainContext();
  }

  // Waits for at least count calls. The drain afterwards lets surplus calls arrive too, so that
  // the exact size checks in the tests can catch them.
  void waitForCalls(size_t count) {
    testing::iterateMainContextWhile([&] { return native_.calls.size() < count; });
    testing::drainMainContext();
  }

  // Declared before service_, which is built with it, so it is also destroyed after it.
  AutofillService autofill_;
  std::unique_ptr<core::VaultService> service_ = std::make_unique<core::VaultService>(
      core::VaultServiceDependencies{.clipboard = clipboard_,
                                     .autofill = autofill_,
                                     .timers = clock_,
                                     .preferences = preferences_,
                                     .newKdfConfig = testing::cheapKdfConfig});
  NativeAutofill native_;
  UeMethodChannel* nativeChannel_ = nullptr;
};

TEST_F(AutofillServiceTest, UnlockHandsOverOneRecordPerEntrySavesAgainAndLockingClears) {
  createVaultWithTwoEntries();
  connectNativeSide();
  runUntilComplete(
      service_->unlockWithPassword(platform::SecretBytes::fromText(testing::kMasterPassword)));
  waitForCalls(1);
  ASSERT_EQ(native_.calls.size(), 1u);
  EXPECT_EQ(native_.calls[0].method, "updateEntries");
  // Entry A shows the derived values: the e-mail doubles as user name, "example.com/login" gives
  // the domain "example.com" although it has no scheme, and a missing one-time code becomes an
  // empty secret with SHA1, 6 and 30. Comparing the printed text fixes the order of the keys and
  // the integer type as well.
  EXPECT_EQ(printed(native_.calls[0].arguments.get()),
            "{'entries': <[{'id': <'a'>, 'title': <'A'>, 'username': <'a@x'>, "
            "'password': <'geheim'>, 'email': <'a@x'>, 'website': <'example.com/login'>, "
            "'domain': <'example.com'>, 'iconBase64': <@ms nothing>, 'otpSecret': <''>, "
            "'otpAlgorithm': <'SHA1'>, 'otpDigits': <int64 6>, 'otpPeriod': <int64 30>}, "
            "{'id': <'b'>, 'title': <'B'>, 'username': <'bert'>, 'password': <''>, "
            "'email': <''>, 'website': <''>, 'domain': <''>, 'iconBase64': <@ms nothing>, "
            "'otpSecret': <'JBFHX9CSUMMI2IFV'>, 'otpAlgorithm': <'SHA256'>, "
            "'otpDigits': <int64 8>, 'otpPeriod': <int64 60>}]>}");

  // A save while unlocked sends the list again under the same method; nothing has to be unlocked
  // anew.
  runUntilComplete(service_->changeVault([](core::VaultData& data) { data.entries.pop_back(); }));
  waitForCalls(2);
  ASSERT_EQ(native_.calls.size(), 2u);
  EXPECT_EQ(native_.calls[1].method, "updateEntries");

  service_->lockAll();
  waitForCalls(3);
  ASSERT_EQ(native_.calls.size(), 3u);
  EXPECT_EQ(native_.calls[2].method, "clearEntries");
  EXPECT_FALSE(native_.calls[2].arguments);
}

TEST_F(AutofillServiceTest, AnIconGoesAlong) {
  core::VaultEntry entry;
  entry.iconBase64 = "iVBORw0=";
  // The icon is an optional string: "@ms nothing" without one, "@ms" and the text with one.
  EXPECT_NE(
      printed(AutofillService::autofillRecord(entry).get()).find("'iconBase64': <@ms 'iVBORw0='>"),
      std::string::npos);
}

TEST_F(AutofillServiceTest, ANativeErrorIsLoggedOnceAndTheSaveStillSucceeds) {
  createVaultWithTwoEntries();
  runUntilComplete(
      service_->unlockWithPassword(platform::SecretBytes::fromText(testing::kMasterPassword)));
  // The hand-over set off by the unlock runs out here, before the native side is connected. The
  // one call recorded later is therefore the save's, and only that one is answered with an error.
  testing::drainMainContext();
  connectNativeSide();
  native_.answersWithError = true;
  ::testing::internal::CaptureStderr();
  runUntilComplete(service_->changeVault([](core::VaultData& data) { data.entries.pop_back(); }));
  waitForCalls(1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // The save has to stand even though the hand-over failed: one of two entries is left.
  EXPECT_EQ(service_->vaultData()->entries.size(), 1u);
  const std::string line =
      "Autofill: the entries were not handed over: AutofillException: "
      "Autofill-Einträge konnten nicht aktualisiert werden: Speicher voll\n";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // The first and the last place found are the same only if the line occurs once.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(AutofillServiceTest, WithoutANativeSideEverythingWorksAndNothingIsReported) {
  ::testing::internal::CaptureStderr();
  createVaultWithTwoEntries();
  runUntilComplete(
      service_->unlockWithPassword(platform::SecretBytes::fromText(testing::kMasterPassword)));
  runUntilComplete(service_->changeVault([](core::VaultData& data) { data.entries.clear(); }));
  service_->lockAll();
  testing::drainMainContext();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(service_->state(), core::VaultState::locked);
  // Looks for the two messages instead of an empty log, so unrelated output does not fail the
  // test.
  EXPECT_EQ(log.find("not handed over"), std::string::npos) << log;
  EXPECT_EQ(log.find("clearAutofillData failed"), std::string::npos) << log;
}

TEST_F(AutofillServiceTest, TheNativeSidesRequestsAreTypeChecked) {
  connectNativeSide();
  struct Case {
    const char* method;
    const char* arguments;  // GVariant text; nullptr for none
    UeMethodResponseKind answer;
  };
  // requestId must be present and a string; the other fields of a fill request may be left out,
  // but a list of field types must hold strings. In a save request an optional string may be
  // empty, while a value of another type is an error. An unknown method is answered with success
  // whatever its arguments.
  const Case cases[] = {
      {"onAutofillRequest",
       "{'requestId': <'r1'>, 'packageName': <@ms nothing>, 'webDomain': <'example.com'>, "
       "'fieldTypes': <['password']>}",
       UE_METHOD_RESPONSE_SUCCESS},
      {"onAutofillRequest", "{'requestId': <'r1'>}", UE_METHOD_RESPONSE_SUCCESS},
      {"onAutofillRequest", "{'requestId': <7>}", UE_METHOD_RESPONSE_ERROR},
      {"onAutofillRequest", "{'webDomain': <'example.com'>}", UE_METHOD_RESPONSE_ERROR},
      {"onAutofillRequest", "{'requestId': <'r1'>, 'fieldTypes': <[1]>}", UE_METHOD_RESPONSE_ERROR},
      {"onAutofillRequest", nullptr, UE_METHOD_RESPONSE_ERROR},
      {"onSaveRequest", "{'username': <'u'>, 'password': <@ms 'p'>, 'webDomain': <@ms nothing>}",
       UE_METHOD_RESPONSE_SUCCESS},
      {"onSaveRequest", "{'password': <true>}", UE_METHOD_RESPONSE_ERROR},
      {"somethingElse", "(1, 2)", UE_METHOD_RESPONSE_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + (c.arguments ? c.arguments : "none"));
    struct Outcome {
      bool done = false;
      // Starts with a kind that no case expects, so an answer that was not written here cannot
      // pass for a right one.
      UeMethodResponseKind kind = UE_METHOD_RESPONSE_NOT_IMPLEMENTED;
    } outcome;
    GVariant* arguments =
        c.arguments ? g_variant_parse(nullptr, c.arguments, nullptr, nullptr, nullptr) : nullptr;
    // A text that does not parse also gives null and would quietly turn the case into one without
    // arguments.
    ASSERT_TRUE(c.arguments == nullptr || arguments != nullptr);
    ue_method_channel_invoke_method(
        nativeChannel_, c.method, arguments,
        [](UeMethodChannel*, const UeMethodResponse* response, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          out->kind = ue_method_response_get_kind(response);
          out->done = true;
        },
        &outcome);
    // The callback writes into the local outcome, so the loop must run until the answer is in,
    // before this round ends.
    testing::iterateMainContextUntil(&outcome.done);
    EXPECT_EQ(outcome.kind, c.answer);
  }
}

}  // namespace
}  // namespace brimlode::bridge
