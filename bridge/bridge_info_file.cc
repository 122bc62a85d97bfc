/*
 * Publishes a running bridge as a small JSON file in the vault folder, removes that file again,
 * and makes the token published in it. Writing and removing get the path from the same function,
 * so they act on the same file.
 */
#include "bridge/bridge_info_file.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/storage/vault_storage.h"
#include "platform/base64.h"
#include "platform/date_time.h"
#include "platform/file_io.h"
#include "platform/logger.h"

namespace brimlode::bridge {
namespace {

namespace fs = std::filesystem;

constexpr char kBridgeInfoFileName[] = ".bridge_info";

const platform::Logger& logger() {
  static const platform::Logger instance("BrowserBridge");
  return instance;
}

}  // namespace

fs::path bridgeInfoFilePath() { return core::vaultDirectory() / kBridgeInfoFileName; }

platform::Task<void> writeBridgeInfoFile(int port, std::string token) {
  try {
    nlohmann::ordered_json info;
    info["port"] = port;
    info["token"] = token;
    info["pid"] = static_cast<int64_t>(::getpid());
    info["started"] = platform::DateTime::now().toIso8601();
    std::string text = info.dump();
    // The token was taken by value, so this overwrites the coroutine's own copy and leaves the
    // caller's alone.
    OPENSSL_cleanse(token.data(), token.size());
    try {
      // Made when missing. A link planted at the path is replaced, its target never written.
      platform::writePrivateFileAtomically(bridgeInfoFilePath(), text);
    } catch (...) {
      // The serialized text holds the token, so it is overwritten on failure too before the outer
      // handler logs the error.
      OPENSSL_cleanse(text.data(), text.size());
      throw;
    }
    OPENSSL_cleanse(text.data(), text.size());
  } catch (const std::exception& error) {
    logger().warning(std::string("Cannot write the bridge info file: ") + error.what());
  }
  // Nothing above awaits; this statement is what makes the function a coroutine.
  co_return;
}

// unlink reports a missing file through its return value, which is dropped; the try is there for
// building the path.
void removeBridgeInfoFile() {
  try {
    ::unlink(bridgeInfoFilePath().c_str());
  } catch (const std::exception&) {
    // no vault folder: nothing was published
  }
}

std::string makeBridgeToken() {
  std::array<uint8_t, 32> bytes{};
  // Without this check a failure could leave the array at its initial zeros and yield a
  // predictable token.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("The secure random source failed");
  }
  std::string token = platform::base64Encode(std::span<const uint8_t>(bytes));
  OPENSSL_cleanse(bytes.data(), bytes.size());
  // Only '+' and '/' are swapped; the padding stays. 32 bytes are ten groups of three and two left
  // over: 40 + 4 characters, the last one '='.
  std::replace(token.begin(), token.end(), '+', '-');
  std::replace(token.begin(), token.end(), '/', '_');
  return token;
}

}  // namespace brimlode::bridge
