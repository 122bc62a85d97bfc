#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "core/records/vault_entry.h"
#include "vault_ui/countdown_ring_state.h"
#include "vault_ui/views/countdown_ring.h"

namespace brimlode::vault_ui::views {

// One entry on the one-time-code page: its category's icon, the title, the code in tabular
// figures, the user name and the ring of the code's period. Clicking it or Enter on it taps it.
class TotpCodeTile final : public Gtk::Button {
 public:
  TotpCodeTile(const core::VaultEntry& entry, std::function<void()> tapped);

  void setCode(const std::string& code, std::optional<CountdownRingState> ring);
  std::string codeText() const { return code_.get_text(); }
  CountdownRing& ring() { return ring_; }

 private:
  Gtk::Label code_;
  CountdownRing ring_{44};
  std::string title_;
};

}  // namespace brimlode::vault_ui::views
