#include "cloud/sync_now_quietly.h"

namespace brimlode::cloud {

platform::Task<void> syncNowQuietly(core::VaultService& vault) {
  try {
    platform::Task<core::SyncResult> sync = vault.syncNow();
    co_await sync;
  } catch (...) {
  }
}

}  // namespace brimlode::cloud
