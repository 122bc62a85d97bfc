/*
 * Checks how a second start of the program passes its link over the session bus to the instance
 * that already runs. The first instance lives on the test's own thread and main loop, while each
 * later start gets a bus connection and a thread of its own. The owner of the bus name receives
 * the links; a start without a link, or without a bus, carries on by itself.
 */
#include "shell/session_bus_links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/main_loop.h"

namespace brimlode::shell {
namespace {

// A connection of its own to the test session's bus, as another process would have.
struct BusConnection {
  BusConnection() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address != nullptr) {
      // Opens a private connection. g_bus_get_sync() would return the one shared by the whole
      // process, and both starts would then look like the same peer on the bus. On failure `bus`
      // stays null, which SetUp() reports.
      bus = g_dbus_connection_new_for_address_sync(
          address,
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      g_free(address);
    }
  }
  ~BusConnection() {
    if (bus != nullptr) g_object_unref(bus);
  }
  GDBusConnection* bus = nullptr;
};

class SessionBusLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(first_.bus, nullptr) << "no session bus"; }

  // A later start in a thread of its own (its hand-over waits for the answer), while this thread
  // runs the main loop that serves the first instance.
  LinkStart laterStart(std::optional<std::string> link) {
    BusConnection later;
    LinkStart start;
    // Written by the thread and read by the main loop's condition, hence atomic.
    std::atomic<bool> done = false;
    std::thread thread([&] {
      start = startWithLinks(later.bus, applicationId_, link);
      done = true;
      // The main loop may be blocked waiting for events, and setting `done` alone would not wake
      // it to check its condition again.
      g_main_context_wakeup(nullptr);
    });
    brimlode::testing::iterateMainContextWhile([&] { return !done; });
    // `start` is written by the thread, so it may be read only after the join.
    thread.join();
    brimlode::testing::drainMainContext();
    return start;
  }

  // Unique per test process: the program tests of the session own the program's own name.
  const std::string applicationId_ = "test.brimlode.links_" + std::to_string(getpid());
  BusConnection first_;
};

TEST_F(SessionBusLinksTest, ALaterStartWithALinkHandsItToTheFirstAndEnds) {
  LinkStart first = startWithLinks(first_.bus, applicationId_, std::nullopt);
  ASSERT_FALSE(first.handedOver);
  ASSERT_TRUE(first.source->ownsBusName());
  std::vector<std::string> links;
  // The listener is in place before the later start, so its link is delivered straight away and
  // not kept waiting.
  platform::Subscription listening =
      first.source->listen([&](const std::string& link) { links.push_back(link); }, nullptr);

  LinkStart later = laterStart("brimlode://oauth/dropbox?code=A&state=B");

  EXPECT_TRUE(later.handedOver);
  EXPECT_EQ(later.source, nullptr);
  EXPECT_EQ(links, std::vector<std::string>{"brimlode://oauth/dropbox?code=A&state=B"});
}

TEST_F(SessionBusLinksTest, ALaterStartWithoutALinkRunsOnItsOwnWithoutTheName) {
  LinkStart first = startWithLinks(first_.bus, applicationId_, std::nullopt);
  // The name is already taken, but with no link there is nothing to hand over, so this start keeps
  // running beside the first one.
  LinkStart later = laterStart(std::nullopt);
  EXPECT_FALSE(later.handedOver);
  ASSERT_NE(later.source, nullptr);
  EXPECT_FALSE(later.source->ownsBusName());
  EXPECT_TRUE(first.source->ownsBusName());
}

TEST_F(SessionBusLinksTest, LinksBeforeAnyoneListensWaitAndTheStartsOwnLinkIsTheInitialOne) {
  LinkStart first =
      startWithLinks(first_.bus, applicationId_, "brimlode://invite/ABCD-EFGH-IJKL-MNOP");
  // Nobody listens yet, so the first instance has to hold this link until listen() is called.
  ASSERT_TRUE(laterStart("brimlode://invite/WXYZ-EFGH-IJKL-MNOP").handedOver);

  std::vector<std::string> links;
  platform::Subscription listening =
      first.source->listen([&](const std::string& link) { links.push_back(link); }, nullptr);
  // Just the handed-over link arrives here. The link the first instance was started with stays
  // apart and comes from initialLink().
  EXPECT_EQ(links, std::vector<std::string>{"brimlode://invite/WXYZ-EFGH-IJKL-MNOP"});
  EXPECT_EQ(brimlode::testing::runUntilComplete(first.source->initialLink()),
            "brimlode://invite/ABCD-EFGH-IJKL-MNOP");
}

TEST_F(SessionBusLinksTest, OnceTheFirstEndsTheNextStartTakesTheNameAndKeepsItsLink) {
  // Ending the source gives up the name even though the connection in first_ stays open. Draining
  // the main loop afterwards lets pending work finish before the next start asks for the name.
  startWithLinks(first_.bus, applicationId_, std::nullopt).source.reset();
  brimlode::testing::drainMainContext();
  LinkStart next = laterStart("brimlode://oauth/gdrive?code=A&state=B");
  EXPECT_FALSE(next.handedOver);
  ASSERT_NE(next.source, nullptr);
  EXPECT_TRUE(next.source->ownsBusName());
  EXPECT_EQ(brimlode::testing::runUntilComplete(next.source->initialLink()),
            "brimlode://oauth/gdrive?code=A&state=B");
}

TEST(SessionBusLinksWithoutBusTest, AStartWithoutABusRunsOnItsOwnWithItsLink) {
  LinkStart start = startWithLinks(nullptr, "test.brimlode.links", "brimlode://oauth/x");
  ASSERT_NE(start.source, nullptr);
  EXPECT_FALSE(start.handedOver);
  EXPECT_FALSE(start.source->ownsBusName());
  EXPECT_EQ(brimlode::testing::runUntilComplete(start.source->initialLink()), "brimlode://oauth/x");
}

}  // namespace
}  // namespace brimlode::shell
