#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "cloud/sync_settings_screen.h"

namespace brimlode::cloud::views {

// The own cloud signed in: "Verbunden" with a check mark, the account's e-mail ("Verbunden"
// again when none is known) and "Abmelden".
class CloudAccountCard final : public Gtk::Box {
 public:
  CloudAccountCard(const std::string& accountLine, std::function<void()> signOut);
};

// A connected drive: "Mit <name> verbunden", where the vault lies and "Trennen".
class DriveConnectedCard final : public Gtk::Box {
 public:
  DriveConnectedCard(const DriveCardTexts& texts, std::function<void()> disconnect);
};

// A drive to connect: its title and text, the last failure in an error box, and the sign-in
// button, which waits disabled with the browser hint below it while a sign-in is pending.
class DriveConnectCard final : public Gtk::Box {
 public:
  DriveConnectCard(const DriveCardTexts& texts, const std::optional<std::string>& error,
                   bool waiting, std::function<void()> connect);
};

}  // namespace brimlode::cloud::views
