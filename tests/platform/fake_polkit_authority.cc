/*
 * Points the process's system bus address at a private bus for the object's lifetime and steers a
 * mocked polkit authority on it over D-Bus. The constructor remembers the old address and the
 * destructor puts that state back. start() has to run before setAllowed(), setMethod() and
 * callsOf(), because their calls go to a bus name that nobody owns until then.
 */
#include "tests/platform/fake_polkit_authority.h"

#include <cstdlib>

namespace brimlode::testing {

namespace {

constexpr char kAuthorityName[] = "org.freedesktop.PolicyKit1";
constexpr char kAuthorityPath[] = "/org/freedesktop/PolicyKit1/Authority";
constexpr char kMockInterface[] = "org.freedesktop.DBus.Mock";

}  // namespace

FakePolkitAuthority::FakePolkitAuthority() {
  if (const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    hadAddress_ = true;
    savedAddress_ = saved;
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.address().c_str(), 1);
}

FakePolkitAuthority::~FakePolkitAuthority() {
  // A variable that was unset before is unset again, not set to an empty text, since getenv()
  // tells the two apart.
  if (hadAddress_) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress_.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
}

void FakePolkitAuthority::start() { bus_.startTemplate("polkitd", kAuthorityName); }

GVariant* FakePolkitAuthority::callMock(const char* method, GVariant* parameters,
                                        const char* replyType) {
  return bus_.call(kAuthorityName, kAuthorityPath, kMockInterface, method, parameters,
                   G_VARIANT_TYPE(replyType));
}

void FakePolkitAuthority::setAllowed(const std::vector<std::string>& actionIds) {
  GVariantBuilder ids;
  g_variant_builder_init(&ids, G_VARIANT_TYPE("as"));
  for (const std::string& id : actionIds) g_variant_builder_add(&ids, "s", id.c_str());
  // g_variant_new() consumes the builder, so `ids` needs no clearing. The reply is an empty tuple
  // but still a reference to release.
  g_variant_unref(callMock("SetAllowed", g_variant_new("(as)", &ids), "()"));
}

void FakePolkitAuthority::setMethod(const std::string& name, const std::string& inSignature,
                                    const std::string& outSignature, const std::string& code) {
  g_variant_unref(callMock("AddMethod",
                           g_variant_new("(sssss)", "", name.c_str(), inSignature.c_str(),
                                         outSignature.c_str(), code.c_str()),
                           "()"));
}

std::vector<std::string> FakePolkitAuthority::callsOf(const std::string& method) {
  GVariant* reply = callMock("GetMethodCalls", g_variant_new("(s)", method.c_str()), "(a(tav))");
  std::vector<std::string> calls;
  GVariant* list = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* call = g_variant_get_child_value(list, i);
    // Child 0 is the uint64 in front of the arguments and is skipped. A call with the one string a
    // is kept as [<'a'>].
    GVariant* arguments = g_variant_get_child_value(call, 1);
    gchar* text = g_variant_print(arguments, FALSE);
    calls.emplace_back(text);
    g_free(text);
    g_variant_unref(arguments);
    g_variant_unref(call);
  }
  g_variant_unref(list);
  g_variant_unref(reply);
  return calls;
}

}  // namespace brimlode::testing
