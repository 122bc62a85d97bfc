/*
 * Exercises ListenerList at the points where lifetimes cross: a listener removed while a
 * notification runs, a listener that throws, and a Subscription that is reset after its list is
 * gone.
 */
#include "platform/listeners.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {
namespace {

TEST(ListenerListTest, ListenersRemovedDuringANotificationAreNotCalledAnyMore) {
  ListenerList<int> listeners;
  std::vector<int> calls;
  // Optional because the first listener captures it by reference before the second subscription
  // exists.
  std::optional<Subscription> second;
  Subscription first = listeners.add([&](int value) {
    calls.push_back(value);
    second.reset();
  });
  second.emplace(listeners.add([&](int value) { calls.push_back(value * 10); }));
  listeners.notify(1);
  listeners.notify(2);
  // The second listener would have added 10 and 20; notify(1) already skips it because the first
  // listener resets it during that very round.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  first.reset();
  EXPECT_EQ(listeners.size(), 0u);
}

TEST(ListenerListTest, AFailingListenerNeitherStopsTheOthersNorTheNotifier) {
  std::vector<std::string> reported;
  setUnhandledExceptionHandler(
      [&](std::exception_ptr error) { reported.push_back(describeException(error)); });
  ListenerList<> listeners;
  int later = 0;
  Subscription failing = listeners.add([] { throw std::runtime_error("Bildschirm kaputt"); });
  Subscription counting = listeners.add([&] { ++later; });
  listeners.notify();
  // The handler refers to the local `reported`, so it is taken out before the test ends.
  setUnhandledExceptionHandler({});
  EXPECT_EQ(later, 1);
  EXPECT_EQ(reported, std::vector<std::string>{"Bildschirm kaputt"});
}

TEST(ListenerListTest, ASubscriptionMayOutliveItsList) {
  Subscription subscription;
  {
    ListenerList<> listeners;
    subscription = listeners.add([] {});
  }
  subscription.reset();
}

}  // namespace
}  // namespace brimlode::platform
