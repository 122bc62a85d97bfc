// bridge-harness SCHEMA: the real browser bridge over the vaults in the home the environment names
// (HOME, XDG_*; made by vault-fixture), its lockout in the Secret Service of the session bus under
// the schema SCHEMA (so that tests running at once keep apart), a fake of the local
// authentication, and a virtual clock that the test moves. Prints
// "port <port>" once the bridge listens, then reads one command a line from standard input and
// answers each with one line:
//   advance <seconds>       moves the clock on (timers run)      -> "now <seconds since epoch>"
//   unlock-in-app <password> unlocks as the unlock screen would  -> "state <vault state>"
//   state                                                        -> "state <vault state>"
//   quit                    stops the bridge and ends
// Exit status 0 after quit, 1 on a failure at start, 2 on a wrong call.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "bridge/browser_bridge.h"
#include "core/records/enumerations.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/fake_local_authentication.h"
#include "platform/libsecret_storage.h"
#include "platform/preferences.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {
namespace {

struct Harness {
  explicit Harness(const std::string& schema) : keyring(schema) {}

  VirtualClock clock;
  FakeClipboard system;
  core::SecureClipboard clipboard{system, clock};
  RecordingAutofill autofill;
  platform::LibsecretStorage keyring;
  core::VaultService vault{{.clipboard = clipboard,
                            .autofill = autofill,
                            .timers = clock,
                            .preferences = platform::Preferences::shared()}};
  platform::FakeLocalAuthentication localAuthentication;
  core::BiometricService biometric{localAuthentication, keyring, clock};
  core::UnlockLockout lockout{keyring, clock, clock};
  bridge::BrowserBridge bridge{clock, clock, "/nonexistent"};
  bool quit = false;
};

void answer(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string stateLine(const core::VaultService& vault) {
  return "state " + std::string(core::enumName(vault.state()));
}

void handle(Harness& harness, const std::string& line) {
  const std::string command = line.substr(0, line.find(' '));
  const std::string argument = line.size() > command.size() ? line.substr(command.size() + 1) : "";
  if (command == "advance") {
    harness.clock.advanceBy(std::chrono::seconds(std::stoll(argument)));
    answer("now " + std::to_string(harness.clock.nowMicros() / 1'000'000));
  } else if (command == "unlock-in-app") {
    try {
      runUntilComplete(harness.vault.unlockWithPassword(platform::SecretBytes::fromText(argument)));
    } catch (...) {
    }
    answer(stateLine(harness.vault));
  } else if (command == "state") {
    answer(stateLine(harness.vault));
  } else if (command == "quit") {
    harness.bridge.stop();
    harness.quit = true;
  } else {
    answer("unknown " + command);
  }
}

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& harness = *static_cast<Harness*>(data);
  gchar* text = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &text, &length, nullptr, nullptr);
  if (status != G_IO_STATUS_NORMAL) {
    harness.quit = true;
    return G_SOURCE_REMOVE;
  }
  std::string line(text, length);
  g_free(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  handle(harness, line);
  return G_SOURCE_CONTINUE;
}

int run(const std::string& schema) {
  Harness harness(schema);
  platform::setCurrentClock(&harness.clock);
  try {
    runUntilComplete(harness.vault.initialize());
    runUntilComplete(harness.bridge.start(harness.vault, &harness.biometric, harness.lockout));
  } catch (...) {
    std::fprintf(stderr, "bridge-harness: %s\n",
                 platform::describeException(std::current_exception()).c_str());
    return 1;
  }
  if (!harness.bridge.port()) {
    std::fprintf(stderr, "bridge-harness: the bridge did not start\n");
    return 1;
  }
  answer("port " + std::to_string(*harness.bridge.port()));
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &onInput, &harness);
  iterateMainContextUntil(&harness.quit);
  runUntilComplete(harness.lockout.writesSettled());
  g_io_channel_unref(input);
  platform::setCurrentClock(nullptr);
  return 0;
}

}  // namespace
}  // namespace brimlode::testing

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bridge-harness SCHEMA\n");
    return 2;
  }
  return brimlode::testing::run(argv[1]);
}
