#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/subscription.h"
#include "shell/app_services.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::shell {

// The four main pages of the unlocked program, in the order the navigation shows them.
enum class HomeDestination { vault, otp, generator, settings };

struct HomeDestinationLook {
  const char* label;
  const char* iconName;          // outlined, while another destination is selected
  const char* selectedIconName;  // filled
};
const HomeDestinationLook& homeDestinationLook(HomeDestination destination);

inline constexpr char kScreenshotHintShownKey[] = "linux_screenshot_warning_shown";
inline constexpr char kScreenshotHintText[] =
    "Hinweis: Screenshot-Schutz ist unter Linux nicht verfügbar. Andere Anwendungen könnten den "
    "Bildschirminhalt erfassen.";

// What the home screen's start tasks use of subsystems that may not be built.
struct HomeStartTasks {
  // The updater's automatic check, given the home screen's context; it swallows its own
  // failures. None while the updater is not built.
  std::function<platform::Task<void>(const ScreenContext& context)> autoCheckForUpdates;
  // Set once the browser bridge is built: an extension that cannot reach the program is not
  // offered.
  bool browserBridge = false;
  // The browser extension store's web host; while it is empty there is no offer.
  std::string extensionStoreHost;
};

// The home screen's controller: the destination shown, the invitation badge, locking when the
// program is hidden, and the start tasks that run once per creation (the screenshot hint, the
// update check and the browser-extension offer).
class HomeScaffold {
 public:
  struct ViewHooks {
    // Calls the callback at the end of the next frame.
    std::function<void(std::function<void()>)> afterNextFrame;
    // Opens the browser-extension dialog.
    std::function<void()> showBrowserExtensionDialog;
  };

  // `destinations` are those whose page is registered, in order. The controller is shown from
  // its creation until dispose(); start() follows once its view is built.
  HomeScaffold(const ScreenContext& context, std::vector<HomeDestination> destinations,
               HomeStartTasks tasks, ViewHooks hooks);
  HomeScaffold(const HomeScaffold&) = delete;
  HomeScaffold& operator=(const HomeScaffold&) = delete;
  ~HomeScaffold() { dispose(); }

  const std::vector<HomeDestination>& destinations() const { return destinations_; }
  // An index into destinations(); 0, the first one present, at the start.
  int selectedIndex() const { return selectedIndex_; }
  void selectDestination(int index);
  // The pending invitations the "Tresor" destination carries as its badge; 0: no badge.
  int64_t badgeCount() const;
  platform::Subscription addListener(std::function<void()> listener) {
    return changes_.addListener(std::move(listener));
  }

  // Locks the vaults whenever the program is hidden or minimized (not when it only loses the
  // focus) and starts the screenshot hint and the deferred start tasks without waiting.
  void start();
  void dispose();
  bool shown() const { return context_.shown(); }
  const ScreenContext& context() const { return context_; }
  const HomeStartTasks& tasks() const { return tasks_; }

  // Once per installation: the preference is stored first, then after 2 s the 6 s hint.
  platform::Task<void> showLinuxScreenshotHint();
  // After 2 s the update check, then the extension offer, each only while still shown.
  platform::Task<void> runDeferredStartTasks();
  // When due (see browserExtensionOfferDue): after 3 s and the next frame, the dialog.
  platform::Task<void> maybeShowBrowserExtensionDialog();

 private:
  bool offersExtension() const;

  platform::LivenessToken alive_;
  ScreenContext context_;
  const AppServices& services_;
  std::vector<HomeDestination> destinations_;
  HomeStartTasks tasks_;
  ViewHooks hooks_;
  int selectedIndex_ = 0;
  ScreenState changes_;
  platform::Subscription syncSubscription_;
  platform::Subscription lifecycleSubscription_;
};

}  // namespace brimlode::shell
