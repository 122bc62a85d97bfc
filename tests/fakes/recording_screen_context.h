#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/app_services.h"
#include "shell/confirmation_dialogs.h"
#include "shell/link_opener.h"
#include "shell/navigator.h"
#include "shell/route_table.h"
#include "shell/screen_context.h"
#include "shell/snack_bar_host.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

// A screen's context for controller tests, without a display: the real navigator and bar host
// over surfaces that record, confirmations answered from a script, links recorded instead of
// opened, timers on a virtual clock. The screen is a page above a base page; dispose() closes it.
class RecordingScreenContext {
 public:
  struct Screen final : shell::RouteScreen {
    std::string typeName() const override { return "RecordedScreen"; }
    void dispose() override {}
  };
  struct NavigatorSurface final : shell::NavigatorSurface {
    void present(shell::Route&) override {}
    void withdraw(shell::Route&) override {}
  };
  struct SnackSurface final : shell::SnackSurface {
    void showBar(const shell::SnackBar& bar) override { shown.push_back(bar.message); }
    void hideBar(uint64_t) override {}
    std::vector<std::string> shown;
  };
  struct Dialogs final : shell::ConfirmationDialogs {
    platform::Task<std::optional<bool>> confirm(shell::ConfirmationDialog dialog) override {
      asked.push_back(dialog.title);
      questions.push_back(dialog);
      if (whileOpen) whileOpen();
      std::optional<bool> answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      co_return answer;
    }
    std::vector<std::string> asked;
    std::vector<shell::ConfirmationDialog> questions;  // each as it was asked
    std::function<void()> whileOpen;                   // runs before each answer
    std::deque<std::optional<bool>> answers;           // none once used up
  };
  struct Links final : shell::LinkOpener {
    bool open(const std::string& address) override {
      if (throws) throw std::runtime_error("no handler");
      opened.push_back(address);
      return true;
    }
    std::vector<std::string> opened;
    bool throws = false;
  };

  // `app`: the root's services the screens look up, if the screen under test needs them.
  explicit RecordingScreenContext(const shell::AppServices* app = nullptr) : appServices(app) {
    observer_ = navigator.addObserver(
        [this](shell::NavigationEvent event, const shell::Route* route, const shell::Route*) {
          static const char* kEvents[] = {"push ", "pop ", "remove ", "replace "};
          navigation.push_back(kEvents[static_cast<int>(event)] + shell::routeName(route));
        });
    for (int i = 0; i < 2; ++i) {
      platform::Task<shell::Navigator::Result> ignored =
          navigator.push(shell::RouteKind::page, {}, [this](shell::ScreenContext& context) {
            context_.emplace(context);
            return std::make_unique<Screen>();
          });
    }
    navigation.clear();
  }

  // The context of the screen under test; a copy, as a controller keeps it.
  shell::ScreenContext& context() { return *context_; }
  // Closes the screen.
  void dispose() { navigator.pop(); }

  const shell::AppServices* appServices;
  VirtualClock clock;
  SnackSurface snackSurface;
  shell::SnackBarHost snacks{snackSurface, clock};
  Dialogs dialogs;
  Links links;
  shell::RouteTable routes;
  NavigatorSurface navigatorSurface;
  shell::Navigator navigator{
      navigatorSurface, routes,
      shell::ScreenServices{&snacks, &dialogs, &links, nullptr, appServices}};
  // "push /feedback", "pop RecordedScreen", ... after the context was made.
  std::vector<std::string> navigation;

 private:
  std::optional<shell::ScreenContext> context_;
  platform::Subscription observer_;
};

}  // namespace brimlode::testing
