#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/views/window_shell.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/unlock_screen_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::testing {

struct ToolkitUp {
  ToolkitUp() : ready(shell::views::testing::initGtk()) {}
  bool ready;
};

// A window of the test display with its shell over the root's services, on which a test shows the
// screen under test as a page.
class ServicesWindowTest : public ::testing::Test,
                           protected ToolkitUp,
                           protected UnlockScreenServices {
 protected:
  // Shows the window with the page that `build` makes; the page's screen comes back.
  template <typename View>
  View* showPage(int width, int height,
                 std::function<std::unique_ptr<View>(shell::ScreenContext&)> build) {
    display_.install();
    window_.set_default_size(width, height);
    shell_.emplace(window_, routes_, clock_, nullptr, &services_);
    View* shown = pushPage(std::move(build));
    window_.show_all();
    shell::views::testing::giveWindowFocus(window_);
    drainMainContext();
    return shown;
  }
  template <typename View>
  View* pushPage(std::function<std::unique_ptr<View>(shell::ScreenContext&)> build) {
    View* shown = nullptr;
    pages_.push_back(
        shell_->navigator().push(shell::RouteKind::page, {}, [&](shell::ScreenContext& context) {
          std::unique_ptr<View> view = build(context);
          shown = view.get();
          return view;
        }));
    drainMainContext();
    return shown;
  }
  void TearDown() override {
    shell_.reset();
    drainMainContext();
  }

  shell::views::testing::ThemedDisplay display_;
  Gtk::Window window_;
  shell::RouteTable routes_;
  std::optional<shell::views::WindowShell> shell_;
  std::vector<platform::Task<shell::Navigator::Result>> pages_;
};

}  // namespace brimlode::testing
