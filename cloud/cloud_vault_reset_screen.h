#pragma once

#include <optional>
#include <string>

#include "cloud/cloud_endpoint.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "shell/screen_state.h"

namespace brimlode::cloud {

// The controller of "Tresor löschen" in "Passwort vergessen?": asks the own cloud, without a
// session, to send the deletion link of a cloud vault. Shown from its creation until dispose();
// an answer that comes later is dropped.
class CloudVaultResetScreen {
 public:
  CloudVaultResetScreen(platform::Timers& timers, CloudEndpoint endpoint);
  CloudVaultResetScreen(const CloudVaultResetScreen&) = delete;
  CloudVaultResetScreen& operator=(const CloudVaultResetScreen&) = delete;
  ~CloudVaultResetScreen() { dispose(); }

  void dispose() { alive_.revoke(); }
  shell::ScreenState& state() { return state_; }

  bool busy() const { return busy_; }
  const std::optional<std::string>& errorText() const { return error_; }
  const std::optional<std::string>& successText() const { return success_; }

  // "Lösch-E-Mail anfordern" with the address as typed; nothing while a request runs.
  platform::Task<void> submit(std::string email);

 private:
  platform::LivenessToken alive_;
  platform::Timers& timers_;
  CloudEndpoint endpoint_;
  shell::ScreenState state_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> success_;
};

}  // namespace brimlode::cloud
