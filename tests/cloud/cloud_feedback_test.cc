/*
 * Sends feedback texts through the cloud client to a fake service and compares the request the
 * fake logged, or the failure text the task ended with. Sending needs a session, so tests first
 * sign in or put an access and a refresh token into the store and load them. When no server
 * answers, the waits between attempts run on the fake clock, which the test itself has to move on.
 */
#include "cloud/cloud_feedback.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_cloud_test.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;

class CloudFeedbackTest : public testing::FakeCloudTest {
 protected:
  // Runs the task to its end; an empty string means it ended without an error.
  std::string failureOf(platform::Task<void> task) {
    auto started = testing::startTracked(std::move(task));
    waitFor(started);
    return started->failure();
  }
  platform::Task<void> send(const std::string& text = "Der Knopf fehlt.") {
    return client_->submitFeedback("1.2.0+42", "linux Debian GNU/Linux 12 (bookworm)", text,
                                   "sonstiges");
  }

  // Lets every retry wait pass until the task has ended.
  template <class T>
  void passEveryWait(const std::shared_ptr<testing::StartedTask<T>>& started) {
    while (!started->done) {
      // Waits for the end or for a timer, whichever comes first. Waiting for the end alone would
      // hang as soon as the task pauses on the fake clock.
      waitUntil([&] { return started->done || clock_.timeToNextTimer().has_value(); });
      if (!started->done) {
        clock_.advanceBy(
            std::chrono::duration_cast<std::chrono::milliseconds>(*clock_.timeToNextTimer()));
      }
    }
  }

  std::unique_ptr<CloudApiClient> client_ = makeClient();
};

TEST_F(CloudFeedbackTest, SendsTheFourFieldsInOrderWithTheBearerAndTakesA201) {
  signIn(*client_, store_, "a1", "r1");

  EXPECT_EQ(failureOf(send("Zeile eins\n\"zwei\" – drei")), "");

  const auto requests = fake_.requestsTo("POST", "/api/feedback");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(
      requests[0].body,
      R"json({"type":"sonstiges","text":"Zeile eins\n\"zwei\" – drei","appVersion":"1.2.0+42",)json"
      R"json("deviceInfo":"linux Debian GNU/Linux 12 (bookworm)"})json");
  EXPECT_EQ(fake_.header(requests[0], "Authorization"), "Bearer a1");
}

TEST_F(CloudFeedbackTest, EveryOtherStatusIsTheServicesMessageAndNoSessionSendsNothing) {
  EXPECT_EQ(failureOf(send()), "PellixCloudException: Nicht bei Pellix Cloud angemeldet.");
  EXPECT_TRUE(fake_.requestsTo("POST", "/api/feedback").empty());

  signIn(*client_, store_, "a1", "r1");
  // A 200 is not the expected 201, so even with a well-formed body it ends in a failure, and the
  // text is not sent a second time.
  fake_.script("POST", "/api/feedback", FakeAnswer::with(200, R"({"message":"ok"})"));
  const std::string refused = failureOf(send());
  EXPECT_TRUE(refused.starts_with("PellixCloudException: ")) << refused;
  EXPECT_EQ(fake_.requestsTo("POST", "/api/feedback").size(), 1u);
}

TEST_F(CloudFeedbackTest, NoAnswerAtAllIsNoRefusalOfTheService) {
  testing::writeText(store_, kCloudTokenKey, "a1");
  testing::writeText(store_, kCloudRefreshTokenKey, "r1");
  client_ =
      makeClient(store_, endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort())));
  auto loaded = testing::startTracked(client_->loadSession());
  passEveryWait(loaded);
  // A load that reached no server must still leave the client connected, or send() would be
  // refused locally and no connection error would show.
  ASSERT_TRUE(client_->isConnected());

  auto sent = testing::startTracked(send());
  passEveryWait(sent);
  EXPECT_NE(sent->failure(), "");
  EXPECT_FALSE(sent->failure().starts_with("PellixCloudException")) << sent->failure();
}

TEST_F(CloudFeedbackTest, TheFeedbackViewRestoresASessionAndStaysSignedOutWithoutOne) {
  CloudApiFeedback feedback(*client_);
  testing::runUntilComplete(feedback.loadSession());
  EXPECT_FALSE(feedback.signedIn());

  // The fake has to know the same token pair that goes into the store below.
  fake_.addSession("u1", "a1", "r1");
  testing::writeText(store_, kCloudTokenKey, "a1");
  testing::writeText(store_, kCloudRefreshTokenKey, "r1");
  testing::runUntilComplete(feedback.loadSession());
  EXPECT_TRUE(feedback.signedIn());
}

}  // namespace
}  // namespace brimlode::cloud
