#pragma once

#include <gtkmm/widget.h>

#include "shell/browser_extension_offer.h"
#include "shell/screen_context.h"

namespace brimlode::shell::views {

// The offer of the browser extension: a large icon, "Browser-Erweiterung verfügbar", its text and
// the buttons "Nicht mehr anzeigen" (small and muted), "Später" and "Jetzt installieren".
// `dialog` is the dialog's own context. Managed.
Gtk::Widget* buildBrowserExtensionDialog(const ScreenContext& dialog, BrowserExtensionOffer offer);

}  // namespace brimlode::shell::views
