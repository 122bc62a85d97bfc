#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/app_services.h"
#include "shell/start_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// Builds one of the start screen's pages in the start screen's context.
using StartPageFactory = std::function<std::unique_ptr<WidgetScreen>(ScreenContext& context)>;

// The screens the start screen chooses between; a screen whose subsystem is not built yet has no
// factory and shows an empty page.
struct StartPageFactories {
  StartPageFactory home;
  StartPageFactory setupWizard;
  StartPageFactory unlock;
};

// The progress view while a vault opens: a spinner, a gap of 16 and "Tresor wird geöffnet...".
Gtk::Widget* buildOpeningProgressView();

// The start screen on the window: holds the page the controller picks, and replaces it only when
// the controller picks another, so that a page keeps its state across rebuilds.
class StartScreenView final : public WidgetScreen {
 public:
  StartScreenView(ScreenContext& context, const AppServices& services,
                  StartPageFactories factories);

  std::string typeName() const override { return "StartScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

  const StartScreen& controller() const { return *controller_; }
  // The screen of the page shown, none for the progress view.
  WidgetScreen* pageScreen() const { return page_.get(); }

 private:
  void show(StartPage page);
  void dropPage();

  ScreenContext& context_;
  StartPageFactories factories_;
  Gtk::Box* box_;
  Gtk::Widget* shown_ = nullptr;
  std::unique_ptr<WidgetScreen> page_;
  std::optional<StartScreen> controller_;
};

}  // namespace brimlode::shell::views
