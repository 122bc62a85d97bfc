/*
 * Exercises a named channel in both directions: the application calls the native side, and the
 * native side calls the application. The fixture owns a native channel whose handler answers as
 * its NativeSide tells it to, while each test creates the application's MethodChannel under the
 * same name. Results arrive from the main loop in both directions, so the two call helpers check
 * that nothing has come back yet and then run the loop until it does. The remaining tests cover
 * lost calls, replaced channels and failing handlers.
 */
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/callback_guard.h"
#include "engine/ue_method_channel.h"
#include "tests/engine/main_loop_runner.h"

namespace brimlode::engine {
namespace {

using testing::runMainLoopUntil;

constexpr char kChannel[] = "brimlode/test";

// What the native side of the channel saw and how it answers.
struct NativeSide {
  // Selects the branch taken in handleNativeCall. A test may change it between calls, as it is
  // read when a call arrives.
  enum class Answer { echo, error, later, drop, notImplemented };
  Answer answer = Answer::echo;
  std::string method;
  // Holds a reference of its own while an answer is pending. TearDown releases it.
  UeMethodCall* heldCall = nullptr;
};

// Notes the method name before it answers, so a test can see that the call arrived even when no
// answer follows.
void handleNativeCall(UeMethodChannel*, UeMethodCall* call, gpointer data) {
  auto* side = static_cast<NativeSide*>(data);
  side->method = ue_method_call_get_name(call);
  switch (side->answer) {
    case NativeSide::Answer::echo:
      ue_method_call_respond_success(call, ue_method_call_get_args(call));
      break;
    case NativeSide::Answer::error:
      ue_method_call_respond_error(call, "window-gone", "Das Fenster fehlt");
      break;
    case NativeSide::Answer::later:
      // The extra reference keeps the call open after the handler has returned. Without it the
      // call would end unanswered, as in the drop case.
      side->heldCall = UE_METHOD_CALL(g_object_ref(call));
      break;
    case NativeSide::Answer::drop:
      // No answer is given and no reference is kept. The caller is expected to get an error with
      // the code "no-reply".
      break;
    case NativeSide::Answer::notImplemented:
      ue_method_call_respond_not_implemented(call);
      break;
  }
}

class MethodChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nativeChannel_ = ue_method_channel_new(kChannel);
    // The handler gets a pointer to the fixture's own member, so there is nothing to free and no
    // destroy function is passed.
    ue_method_channel_set_method_call_handler(nativeChannel_, handleNativeCall, &native_, nullptr);
  }
  void TearDown() override {
    // Does nothing when no call was held, which is the case in all tests but the one with a late
    // answer.
    g_clear_object(&native_.heldCall);
    g_clear_object(&nativeChannel_);
  }

  // Calls the native side from the application and waits for the result.
  MethodResult callNative(MethodChannel& channel, const std::string& method, GVariant* args) {
    // Empty until the callback has run, which is what the wait below tests.
    std::optional<MethodResult> result;
    channel.invokeMethod(method, Variant(args), [&](MethodResult r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "results must arrive from the main loop";
    EXPECT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    // After a timeout the check above has already failed. The substitute error lets the test go on
    // instead of reading an empty optional.
    return result.value_or(MethodResult::error("test", "no result"));
  }

  NativeSide native_;
  UeMethodChannel* nativeChannel_ = nullptr;
};

TEST_F(MethodChannelTest, ApplicationCallReachesThePlugInAndGetsItsValue) {
  MethodChannel channel(kChannel);
  // The native side echoes its arguments, so the pair 480 and 720 has to survive the way there and
  // back.
  MethodResult result = callNative(channel, "setSize", g_variant_new("(ii)", 480, 720));
  EXPECT_EQ(native_.method, "setSize");
  ASSERT_TRUE(result.isSuccess());
  int width = 0, height = 0;
  g_variant_get(result.value().get(), "(ii)", &width, &height);
  EXPECT_EQ(width, 480);
  EXPECT_EQ(height, 720);
}

TEST_F(MethodChannelTest, PlugInMayAnswerLater) {
  native_.answer = NativeSide::Answer::later;
  MethodChannel channel(kChannel);
  std::optional<MethodResult> result;
  channel.invokeMethod("isVisible", Variant(), [&](MethodResult r) { result = std::move(r); });
  // Waits for the native handler to take the call. The result must still be empty then, since
  // nothing has answered.
  ASSERT_TRUE(runMainLoopUntil([&] { return native_.heldCall != nullptr; }));
  EXPECT_FALSE(result.has_value());
  // The answer is sent from outside the handler, and the main loop has to run once more before the
  // application sees it.
  ue_method_call_respond_success(native_.heldCall, g_variant_new_boolean(TRUE));
  ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(g_variant_get_boolean(result->value().get()));
}

// Four ways for a call to yield no value. A call that reached a handler but was lost is an error,
// while a handler that declines and a channel nobody listens on both count as not implemented.
TEST_F(MethodChannelTest, ErrorsAndMissingPlugInsAreToldApart) {
  struct Case {
    const char* name;
    NativeSide::Answer answer;
    const char* channel;
    MethodResult::Kind kind;
    std::string code;
  };
  // The last case asks for an echo, but its channel name has no native handler, so the answer
  // setting plays no part.
  const Case cases[] = {
      {"plug-in error", NativeSide::Answer::error, kChannel, MethodResult::Kind::error,
       "window-gone"},
      {"call dropped", NativeSide::Answer::drop, kChannel, MethodResult::Kind::error, "no-reply"},
      {"plug-in declines", NativeSide::Answer::notImplemented, kChannel,
       MethodResult::Kind::notImplemented, ""},
      {"no plug-in", NativeSide::Answer::echo, "brimlode/unknown",
       MethodResult::Kind::notImplemented, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    native_.answer = c.answer;
    MethodChannel channel(c.channel);
    MethodResult result = callNative(channel, "show", nullptr);
    EXPECT_EQ(result.kind(), c.kind);
    EXPECT_EQ(result.errorCode(), c.code);
  }
}

TEST_F(MethodChannelTest, AChannelGoneFromTheNativeSideIsAMissingPlugIn) {
  // Also sets the pointer to null, so the second clear in TearDown has no effect.
  g_clear_object(&nativeChannel_);
  MethodChannel channel(kChannel);
  EXPECT_TRUE(callNative(channel, "show", nullptr).isNotImplemented());
}

// Two native channels share one name, and the newer one took over the handler. Finalizing the
// older one must not remove the handler of its successor.
TEST_F(MethodChannelTest, ANativeChannelReplacedByAnotherKeepsTheNewerHandlerWhenFinalized) {
  NativeSide newer;
  newer.answer = NativeSide::Answer::echo;
  UeMethodChannel* replacement = ue_method_channel_new(kChannel);
  ue_method_channel_set_method_call_handler(replacement, handleNativeCall, &newer, nullptr);
  g_clear_object(&nativeChannel_);
  MethodChannel channel(kChannel);
  EXPECT_TRUE(callNative(channel, "show", nullptr).isSuccess());
  // Success alone would not show who answered. The name noted in the second NativeSide does.
  EXPECT_EQ(newer.method, "show");
  g_object_unref(replacement);
}

// Calls the application from the native side and waits for the response.
struct NativeCallResult {
  bool done = false;
  // Starts as an error, so an outcome that was never filled in cannot pass for a success.
  UeMethodResponseKind kind = UE_METHOD_RESPONSE_ERROR;
  std::string value;
  std::string errorCode;
};

// The callback is a lambda without captures, as a C function pointer requires. The outcome
// therefore travels through the user data pointer, which stays valid while this function waits.
NativeCallResult callApplication(UeMethodChannel* channel, const char* method) {
  NativeCallResult outcome;
  ue_method_channel_invoke_method(
      channel, method, g_variant_new_string("argument"),
      [](UeMethodChannel*, const UeMethodResponse* response, gpointer data) {
        auto* out = static_cast<NativeCallResult*>(data);
        out->done = true;
        out->kind = ue_method_response_get_kind(response);
        // A response without a result leaves the value empty. The code reads a result as a string,
        // so handlers used with this helper have to return strings.
        if (GVariant* value = ue_method_response_get_result(response)) {
          out->value = g_variant_get_string(value, nullptr);
        }
        out->errorCode = ue_method_response_get_error_code(response);
      },
      &outcome);
  EXPECT_FALSE(outcome.done) << "responses must arrive from the main loop";
  EXPECT_TRUE(runMainLoopUntil([&] { return outcome.done; }));
  return outcome;
}

TEST_F(MethodChannelTest, PlugInCallReachesTheApplicationHandler) {
  MethodChannel channel(kChannel);
  std::string seenMethod;
  channel.setMethodCallHandler([&](MethodCall call) {
    seenMethod = call.method();
    // Copied into a string of its own, then extended: "argument" comes back as "argument!", which
    // proves that the handler saw the argument and that its answer was used.
    std::string argument = g_variant_get_string(call.arguments().get(), nullptr);
    call.respond(MethodResult::success(Variant(g_variant_new_string((argument + "!").c_str()))));
  });
  NativeCallResult result = callApplication(nativeChannel_, "suspend");
  EXPECT_EQ(seenMethod, "suspend");
  EXPECT_EQ(result.kind, UE_METHOD_RESPONSE_SUCCESS);
  EXPECT_EQ(result.value, "argument!");
}

TEST_F(MethodChannelTest, PlugInCallWithoutApplicationHandlerIsNotImplemented) {
  {
    // The inner block ends the channel's life before the native side calls.
    MethodChannel channel(kChannel);
    channel.setMethodCallHandler([](MethodCall call) { call.respond(MethodResult::success()); });
  }
  // The channel object is gone, and its handler with it.
  EXPECT_EQ(callApplication(nativeChannel_, "suspend").kind, UE_METHOD_RESPONSE_NOT_IMPLEMENTED);
}

TEST_F(MethodChannelTest, AnApplicationChannelReplacedByAnotherKeepsTheNewerHandlerWhenDestroyed) {
  // Kept behind a pointer so that the test can destroy the older channel while the newer one lives
  // on.
  auto older = std::make_unique<MethodChannel>(kChannel);
  older->setMethodCallHandler(
      [](MethodCall call) { call.respond(MethodResult::notImplemented()); });
  MethodChannel newer(kChannel);
  newer.setMethodCallHandler([](MethodCall call) {
    call.respond(MethodResult::success(Variant(g_variant_new_string("newer"))));
  });
  // Destroying the older channel must leave the newer handler registered. The two answer
  // differently, so the result shows which one ran.
  older.reset();
  NativeCallResult result = callApplication(nativeChannel_, "suspend");
  EXPECT_EQ(result.kind, UE_METHOD_RESPONSE_SUCCESS);
  EXPECT_EQ(result.value, "newer");
}

TEST_F(MethodChannelTest, AnExceptionInTheApplicationHandlerGoesToTheHookAndTheCallerHearsOfIt) {
  std::string reported;
  setCallbackErrorHandler([&](std::exception_ptr error) {
    // An exception_ptr cannot be inspected directly, so it is thrown again to get at its message.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported = e.what();
    }
  });
  MethodChannel channel(kChannel);
  // The handler owns the call, and the exception leaves it without an answer. The native caller
  // then gets the same "no-reply" code as for a dropped call.
  channel.setMethodCallHandler([](MethodCall) { throw std::runtime_error("handler failed"); });
  NativeCallResult result = callApplication(nativeChannel_, "suspend");
  // The hook refers to a local string, so it is taken out before the test ends.
  setCallbackErrorHandler(nullptr);
  EXPECT_EQ(reported, "handler failed");
  EXPECT_EQ(result.kind, UE_METHOD_RESPONSE_ERROR);
  EXPECT_EQ(result.errorCode, "no-reply");
}

}  // namespace
}  // namespace brimlode::engine
