#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "app/app_objects.h"
#include "app/desktop_host.h"
#include "platform/async/task.h"
#include "shell/deep_link_source.h"
#include "shell/platform_brightness.h"
#include "shell/route_table.h"
#include "shell/views/app_root_view.h"
#include "shell/views/shell_extensions.h"

namespace brimlode::app {

// Where start-up runs: how its objects are made, the window the root shows in and how the root
// is handed to the engine. The program's own host is programHost().
struct StartupHost {
  std::function<std::unique_ptr<AppObjects>()> createObjects;
  std::function<Gtk::Window&()> window;
  std::function<void(Gtk::Widget& root)> run;
  // The desktop window and tray over the host's plug-ins; none leaves step 9 out.
  std::function<std::unique_ptr<DesktopParts>(AppObjects& objects)> createDesktop;
  // Where links reach the program (it must outlive the root); none: the root takes no links.
  shell::DeepLinkSource* links = nullptr;
};

// The launcher's window and the engine's view.
StartupHost programHost();

// What start-up leaves running: the objects, the routes and the root on the screen.
struct RunningApp {
  std::unique_ptr<AppObjects> objects;
  std::unique_ptr<DesktopParts> desktop;
  shell::RouteTable routes;
  std::unique_ptr<shell::PlatformBrightness> brightness;
  std::unique_ptr<shell::views::AppRootView> root;
};

// The sync service works on the vault service, and every saved change schedules a sync run.
void connectSyncToVault(cloud::SyncService& sync, core::VaultService& vault);

// Start-up up to the running root; `extensions` must outlive it. A failure of making the objects
// (or of handing over the root) passes to the caller; from the theme mode on, each step's failure
// is passed over and start-up goes on with what the failing step left.
platform::Task<std::unique_ptr<RunningApp>> runStartup(
    const shell::views::ShellExtensions& extensions, StartupHost host);

// Runs start-up without waiting and keeps what it leaves for the rest of the process;
// `extensions` must outlive start-up. When
// start-up fails before the root runs, the failure is reported and `exitProgram(1)` ends the
// program, which would otherwise run on without a window.
void startApplication(const shell::views::ShellExtensions& extensions, StartupHost host,
                      std::function<void(int status)> exitProgram);

}  // namespace brimlode::app
