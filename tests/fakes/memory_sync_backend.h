#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cloud/sync_backend.h"
#include "core/records/exceptions.h"

namespace brimlode::testing {

// A SyncBackend whose remote side is a map in memory: it records every operation ("meta V1",
// "upload V1", ...) and fails the operations a test names.
class MemorySyncBackend final : public cloud::SyncBackend {
 public:
  struct Remote {
    std::string text;
    cloud::RemoteVaultMeta meta;
  };

  explicit MemorySyncBackend(const platform::Clock& clock) : SyncBackend(clock) {}

  std::map<std::string, Remote> remote;
  std::optional<std::string> registry;
  std::vector<std::string> calls;
  // Operations ("upload V1-conflict-5000", "list", ...) that throw SyncApiException(500).
  std::set<std::string> failing;
  bool connected = true;

  bool isConnected() const override { return connected; }
  platform::Task<void> connect() override {
    record("connect");
    connected = true;
    co_return;
  }
  platform::Task<void> disconnect() override {
    record("disconnect");
    connected = false;
    co_return;
  }
  platform::Task<core::SyncResult> sync(std::string localText,
                                        core::VaultSyncInfo localInfo) override {
    core::SyncResult result = co_await syncRound(std::move(localText), std::move(localInfo));
    co_return result;
  }
  platform::Task<std::optional<cloud::RemoteVaultMeta>> fetchRemoteMeta() override {
    record("meta " + currentVaultId());
    auto found = remote.find(currentVaultId());
    if (found == remote.end()) co_return std::nullopt;
    co_return found->second.meta;
  }
  platform::Task<void> uploadVault(std::string fileText) override {
    record("upload " + currentVaultId());
    remote[currentVaultId()].text = std::move(fileText);
    co_return;
  }
  platform::Task<std::optional<std::string>> downloadVault() override {
    record("download " + currentVaultId());
    auto found = remote.find(currentVaultId());
    if (found == remote.end()) co_return std::nullopt;
    co_return found->second.text;
  }
  platform::Task<std::vector<std::string>> listVaultIds() override {
    record("list");
    std::vector<std::string> ids;
    for (const auto& [id, copy] : remote) ids.push_back(id);
    co_return ids;
  }
  platform::Task<void> deleteVault() override {
    record("delete " + currentVaultId());
    remote.erase(currentVaultId());
    co_return;
  }
  platform::Task<std::optional<std::string>> downloadRegistry() override {
    record("download registry");
    co_return registry;
  }
  platform::Task<void> uploadRegistry(std::string text) override {
    record("upload registry");
    registry = std::move(text);
    co_return;
  }
  void forgetCachedLocation() override { calls.push_back("forget " + currentVaultId()); }

 private:
  void record(const std::string& call) {
    calls.push_back(call);
    if (failing.contains(call)) throw core::SyncApiException("scripted failure: " + call, 500);
  }
};

}  // namespace brimlode::testing
