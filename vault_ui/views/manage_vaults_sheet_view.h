#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/listbox.h>
#include <gtkmm/menubutton.h>

#include <memory>

#include "core/service/firm_vault_creator.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/manage_vaults_controller.h"

namespace brimlode::vault_ui::views {

struct ManagementHost;

// The manage-vaults sheet: "Tresore verwalten" with its add button, then one row per registry
// vault (check box, kind icon, name, lock, status and the menu) or the empty state. It follows the
// vault service while it is open. Its height starts at half the window; dragging its top moves it
// between 0.3 and 0.8 of the window, and further down closes it.
class ManageVaultsSheetView final : public shell::views::WidgetScreen, public ManageVaultsSheet {
 public:
  ManageVaultsSheetView(shell::ScreenContext& context, std::shared_ptr<ManagementHost> host,
                        core::FirmVaultCreator* firmVaults);
  ~ManageVaultsSheetView() override;

  std::string typeName() const override { return "ManageVaultsSheet"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  platform::WeakLivenessToken shown() const override { return context_.liveness(); }
  platform::Task<std::optional<CreateVaultChoice>> showCreateVaultDialog() override;
  platform::Task<std::optional<std::string>> showRenameVaultDialog(
      const core::VaultMeta& vault) override;
  void closeDeleteDialog() override;
  void closeSheet() override;
  void refresh() override { controller_->reload(); }

  ManageVaultsController& controller() { return *controller_; }
  // For tests and the gallery: the rows' list (none while the registry is empty).
  Gtk::ListBox& list() { return *list_; }
  // The sheet's height as a share of the window's.
  double heightFraction() const { return fraction_; }
  void setHeightFraction(double fraction);
  Gtk::Button& addButton() { return *add_; }
  // A row's menu button; its popover holds the menu's items.
  Gtk::MenuButton& menuButton(size_t row) { return *menus_.at(row); }

 private:
  void build();
  void rebuildSoon();
  void rebuild();
  Gtk::Widget* rowWidget(const ManagedVaultRow& row);
  void choose(const ManagedVaultRow& row, VaultMenuItem item);
  void run(platform::Task<void> task);
  void applyHeight();

  shell::ScreenContext& context_;
  std::shared_ptr<ManagementHost> host_;
  std::unique_ptr<ManageVaultsController> controller_;
  Gtk::Box* root_;
  Gtk::Box* body_ = nullptr;
  Gtk::ListBox* list_ = nullptr;
  Gtk::Button* add_ = nullptr;
  double fraction_ = 0.5;
  double dragStartFraction_ = 0.5;
  sigc::connection pendingRebuild_;
  sigc::connection heightOnMap_;
  std::vector<Gtk::MenuButton*> menus_;
};

// Opens the sheet over the page of `opener`: its flows report on that page and restart the
// navigation from it. Without a firm-vault creator only personal vaults are created; "Teilen"
// appears once "/sharing" has a page.
void openManageVaultsSheet(shell::ScreenContext& opener,
                           core::FirmVaultCreator* firmVaults = nullptr);

}  // namespace brimlode::vault_ui::views
