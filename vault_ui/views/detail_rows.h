#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "core/records/custom_field.h"
#include "vault_ui/entry_detail_screen.h"
#include "vault_ui/views/countdown_ring.h"
#include "vault_ui/views/icon_action_button.h"

namespace brimlode::vault_ui::views {

// A section label of the detail (13, semi-bold, secondary colour). Managed.
Gtk::Label* detailSectionLabel(const std::string& text);

// One value of the entry with its label above and a copy button, which shows a check mark and
// "Kopiert" while the value copied last carries this row's label.
class CopyFieldRow final : public Gtk::Box {
 public:
  CopyFieldRow(EntryDetailScreen& detail, std::string label, std::string value,
               const std::string& iconName);
  void refresh();
  IconActionButton& copyButton() { return copy_; }

 private:
  EntryDetailScreen& detail_;
  std::string label_;
  std::string value_;
  IconActionButton copy_;
};

// The live one-time code: the countdown ring, the code split in two over "Einmalpasswort", and
// its copy button, insensitive while there is no usable code.
class TotpCodeCard final : public Gtk::Box {
 public:
  explicit TotpCodeCard(EntryDetailScreen& detail);
  void refresh();
  CountdownRing& ring() { return ring_; }
  Gtk::Label& code() { return code_; }
  IconActionButton& copyButton() { return copy_; }

 private:
  EntryDetailScreen& detail_;
  CountdownRing ring_{48};
  Gtk::Label code_;
  IconActionButton copy_;
};

// One custom field: its kind's icon, the label with the kind's name, the value (bullets when
// hidden, a green link for url, e-mail and phone), an open button for links and a copy button
// that copies the real value.
class CustomFieldDisplayRow final : public Gtk::Box {
 public:
  CustomFieldDisplayRow(EntryDetailScreen& detail, const core::CustomField& field);
};

}  // namespace brimlode::vault_ui::views
