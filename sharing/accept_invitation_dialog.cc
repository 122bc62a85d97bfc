#include "sharing/accept_invitation_dialog.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "core/records/unicode_text.h"
#include "sharing/invitation_link.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

using platform::Task;

namespace {

std::string textOf(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Upper-cased (letters of every script) and cut to the limit, in characters.
std::string fieldCode(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return {};
  gchar* upper = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
  std::string result(upper);
  g_free(upper);
  const glong length = g_utf8_strlen(result.c_str(), -1);
  if (length > static_cast<glong>(AcceptInvitationDialog::kCodeMaxLength)) {
    const gchar* end = g_utf8_offset_to_pointer(
        result.c_str(), static_cast<glong>(AcceptInvitationDialog::kCodeMaxLength));
    result.resize(static_cast<size_t>(end - result.c_str()));
  }
  return result;
}

}  // namespace

AcceptInvitationDialog::AcceptInvitationDialog(shell::ScreenContext context,
                                               nlohmann::json invitation,
                                               std::optional<std::string> code, std::string apiHost,
                                               AcceptStep accept, ScanStep scan)
    : context_(std::move(context)),
      invitation_(std::move(invitation)),
      apiHost_(std::move(apiHost)),
      accept_(std::move(accept)),
      scan_(std::move(scan)),
      code_(fieldCode(code.value_or(""))),
      openedWithCode_(code.has_value() && !code->empty()) {}

std::string AcceptInvitationDialog::vaultName() const { return textOf(invitation_, "vaultName"); }

std::string AcceptInvitationDialog::ownerEmail() const { return textOf(invitation_, "ownerEmail"); }

void AcceptInvitationDialog::setCode(const std::string& typed) {
  std::string code = fieldCode(typed);
  if (code == code_) return;
  state_.update([&] { code_ = std::move(code); });
}

void AcceptInvitationDialog::setBusy(bool busy) {
  state_.update([&] { busy_ = busy; });
  // A running accept keeps the dialog open against Escape and clicks outside.
  context_.setDismissible(!busy);
}

Task<void> AcceptInvitationDialog::submit(platform::SecretBytes password) {
  const std::string code(core::trimmedText(code_));
  if (code.empty() || password.empty() || busy_) co_return;
  setBusy(true);
  const platform::WeakLivenessToken alive = context_.liveness();
  std::exception_ptr failure;
  try {
    Task<bool> accepting = accept_(invitation_, code, std::move(password));
    co_await accepting;
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.alive()) {
    setBusy(false);
    // The accept step has reported either way.
    shell::closeDialog(context_)();
  }
  if (failure) std::rethrow_exception(failure);
}

Task<void> AcceptInvitationDialog::scanQrCode() {
  if (!canScan()) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  Task<std::optional<std::string>> scanning = scan_();
  std::optional<std::string> scanned = co_await scanning;
  if (!alive.alive() || !scanned) co_return;
  std::string code = fieldCode(codeFromScannedText(*scanned, apiHost_));
  state_.update([&] { code_ = std::move(code); });
}

}  // namespace brimlode::sharing
