#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace brimlode::bridge {

// The id of the browser extension from the Chrome Web Store, always the first allowed one.
inline constexpr char kStoreExtensionId[] = "kmlpjdogbbcfnhaeiekgjmcdlnpfoaha";

// The native-messaging host program "brimlode_native_host" beside the executable or in the
// bundle's "../browser_extension/native_host/", as a normalised absolute path. A candidate that a
// browser must not be made to start is passed over: anything but a regular executable file owned
// by the user or by root, or one that its group or others may write. The working directory is
// never searched: it would let whoever chose it choose the program the browsers run.
std::optional<std::filesystem::path> findNativeHostBinary(
    const std::filesystem::path& executableDirectory);

// The store extension's id, then the extension ids listed in ".bridge_ext_ids" of the vault
// folder (one per line, surrounding white space trimmed; empty lines and "#" comments skipped).
// A listed line that is no extension id (exactly 32 letters "a" to "p") is skipped and logged,
// so that neither a wildcard nor any other text becomes an allowed origin.
std::vector<std::string> readAllowedExtensionIds(const std::filesystem::path& vaultDirectory);

// The manifest as the browsers read it: JSON indented by two spaces, keys in their fixed order.
std::string buildNativeHostManifest(const std::filesystem::path& hostPath,
                                    const std::vector<std::string>& extensionIds);

// Writes the manifest into the native-messaging folder of each Chromium-family browser below
// HOME, creating missing folders; a folder that cannot be written is skipped. True when at least
// one manifest was written; false with HOME unset or empty.
bool writeNativeHostManifests(const std::string& manifest);

// Registers the host program with the browsers; false when it is missing or nothing was written.
platform::Task<bool> installNativeMessagingHosts(const std::filesystem::path& executableDirectory,
                                                 const std::filesystem::path& vaultDirectory);

}  // namespace brimlode::bridge
