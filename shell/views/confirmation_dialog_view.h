#pragma once

#include <gtkmm/widget.h>

#include "shell/confirmation_dialogs.h"
#include "shell/navigator.h"

namespace brimlode::shell::views {

// The content of a confirmation dialog: title, text, the cancel button (answers false) and the
// confirm button (answers true; in the error colour when destructive). Managed.
Gtk::Widget* buildConfirmationDialog(ScreenContext& context, const ConfirmationDialog& dialog);

// The flows' confirmations, as dialogs on the window's navigator.
class NavigatorConfirmationDialogs final : public ConfirmationDialogs {
 public:
  void setNavigator(Navigator* navigator) { navigator_ = navigator; }
  platform::Task<std::optional<bool>> confirm(ConfirmationDialog dialog) override;

 private:
  Navigator* navigator_ = nullptr;
};

}  // namespace brimlode::shell::views
