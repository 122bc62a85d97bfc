// A process that unlocks the only vault of its home with the master password read from standard
// input, locks everything, says "locked" and waits until its input closes: the memory test reads
// what is left in its memory meanwhile.

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/service/autofill_sink.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/main_loop.h"

namespace {

using namespace brimlode;

class NoAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

// The password straight into a secret buffer: no text copy of it is ever made here.
platform::SecretBytes readPassword() {
  platform::SecretBytes buffer(256);
  size_t length = 0;
  while (length < buffer.size()) {
    ssize_t got = read(STDIN_FILENO, buffer.data() + length, 1);
    if (got <= 0 || buffer.data()[length] == '\n') break;
    ++length;
  }
  platform::SecretBytes password(length);
  for (size_t i = 0; i < length; ++i) password.data()[i] = buffer.data()[i];
  return password;
}

}  // namespace

int main() {
  testing::FakeClipboard system;
  core::SecureClipboard clipboard(system, platform::systemTimers());
  NoAutofill autofill;
  {
    core::VaultService service(
        core::VaultServiceDependencies{.clipboard = clipboard, .autofill = autofill});
    testing::runUntilComplete(service.initialize());
    testing::runUntilComplete(service.unlockWithPassword(readPassword()));
    if (!service.vaultData()) return 2;
    testing::runUntilComplete(service.waitForBackgroundUnlock());
    service.lockAll();
    testing::drainMainContext();
    std::printf("locked\n");
    std::fflush(stdout);
    char rest = 0;
    while (read(STDIN_FILENO, &rest, 1) > 0) {
    }
  }
  return 0;
}
