#pragma once

#include <gtkmm/box.h>

#include <cstdint>

#include "core/records/vault_entry.h"

namespace brimlode::vault_ui::views {

// The note under a password that has not changed for 90 days or more, in orange, from 180 days
// on in red; empty (and hidden) for a younger password.
class PasswordAgeTile final : public Gtk::Box {
 public:
  PasswordAgeTile(const core::VaultEntry& entry, int64_t nowMs);
};

}  // namespace brimlode::vault_ui::views
