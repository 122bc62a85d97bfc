/*
 * Checks that a listener which throws does not stop a signal: its exception goes to the callback
 * error handler, and the listeners after it still get the value.
 */
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brimlode::engine {
namespace {

TEST(SignalTest, AFailingListenerGoesToTheCallbackErrorHandler) {
  std::vector<std::string> reported;
  setCallbackErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  Signal<int> signal;
  std::vector<int> later;
  // The failing listener is added first, so the 7 recorded by the second shows that notify carried
  // on after the exception.
  Subscription failing = signal.add([](int) { throw std::runtime_error("Fenster kaputt"); });
  Subscription counting = signal.add([&](int value) { later.push_back(value); });
  signal.notify(7);
  setCallbackErrorHandler({});
  EXPECT_EQ(later, std::vector<int>{7});
  EXPECT_EQ(reported, std::vector<std::string>{"Fenster kaputt"});
}

}  // namespace
}  // namespace brimlode::engine
