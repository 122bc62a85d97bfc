#pragma once

#include <filesystem>
#include <string>

#include "platform/async/task.h"

namespace brimlode::bridge {

// "<vault folder>/.bridge_info": where the native-messaging host finds the running bridge.
std::filesystem::path bridgeInfoFilePath();

// Publishes the bridge's port and token (with the process id and the start time) for the host.
// The text goes into a new file, created exclusively with mode 0600 without following a link and
// checked to be the user's own private regular file before the token is written, then flushed and
// renamed over the old one: no other user ever sees the token, whatever lay at the path before.
// Failures are logged and otherwise ignored, so the bridge runs on without its file.
platform::Task<void> writeBridgeInfoFile(int port, std::string token);

// Withdraws what writeBridgeInfoFile published, so that no stale port stays advertised once the
// bridge has stopped. Failures are ignored.
void removeBridgeInfoFile();

// A fresh bearer token of the bridge: 32 random bytes in URL-safe Base64 (44 characters).
std::string makeBridgeToken();

}  // namespace brimlode::bridge
