#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace brimlode::shell::views {

inline constexpr char kErrorPlaceholderText[] =
    "Ein Anzeigefehler ist aufgetreten.\nBitte wechseln Sie den Tab oder starten Sie die App neu.";

// What stands in for a screen part whose build failed: a plain surface with the notice centred,
// padded by 24 on every side. The widget is managed (owned by the container it is added to).
Gtk::Widget* buildErrorPlaceholder();

// The one way every part of a view is built: what `build` gives, or, when it throws, the error
// placeholder, with the error handed to reportFrameworkError. `part` names the part for the
// diagnostic line. `build` returns a managed widget.
Gtk::Widget* buildGuarded(const std::string& part, const std::function<Gtk::Widget*()>& build);

}  // namespace brimlode::shell::views
