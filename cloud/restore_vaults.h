#pragma once

#include <cstdint>

#include "cloud/sync_service.h"
#include "platform/async/task.h"

namespace brimlode::cloud {

// Copies the vaults that the active back-end holds into the vault directory of a device without
// vaults, and gives how many it restored. The back-end is connected first when needed (a failure
// there passes on). The vaults come in the remote registry's order, else as the back-end lists
// them without conflict copies, else the single id "default"; each is written with the envelope
// writer under its id, with the remote record or a new one ("Standard", "Tresor " + n). A vault
// that cannot be downloaded, read or written is skipped, and so is an id that could not name a
// vault file, before any request is made for it. A registry that could not be read sets the
// service's error text, and the registry then written is kept from being uploaded until the
// remote one has been read. With nothing restored the local registry stays untouched.
platform::Task<int64_t> restoreVaultsFromBackend(SyncService& sync);

}  // namespace brimlode::cloud
