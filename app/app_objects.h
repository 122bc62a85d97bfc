#pragma once

#include <memory>

#include "bridge/autofill_service.h"
#include "cloud/sync_service.h"
#include "core/biometric/biometric_service.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/gtk/gtk_system_clipboard.h"
#include "platform/libsecret_storage.h"
#include "platform/polkit_local_authentication.h"
#include "platform/preferences.h"
#include "platform/window/engine_app_lifecycle.h"
#include "sharing/firm_vaults.h"
#include "shell/app_services.h"
#include "shell/gio_link_opener.h"
#include "shell/review_prompt.h"
#include "shell/theme_settings.h"
#include "shell/unlock_session.h"

namespace brimlode::app {

// The program's long-lived objects, made once by start-up in this order and owned by the root
// for the whole run.
class AppObjects {
 public:
  AppObjects();
  AppObjects(const AppObjects&) = delete;
  AppObjects& operator=(const AppObjects&) = delete;

  platform::Preferences& preferences;
  const platform::Clock& clock;
  platform::Timers& timers;
  platform::GtkSystemClipboard systemClipboard;
  core::SecureClipboard clipboard;
  platform::LibsecretStorage secureStorage;
  bridge::AutofillService autofill;
  core::VaultService vault;
  platform::PolkitLocalAuthentication localAuthentication;
  core::BiometricService biometric;
  core::UnlockLockout lockout;
  // Where the drive sign-ins open the provider's page.
  shell::GioLinkOpener links;
  shell::UnlockSession unlockSession;
  cloud::SyncService sync;
  // Firm vaults on the own cloud: made from the manage-vaults sheet, reconciled after unlocks.
  sharing::FirmVaults firmVaults;
  shell::ThemeSettings theme;
  shell::UnavailableReviewDialog reviewDialog;
  shell::ReviewPrompt review;
  platform::EngineAppLifecycle lifecycle;
  shell::AppServices services;
};

}  // namespace brimlode::app
