/*
 * Brings the cloud account into the shell by registering callbacks: two settings rows with their
 * dialogs, and one tab. Registration itself looks up no service; that happens when the shell runs
 * a callback, through syncServiceOf(). The callbacks of the rows hold the sync service by
 * reference, so it must outlive the settings page.
 */
#include "cloud/views/cloud_account_pages.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "cloud/cloud_account_rows.h"
#include "cloud/views/change_email_dialog.h"
#include "cloud/views/cloud_vault_reset_view.h"
#include "cloud/views/delete_account_dialog.h"

namespace brimlode::cloud::views {

using Place = shell::SettingsRowPlace;
using platform::SecretBytes;

SyncService& syncServiceOf(const shell::AppServices& app) {
  // The services hand out the narrow access interface, while the screens here need the whole
  // SyncService. A root that registered some other implementation ends in a logic_error and not in
  // a null reference.
  auto* sync = dynamic_cast<SyncService*>(&app.get<shell::SyncServiceAccess>());
  if (sync == nullptr) throw std::logic_error("the cloud account screens need the sync service");
  return *sync;
}

void addCloudAccountSettingsRows(shell::SettingsScreen& page, shell::SettingsRows& rows) {
  SyncService& sync = syncServiceOf(page.services());
  // The page receives a function that subscribes it to the service's changes. This is why the
  // subtitle and visibility below are callables and not values: they can be asked again after a
  // sign-in or sign-out.
  page.follow(
      [&sync](std::function<void()> changed) { return sync.addListener(std::move(changed)); });
  rows.add({.place = Place::changeEmail,
            .iconName = "mail-unread-symbolic",
            .title = "Konto-E-Mail ändern",
            .subtitle = [&sync] { return std::optional(cloudAccountSubtitle(sync)); },
            .shown = [&sync] { return showsCloudAccountRows(sync); },
            .activate =
                [&page, &sync] {
                  // The address is read at the tap, not when the row is added, so the dialog
                  // starts with the one known at that moment.
                  showChangeEmailDialog(page.context(), sync.cloudApiClient().email(),
                                        [&sync](SecretBytes password, std::string email) {
                                          // The password is moved on to the service, so this step
                                          // keeps no copy of it.
                                          return sync.changeEmail(std::move(password),
                                                                  std::move(email));
                                        });
                }});
  rows.add({.place = Place::deleteAccount,
            .iconName = "user-trash-symbolic",
            .title = "Konto löschen",
            .subtitle =
                [] {
                  return std::optional<std::string>(
                      "Pellix Cloud-Konto und Cloud-Daten unwiderruflich löschen");
                },
            .shown = [&sync] { return showsCloudAccountRows(sync); },
            .titleColour = shell::SettingsTitleColour::error,
            .activate =
                [&page, &sync] {
                  showDeleteAccountDialog(page.context(), sync.cloudApiClient().email(),
                                          [&sync](SecretBytes password) {
                                            return sync.deleteAccount(std::move(password));
                                          });
                }});
}

void addCloudAccountScreens(shell::views::ShellExtensions& extensions) {
  extensions.forgotPasswordTabs.push_back({"Tresor löschen", [](shell::ScreenContext& context) {
                                             const shell::AppServices& app = *context.appServices();
                                             // The tab takes the endpoint from the API client when
                                             // it is built. The context must have app services, as
                                             // the pointer is dereferenced without a check.
                                             return std::make_unique<CloudVaultResetView>(
                                                 app.get<platform::Timers>(),
                                                 syncServiceOf(app).cloudApiClient().endpoint());
                                           }});
  extensions.settingsRows.emplace_back(&addCloudAccountSettingsRows);
}

}  // namespace brimlode::cloud::views
