/*
 * Checks how PolkitLocalAuthentication turns polkit's answers into true, false or a
 * LocalAuthenticationError. Most cases start a fake authority on the bus, give its D-Bus methods
 * Python code as replies, and run authenticate or isDeviceSupported to completion on the main
 * loop. Two further situations have no authority or no system bus at all. The last case reads the
 * policy file from the build's bundle instead, because the action id asked for in code must also
 * be declared there.
 */
#include "platform/polkit_local_authentication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/platform/fake_polkit_authority.h"
#include "tests/support/main_loop.h"

namespace brimlode::platform {
namespace {

using ::testing::HasSubstr;
using testing::runUntilComplete;

constexpr char kActionId[] = "de.pellix.brimlode.unlock";

// The reply of the authority's EnumerateActions when our action is installed.
constexpr char kListsOurAction[] =
    "ret = [('de.pellix.brimlode.unlock', '', '', '', '', '', dbus.UInt32(0), dbus.UInt32(0),"
    " dbus.UInt32(2), {})]";

class PolkitLocalAuthenticationTest : public ::testing::Test {
 protected:
  // The signatures are those of the real polkit method; the reply (bba{ss}) holds is-authorized,
  // is-challenge and a map of details, which is the order the scripted tuples follow.
  void setCheckAuthorization(const std::string& code) {
    authority_.setMethod("CheckAuthorization", "(sa{sv})sa{ss}us", "(bba{ss})", code);
  }
  void setInstalledActions(const std::string& code) {
    authority_.setMethod("EnumerateActions", "s", "a(ssssssuuua{ss})", code);
  }
  // The error code authenticate fails with, or "none".
  std::string authenticateErrorCode() {
    // Both true and false count as "none" here, since only a thrown error carries a code.
    try {
      runUntilComplete(polkit_.authenticate("Tresor entsperren"));
    } catch (const LocalAuthenticationError& error) {
      return error.code();
    }
    return "none";
  }

  testing::FakePolkitAuthority authority_;
  // Declared after authority_, so it is constructed after the fake and destroyed before it.
  PolkitLocalAuthentication polkit_;
};

TEST_F(PolkitLocalAuthenticationTest, AsksForOurActionForThisProcessWithInteraction) {
  authority_.start();
  authority_.setAllowed({kActionId});
  EXPECT_EQ(polkit_.actionId(), kActionId);
  EXPECT_TRUE(runUntilComplete(polkit_.authenticate("Tresor entsperren")));

  // GLib hands out one shared system bus connection per process, so this unique name is the one
  // the authority must have been given as the subject.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  std::vector<std::string> calls = authority_.callsOf("CheckAuthorization");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_THAT(calls[0], HasSubstr("('system-bus-name', {'name': <'" +
                                  std::string(g_dbus_connection_get_unique_name(bus)) + "'>})"));
  // After the action id come an empty details map and the flags, where 1 is polkit's flag for
  // allowing user interaction.
  EXPECT_THAT(calls[0], HasSubstr("<'de.pellix.brimlode.unlock'>, <@a{ss} {}>, <uint32 1>"));
  g_object_unref(bus);
}

TEST_F(PolkitLocalAuthenticationTest, RefusedOrDismissedAnswersFalse) {
  authority_.start();
  // No setAllowed call came before, so the fake refuses the action.
  EXPECT_FALSE(runUntilComplete(polkit_.authenticate("Tresor entsperren")));
  setCheckAuthorization("ret = (False, False, {'polkit.dismissed': 'true'})");
  EXPECT_FALSE(runUntilComplete(polkit_.authenticate("Tresor entsperren")));
  // A cancelled check arrives as a D-Bus error rather than a reply, yet must count as a refusal
  // and not as a failure.
  setCheckAuthorization(
      "raise dbus.exceptions.DBusException('cancelled', "
      "name='org.freedesktop.PolicyKit1.Error.Cancelled')");
  EXPECT_FALSE(runUntilComplete(polkit_.authenticate("Tresor entsperren")));
}

TEST_F(PolkitLocalAuthenticationTest, NoAgentOrActionNotInstalledIsNotAvailable) {
  authority_.start();
  // A challenge left although interaction was allowed: no agent could ask the user.
  setCheckAuthorization("ret = (False, True, {})");
  EXPECT_EQ(authenticateErrorCode(), "NotAvailable");

  // Error.Failed is a general name, so the list of installed actions decides: with an empty list
  // the result is NotAvailable, while the next case sends the same name with the action listed and
  // gets the authority's own error back.
  setCheckAuthorization(
      "raise dbus.exceptions.DBusException('Action de.pellix.brimlode.unlock is not registered',"
      " name='org.freedesktop.PolicyKit1.Error.Failed')");
  setInstalledActions("ret = []");
  EXPECT_EQ(authenticateErrorCode(), "NotAvailable");
}

TEST_F(PolkitLocalAuthenticationTest, OtherAuthorityErrorsKeepTheirNameAndMessage) {
  authority_.start();
  setCheckAuthorization(
      "raise dbus.exceptions.DBusException('subject gone', "
      "name='org.freedesktop.PolicyKit1.Error.Failed')");
  setInstalledActions(kListsOurAction);
  try {
    runUntilComplete(polkit_.authenticate("Tresor entsperren"));
    FAIL() << "no error";
  } catch (const LocalAuthenticationError& error) {
    EXPECT_EQ(error.code(), "org.freedesktop.PolicyKit1.Error.Failed");
    EXPECT_EQ(error.message(), "subject gone");
  }
}

TEST_F(PolkitLocalAuthenticationTest, DeviceIsSupportedWhenTheActionIsInstalled) {
  authority_.start();
  setInstalledActions(kListsOurAction);
  EXPECT_TRUE(runUntilComplete(polkit_.isDeviceSupported()));
  // A non-empty list is not enough; the action's own id must be in it.
  setInstalledActions("ret = [('org.example.other', '', '', '', '', '', 0, 0, 2, {})]");
  EXPECT_FALSE(runUntilComplete(polkit_.isDeviceSupported()));
}

TEST_F(PolkitLocalAuthenticationTest, NoAuthorityOnTheBusIsNotAvailable) {
  // authority_.start() is deliberately absent, so the bus has nobody answering for polkit.
  EXPECT_EQ(authenticateErrorCode(), "NotAvailable");
  EXPECT_FALSE(runUntilComplete(polkit_.isDeviceSupported()));
}

TEST(PolkitWithoutSystemBusTest, IsNotAvailable) {
  testing::TempDir dir;
  // The socket path lies in a fresh temporary folder where nothing listens, so connecting fails.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (dir.path() / "none").string()).c_str(), 1);
  PolkitLocalAuthentication polkit;
  EXPECT_FALSE(runUntilComplete(polkit.isDeviceSupported()));
  try {
    runUntilComplete(polkit.authenticate("Tresor entsperren"));
    FAIL() << "no error";
  } catch (const LocalAuthenticationError& error) {
    EXPECT_EQ(error.code(), "NotAvailable");
  }
}

TEST(PolkitPolicyFileTest, TheBundleShipsTheActionForTheActiveUserThemself) {
  std::ifstream file(std::string(BRIMLODE_BUILD_DIR) + "/bundle/data/de.pellix.brimlode.policy");
  ASSERT_TRUE(file.is_open());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("<action id=\"de.pellix.brimlode.unlock\">"));
  // auth_self makes users confirm with their own password rather than an administrator's.
  EXPECT_THAT(text.str(), HasSubstr("<allow_active>auth_self</allow_active>"));
  EXPECT_THAT(text.str(), HasSubstr("<allow_any>no</allow_any>"));
}

}  // namespace
}  // namespace brimlode::platform
