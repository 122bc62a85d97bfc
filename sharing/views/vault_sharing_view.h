#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/sync_service.h"
#include "core/service/secure_clipboard.h"
#include "platform/subscription.h"
#include "sharing/vault_key_rotation.h"
#include "sharing/vault_sharing_screen.h"
#include "shell/review_dialog.h"
#include "shell/review_prompt.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// What the sharing page asks of its controller.
struct VaultSharingActions {
  std::function<void()> retry;
  std::function<void()> convert;
  std::function<void(const nlohmann::json&)> reject;
  std::function<void(const nlohmann::json&)> accept;
  std::function<void()> invite;
  std::function<void(const nlohmann::json&)> removeMember;
  std::function<void(const nlohmann::json&)> revoke;
};

// The page "Vault-Sharing" drawn from the controller's view: a spinner while loading, the error
// view with "Erneut versuchen", or the incoming invitations, the current vault and, for its
// owner, the members and pending invitations.
class VaultSharingPanel final : public Gtk::Box {
 public:
  explicit VaultSharingPanel(VaultSharingActions actions);
  void render(const VaultSharingView& view);

 private:
  Gtk::Widget* errorView(const VaultSharingView& view);
  Gtk::Widget* content(const VaultSharingView& view);

  VaultSharingActions actions_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
};

// The sharing screen's controller with the parts its flows use. Every step the page starts holds
// them, so that a step still running when the page goes (a lock closes every route) ends on
// live objects.
struct VaultSharingParts {
  VaultSharingParts(shell::ScreenContext context, core::VaultService& vaults,
                    cloud::SyncService& sync, platform::Preferences& preferences,
                    const platform::Clock& clock, platform::Timers& timers,
                    std::optional<std::string> code);

  VaultKeyRotation rotation;
  shell::UnavailableReviewDialog reviewDialog;
  shell::ReviewPrompt review;
  VaultSharingScreen screen;
};

// The route "/sharing" (optionally with an invitation code): the controller over the app's
// vault and sync services, and its panel. The page loads when it is made.
class VaultSharingPage final : public shell::views::WidgetScreen {
 public:
  VaultSharingPage(shell::ScreenContext context, core::VaultService& vaults,
                   cloud::SyncService& sync, platform::Preferences& preferences,
                   const platform::Clock& clock, platform::Timers& timers,
                   core::SecureClipboard& clipboard, std::optional<std::string> code);
  std::string typeName() const override { return "VaultSharingScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  VaultSharingScreen& controller() { return parts_->screen; }

 private:
  void connectDialogs(shell::ScreenContext& context, core::SecureClipboard& clipboard);

  std::shared_ptr<VaultSharingParts> parts_;
  VaultSharingPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::sharing::views
