#include "vault_ui/views/vault_screens.h"

#include <stdexcept>

#include "shell/app_services.h"
#include "vault_ui/views/categories_dialog.h"
#include "vault_ui/views/entry_detail_view.h"
#include "vault_ui/views/entry_editor_view.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/manage_vaults_sheet_view.h"
#include "vault_ui/views/otp_generator_css.h"
#include "vault_ui/views/password_generator_view.h"
#include "vault_ui/views/totp_overview_view.h"
#include "vault_ui/views/vault_home_view.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

std::unique_ptr<shell::views::WidgetScreen> makeVaultHomePage(
    shell::ScreenContext& context, VaultHomeScreen::QuietSync quietSync) {
  const shell::AppServices* services = context.appServices();
  if (services == nullptr) throw std::logic_error("the vault home needs the root's services");
  return std::make_unique<VaultHomeView>(context, services->vault, services->timers,
                                         std::move(quietSync));
}

std::unique_ptr<shell::RouteScreen> makeEntryDetailPage(shell::ScreenContext& context,
                                                        const std::any& argument) {
  const shell::AppServices* services = context.appServices();
  if (services == nullptr) throw std::logic_error("the entry detail needs the root's services");
  // The route table has checked that the argument is the entry id as a text.
  return std::make_unique<EntryDetailView>(
      context,
      EntryDetailServices{services->vault, services->clipboard, services->clock, services->timers},
      std::any_cast<std::string>(argument));
}

std::unique_ptr<shell::views::WidgetScreen> makeTotpOverviewPage(shell::ScreenContext& context) {
  const shell::AppServices* services = context.appServices();
  if (services == nullptr) throw std::logic_error("the code page needs the root's services");
  return std::make_unique<TotpOverviewView>(context, services->vault, services->clipboard,
                                            services->clock, services->timers);
}

std::unique_ptr<shell::views::WidgetScreen> makePasswordGeneratorPage(
    shell::ScreenContext& context) {
  const shell::AppServices* services = context.appServices();
  if (services == nullptr) throw std::logic_error("the generator needs the root's services");
  return std::make_unique<PasswordGeneratorView>(context, services->vault, services->clipboard,
                                                 services->timers);
}

std::unique_ptr<shell::RouteScreen> makeEntryEditorPage(shell::ScreenContext& context,
                                                        std::optional<std::string> entryId) {
  const shell::AppServices* services = context.appServices();
  if (services == nullptr) throw std::logic_error("the entry editor needs the root's services");
  return std::make_unique<EntryEditorView>(context, services->vault, std::move(entryId));
}

void addVaultScreens(shell::views::ShellExtensions& extensions) {
  extensions.homePages.vault = [quietSync =
                                    extensions.syncNowQuietly](shell::ScreenContext& context) {
    return makeVaultHomePage(context, quietSync);
  };
  extensions.homePages.otp = makeTotpOverviewPage;
  extensions.homePages.generator = makePasswordGeneratorPage;
  extensions.routePages.emplace_back("/entry/detail", makeEntryDetailPage);
  extensions.routePages.emplace_back("/entry/new",
                                     [](shell::ScreenContext& context, const std::any&) {
                                       return makeEntryEditorPage(context, std::nullopt);
                                     });
  extensions.routePages.emplace_back(
      "/entry/edit", [](shell::ScreenContext& context, const std::any& argument) {
        return makeEntryEditorPage(context, std::any_cast<std::string>(argument));
      });
  extensions.themeCss.push_back(vaultScreenCss);
  extensions.manageVaults = [](shell::ScreenContext& page) {
    const shell::AppServices* services = page.appServices();
    openManageVaultsSheet(page, services != nullptr ? services->firmVaults : nullptr);
  };
  extensions.manageCategories = openCategoriesDialog;
  extensions.themeCss.push_back(manageVaultsCss);
  extensions.themeCss.push_back(otpGeneratorCss);
}

}  // namespace brimlode::vault_ui::views
