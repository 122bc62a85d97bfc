#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>

#include "platform/async/liveness_token.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"

namespace brimlode::shell::views {

// The 24 words of a recovery code, numbered, in a box of three columns, and "Kopieren", which
// puts the whole code on the clipboard for 60 s; `onCopied` runs after a successful copy. A
// failure shows "Kopieren fehlgeschlagen — Recovery-Code bitte manuell notieren!" for 6 s.
class RecoveryWordGrid final : public Gtk::Box {
 public:
  RecoveryWordGrid(const ScreenContext& context, platform::SecretBytes code,
                   std::function<void()> onCopied);
  ~RecoveryWordGrid() override { alive_.revoke(); }

  Gtk::Button& copyButton() { return *copy_; }

 private:
  platform::LivenessToken alive_;
  platform::SecretBytes code_;
  Gtk::Button* copy_ = nullptr;
};

}  // namespace brimlode::shell::views
