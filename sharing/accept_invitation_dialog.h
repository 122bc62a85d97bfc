#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::sharing {

// The dialog "Einladung annehmen" for one incoming invitation: the code (typed, filled in from a
// link or scanned) and the master password, with one accept at a time.
class AcceptInvitationDialog {
 public:
  static constexpr size_t kCodeMaxLength = 64;

  // The sharing screen's accept step; it reports on the bar itself.
  using AcceptStep = std::function<platform::Task<bool>(nlohmann::json invitation, std::string code,
                                                        platform::SecretBytes password)>;
  // Opens the scan page: the scanned text, or none.
  using ScanStep = std::function<platform::Task<std::optional<std::string>>()>;

  // `scan` empty: no camera, no scanning.
  AcceptInvitationDialog(shell::ScreenContext context, nlohmann::json invitation,
                         std::optional<std::string> code, std::string apiHost, AcceptStep accept,
                         ScanStep scan);
  AcceptInvitationDialog(const AcceptInvitationDialog&) = delete;
  AcceptInvitationDialog& operator=(const AcceptInvitationDialog&) = delete;

  shell::ScreenState& state() { return state_; }
  std::string vaultName() const;
  std::string ownerEmail() const;
  const std::string& code() const { return code_; }
  bool busy() const { return busy_; }
  bool canScan() const { return static_cast<bool>(scan_) && !busy_; }
  // The code field takes the focus when the dialog opens without a code.
  bool focusesCodeField() const { return !openedWithCode_; }

  // The field's text as typed: upper-cased and cut to kCodeMaxLength characters.
  void setCode(const std::string& typed);

  // "Annehmen": nothing without a code or password or while an accept runs; else the accept
  // step, after which the dialog closes.
  platform::Task<void> submit(platform::SecretBytes password);
  // The scan button: the scanned code (or text) replaces the field's text.
  platform::Task<void> scanQrCode();

 private:
  void setBusy(bool busy);

  shell::ScreenContext context_;
  nlohmann::json invitation_;
  std::string apiHost_;
  AcceptStep accept_;
  ScanStep scan_;
  shell::ScreenState state_;
  std::string code_;
  bool openedWithCode_;
  bool busy_ = false;
};

}  // namespace brimlode::sharing
