/*
 * Plays logind's part on the mock bus. A genuine signal is requested from the mock itself and so
 * carries logind's sender, while a forged one leaves from the test's own connection with the same
 * path, interface and name.
 */
#include "tests/launcher/fake_logind.h"

namespace brimlode::testing {
namespace {

constexpr char kName[] = "org.freedesktop.login1";
constexpr char kPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";

}  // namespace

FakeLogind::FakeLogind() { bus_.startTemplate("logind", kName); }

void FakeLogind::emitPrepareForSleep(bool goingToSleep) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  // EmitSignal takes its arguments as an array of variants, so the boolean is boxed to match the
  // signature "b".
  g_variant_builder_add(&args, "v", g_variant_new_boolean(goingToSleep));
  g_variant_unref(bus_.call(kName, kPath, "org.freedesktop.DBus.Mock", "EmitSignal",
                            g_variant_new("(sssav)", kManager, "PrepareForSleep", "b", &args)));
}

void FakeLogind::emitForgedPrepareForSleep(bool goingToSleep) {
  g_dbus_connection_emit_signal(bus_.connection(), nullptr, kPath, kManager, "PrepareForSleep",
                                g_variant_new("(b)", goingToSleep), nullptr);
  // Emitting only queues the message; the flush blocks until it is written out.
  g_dbus_connection_flush_sync(bus_.connection(), nullptr, nullptr);
}

std::vector<std::string> FakeLogind::sleepInhibitorModes() {
  GVariant* reply = bus_.call(kName, kPath, kManager, "ListInhibitors", nullptr);
  std::vector<std::string> modes;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(ssssuu))", &iter);
  const gchar *what, *who, *why, *mode;
  guint32 uid, pid;
  while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid)) {
    // The strings borrow from `reply`, so the mode is copied before the unref. Only an exact
    // "sleep" counts, not "shutdown:sleep".
    if (g_strcmp0(what, "sleep") == 0) modes.emplace_back(mode);
  }
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return modes;
}

}  // namespace brimlode::testing
